/*
 * Builds image files for the loader's tests: small TIFFs of a chosen layout made from a QImage,
 * small TIFFs of unusual sample kinds, in-memory GIFs, and large scan-sized TIFF, BMP and GIF
 * files written to a path. Each TIFF goes through writeTiff, which opens libtiff on a file and
 * lets a callback set the tags and write the rows; the small ones are written into a temporary
 * directory and read back as bytes. The GIFs use giflib, either into a QByteArray through an
 * output callback or straight to a file. Pixel values come from shared pure helpers (a 16-colour
 * palette and four-quarter pictures with a fixed grain), so a test can compute the expected colour
 * of any pixel itself. The large files are chosen by kind through write, fileNameOf, nameOf and
 * sizeOf.
 */
#include "ScanFixtures.h"

#include "LittleEndian.h"

#include <QFile>
#include <QFloat16>
#include <QTemporaryDir>

#include <gif_lib.h>
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace fixtures::scans {

namespace {

// Colours of the four quarters of the large pictures, in quarterOf's order (top left, top right,
// bottom left, bottom right); the run-length BMP and the large GIF use this order as their colour
// table, so a pixel's quarter is also its colour index.
constexpr QRgb quarterColours[4] = {qRgb(220, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 220), qRgb(230, 220, 30)};
// Levels of the grey scan's quarters, in the same order; pictureAt puts each level into all three
// channels.
constexpr int quarterGreys[4] = {40, 110, 170, 230};

// Which quarter of `size` holds (x, y), 0 to 3 for points inside it: twice the vertical half plus
// the horizontal half. For 100 x 80 and (60, 50): 50 * 2 / 80 = 1 and 60 * 2 / 100 = 1, so quarter
// 3, the bottom right.
int quarterOf(QSize size, int x, int y)
{
    return (y * 2 / size.height()) * 2 + x * 2 / size.width();
}

// A sensor's grain: the same few levels up or down at the same place, every time.
int grain(int x, int y, int channel)
{
    // The coordinates and channel are multiplied, combined by xor, then shifted and multiplied
    // again so that neighbouring pixels get unrelated values; no state is kept, so a pixel and
    // channel always get the same grain.
    quint32 h = quint32(x) * 73856093u ^ quint32(y) * 19349663u ^ quint32(channel) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The remainder modulo 13 is 0 to 12, shifted to a grain of -6 to +6 levels.
    return int(h % 13) - 6;
}

// A level with its grain, clamped to a byte: a level of 3 with a grain of -6 gives 0 rather than
// wrapping round to 253.
uchar grained(int value, int x, int y, int channel)
{
    return uchar(std::clamp(value + grain(x, y, channel), 0, 255));
}

// A TIFF written by libtiff at `path` through `fill`, which sets its fields and writes its rows.
bool writeTiff(const QString &path, const std::function<bool(TIFF *)> &fill, const char *mode = "w")
{
    // The mode is "w" for ordinary TIFF; "w8" makes libtiff write BigTIFF.
    TIFF *t = TIFFOpen(QFile::encodeName(path).constData(), mode);
    if (!t)
        return false;
    // The file is closed even when the callback fails, and the callback's result alone decides
    // success.
    const bool filled = fill(t);
    TIFFClose(t);
    return filled;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A pixel's samples as the layout stores them, 0 to 255 each (before packing).
std::vector<int> samplesOf(QRgb p, const TiffLayout &l)
{
    // With alpha == 1 (associated alpha) the colour samples are premultiplied by this; with any
    // other nonzero alpha they are stored as they are.
    const int a = qAlpha(p);
    // Rounded premultiplication: colour 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    const auto premultiplied = [&](int c) { return l.alpha == 1 ? (c * a + 127) / 255 : c; };
    std::vector<int> s;
    // The sample count follows from the photometric alone, plus one for alpha: one for grey and
    // palette, four for separated, three for every other photometric, YCbCr included.
    switch (l.photometric) {
    case PHOTOMETRIC_MINISBLACK: s = {premultiplied(qGray(p))}; break;
    case PHOTOMETRIC_MINISWHITE: s = {255 - qGray(p)}; break;
    // The palette index whose colour has the pixel's RGB, the last match winning; black, and any
    // pixel that matches no palette colour, become index 0.
    case PHOTOMETRIC_PALETTE: {
        int best = 0;
        for (int i = 1; i < 16; ++i)
            if ((paletteColour(i) & 0xFFFFFF) == (p & 0xFFFFFF))
                best = i;
        s = {best};
        break;
    }
    // Cyan, magenta and yellow are the inverted RGB values; the black ink is always 0.
    case PHOTOMETRIC_SEPARATED: s = {255 - qRed(p), 255 - qGreen(p), 255 - qBlue(p), 0}; break;
    default: s = {premultiplied(qRed(p)), premultiplied(qGreen(p)), premultiplied(qBlue(p))}; break;
    }
    // Alpha comes after the colour samples and is never premultiplied itself.
    if (l.alpha)
        s.push_back(a);
    return s;
}

// Samples packed into bytes: native 16-bit words, or fewer bits from the most significant.
void pack(const std::vector<int> &samples, const TiffLayout &l, std::vector<uchar> &out, qint64 &bit)
{
    // `bit` carries on across calls, so a row is packed by calling this pixel by pixel; each row
    // starts again at bit 0, which pads every row to whole bytes.
    for (int v : samples) {
        if (l.bits == 16) {
            // 255 * 257 is 65535, so 0 to 255 spans the full 16-bit range; memcpy stores the word
            // in host byte order.
            const quint16 w = quint16(v * 257);
            // resize only ever grows and fills new bytes with zero, which the sub-byte case relies
            // on when it ORs bits in.
            out.resize(size_t(bit / 8 + 2));
            std::memcpy(out.data() + bit / 8, &w, 2);
            bit += 16;
        } else if (l.bits == 8) {
            out.resize(size_t(bit / 8 + 1));
            out[size_t(bit / 8)] = uchar(v);
            bit += 8;
        } else {
            // Palette samples are indexes and are stored whole; other samples keep their top bits,
            // so with 4 bits the value 200 is stored as 12.
            const int stored = l.photometric == PHOTOMETRIC_PALETTE ? v : v >> (8 - l.bits);
            out.resize(size_t(bit / 8 + 1));
            // The first sample in a byte fills its highest bits: 4-bit samples 12 and 5 at bits 0
            // and 4 make the byte 0xC5.
            out[size_t(bit / 8)] |= uchar(stored << (8 - l.bits - bit % 8));
            bit += l.bits;
        }
    }
}

} // namespace

// Sixteen fixed colours shared by the palette TIFFs, the small GIFs and paletteImage, so tests can
// look up what a pixel should be.
QRgb paletteColour(int index)
{
    static constexpr QRgb colours[16] = {
        qRgb(0, 0, 0),       qRgb(255, 255, 255), qRgb(200, 30, 30),   qRgb(30, 170, 40),
        qRgb(40, 60, 210),   qRgb(240, 220, 40),  qRgb(120, 40, 160),  qRgb(20, 180, 190),
        qRgb(250, 140, 20),  qRgb(90, 90, 90),    qRgb(170, 170, 170), qRgb(110, 60, 20),
        qRgb(255, 160, 200), qRgb(10, 80, 40),    qRgb(60, 20, 90),    qRgb(180, 230, 120)};
    // The index wraps at 16: 17 gives colour 1, and a 256-entry colour map repeats these colours
    // sixteen times.
    return colours[index & 15];
}

// Diagonal bands of the palette colours, each colour held for 3 pixels along x and 2 along y; with
// alpha, every pixel gets its own alpha level.
QImage paletteImage(QSize size, bool alpha)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // At (4, 3): 4 / 3 + 3 / 2 = 2, so palette colour 2.
            const QRgb c = paletteColour((x / 3 + y / 2) % 16);
            // At (4, 3) alpha is (148 + 33) % 256 = 181; at (0, 0) it is 0, fully transparent.
            image.setPixel(x, y, alpha ? qRgba(qRed(c), qGreen(c), qBlue(c), (x * 37 + y * 11) % 256) : c);
        }
    return image;
}

