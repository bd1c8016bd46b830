/*
 * Builds image files of many formats in memory for the picture tests. Qt's writers produce
 * ordinary JPEG and PNG. libjpeg is driven through jpegOfRows for control over colour space,
 * sampling, scan scripts and arithmetic coding, giflib produces animated GIFs, and libtiff writes
 * multi-page TIFFs through a temporary file. PNG chunks are assembled by hand via pngChunk, which
 * fills in each CRC, for the 16-bit, interlaced, tRNS and APNG cases. An EXIF orientation segment
 * can be spliced in right after a JPEG's start marker, and near compares colours with a tolerance.
 */
#include "Fixtures.h"
#include "JpegRows.h"

#include "imaging/standin/ImageHeaders.h"
#include "imaging/standin/SystemInfo.h"

#include <QGuiApplication>
#include <QPalette>
#include <QRandomGenerator>
#include <QtEndian>

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImageWriter>
#include <QTemporaryDir>

#include <cstdio>

#include <gif_lib.h>
#include <jpeglib.h>
#include <tiffio.h>
#include <zlib.h>

#include <functional>
#include <vector>

namespace fixtures {

// Installs 96 dpi and 32-bit depth, and touches the palette only when the running application is a
// QGuiApplication.
void installScreenFacts()
{
    imaging::standin::ScreenFacts f;
    f.dpi = 96;
    f.depth = 32;
    imaging::standin::SystemInfo::install(f);
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QPalette pal = QGuiApplication::palette();
        pal.setColor(QPalette::Base, Qt::white);
        pal.setColor(QPalette::Text, Qt::black);
        pal.setColor(QPalette::Button, QColor(0xC0, 0xC0, 0xC0));
        pal.setColor(QPalette::Mid, QColor(0xA0, 0xA0, 0xA0));
        QGuiApplication::setPalette(pal);
    }
}

QImage cameraPixels(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // The fixed seed makes every call give the same pixels: gradients across x, y and the
    // diagonal, plus 0–23 of noise, wrapped with & 255.
    QRandomGenerator grain(7);
    const int width = size.width();
    const int height = size.height();
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int n = int(grain.bounded(24));
            line[x] = qRgb((x * 255 / width + n) & 255, (y * 255 / height + n) & 255, ((x + y) / 16 + n) & 255);
        }
    }
    return image;
}

QImage schoolCrest()
{
    QImage crest(300, 300, QImage::Format_RGB32);
    crest.fill(Qt::white);
    // A 180-pixel checkerboard of 20-pixel blue and yellow cells sits in the middle of a white 300
    // × 300 square.
    for (int y = 60; y < 240; ++y)
        for (int x = 60; x < 240; ++x)
            crest.setPixel(x, y, (x / 20 + y / 20) % 2 ? qRgb(20, 60, 160) : qRgb(230, 190, 40));
    return crest;
}

QByteArray encode(const QImage &image, const char *format, int quality)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // A negative quality leaves the writer's default.
    if (quality >= 0)
        writer.setQuality(quality);
    writer.write(image);
    return out;
}

QImage solid(int w, int h, QRgb color)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(color);
    return img;
}

QByteArray pngPartialAlpha()
{
    QImage img(8, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            img.setPixel(x, y, x < 4 ? qRgba(0, 0, 0, 0) : (y < 4 ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 255, 128)));
    return encode(img, "png");
}

namespace {

QByteArray app1Orientation(int orientation)
{
    // "Exif\0\0", little-endian TIFF header, one directory entry 0x112 SHORT 1.
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    tiff += QByteArray("\x01\x00", 2);
    tiff += QByteArray("\x12\x01\x03\x00\x01\x00\x00\x00", 8);
    // The orientation is written as a little-endian SHORT in the entry's 4-byte value field, with
    // the last two bytes zero, followed by a zero next-directory offset.
    tiff += char(orientation & 0xFF);
    tiff += char((orientation >> 8) & 0xFF);
    tiff += QByteArray("\0\0", 2);
    tiff += QByteArray("\0\0\0\0", 4);
    QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    // The segment length counts its own two length bytes but not the marker: 6 + 26 payload bytes
    // give 34.
    const int len = payload.size() + 2;
    QByteArray seg("\xFF\xE1", 2);
    seg += char((len >> 8) & 0xFF);
    seg += char(len & 0xFF);
    return seg + payload;
}

} // namespace

