/*
 * Decodes PNG files with libpng directly into premultiplication-free ARGB32. decode() is only for
 * 16-bit gray or RGB files with a tRNS chunk, so the transparent colour is matched on full 16-bit
 * samples before rounding to 8. decodeAny() takes any PNG. decodePng() reads the size and
 * interlace flag from the IHDR bytes, checks the caps and allocates the image and buffers.
 * decodeInto() runs libpng from memory through Source.
 */
#include "imaging/standin/Png16Transparency.h"

#include "imaging/standin/GpImage.h"
#include "imaging/standin/ImageHeaders.h"

#include <QtEndian>

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace imaging::standin {

namespace {

constexpr int ColorGray = 0;
constexpr int ColorRgb = 2;

struct Source
{
    const uchar *data = nullptr;
    size_t size = 0;
    size_t position = 0;
};

// A read past the data raises a libpng error, which ends in the longjmp below instead of reading
// out of bounds.
void readFromSource(png_structp png, png_bytep out, size_t length)
{
    auto *source = static_cast<Source *>(png_get_io_ptr(png));
    if (!source || length > source->size - source->position)
        png_error(png, "read past the end");
    std::memcpy(out, source->data + source->position, length);
    source->position += length;
}

void quietWarning(png_structp, png_const_charp) {}

// Every libpng error longjmps to the setjmp in decodeInto(), which destroys the read structures
// and reports failure.
[[noreturn]] void failed(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

uchar to8(const uchar *sample)
{
    const unsigned v = unsigned(sample[0]) << 8 | sample[1];
    // Rounds 16 bits to 8 to the nearest value: 0xFFFF gives 255 and 0x8080 gives 128.
    return uchar((v * 255u + 32767u) / 65535u);
}

// Fills `image` (already sized) from the PNG; false on any damage. Only plain data lives
// across the jump back from libpng's error handler. Samples of 16 bits are rounded to 8 only
// after a transparent colour has been matched on all 16.
bool decodeInto(Source *source, QImage *image, uchar *rowBuffer, uchar *wholeBuffer, bool only16)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failed, quietWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, source, readFromSource);
    png_set_user_limits(png, GpImage::MaxSide, GpImage::MaxSide);
    // A single chunk may not make libpng allocate more than 8 MiB.
    png_set_chunk_malloc_max(png, 8 * 1024 * 1024);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int depth = png_get_bit_depth(png, info);
    const int colour = png_get_color_type(png, info);
    // The file must match the size decodePng() read from IHDR, which sized the image. decode()
    // further requires 16-bit samples.
    if (int(width) != image->width() || int(height) != image->height() || (only16 && depth != 16)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    if (colour == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (!(colour & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(png);
    const bool transparentColour = png_get_valid(png, info, PNG_INFO_tRNS);
    // tRNS is turned into alpha before any filler is added. A filler is added only when neither
    // alpha nor tRNS exists, so every row becomes 4 samples.
    png_set_tRNS_to_alpha(png);
    if (!(colour & PNG_COLOR_MASK_ALPHA) && !transparentColour)
        png_set_add_alpha(png, depth == 16 ? 0xFFFF : 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t pixelBytes = depth == 16 ? 8 : 4;
    // After the transforms each pixel must be RGBA: 8 bytes at 16 bits, 4 at 8.
    if (png_get_rowbytes(png, info) != size_t(width) * pixelBytes || (passes > 1 && !wholeBuffer)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    auto store = [&](png_uint_32 y, const uchar *row) {
        auto *out = reinterpret_cast<QRgb *>(image->scanLine(int(y)));
        if (depth == 16) {
            for (png_uint_32 x = 0; x < width; ++x, row += 8)
                out[x] = qRgba(to8(row), to8(row + 2), to8(row + 4), to8(row + 6));
        } else {
            for (png_uint_32 x = 0; x < width; ++x, row += 4)
                out[x] = qRgba(row[0], row[1], row[2], row[3]);
        }
    };
    if (passes == 1) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, rowBuffer, nullptr);
            store(y, rowBuffer);
        }
    } else {
        // Each pass fills part of the rows in the whole-image buffer. Pixels are stored only after
        // the last pass.
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < height; ++y)
                png_read_row(png, wholeBuffer + size_t(y) * width * pixelBytes, nullptr);
        for (png_uint_32 y = 0; y < height; ++y)
            store(y, wholeBuffer + size_t(y) * width * pixelBytes);
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

QImage decodePng(const QByteArray &png, bool only16)
{
    // 29 bytes reach the interlace byte of IHDR. Width and height sit at 16 and 20, big-endian,
    // after the signature and chunk header.
    if (png.size() < 29)
        return {};
    const QSize size(int(qFromBigEndian<quint32>(png.constData() + 16)),
                     int(qFromBigEndian<quint32>(png.constData() + 20)));
    if (!GpImage::withinCaps(size))
        return {};
    QImage image(size, QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    // Rows of 16-bit samples take 8 bytes a pixel; the buffers are sized for them.
    const qsizetype rowBytes = qsizetype(size.width()) * 8;
    QByteArray row(rowBytes, '\0');
    // Interlaced files arrive pass by pass and need all their rows at once.
    const bool interlaced = png[28] != 0;
    QByteArray whole;
    if (interlaced) {
        // The full-image buffer needs 8 bytes per pixel, so it is checked against the caps at that
        // size.
        if (!PictureCaps::withinCaps(size.width(), size.height(), 8))
            return {};
        whole.resize(rowBytes * size.height());
        // A failed allocation leaves the array short, and the decode is refused.
        if (whole.size() != rowBytes * size.height())
            return {};
    }
    Source source{reinterpret_cast<const uchar *>(png.constData()), size_t(png.size()), 0};
    if (!decodeInto(&source, &image, reinterpret_cast<uchar *>(row.data()),
                    interlaced ? reinterpret_cast<uchar *>(whole.data()) : nullptr, only16))
        return {};
    return image;
}

} // namespace

bool Png16Transparency::applies(const QByteArray &png)
{
    bool sixteen = false;
    bool transparent = false;
    ImageHeaders::walkPng(png, [&](const ImageHeaders::PngChunk &chunk) {
        if (chunk.type == "IHDR" && chunk.length >= 13) {
            const quint8 depth = quint8(png[chunk.dataOffset + 8]);
            const quint8 colour = quint8(png[chunk.dataOffset + 9]);
            // Only gray (0) and RGB (2) at 16 bits apply. For these, tRNS names one exact colour
            // rather than palette alpha.
            sixteen = depth == 16 && (colour == ColorGray || colour == ColorRgb);
        } else if (chunk.type == "tRNS") {
            transparent = true;
        }
        // Returns false at the first IDAT, so only chunks before the image data count.
        return chunk.type != "IDAT";
    });
    return sixteen && transparent;
}

QImage Png16Transparency::decode(const QByteArray &png)
{
    if (!applies(png))
        return {};
    return decodePng(png, true);
}

QImage Png16Transparency::decodeAny(const QByteArray &png)
{
    return decodePng(png, false);
}

} // namespace imaging::standin