// Returns the TIFF as bytes, or an empty array when libtiff fails to open or write.
QByteArray tiff(const QImage &source, const TiffLayout &l)
{
    // ARGB32 so that pixel() gives the alpha samplesOf reads.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    // The directory and its file last until the function returns, which is after readAll has read
    // the file back.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("layout.tif"));
    const int w = image.width(), h = image.height();
    const bool written = writeTiff(path, [&](TIFF *t) {
        // Every pixel yields the same number of samples, so a transparent black one tells
        // SAMPLESPERPIXEL.
        const std::vector<int> probe = samplesOf(0, l);
        const int samples = int(probe.size());
        // For YCbCr the rows still carry RGB samples (samplesOf's default case), and
        // JPEGCOLORMODE_RGB has libtiff's JPEG codec convert them as it writes.
        const bool jpegColour = l.photometric == PHOTOMETRIC_YCBCR;
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(w));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(h));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(l.bits));
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
        TIFFSetField(t, TIFFTAG_COMPRESSION, uint16_t(l.compression));
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, uint16_t(l.photometric));
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, l.planesApart ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_ORIENTATION, uint16_t(l.orientation));
        if (l.predictor != 1)
            TIFFSetField(t, TIFFTAG_PREDICTOR, uint16_t(l.predictor));
        if (jpegColour) {
            TIFFSetField(t, TIFFTAG_JPEGQUALITY, 95);
            TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        }
        if (l.alpha) {
            // Associated alpha for 1, unassociated for any other nonzero value; one extra sample,
            // matching the one samplesOf appends.
            const uint16_t kind[1] = {uint16_t(l.alpha == 1 ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA)};
            TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, kind);
        }
        if (l.photometric == PHOTOMETRIC_SEPARATED)
            TIFFSetField(t, TIFFTAG_INKSET, INKSET_CMYK);
        if (l.photometric == PHOTOMETRIC_PALETTE) {
            // A colour map holds 2^bits entries per channel, each scaled from 8 to 16 bits by 257.
            std::vector<uint16_t> r(size_t(1) << l.bits), g(r.size()), b(r.size());
            for (size_t i = 0; i < r.size(); ++i) {
                const QRgb c = paletteColour(int(i));
                r[i] = uint16_t(qRed(c) * 257), g[i] = uint16_t(qGreen(c) * 257), b[i] = uint16_t(qBlue(c) * 257);
            }
            TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
        }
        // The samples of row y, of one plane (-1: all of them, interleaved).
        const auto row = [&](int y, int plane) {
            std::vector<uchar> out;
            qint64 bit = 0;
            for (int x = 0; x < w; ++x) {
                std::vector<int> s = samplesOf(image.pixel(x, y), l);
                if (plane >= 0)
                    s = {s[size_t(plane)]};
                pack(s, l, out, bit);
            }
            return out;
        };
        // With separate planes the writing loops run once per sample, each pass writing only that
        // sample; contiguous data is one pass with the samples interleaved.
        const int planes = l.planesApart ? samples : 1;
        // Tiles when the layout gives a valid tile size, strips otherwise.
        if (l.tile.isValid()) {
            TIFFSetField(t, TIFFTAG_TILEWIDTH, uint32_t(l.tile.width()));
            TIFFSetField(t, TIFFTAG_TILELENGTH, uint32_t(l.tile.height()));
            // Taken after the tile width and length are set, since the tile size depends on them.
            const tmsize_t tileBytes = TIFFTileSize(t);
            for (int plane = 0; plane < planes; ++plane)
                for (int ty = 0; ty < h; ty += l.tile.height())
                    for (int tx = 0; tx < w; tx += l.tile.width()) {
                        std::vector<uchar> tile(size_t(tileBytes), 0);
                        // Bytes in one row of a tile.
                        const size_t tileRow = size_t(tileBytes / l.tile.height());
                        for (int y = ty; y < std::min(h, ty + l.tile.height()); ++y) {
                            const std::vector<uchar> r = row(y, l.planesApart ? plane : -1);
                            // Byte offset of column tx in the packed row: ten pixels of three
                            // 8-bit samples make a 30-byte row, and tx = 4 starts at byte 12.
                            const size_t from = size_t(tx) * r.size() / size_t(w);
                            // At the right edge fewer bytes remain than a tile row holds; the rest
                            // of the tile, like tile rows past the image's height, stays zero.
                            const size_t n = std::min(tileRow, r.size() - from);
                            std::memcpy(tile.data() + size_t(y - ty) * tileRow, r.data() + from, n);
                        }
                        // Tiles go plane by plane, and within a plane row of tiles by row of
                        // tiles, left to right.
                        if (TIFFWriteTile(t, tile.data(), uint32_t(tx), uint32_t(ty), 0, uint16_t(plane)) < 0)
                            return false;
                    }
            return true;
        }
        // A negative rowsPerStrip puts the whole image in one strip.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(l.rowsPerStrip < 0 ? h : l.rowsPerStrip));
        // All rows of one plane are written before any row of the next.
        for (int plane = 0; plane < planes; ++plane)
            for (int y = 0; y < h; ++y) {
                std::vector<uchar> r = row(y, l.planesApart ? plane : -1);
                if (TIFFWriteScanline(t, r.data(), uint32_t(y), uint16_t(plane)) < 0)
                    return false;
            }
        return true;
    });
    return written ? readAll(path) : QByteArray();
}