QByteArray jpegWithOrientation(const QImage &stored, int orientation)
{
    QByteArray jpeg = encode(stored.convertToFormat(QImage::Format_RGB32), "jpeg", 95);
    // Orientation 0 returns the plain JPEG; otherwise the segment goes right after the 2-byte
    // start marker, before any segment the writer added.
    if (orientation == 0)
        return jpeg;
    return jpeg.left(2) + app1Orientation(orientation) + jpeg.mid(2);
}

QByteArray jpegWithDpi(const QImage &image, int dpi)
{
    QImage img = image.convertToFormat(QImage::Format_RGB32);
    // Dots per metre from dpi; e.g. 300 dpi is 300 / 0.0254 ≈ 11811.
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    return encode(img, "jpeg", 90);
}

QByteArray jpegOfRows(QSize size, int components, J_COLOR_SPACE space, int quality,
                      const std::function<void(int, JSAMPLE *)> &fillRow, J_DCT_METHOD dct, const jpeg_scan_info *scans,
                      int scanCount, bool arithmetic, bool fullColour)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char *mem = nullptr;
    unsigned long length = 0;
    // jpeg_mem_dest allocates mem; its bytes are copied into the result and then freed after the
    // compressor is destroyed.
    jpeg_mem_dest(&cinfo, &mem, &length);
    cinfo.image_width = JDIMENSION(size.width());
    cinfo.image_height = JDIMENSION(size.height());
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    // jpeg_set_defaults reads in_color_space, so the colour space must be set first; quality, DCT,
    // sampling, scans and coding set after it override the defaults.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.dct_method = dct;
    // Sets every component to 1 × 1 sampling, so the colour planes are not subsampled.
    if (fullColour)
        for (int c = 0; c < components; ++c)
            cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    if (scans) {
        cinfo.scan_info = scans;
        cinfo.num_scans = scanCount;
    }
    cinfo.arith_code = arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&cinfo, TRUE);
    // One row buffer of width × components samples is refilled by fillRow for each scanline, which
    // receives the row number.
    std::vector<JSAMPLE> line(size_t(size.width()) * size_t(components), 0);
    JSAMPROW rows[1] = {line.data()};
    while (cinfo.next_scanline < cinfo.image_height) {
        fillRow(int(cinfo.next_scanline), line.data());
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    QByteArray out(reinterpret_cast<const char *>(mem), qsizetype(length));
    jpeg_destroy_compress(&cinfo);
    free(mem);
    return out;
}

QByteArray halvesJpeg(QSize size, int quality)
{
    // Every row is the same: the left half red, the right half blue.
    const auto halves = [size](int, JSAMPLE *row) {
        for (int x = 0; x < size.width(); ++x) {
            row[x * 3] = x < size.width() / 2 ? 255 : 0;
            row[x * 3 + 1] = 0;
            row[x * 3 + 2] = x < size.width() / 2 ? 0 : 255;
        }
    };
    return jpegOfRows(size, 3, JCS_RGB, quality, halves, JDCT_IFAST);
}

