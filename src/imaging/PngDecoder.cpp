#include "imaging/PngDecoder.h"

#include "imaging/FreshPicture.h"
#include "imaging/PictureCaps.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace imaging {

namespace {

struct Source
{
    const uchar *data = nullptr;
    size_t size = 0;
    size_t position = 0;
};

void readFromSource(png_structp png, png_bytep out, size_t length)
{
    auto *source = static_cast<Source *>(png_get_io_ptr(png));
    if (!source || length > source->size - source->position)
        png_error(png, "read past the end");
    std::memcpy(out, source->data + source->position, length);
    source->position += length;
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

// What the header says, and the transformations set to read it as 8-bit BGRA.
struct Layout
{
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool alpha = false;
    int passes = 1;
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
    const int width = boxes->width, scale = boxes->scale;
    quint32 *sum = boxes->sums;
    for (int x = 0; x < width; x += scale, sum += 4) {
        const uchar *p = bgra + qsizetype(x) * 4;
        const uchar *end = bgra + qsizetype(std::min(width, x + scale)) * 4;
        quint32 b = 0, g = 0, r = 0, a = 0;
        if (boxes->alpha) {
            for (; p < end; p += 4) {
                b += quint32(p[0]) * p[3];
                g += quint32(p[1]) * p[3];
                r += quint32(p[2]) * p[3];
                a += p[3];
            }
        } else {
            for (; p < end; p += 4) {
                b += p[0];
                g += p[1];
                r += p[2];
            }
        }
        sum[0] += b;
        sum[1] += g;
        sum[2] += r;
        sum[3] += a;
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

bool readHeader(png_structp png, png_infop info, Source *source, Layout *layout)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, source, readFromSource);
    png_set_user_limits(png, PictureCaps::MaxSide, PictureCaps::MaxSide);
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
    if (!(colour & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(png);
    if (!layout->alpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    layout->passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == size_t(layout->width) * 4;
}

// Each pass of an interlaced file fills in more of the rows it was given before; a file that
// is not interlaced has its rows put straight into the picture, or through `row` into the
// boxes they are shrunk in.
bool readRows(png_structp png, const Layout &layout, uchar *pixels, qsizetype stride, Boxes *boxes, uchar *row)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    if (boxes->scale == 1) {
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

// Chunks up to IEND, each whole within the bytes; -1 for a chunk that claims more bytes than
// the file holds (libpng would make room for all of them before it found the file short), or
// a file with no IEND.
qint64 chunksIn(const uchar *d, qint64 size, qint64 most)
{
    qint64 chunks = 0;
    for (qint64 at = 8; at + 12 <= size;) {
        const quint32 length = quint32(d[at]) << 24 | quint32(d[at + 1]) << 16 | quint32(d[at + 2]) << 8 | d[at + 3];
        if (length > 0x7FFFFFFFu || qint64(length) + 12 > size - at)
            return -1;
        if (++chunks > most)
            return chunks;
        if (std::memcmp(d + at + 4, "IEND", 4) == 0)
            return chunks;
        at += 12 + qint64(length);
    }
    return -1;
}

} // namespace

qint64 PngDecoder::chunks(const uchar *data, qint64 size)
{
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0)
        return -1;
    return chunksIn(data, size, MaxChunks);
}

PngDecoder::Result PngDecoder::decode(const QByteArray &bytes, const ScaleChooser &chooseScale)
{
    Result result;
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.constData()), 0, 8) != 0)
        return result;
    result.outcome = Outcome::Damaged;
    result.chunks = chunks(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size());
    if (result.chunks < 0)
        return result;
    if (result.chunks > MaxChunks) {
        result.outcome = Outcome::TooMuchWork;
        return result;
    }
    Memory memory;
    png_structp png =
        png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, failed, quietWarning, &memory, allocate, release);
    if (!png) {
        result.outcome = Outcome::OutOfMemory;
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
        result.outcome = Outcome::OutOfMemory;
        return result;
    };
    if (!info)
        return outOfMemory();
    Source source{reinterpret_cast<const uchar *>(bytes.constData()), size_t(bytes.size()), 0};
    Layout layout;
    const bool header = readHeader(png, info, &source, &layout);
    // The size as the header chunk states it, also when libpng's own limits refused it.
    if (bytes.size() >= 24 && bytes.mid(12, 4) == "IHDR") {
        const auto at = [&](int i) {
            return qint64(quint8(bytes[i])) << 24 | quint8(bytes[i + 1]) << 16 | quint8(bytes[i + 2]) << 8 |
                   quint8(bytes[i + 3]);
        };
        result.declared = QSize(int(qMin<qint64>(at(16), INT_MAX)), int(qMin<qint64>(at(20), INT_MAX)));
    }
    const int scale = result.declared.isEmpty() ? 0 : chooseScale(result.declared);
    if (!result.declared.isEmpty() && scale != 1 && scale != 2 && scale != 4 && scale != 8) {
        result.outcome = Outcome::TooLarge;
        return result;
    }
    if (!header || QSize(int(layout.width), int(layout.height)) != result.declared)
        return memory.refused ? outOfMemory() : result;
    const bool interlaced = layout.passes > 1;
    // An interlaced file is put together whole, at a size within the decode cap.
    if (interlaced && scale > 1 && qint64(layout.width) * layout.height > PictureCaps::MaxDecodedPixels) {
        result.outcome = Outcome::TooLarge;
        return result;
    }
    const QImage::Format format = layout.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const QSize shrunk((int(layout.width) + scale - 1) / scale, (int(layout.height) + scale - 1) / scale);
    QImage image = freshPicture(shrunk, format);
    if (image.isNull())
        return outOfMemory();
    QImage whole = interlaced && scale > 1 ? freshPicture(result.declared, format) : QImage();
    if (interlaced && scale > 1 && whole.isNull())
        return outOfMemory();
    Boxes boxes{int(layout.width), interlaced ? 1 : scale, layout.alpha};
    const std::unique_ptr<quint32[]> sums(scale > 1 ? new (std::nothrow) quint32[size_t(shrunk.width()) * 4]()
                                                    : nullptr);
    const std::unique_ptr<uchar[]> row(boxes.scale > 1 ? new (std::nothrow) uchar[size_t(layout.width) * 4] : nullptr);
    if (scale > 1 && (!sums || (boxes.scale > 1 && !row)))
        return outOfMemory();
    boxes.sums = sums.get();
    QImage &target = whole.isNull() ? image : whole;
    if (!readRows(png, layout, target.bits(), target.bytesPerLine(), &boxes, row.get()))
        return memory.refused ? outOfMemory() : result;
    if (!whole.isNull()) {
        boxes.scale = scale;
        for (int y = 0; y < whole.height(); ++y) {
            addRow(&boxes, whole.constScanLine(y));
            if (++boxes.rows == scale || y + 1 == whole.height())
                putRow(&boxes, image.scanLine(y / scale));
        }
    }
    result.image = image;
    result.scale = scale;
    result.outcome = Outcome::Picture;
    return result;
}

QImage PngDecoder::decode(const QByteArray &png)
{
    return decode(png, [](QSize size) { return PictureCaps::withinCaps(size.width(), size.height()) ? 1 : 0; }).image;
}

} // namespace imaging