const char *nameOf(Samples kind)
{
    switch (kind) {
    case Samples::BigTiff: return "BigTIFF";
    case Samples::Cmyk16: return "CMYK, 16 bits";
    case Samples::Float32: return "floating point, 32 bits";
    case Samples::Float32Predicted: return "floating point, 32 bits, predictor 3";
    case Samples::Half: return "floating point, 16 bits";
    }
    return "";
}

// Returns the TIFF as bytes, or an empty array when libtiff fails; each channel is a smooth ramp.
QByteArray tiffOfSamples(Samples kind, QSize size)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("samples.tif"));
    const int w = size.width(), h = size.height();
    // Half is 16-bit float and the two Float32 kinds 32-bit; BigTiff is 8-bit integer RGB,
    // differing only in its container.
    const bool floating = kind == Samples::Float32 || kind == Samples::Float32Predicted || kind == Samples::Half;
    // The mode is "w8" for BigTiff, so libtiff writes a BigTIFF file, and "w" for every other
    // kind.
    const bool written = writeTiff(
        path,
        [&](TIFF *t) {
            const int samples = kind == Samples::Cmyk16 ? 4 : 3;
            // 8 bits for BigTiff, 32 for the two Float32 kinds, 16 for Cmyk16 and Half.
            const int bits = kind == Samples::BigTiff                                        ? 8
                             : kind == Samples::Float32 || kind == Samples::Float32Predicted ? 32
                                                                                             : 16;
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(w));
            TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(h));
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(bits));
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
            TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(5));
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, kind == Samples::Cmyk16 ? PHOTOMETRIC_SEPARATED : PHOTOMETRIC_RGB);
            if (kind == Samples::Cmyk16)
                TIFFSetField(t, TIFFTAG_INKSET, INKSET_CMYK);
            if (floating)
                TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
            // Deflate with the floating-point predictor, as renderers write their pages; LZW else.
            TIFFSetField(t, TIFFTAG_COMPRESSION,
                         kind == Samples::Float32Predicted ? COMPRESSION_ADOBE_DEFLATE : COMPRESSION_LZW);
            if (kind == Samples::Float32Predicted)
                TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_FLOATINGPOINT);
            // One row buffer, reused for every row: width x samples x bytes per sample.
            std::vector<uchar> row(size_t(w) * size_t(samples) * size_t(bits / 8));
            // The ramps divide by width - 1 and height - 1, so both need to be at least 2 for
            // finite values.
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x)
                    for (int s = 0; s < samples; ++s) {
                        // Byte offset of sample s of pixel x; for Cmyk16, x = 2 and s = 1 give (2
                        // * 4 + 1) * 2 = 18.
                        const size_t at = (size_t(x) * size_t(samples) + size_t(s)) * size_t(bits / 8);
                        // From below black to past full light across, and down, and both ways.
                        const double light = s == 0   ? -0.25 + 1.5 * x / (w - 1)
                                             : s == 1 ? double(y) / (h - 1)
                                             : s == 2 ? double(x + y) / (w + h - 2)
                                                      : 0.4 * x / (w - 1);
                        // Integer kinds clamp the ramp to 0..1 and round: at w = 5 and x = 2 the
                        // first sample is -0.25 + 1.5 * 2 / 4 = 0.5, stored as 128 in 8 bits. The
                        // float kinds keep values below 0 and above 1.
                        if (kind == Samples::BigTiff) {
                            row[at] = uchar(std::clamp(light, 0.0, 1.0) * 255 + 0.5);
                        } else if (kind == Samples::Cmyk16) {
                            const quint16 ink = quint16(std::clamp(light, 0.0, 1.0) * 65535 + 0.5);
                            std::memcpy(row.data() + at, &ink, 2);
                        } else if (bits == 32) {
                            const float v = float(light);
                            std::memcpy(row.data() + at, &v, 4);
                        } else {
                            const qfloat16 v = qfloat16(float(light));
                            std::memcpy(row.data() + at, &v, 2);
                        }
                    }
                // Always plane 0, as the samples are contiguous.
                if (TIFFWriteScanline(t, row.data(), uint32_t(y), 0) < 0)
                    return false;
            }
            return true;
        },
        kind == Samples::BigTiff ? "w8" : "w");
    return written ? readAll(path) : QByteArray();
}