QByteArray solidPng16(QSize size, QRgba64 colour)
{
    // IHDR holds width, height, 16 bits and colour type 6, with zero compression, filter and
    // interlace bytes.
    QByteArray header(13, '\0');
    qToBigEndian(quint32(size.width()), header.data());
    qToBigEndian(quint32(size.height()), header.data() + 4);
    header[8] = 16;
    header[9] = 6;                                         // RGBA
    // The single row is built once and deflated height times, since every row is the same colour.
    QByteArray row(1 + qsizetype(size.width()) * 8, '\0'); // filter 0, then the pixels
    for (int x = 0; x < size.width(); ++x)
        for (int c = 0; c < 4; ++c) {
            const quint16 v = c == 0 ? colour.red() : c == 1 ? colour.green() : c == 2 ? colour.blue() : colour.alpha();
            qToBigEndian(v, row.data() + 1 + x * 8 + c * 2);
        }
    z_stream z{};
    deflateInit(&z, 1);
    QByteArray data;
    char buffer[65536];
    // Runs height + 1 times; the extra pass has no input and calls Z_FINISH to end the stream.
    for (int y = 0; y <= size.height(); ++y) {
        const bool last = y == size.height();
        z.next_in = reinterpret_cast<Bytef *>(last ? nullptr : row.data());
        z.avail_in = last ? 0 : uInt(row.size());
        // Repeats while deflate fills the whole 64 KiB buffer, because more output may still be
        // pending.
        do {
            z.next_out = reinterpret_cast<Bytef *>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            data.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", data) +
           pngChunk("IEND", {});
}

QByteArray cmykJpeg(const QImage &image, int orientation)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const auto inverted = [&rgb](int y, JSAMPLE *line) {
        const QRgb *px = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // Adobe files store CMYK inverted: the stored value of C is 255 - cyan = red, and so on.
            const int r = qRed(px[x]), g = qGreen(px[x]), b = qBlue(px[x]);
            // k is 255 minus the brightest channel, and c, m, y scale each channel's shortfall
            // from it; e.g. (255, 128, 0) gives k 0, c 0, m 127, y 255, stored as 255, 128, 0,
            // 255.
            const int k = 255 - qMax(r, qMax(g, b));
            const int d = 255 - k;
            const int c = d ? (255 * (d - r)) / d : 0, m = d ? (255 * (d - g)) / d : 0, y = d ? (255 * (d - b)) / d : 0;
            line[x * 4] = JSAMPLE(255 - c);
            line[x * 4 + 1] = JSAMPLE(255 - m);
            line[x * 4 + 2] = JSAMPLE(255 - y);
            line[x * 4 + 3] = JSAMPLE(255 - k);
        }
    };
    const QByteArray out = jpegOfRows(rgb.size(), 4, JCS_CMYK, 95, inverted);
    if (orientation == 0)
        return out;
    return out.left(2) + app1Orientation(orientation) + out.mid(2);
}

namespace {

// giflib's output callback appends to the QByteArray passed as user data and reports all n bytes
// as written.
int writeToArray(GifFileType *gif, const GifByteType *data, int n)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), n);
    return n;
}

} // namespace

