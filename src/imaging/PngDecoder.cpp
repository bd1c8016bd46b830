#include "imaging/PngDecoder.h"

#include "imaging/FreshPicture.h"
#include "imaging/PictureCaps.h"
#include "imaging/RowPicture.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace imaging {

namespace {

// The bytes libpng reads, in order: in memory where they are, a file's through a buffer.
constexpr qint64 SourceBufferBytes = 64 * 1024;

struct Source
{
    const PictureBytes *bytes = nullptr;
    qint64 position = 0; // of the next byte libpng reads
    uchar *buffer = nullptr;
    qint64 bufferStart = 0;
    qint64 bufferLength = 0;
};

void readFromSource(png_structp png, png_bytep out, size_t length)
{
    auto *source = static_cast<Source *>(png_get_io_ptr(png));
    if (!source || qint64(length) > source->bytes->size() - source->position)
        png_error(png, "read past the end");
    if (source->bytes->inMemory()) {
        std::memcpy(out, source->bytes->start().constData() + source->position, length);
        source->position += qint64(length);
        return;
    }
    while (length > 0) {
        const qint64 inBuffer = source->bufferStart + source->bufferLength - source->position;
        if (inBuffer <= 0) {
            const qint64 n = source->bytes->readAt(source->position, source->buffer, SourceBufferBytes);
            if (n <= 0)
                png_error(png, "read past the end");
            source->bufferStart = source->position;
            source->bufferLength = n;
            continue;
        }
        const size_t part = size_t(qMin<qint64>(inBuffer, qint64(length)));
        std::memcpy(out, source->buffer + (source->position - source->bufferStart), part);
        out += part;
        length -= part;
        source->position += qint64(part);
    }
}

void quietWarning(png_structp, png_const_charp) {}

[[noreturn]] void failed(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// libpng's and zlib's memory, taken through here to know a refusal from a damaged file: libpng
// answers both with the same error.
struct Memory
{
    bool refused = false;
};

png_voidp allocate(png_structp png, png_alloc_size_t size)
{
    void *p = std::malloc(size);
    if (!p)
        if (auto *memory = static_cast<Memory *>(png_get_mem_ptr(png)))
            memory->refused = true;
    return p;
}

void release(png_structp, png_voidp p)
{
    std::free(p);
}

// What the header says, and the transformations set to read it: as 8-bit BGRA, or (an
// interlaced file put together whole before it is shrunk) at 8 bits in its own channels.
struct Layout
{
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool alpha = false;
    int passes = 1;
    int channels = 4; // of the rows read: 4 (BGRA), or 1 to 4 (grey, grey and alpha, RGB, RGBA)
};

// One row of the picture being made of `scale` rows of the file: for each box of scale x scale
// pixels the sums of its blue, green and red and of its alpha, the colours weighted by the
// alpha when there is one. At most 64 x 255 x 255 a sum.
struct Boxes
{
    int width = 0; // of the file's rows
    int scale = 1;
    bool alpha = false;
    quint32 *sums = nullptr; // four a box
    int rows = 0;            // rows of the file summed since the last row was put
};

void addRow(Boxes *boxes, const uchar *bgra)
{
    addBoxSums(bgra, boxes->width, boxes->scale, boxes->alpha, boxes->sums);
}

// A row of 8-bit samples in `channels` channels (grey, grey and alpha, RGB, RGBA) as BGRA.
void toBgra(const uchar *in, int channels, int width, uchar *out)
{
    for (int x = 0; x < width; ++x, in += channels, out += 4) {
        switch (channels) {
        case 1: out[0] = out[1] = out[2] = in[0], out[3] = 0xFF; break;
        case 2: out[0] = out[1] = out[2] = in[0], out[3] = in[1]; break;
        case 3: out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = 0xFF; break;
        default: out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = in[3]; break;
        }
    }
}

// The boxes' averages as one row of the picture; the sums are cleared for the next.
void putRow(Boxes *boxes, uchar *out)
{
    const int width = boxes->width, scale = boxes->scale;
    auto *pixel = reinterpret_cast<QRgb *>(out);
    quint32 *sum = boxes->sums;
    for (int x = 0; x < width; x += scale, sum += 4, ++pixel) {
        const quint32 count = quint32(std::min(scale, width - x) * boxes->rows);
        if (!boxes->alpha) {
            const auto mean = [count](quint32 s) { return int((s + count / 2) / count); };
            *pixel = qRgb(mean(sum[2]), mean(sum[1]), mean(sum[0]));
        } else if (const quint32 a = sum[3]; a == 0) {
            *pixel = 0;
        } else {
            const auto weighed = [a](quint32 s) { return int((s + a / 2) / a); };
            *pixel = qRgba(weighed(sum[2]), weighed(sum[1]), weighed(sum[0]), int((a + count / 2) / count));
        }
        sum[0] = sum[1] = sum[2] = sum[3] = 0;
    }
    boxes->rows = 0;
}

// The steps below each set the jump point themselves and hold no object with a destructor:
// libpng's error handler leaves through longjmp.

bool readInfo(png_structp png, png_infop info, Source *source, bool ownChannels, Layout *layout)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, source, readFromSource);
    // No size of libpng's own: the plan has weighed the memory the size takes.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_chunk_malloc_max(png, PngDecoder::MaxChunkBytes);
    png_set_chunk_cache_max(png, 16);
    // Nothing that is not drawn is kept or inflated: chunks libpng does not know, and of those
    // it knows every one but the transparency chunk (text, profiles, suggested palettes, gamma,
    // times), are passed over unread; libpng inflates every compressed text chunk it keeps.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    layout->width = png_get_image_width(png, info);
    layout->height = png_get_image_height(png, info);
    const int depth = png_get_bit_depth(png, info);
    const int colour = png_get_color_type(png, info);
    const bool transparentColour = png_get_valid(png, info, PNG_INFO_tRNS);
    layout->alpha = (colour & PNG_COLOR_MASK_ALPHA) || transparentColour;
    if (colour == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (transparentColour)
        png_set_tRNS_to_alpha(png); // matched on the samples as stored, 16 bits included
    if (depth == 16)
        png_set_scale_16(png);
    if (!ownChannels) {
        if (!(colour & PNG_COLOR_MASK_COLOR))
            png_set_gray_to_rgb(png);
        if (!layout->alpha)
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_set_bgr(png);
    }
    layout->passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    layout->channels = png_get_channels(png, info);
    return png_get_rowbytes(png, info) == size_t(layout->width) * size_t(layout->channels);
}

// Each pass of an interlaced file fills in more of the rows it was given before; a file that
// is not interlaced has its rows put straight into the picture, or through `row` into the
// boxes they are shrunk in.
bool readRows(png_structp png, const Layout &layout, uchar *pixels, qsizetype stride, Boxes *boxes, uchar *row)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    if (layout.passes > 1 || boxes->scale == 1) {
        for (int pass = 0; pass < layout.passes; ++pass)
            for (png_uint_32 y = 0; y < layout.height; ++y)
                png_read_row(png, pixels + qsizetype(y) * stride, nullptr);
    } else {
        for (png_uint_32 y = 0; y < layout.height; ++y) {
            png_read_row(png, row, nullptr);
            addRow(boxes, row);
            if (++boxes->rows == boxes->scale || y + 1 == layout.height)
                putRow(boxes, pixels + qsizetype(y / png_uint_32(boxes->scale)) * stride);
        }
    }
    png_read_end(png, nullptr);
    return true;
}