namespace {

// giflib's output callback: appends the n bytes to the QByteArray given to EGifOpen as user data
// and reports all of them written.
int writeToArray(GifFileType *gif, const GifByteType *data, int n)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), n);
    return n;
}

} // namespace

// A nonnegative `background` puts the palette in a global map with that background index; a
// negative one puts it in the image's local map and writes background index 0.
QByteArray gif(QSize screen, const QImage &image, QPoint at, int background, bool interlaced)
{
    QByteArray out;
    int error = 0;
    GifFileType *g = EGifOpen(&out, writeToArray, &error);
    if (!g)
        return {};
    // GIF89a, the version that carries the graphics control extension written below.
    EGifSetGifVersion(g, true);
    GifColorType colours[16];
    for (int i = 0; i < 16; ++i)
        colours[i] = GifColorType{GifByteType(qRed(paletteColour(i))), GifByteType(qGreen(paletteColour(i))),
                                  GifByteType(qBlue(paletteColour(i)))};
    ColorMapObject *global = background >= 0 ? GifMakeMapObject(16, colours) : nullptr;
    // A colour resolution of 4 bits matches the 16-entry maps.
    EGifPutScreenDesc(g, screen.width(), screen.height(), 4, std::max(background, 0), global);
    // The transparent colour: the first palette colour the image does not show where alpha is 0.
    int transparent = NO_TRANSPARENT_COLOR;
    // Any pixel with alpha 0 makes index 15 transparent; with none, the extension declares no
    // transparent colour.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 0)
                transparent = 15;
    // Zero-initialised, so delay and disposal are 0 and only the transparent index is set.
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = transparent;
    GifByteType extension[4];
    // EGifGCBToExtension fills the four bytes and returns their count.
    EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, int(EGifGCBToExtension(&gcb, extension)), extension);
    ColorMapObject *local = background >= 0 ? nullptr : GifMakeMapObject(16, colours);
    EGifPutImageDesc(g, at.x(), at.y(), image.width(), image.height(), interlaced, local);
    // Alpha 0 maps to 15; an opaque pixel maps to the first of indexes 0 to 14 with its RGB, or to
    // 0 when none matches, so colour 15 never appears opaque.
    const auto indexOf = [&](QRgb p) {
        if (qAlpha(p) == 0)
            return 15;
        for (int i = 0; i < 15; ++i)
            if ((paletteColour(i) & 0xFFFFFF) == (p & 0xFFFFFF))
                return i;
        return 0;
    };
    std::vector<GifPixelType> row(size_t(image.width()));
    const auto put = [&](int y) {
        for (int x = 0; x < image.width(); ++x)
            row[size_t(x)] = GifPixelType(indexOf(image.pixel(x, y)));
        EGifPutLine(g, row.data(), image.width());
    };
    if (interlaced) {
        // The four interlace passes, whose rows must reach giflib in this order: for 10 rows, 0,
        // 8, 4, 2, 6, 1, 3, 5, 7, 9.
        static constexpr int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = start[pass]; y < image.height(); y += step[pass])
                put(y);
    } else {
        for (int y = 0; y < image.height(); ++y)
            put(y);
    }
    // Closing flushes the remaining data through writeToArray into `out`; the maps are freed
    // afterwards.
    EGifCloseFile(g, &error);
    if (global)
        GifFreeMapObject(global);
    if (local)
        GifFreeMapObject(local);
    return out;
}