// Every frame is written at the first frame's size with its own local palette. A given loop count
// goes into an application extension, low byte first. Delays are in hundredths of a second, and
// frames without one get 0.
QByteArray gif(const QList<QImage> &frames, const QList<int> &delaysCs, std::optional<int> loop)
{
    QByteArray out;
    if (frames.isEmpty())
        return out;
    int err = 0;
    GifFileType *g = EGifOpen(&out, writeToArray, &err);
    if (!g)
        return {};
    EGifSetGifVersion(g, true);
    const int w = frames.first().width(), h = frames.first().height();
    EGifPutScreenDesc(g, w, h, 8, 0, nullptr);
    if (loop) {
        EGifPutExtensionLeader(g, APPLICATION_EXT_FUNC_CODE);
        EGifPutExtensionBlock(g, 11, "NETSCAPE2.0");
        const unsigned char sub[3] = {1, uchar(*loop & 0xFF), uchar((*loop >> 8) & 0xFF)};
        EGifPutExtensionBlock(g, 3, sub);
        EGifPutExtensionTrailer(g);
    }
    for (int f = 0; f < frames.size(); ++f) {
        const QImage img = frames[f].convertToFormat(QImage::Format_ARGB32);
        QList<QRgb> palette{0}; // index 0 is the transparent colour
        QHash<QRgb, int> index;
        QList<GifPixelType> pixels(w * h);
        bool transparent = false;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const QRgb p = img.pixel(x, y);
                if (qAlpha(p) == 0) {
                    pixels[y * w + x] = 0;
                    transparent = true;
                    continue;
                }
                // Colours are keyed with alpha forced to 255; once the palette is full, unseen
                // colours fall back to index 1.
                const QRgb c = p | 0xFF000000;
                auto it = index.find(c);
                if (it == index.end() && palette.size() < 256) {
                    it = index.insert(c, int(palette.size()));
                    palette.append(c);
                }
                pixels[y * w + x] = GifPixelType(it == index.end() ? 1 : it.value());
            }
        }
        // Pads the palette to a power of two and to at least two entries; e.g. 5 entries grow to
        // 8.
        while (palette.size() < 256 && (palette.size() & (palette.size() - 1)))
            palette.append(0);
        if (palette.size() < 2)
            palette.append(0);
        QList<GifColorType> colors;
        for (QRgb c : palette)
            colors.append(GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))});
        ColorMapObject *map = GifMakeMapObject(int(colors.size()), colors.data());

        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSE_DO_NOT;
        gcb.UserInputFlag = false;
        gcb.DelayTime = f < delaysCs.size() ? delaysCs[f] : 0;
        // Index 0 is declared transparent only for frames that had a fully transparent pixel.
        gcb.TransparentColor = transparent ? 0 : NO_TRANSPARENT_COLOR;
        GifByteType ext[4];
        const size_t n = EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, int(n), ext);
        EGifPutImageDesc(g, 0, 0, w, h, false, map);
        for (int y = 0; y < h; ++y)
            EGifPutLine(g, pixels.data() + y * w, w);
        GifFreeMapObject(map);
    }
    EGifCloseFile(g, &err);
    return out;
}

