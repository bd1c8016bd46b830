#include "imaging/PngDecoder.h"

#include "imaging/FreshPicture.h"
#include "imaging/PictureCaps.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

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

// What the header says, and the transformations set to read it as 8-bit BGRA.
struct Layout
{
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool alpha = false;
    int passes = 1;
};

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

// Each pass of an interlaced file fills in more of the rows it was given before.
bool readRows(png_structp png, const Layout &layout, uchar *pixels, qsizetype stride)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    for (int pass = 0; pass < layout.passes; ++pass)
        for (png_uint_32 y = 0; y < layout.height; ++y)
            png_read_row(png, pixels + qsizetype(y) * stride, nullptr);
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

PngDecoder::Result PngDecoder::decode(const QByteArray &bytes, const std::function<bool(QSize)> &sizeFits)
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
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failed, quietWarning);
    if (!png)
        return result;
    png_infop info = png_create_info_struct(png);
    struct Ender // libpng's structures are let go however the decode ends
    {
        png_structp *png;
        png_infop *info;
        ~Ender() { png_destroy_read_struct(png, *info ? info : nullptr, nullptr); }
    } ender{&png, &info};
    if (!info)
        return result;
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
    if (!result.declared.isEmpty() && !sizeFits(result.declared)) {
        result.outcome = Outcome::TooLarge;
        return result;
    }
    if (!header || QSize(int(layout.width), int(layout.height)) != result.declared)
        return result;
    QImage image = freshPicture(result.declared, layout.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull() || !readRows(png, layout, image.bits(), image.bytesPerLine()))
        return result;
    result.image = image;
    result.outcome = Outcome::Picture;
    return result;
}

QImage PngDecoder::decode(const QByteArray &png)
{
    return decode(png, [](QSize size) { return PictureCaps::withinCaps(size.width(), size.height()); }).image;
}

} // namespace imaging