// The BMP kinds are 5472 x 3648, about 20 million pixels; the GIF 5000 x 4000; every TIFF kind
// 4960 x 7016, which at the 600 dpi they record is about 8.27 x 11.69 inches.
QSize sizeOf(Large kind)
{
    switch (kind) {
    case Large::Bmp:
    case Large::BmpRunLength: return QSize(5472, 3648);
    case Large::Gif: return QSize(5000, 4000);
    default: return QSize(4960, 7016);
    }
}

const char *nameOf(Large kind)
{
    switch (kind) {
    case Large::TiffLzw: return "A4 scan, LZW";
    case Large::TiffPlain: return "A4 scan, uncompressed";
    case Large::TiffJpeg: return "A4 scan, JPEG";
    case Large::TiffJpegRgb: return "A4 scan, JPEG of RGB";
    case Large::TiffGrey: return "A4 scan, grey";
    case Large::TiffFax: return "A4 scan, fax";
    case Large::Bmp: return "20 MP bitmap";
    case Large::BmpRunLength: return "20 MP bitmap, run-length";
    case Large::Gif: return "5000 x 4000 GIF";
    }
    return "";
}

// The colour of the large pictures at (x, y) before grain, so tests check pixels without a
// reference image; the fax page is black in its top-left and bottom-right quarters and white
// elsewhere.
QRgb pictureAt(Large kind, QSize size, int x, int y)
{
    const int quarter = quarterOf(size, x, y);
    if (kind == Large::TiffGrey)
        return qRgb(quarterGreys[quarter], quarterGreys[quarter], quarterGreys[quarter]);
    if (kind == Large::TiffFax)
        return quarter == 0 || quarter == 3 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    return quarterColours[quarter];
}