quint32 bigEndian32(const uchar *d)
{
    return quint32(d[0]) << 24 | quint32(d[1]) << 16 | quint32(d[2]) << 8 | d[3];
}

// The image header's fields (the first chunk, of 13 bytes or more): its size, each side
// within 2^31 - 1, its depth, its colour type and whether it is interlaced.
void readImageHeader(const uchar *d, PngDecoder::Header *header)
{
    const quint32 width = bigEndian32(d), height = bigEndian32(d + 4);
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu)
        return;
    header->size = QSize(int(width), int(height));
    header->depth = d[8];
    header->colour = d[9];
    header->interlaced = d[12] != 0;
    header->transparent = header->colour & 4;
}

// The chunks up to IEND, each whole within the bytes, walked once by their own headers: how many
// (MaxChunks + 1 when there are more), -1 for a chunk that claims more bytes than the file holds
// (libpng would make room for all of them before it found the file short) or a file with no
// IEND; the image header, a transparency chunk and the first physical size chunk of 9 bytes
// before the image data; the bytes of the image data.
qint64 walk(const PictureBytes &bytes, PngDecoder::Header *header, qint64 *imageData)
{
    const qint64 size = bytes.size();
    qint64 chunks = 0;
    bool beforeData = true, pixelSize = false;
    for (qint64 at = 8; at + 12 <= size;) {
        uchar d[8 + 13];
        if (bytes.readAt(at, d, 8) != 8)
            return -1;
        const quint32 length = bigEndian32(d);
        if (length > 0x7FFFFFFFu || qint64(length) + 12 > size - at)
            return -1;
        if (++chunks > PngDecoder::MaxChunks)
            return chunks;
        const char *type = reinterpret_cast<const char *>(d + 4);
        if (std::memcmp(type, "IEND", 4) == 0)
            return chunks;
        if (chunks == 1 && std::memcmp(type, "IHDR", 4) == 0 && length >= 13 && bytes.readAt(at + 8, d + 8, 13) == 13)
            readImageHeader(d + 8, header);
        if (std::memcmp(type, "IDAT", 4) == 0) {
            beforeData = false;
            *imageData += length;
        } else if (beforeData && !header->size.isEmpty() && std::memcmp(type, "tRNS", 4) == 0) {
            header->transparent = true;
        } else if (beforeData && !pixelSize && length == 9 && std::memcmp(type, "pHYs", 4) == 0 &&
                   bytes.readAt(at + 8, d + 8, 9) == 9) {
            pixelSize = true;
            const double x = bigEndian32(d + 8), y = bigEndian32(d + 12);
            if (d[16] == 1 && x > 0 && y > 0)
                header->density = standin::ImageHeaders::Resolution{x * 0.0254, y * 0.0254};
        }
        at += 12 + qint64(length);
    }
    return -1;
}