QByteArray transparentGif()
{
    QImage img(8, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            img.setPixel(x, y, x < 4 ? qRgba(0, 0, 0, 0) : qRgba(0, 255, 0, 255));
    return gif({img});
}

QByteArray tiff(const QList<QImage> &pages)
{
    // libtiff writes to a path, so the pages go into a file in a temporary directory, which is
    // read back and removed with the directory.
    QTemporaryDir dir;
    const QByteArray path = (dir.path() + QStringLiteral("/pages.tif")).toLocal8Bit();
    TIFF *t = TIFFOpen(path.constData(), "w");
    if (!t)
        return {};
    for (int p = 0; p < pages.size(); ++p) {
        // Each page is one strip of 8-bit RGB, or RGBA with unassociated alpha when the source has
        // an alpha channel, and is marked as page p of the total.
        const bool alpha = pages[p].hasAlphaChannel();
        const QImage img = pages[p].convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(img.width()));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(img.height()));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, alpha ? 4 : 3);
        if (alpha) {
            uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
            TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
        }
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(img.height()));
        TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        TIFFSetField(t, TIFFTAG_PAGENUMBER, uint16_t(p), uint16_t(pages.size()));
        for (int y = 0; y < img.height(); ++y)
            TIFFWriteScanline(t, const_cast<uchar *>(img.constScanLine(y)), uint32_t(y), 0);
        TIFFWriteDirectory(t);
    }
    TIFFClose(t);
    QFile f(QString::fromLocal8Bit(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace fixtures

namespace fixtures {

QByteArray progressiveJpeg(const QImage &image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // Uses the writer's default quality.
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    return out;
}

QByteArray palettePng(const QImage &image)
{
    // Threshold dithering maps each pixel to a palette colour without spreading error to its
    // neighbours.
    return encode(image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither), "png");
}

QByteArray png16(const QImage &image)
{
    return encode(image.convertToFormat(QImage::Format_RGBA64), "png");
}

QByteArray png1Bit(const QImage &image)
{
    return encode(image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither), "png");
}

QByteArray fewScanProgressiveJpeg(QSize size, int components)
{
    // The colour script sends the DC of all three components in one scan, then one AC scan
    // (coefficients 1–63) per component, four scans in all; the grey script sends DC, then AC.
    static const jpeg_scan_info colour[4] = {{3, {0, 1, 2, 0}, 0, 0, 0, 0},
                                             {1, {0, 0, 0, 0}, 1, 63, 0, 0},
                                             {1, {1, 0, 0, 0}, 1, 63, 0, 0},
                                             {1, {2, 0, 0, 0}, 1, 63, 0, 0}};
    static const jpeg_scan_info grey[2] = {{1, {0, 0, 0, 0}, 0, 0, 0, 0}, {1, {0, 0, 0, 0}, 1, 63, 0, 0}};
    const bool isColour = components == 3;
    return jpegOfRows(
        size, components, isColour ? JCS_RGB : JCS_GRAYSCALE, 85,
        [&size, components](int, JSAMPLE *row) {
            // Flat content: 180 grey, or (180, 120, 230) in colour.
            for (int x = 0; x < size.width() * components; x += components) {
                row[x] = 180;
                if (components == 3) {
                    row[x + 1] = 120;
                    row[x + 2] = 230;
                }
            }
        },
        JDCT_ISLOW, isColour ? colour : grey, isColour ? 4 : 2);
}

QByteArray grainyRgbPng(QSize size)
{
    QByteArray header(13, '\0');
    qToBigEndian(quint32(size.width()), header.data());
    qToBigEndian(quint32(size.height()), header.data() + 4);
    // 8-bit RGB, colour type 2; each row is built and deflated in turn, and one more pass with
    // Z_FINISH ends the stream.
    header[8] = 8;
    header[9] = 2; // RGB
    z_stream z{};
    deflateInit(&z, 1);
    QByteArray data;
    QByteArray buffer(256 * 1024, '\0');
    QByteArray row(1 + qsizetype(size.width()) * 3, '\0');
    quint32 grain = 0x2545F491u;
    for (int y = 0; y <= size.height(); ++y) {
        const bool last = y == size.height();
        if (!last) {
            auto *d = reinterpret_cast<uchar *>(row.data()) + 1;
            for (int x = 0; x < size.width(); ++x, d += 3) {
                // A 32-bit xorshift step from a fixed seed, so every call gives the same bytes;
                // its low, middle and upper bits add 0–7 to red, green and blue.
                grain ^= grain << 13;
                grain ^= grain >> 17;
                grain ^= grain << 5;
                d[0] = uchar(x * 200 / size.width() + (grain & 7));
                d[1] = uchar(y * 180 / size.height() + (grain >> 8 & 7));
                d[2] = uchar(120 + (x + y) % 64 + (grain >> 16 & 7));
            }
        }
        z.next_in = reinterpret_cast<Bytef *>(row.data());
        z.avail_in = last ? 0 : uInt(row.size());
        const int flush = last ? Z_FINISH : Z_NO_FLUSH;
        // Continues while the buffer comes back full or, when finishing, while input remains.
        do {
            z.next_out = reinterpret_cast<Bytef *>(buffer.data());
            z.avail_out = uInt(buffer.size());
            deflate(&z, flush);
            data.append(buffer.constData(), buffer.size() - qsizetype(z.avail_out));
        } while (z.avail_out == 0 || (flush == Z_FINISH && z.avail_in > 0));
    }
    deflateEnd(&z);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", data) +
           pngChunk("IEND", {});
}

QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray chunk(4, '\0');
    // The length field counts only the data; the CRC covers the type and the data but not the
    // length, hence the offset of 4.
    qToBigEndian(quint32(data.size()), chunk.data());
    chunk += type + data;
    QByteArray crc(4, '\0');
    qToBigEndian(imaging::standin::ImageHeaders::pngCrc(chunk.constData() + 4, chunk.size() - 4), crc.data());
    return chunk + crc;
}