namespace {

// Writes row by row into one reused buffer, so the whole picture is never held in memory.
bool writeLargeTiff(Large kind, const QString &path)
{
    const QSize size = sizeOf(kind);
    const int w = size.width(), h = size.height();
    return writeTiff(path, [&](TIFF *t) {
        const bool grey = kind == Large::TiffGrey, fax = kind == Large::TiffFax;
        const int samples = grey || fax ? 1 : 3;
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(w));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(h));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(fax ? 1 : 8));
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        // 600 pixels per inch in both directions.
        TIFFSetField(t, TIFFTAG_XRESOLUTION, 600.0);
        TIFFSetField(t, TIFFTAG_YRESOLUTION, 600.0);
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        switch (kind) {
        // LZW with horizontal differencing for colour and grey, JPEG at quality 85, Group 4 fax
        // for the bilevel page, and no compression for TiffPlain and any other kind.
        case Large::TiffLzw:
        case Large::TiffGrey:
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
            TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
            break;
        case Large::TiffJpeg:
        case Large::TiffJpegRgb:
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
            TIFFSetField(t, TIFFTAG_JPEGQUALITY, 85);
            break;
        case Large::TiffFax: TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4); break;
        default: TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE); break;
        }
        // TiffJpeg stores YCbCr, which libtiff converts from the RGB rows given; TiffJpegRgb
        // compresses the RGB samples themselves.
        if (kind == Large::TiffJpeg || kind == Large::TiffJpegRgb) {
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, kind == Large::TiffJpeg ? PHOTOMETRIC_YCBCR : PHOTOMETRIC_RGB);
            if (kind == Large::TiffJpeg)
                TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
            // A multiple of 16 rows, so that each strip holds whole JPEG blocks.
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 16u);
        } else {
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC,
                         fax    ? PHOTOMETRIC_MINISWHITE
                         : grey ? PHOTOMETRIC_MINISBLACK
                                : PHOTOMETRIC_RGB);
            // A fax page in one strip; the others as libtiff's writers cut them, 8 KB a strip.
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, fax ? uint32_t(h) : TIFFDefaultStripSize(t, 0));
        }
        // Sized for 8-bit samples; a fax row uses only its first (w + 7) / 8 bytes.
        std::vector<uchar> row(size_t(w) * size_t(samples));
        for (int y = 0; y < h; ++y) {
            // One bit a pixel, highest bit first; a black pixel sets its bit, which is black under
            // MINISWHITE. The buffer is cleared each row because bits are only ORed in.
            if (fax) {
                std::fill(row.begin(), row.end(), 0);
                for (int x = 0; x < w; ++x)
                    if (qRed(pictureAt(kind, size, x, y)) == 0)
                        row[size_t(x / 8)] |= uchar(0x80 >> (x % 8));
            } else {
                for (int x = 0; x < w; ++x) {
                    const QRgb c = pictureAt(kind, size, x, y);
                    // Grey quarters have equal channels, so red alone gives the level, grained as
                    // channel 0.
                    if (grey) {
                        row[size_t(x)] = grained(qRed(c), x, y, 0);
                        continue;
                    }
                    // Each channel grained with its own channel number 0, 1, 2, the same numbering
                    // the BMP writer uses, so both files carry the same grain.
                    uchar *p = row.data() + size_t(x) * 3;
                    p[0] = grained(qRed(c), x, y, 0), p[1] = grained(qGreen(c), x, y, 1),
                    p[2] = grained(qBlue(c), x, y, 2);
                }
            }
            if (TIFFWriteScanline(t, row.data(), uint32_t(y), 0) < 0)
                return false;
        }
        return true;
    });
}