// The bytes the image data inflates to: each row's filter byte and its samples, over the seven
// passes of an interlaced file (the rows and columns of each, as libpng counts them). In a
// double: the header's sides may claim more than 64 bits can count.
double rawBytes(const PngDecoder::Header &header)
{
    static constexpr int samples[] = {1, 0, 3, 1, 2, 0, 4}; // by colour type
    const int colour = header.colour;
    if (colour < 0 || colour > 6 || samples[colour] == 0 || header.size.isEmpty())
        return 0;
    const qint64 bits = qint64(samples[colour]) * header.depth;
    const png_uint_32 w = png_uint_32(header.size.width()), h = png_uint_32(header.size.height());
    const auto rows = [bits](qint64 width, qint64 height) {
        return width > 0 && height > 0 ? double(height) * double(1 + (width * bits + 7) / 8) : 0.0;
    };
    if (!header.interlaced)
        return rows(w, h);
    double total = 0;
    for (int pass = 0; pass < 7; ++pass)
        total += rows(PNG_PASS_COLS(w, pass), PNG_PASS_ROWS(h, pass));
    return total;
}

} // namespace

PngDecoder::Header PngDecoder::readHeader(const PictureBytes &bytes)
{
    Header header;
    header.refused.reason = PictureReason::NotAPicture;
    uchar signature[8];
    if (bytes.size() < 8 || bytes.readAt(0, signature, 8) != 8 || png_sig_cmp(signature, 0, 8) != 0)
        return header;
    header.refused.reason = PictureReason::Damaged;
    qint64 imageData = 0;
    header.chunks = walk(bytes, &header, &imageData);
    if (header.chunks < 0)
        return header;
    if (header.chunks > MaxChunks) {
        header.refused = {PictureReason::TooMuchWork,
                          QStringLiteral("berkas PNG ini terdiri atas lebih dari %1 bagian").arg(MaxChunks)};
        return header;
    }
    if (header.size.isEmpty())
        return header;
    // Deflate makes at most 1032 bytes of one: image data that cannot hold the rows the header
    // claims is damaged, known before a picture of their size is made or a row is read (a few
    // hundred bytes claiming 167 million rows cost a picture of hundreds of megabytes).
    if (rawBytes(header) > double(imageData + 64) * 1032)
        return header;
    header.refused = {};
    return header;
}

