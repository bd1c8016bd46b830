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

uchar to8(const uchar *sample)
{
    const unsigned v = unsigned(sample[0]) << 8 | sample[1];
    return uchar((v * 255u + 32767u) / 65535u);
}

// Fills `image` (already sized) from the PNG; false on any damage. Only plain data lives
// across the jump back from libpng's error handler.
bool decodeInto(Source *source, QImage *image, uchar *rowBuffer, uchar *wholeBuffer)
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
    png_set_chunk_malloc_max(png, 8 * 1024 * 1024);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (int(width) != image->width() || int(height) != image->height() || png_get_bit_depth(png, info) != 16) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    if (png_get_color_type(png, info) == ColorGray)
        png_set_gray_to_rgb(png);
    png_set_tRNS_to_alpha(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 8 || (passes > 1 && !wholeBuffer)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    auto store = [&](png_uint_32 y, const uchar *row) {
        auto *out = reinterpret_cast<QRgb *>(image->scanLine(int(y)));
        for (png_uint_32 x = 0; x < width; ++x, row += 8)
            out[x] = qRgba(to8(row), to8(row + 2), to8(row + 4), to8(row + 6));
    };
    if (passes == 1) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, rowBuffer, nullptr);
            store(y, rowBuffer);
        }
    } else {
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < height; ++y)
                png_read_row(png, wholeBuffer + size_t(y) * width * 8, nullptr);
        for (png_uint_32 y = 0; y < height; ++y)
            store(y, wholeBuffer + size_t(y) * width * 8);
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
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
            sixteen = depth == 16 && (colour == ColorGray || colour == ColorRgb);
        } else if (chunk.type == "tRNS") {
            transparent = true;
        }
        return chunk.type != "IDAT";
    });
    return sixteen && transparent;
}

QImage Png16Transparency::decode(const QByteArray &png)
{
    if (png.size() < 24 || !applies(png))
        return {};
    const QSize size(int(qFromBigEndian<quint32>(png.constData() + 16)),
                     int(qFromBigEndian<quint32>(png.constData() + 20)));
    if (!GpImage::withinCaps(size))
        return {};
    QImage image(size, QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    QByteArray row(qsizetype(size.width()) * 8, '\0');
    // Interlaced files arrive pass by pass and need all their 16-bit rows at once.
    const bool interlaced = png.size() > 28 && png[28] != 0;
    QByteArray whole;
    if (interlaced) {
        whole.resize(qsizetype(size.width()) * size.height() * 8);
        if (whole.size() != qsizetype(size.width()) * size.height() * 8)
            return {};
    }
    Source source{reinterpret_cast<const uchar *>(png.constData()), size_t(png.size()), 0};
    if (!decodeInto(&source, &image, reinterpret_cast<uchar *>(row.data()),
                    interlaced ? reinterpret_cast<uchar *>(whole.data()) : nullptr))
        return {};
    return image;
}

} // namespace imaging::standin