// A bottom-up BMP with a 40-byte info header: 24-bit grained pixels, or for BmpRunLength 8-bit
// run-length indexes into a four-colour table, with no grain.
bool writeLargeBmp(Large kind, const QString &path)
{
    const QSize size = sizeOf(kind);
    const int w = size.width(), h = size.height();
    const bool runs = kind == Large::BmpRunLength;
    // 24-bit rows are padded to 4 bytes: 5 pixels take 15 bytes and 16 on disk, while 5472 pixels
    // give 16416, already a multiple of 4.
    const qint64 rowBytes = (qint64(w) * 3 + 3) / 4 * 4;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray pixels;
    // The run-length data is built whole first, since its size goes into the header.
    if (runs) {
        // Each row as runs of 255 pixels at most of its quarter's colour index, bottom row first.
        for (int y = h - 1; y >= 0; --y) {
            for (int x = 0; x < w;) {
                const int quarter = quarterOf(size, x, y);
                int n = 0;
                // A run stops at 255, the largest one-byte count, and where the quarter changes at
                // the middle column; a 5472-pixel row gives ten runs of 255 and one of 186 in each
                // half.
                while (x + n < w && n < 255 && quarterOf(size, x + n, y) == quarter)
                    ++n;
                // An encoded run: the count, then the colour index, which is the quarter.
                pixels.append(char(n)).append(char(quarter));
                x += n;
            }
            // 0, 0 ends a row; the last row written, y = 0, ends instead with 0, 1, the end of the
            // bitmap.
            pixels.append('\0').append(y == 0 ? '\1' : '\0');
        }
    }
    // Four table entries of 4 bytes each, only for the indexed file.
    const qint64 table = runs ? 4 * 4 : 0;
    // The pixels start after the 14-byte file header, the 40-byte info header and the table.
    const qint64 offset = 14 + 40 + table;
    const qint64 imageBytes = runs ? pixels.size() : rowBytes * h;
    QByteArray head("BM", 2);
    // File header: total file size, a zero for the two reserved fields, then the offset of the
    // pixels.
    put32(head, quint32(offset + imageBytes));
    put32(head, 0);
    put32(head, quint32(offset));
    put32(head, 40);
    put32(head, quint32(w));
    put32(head, quint32(h));
    put16(head, 1);
    put16(head, runs ? 8 : 24);
    // Compression 1, run length for 8-bit pixels, in the indexed file and 0 in the plain one; then
    // the image size and the resolution in pixels per metre.
    put32(head, runs ? 1 : 0);
    put32(head, quint32(imageBytes));
    put32(head, 11811); // 300 dpi
    put32(head, 11811);
    // Colours used is 4 with the table and 0 without; important colours 0.
    put32(head, runs ? 4 : 0);
    put32(head, 0);
    // Table entries in blue, green, red, zero order.
    for (int i = 0; runs && i < 4; ++i)
        head.append(char(qBlue(quarterColours[i])))
            .append(char(qGreen(quarterColours[i])))
            .append(char(qRed(quarterColours[i])))
            .append('\0');
    if (file.write(head) != head.size())
        return false;
    if (runs)
        return file.write(pixels) == pixels.size();
    QByteArray row(rowBytes, '\0');
    // A positive height in the header means bottom-up rows, so the last picture row is written
    // first.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const QRgb c = pictureAt(kind, size, x, y);
            // Within a pixel the bytes go blue, green, red.
            row[3 * x] = char(grained(qBlue(c), x, y, 2));
            row[3 * x + 1] = char(grained(qGreen(c), x, y, 1));
            row[3 * x + 2] = char(grained(qRed(c), x, y, 0));
        }
        if (file.write(row) != row.size())
            return false;
    }
    return true;
}