qint64 PngDecoder::workingBytes(const Header &header, int scale, int)
{
    if (scale < 1)
        return 0;
    const qint64 w = header.size.width(), h = header.size.height(), s = scale;
    const qint64 made = ((w + s - 1) / s) * ((h + s - 1) / s) * 4;
    // libpng's rows (the file's, at most 16 bits in four channels, and the one before it), and
    // beside the picture made: the row and the sums it is shrunk through, and the whole file
    // an interlaced one is put together in, at its own channels.
    const qint64 channels = ((header.colour & 2) ? 3 : 1) + (header.transparent ? 1 : 0);
    const qint64 shrinking = s > 1 ? w * 4 + (w + s - 1) / s * 16 : 0;
    const qint64 whole = header.interlaced && s > 1 ? w * h * channels : 0;
    return made + 2 * w * 8 + shrinking + whole;
}

PngDecoder::Result PngDecoder::decode(const PictureBytes &bytes, const Header &header, int scale, int)
{
    Result result;
    if (header.refused.refused()) {
        result.refused = header.refused;
        return result;
    }
    result.refused.reason = PictureReason::Damaged;
    Memory memory;
    png_structp png =
        png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, failed, quietWarning, &memory, allocate, release);
    if (!png) {
        result.refused.reason = PictureReason::OutOfMemory;
        return result;
    }
    png_infop info = png_create_info_struct(png);
    struct Ender // libpng's structures are let go however the decode ends
    {
        png_structp *png;
        png_infop *info;
        ~Ender() { png_destroy_read_struct(png, *info ? info : nullptr, nullptr); }
    } ender{&png, &info};
    const auto outOfMemory = [&result] {
        result.refused.reason = PictureReason::OutOfMemory;
        return result;
    };
    if (!info)
        return outOfMemory();
    // An interlaced file to be shrunk is put together whole at its own channels first.
    const bool whole = header.interlaced && scale > 1;
    std::unique_ptr<uchar[]> buffer;
    if (!bytes.inMemory()) {
        buffer.reset(new (std::nothrow) uchar[size_t(SourceBufferBytes)]);
        if (!buffer)
            return outOfMemory();
    }
    Source source{&bytes, 0, buffer.get(), 0, 0};
    Layout layout;
    if (!readInfo(png, info, &source, whole, &layout) || QSize(int(layout.width), int(layout.height)) != header.size ||
        (layout.passes > 1) != header.interlaced)
        return memory.refused ? outOfMemory() : result;
    const QImage::Format format = layout.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const QSize shrunk((int(layout.width) + scale - 1) / scale, (int(layout.height) + scale - 1) / scale);
    QImage image = freshPicture(shrunk, format);
    if (image.isNull())
        return outOfMemory();
    const qsizetype wholeStride = qsizetype(layout.width) * layout.channels;
    std::unique_ptr<uchar[]> wholeRows;
    if (whole) {
        wholeRows.reset(new (std::nothrow) uchar[size_t(wholeStride) * layout.height]);
        if (!wholeRows)
            return outOfMemory();
    }
    Boxes boxes{int(layout.width), whole ? 1 : scale, layout.alpha};
    const std::unique_ptr<quint32[]> sums(scale > 1 ? new (std::nothrow) quint32[size_t(shrunk.width()) * 4]()
                                                    : nullptr);
    const std::unique_ptr<uchar[]> row(scale > 1 ? new (std::nothrow) uchar[size_t(layout.width) * 4] : nullptr);
    if (scale > 1 && (!sums || !row))
        return outOfMemory();
    boxes.sums = sums.get();
    const bool read = whole ? readRows(png, layout, wholeRows.get(), wholeStride, &boxes, nullptr)
                            : readRows(png, layout, image.bits(), image.bytesPerLine(), &boxes, row.get());
    if (!read)
        return memory.refused ? outOfMemory() : result;
    if (whole) {
        boxes.scale = scale;
        for (png_uint_32 y = 0; y < layout.height; ++y) {
            toBgra(wholeRows.get() + qsizetype(y) * wholeStride, layout.channels, int(layout.width), row.get());
            addRow(&boxes, row.get());
            if (++boxes.rows == scale || y + 1 == layout.height)
                putRow(&boxes, image.scanLine(int(y / png_uint_32(scale))));
        }
    }
    result.image = image;
    result.refused = {};
    return result;
}

QImage PngDecoder::decode(const QByteArray &png)
{
    // Whole, as Qt's readers decode the pictures they hold it beside (icons, animated frames):
    // within the caps those keep.
    const PictureBytes bytes(png);
    const Header h = readHeader(bytes);
    if (!PictureCaps::withinCaps(h.size.width(), h.size.height()))
        return {};
    return decode(bytes, h, 1, 1).image;
}

} // namespace imaging