QByteArray png16TransparentColour(int colourType, int width, const QList<quint16> &samples,
                                  const QList<quint16> &transparent, bool interlaced)
{
    // Colour type 2 uses three samples per pixel, the others one; height is the sample count
    // divided by channels × width, so samples must hold whole rows.
    const int channels = colourType == 2 ? 3 : 1;
    const int height = int(samples.size()) / (channels * width);
    QByteArray header(13, '\0');
    qToBigEndian(quint32(width), header.data());
    qToBigEndian(quint32(height), header.data() + 4);
    header[8] = 16;
    header[9] = char(colourType);
    header[12] = interlaced ? 1 : 0;
    auto be16 = [](const QList<quint16> &values) {
        QByteArray out;
        for (quint16 v : values) {
            out.append(char(v >> 8));
            out.append(char(v & 0xFF));
        }
        return out;
    };
    // Rows without filtering. Interlaced, a 2 x 1 picture has its first pixel in the first
    // pass and its second in the sixth, each a row of one pixel.
    QByteArray rows;
    // Interlaced, every pixel becomes its own one-pixel row, taken in sample order.
    const int rowCount = interlaced ? width * height : height;
    const int rowWidth = interlaced ? 1 : width;
    for (int y = 0; y < rowCount; ++y)
        rows += '\0' + be16(samples.mid(qsizetype(y) * rowWidth * channels, qsizetype(rowWidth) * channels));
    const QByteArray zlib = qCompress(rows).mid(4); // without Qt's length prefix
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("tRNS", be16(transparent)) +
           pngChunk("IDAT", zlib) + pngChunk("IEND", {});
}