// Indexes are quarters into a four-colour global map; `done` stops writing at the first failure,
// and the file is closed either way.
bool writeLargeGif(const QString &path)
{
    const QSize size = sizeOf(Large::Gif);
    int error = 0;
    GifFileType *g = EGifOpenFileName(QFile::encodeName(path).constData(), false, &error);
    if (!g)
        return false;
    EGifSetGifVersion(g, true);
    GifColorType colours[4];
    for (int i = 0; i < 4; ++i)
        colours[i] = GifColorType{GifByteType(qRed(quarterColours[i])), GifByteType(qGreen(quarterColours[i])),
                                  GifByteType(qBlue(quarterColours[i]))};
    ColorMapObject *map = GifMakeMapObject(4, colours);
    // Colour resolution 2 bits for four colours, background index 0; the image has no local map.
    bool done = EGifPutScreenDesc(g, size.width(), size.height(), 2, 0, map) != GIF_ERROR &&
                EGifPutImageDesc(g, 0, 0, size.width(), size.height(), false, nullptr) != GIF_ERROR;
    std::vector<GifPixelType> row(size_t(size.width()));
    for (int y = 0; done && y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            row[size_t(x)] = GifPixelType(quarterOf(size, x, y));
        done = EGifPutLine(g, row.data(), size.width()) != GIF_ERROR;
    }
    GifFreeMapObject(map);
    return EGifCloseFile(g, &error) != GIF_ERROR && done;
}

} // namespace

// `pages` identical pages in one TIFF, every pixel grey 128; true when libtiff writes them all.
bool writePlainTiff(const QString &path, QSize size, int pages)
{
    return writeTiff(path, [&](TIFF *t) {
        std::vector<uchar> row(size_t(size.width()), 0x80);
        for (int page = 0; page < pages; ++page) {
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(size.width()));
            TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(size.height()));
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
            TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
            for (int y = 0; y < size.height(); ++y)
                if (TIFFWriteScanline(t, row.data(), uint32_t(y), 0) < 0)
                    return false;
            // Ends the page; the fields set on the next pass go into a new directory.
            if (!TIFFWriteDirectory(t))
                return false;
        }
        return true;
    });
}

// "scan-", the kind's enumerator value and the suffix: a TIFF kind whose value is 2 gives
// "scan-2.tif".
QString fileNameOf(Large kind)
{
    const char *suffix = kind == Large::Bmp || kind == Large::BmpRunLength ? ".bmp"
                         : kind == Large::Gif                              ? ".gif"
                                                                           : ".tif";
    return QStringLiteral("scan-%1%2").arg(int(kind)).arg(QLatin1String(suffix));
}

// True when the file was written; every kind other than the BMP and GIF kinds goes to
// writeLargeTiff.
bool write(Large kind, const QString &path)
{
    switch (kind) {
    case Large::Bmp:
    case Large::BmpRunLength: return writeLargeBmp(kind, path);
    case Large::Gif: return writeLargeGif(path);
    default: return writeLargeTiff(kind, path);
    }
}

} // namespace fixtures::scans