// Adam7 takes each pass's pixels from its start offset at its step, and rows where a pass hits no
// pixel are left out; e.g. a 3 × 3 image has rows only in passes 1, 4, 5, 6 and 7.
QByteArray interlacedPng(const QImage &image)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    const int w = rgba.width(), h = rgba.height();
    static const int start[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
    static const int step[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
    QByteArray raw;
    for (int pass = 0; pass < 7; ++pass) {
        for (int y = start[pass][1]; y < h; y += step[pass][1]) {
            QByteArray row;
            for (int x = start[pass][0]; x < w; x += step[pass][0])
                row.append(reinterpret_cast<const char *>(rgba.constScanLine(y)) + x * 4, 4);
            if (!row.isEmpty())
                raw += '\0' + row; // filter type none
        }
    }
    QByteArray ihdr(13, '\0');
    qToBigEndian(quint32(w), ihdr.data());
    qToBigEndian(quint32(h), ihdr.data() + 4);
    ihdr[8] = 8;  // bits per channel
    ihdr[9] = 6;  // RGBA
    ihdr[12] = 1; // Adam7
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", qCompress(raw).mid(4)) +
           pngChunk("IEND", {});
}

QString madeAtBuildPath(const char *name)
{
    // The directory comes from a compile-time definition.
    return QStringLiteral(ZELVANO_PICTURE_FIXTURES "/") + QLatin1String(name);
}

QByteArray madeAtBuild(const char *name)
{
    QFile file(madeAtBuildPath(name));
    // A missing or unreadable file gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray pngImageData(const QImage &image)
{
    // Each row is filter byte 0 followed by raw RGBA; dropping qCompress's 4-byte length prefix
    // leaves the zlib stream that IDAT holds.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    QByteArray raw;
    raw.reserve(qsizetype(rgba.height()) * (1 + qsizetype(rgba.width()) * 4));
    for (int y = 0; y < rgba.height(); ++y) {
        raw += '\0';
        raw.append(reinterpret_cast<const char *>(rgba.constScanLine(y)), qsizetype(rgba.width()) * 4);
    }
    return qCompress(raw).mid(4);
}

namespace {

// Zlib-compressed, filter-0 scanlines of an image as 16-bit RGBA.
QByteArray pngImageData16(const QImage &image)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    QByteArray rows;
    rows.reserve(qsizetype(rgba.height()) * (1 + qsizetype(rgba.width()) * 8));
    for (int y = 0; y < rgba.height(); ++y) {
        rows += '\0';
        const uchar *line = rgba.constScanLine(y);
        for (int i = 0; i < rgba.width() * 4; ++i) {
            rows += char(line[i]);
            // Writing each byte twice gives the high and low bytes of the 16-bit value, so 255
            // becomes 0xFFFF and 128 becomes 0x8080.
            rows += char(line[i]); // v * 257
        }
    }
    return qCompress(rows).mid(4);
}

} // namespace

// acTL gives the frame count and plays. fcTL and fdAT share one sequence counter starting at 0.
// With defaultIsFirst, the first frame's fcTL precedes a plain IDAT, so it is part of the
// animation. Otherwise IDAT holds the fallback, or the first frame when the fallback is null,
// before any fcTL, and every frame goes in fdAT.
QByteArray apng(const QSize &canvas, const QList<ApngFrame> &frames, int plays, bool defaultIsFirst,
                const QImage &fallback, bool sixteenBit)
{
    const auto pngImageData = sixteenBit ? pngImageData16 : fixtures::pngImageData;
    auto be = [](quint32 v) {
        QByteArray b(4, '\0');
        qToBigEndian(v, b.data());
        return b;
    };
    auto be16 = [](quint16 v) {
        QByteArray b(2, '\0');
        qToBigEndian(v, b.data());
        return b;
    };
    QByteArray ihdr = be(canvas.width()) + be(canvas.height());
    // sixteenBit switches the IHDR depth to 16 bits and the frame data to doubled bytes; the
    // colour type stays RGBA.
    ihdr += sixteenBit ? QByteArray("\x10\x06\x00\x00\x00", 5) : QByteArray("\x08\x06\x00\x00\x00", 5);
    QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) +
                     pngChunk("acTL", be(quint32(frames.size())) + be(quint32(plays)));
    quint32 sequence = 0;
    auto control = [&](const ApngFrame &f) {
        // fcTL fields in order: sequence, width, height, x and y offsets, delay numerator and
        // denominator, then dispose and blend bytes.
        QByteArray d = be(sequence++) + be(f.image.width()) + be(f.image.height()) + be(f.x) + be(f.y) +
                       be16(quint16(f.delayNum)) + be16(quint16(f.delayDen));
        d += char(f.dispose);
        d += char(f.blend);
        return pngChunk("fcTL", d);
    };
    for (int i = 0; i < frames.size(); ++i) {
        const ApngFrame &f = frames[i];
        if (i == 0 && defaultIsFirst) {
            png += control(f) + pngChunk("IDAT", pngImageData(f.image));
            continue;
        }
        if (i == 0)
            png += pngChunk("IDAT", pngImageData(fallback.isNull() ? f.image : fallback));
        png += control(f);
        png += pngChunk("fdAT", be(sequence++) + pngImageData(f.image));
    }
    return png + pngChunk("IEND", {});
}

// Walks the chunks from past the 8-byte signature and rewrites each CRC over type and data after
// chunk bytes have been edited. It stops at the first length that would run past the end, leaving
// that chunk and any later ones unchanged.
void repairPngCrcs(QByteArray &png)
{
    qint64 pos = 8;
    while (pos + 12 <= png.size()) {
        const quint32 len = qFromBigEndian<quint32>(png.constData() + pos);
        if (len > quint32(png.size()) || pos + 12 + qint64(len) > png.size())
            return;
        const quint32 crc = imaging::standin::ImageHeaders::pngCrc(png.constData() + pos + 4, 4 + qint64(len));
        qToBigEndian(crc, png.data() + pos + 8 + len);
        pos += 12 + qint64(len);
    }
}

bool near(QColor a, QColor b, int tolerance)
{
    // Alpha is not compared; each colour channel may differ by at most the tolerance.
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace fixtures
