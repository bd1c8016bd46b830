#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>

#include <optional>

// Small image files made in code for the picture loader's tests.
namespace fixtures {

// Fixed screen facts (96 dpi, 32-bit) and palette colours (base white, button C0C0C0,
// mid A0A0A0) so sizes and system colours repeat.
void installScreenFacts();

QByteArray encode(const QImage &image, const char *format, int quality = -1);
// A photo as a camera takes it: smooth light and shade with the grain of a sensor, which
// compresses as a camera's photo does. The same pixels for the same size.
QImage cameraPixels(QSize size);
// A school crest of the size the program's shipped logos are (300 x 300): a square checked
// in blue and gold on white.
QImage schoolCrest();

// 8 x 8 PNG: left half fully transparent, top right opaque red, bottom right blue at alpha 128.
QByteArray pngPartialAlpha();

// A JPEG of the stored image carrying an EXIF orientation tag (0: no EXIF block).
QByteArray jpegWithOrientation(const QImage &stored, int orientation);
// A JPEG whose JFIF header records the resolution (dots per inch).
QByteArray jpegWithDpi(const QImage &image, int dpi);
// Large pictures made a row at a time, without the whole image in memory: a JPEG whose
// left half is red and right half blue, and a 16-bit RGBA PNG of one colour.
QByteArray halvesJpeg(QSize size, int quality);
QByteArray solidPng16(QSize size, QRgba64 colour);
// A four-component (CMYK, Adobe inverted) JPEG of the image, with an EXIF orientation (0: none).
QByteArray cmykJpeg(const QImage &image, int orientation = 0);

// A GIF of the frames (ARGB32; alpha 0 becomes the transparent colour). Colours beyond 255
// per frame are not supported. loop: NETSCAPE loop count, none when absent.
QByteArray gif(const QList<QImage> &frames, const QList<int> &delaysCs = {}, std::optional<int> loop = {});
// A still GIF, 8 x 8: left half transparent, right half opaque green.
QByteArray transparentGif();

// A multi-page TIFF of the pages (RGB, or RGBA when a page has alpha).
QByteArray tiff(const QList<QImage> &pages);

QImage solid(int w, int h, QRgb color);

// Whether red, green and blue each differ by at most `tolerance`.
bool near(QColor a, QColor b, int tolerance = 40);

// A progressive JPEG of the image.
QByteArray progressiveJpeg(const QImage &image);
// PNGs in the less common layouts: palette (8-bit indexes), 16 bits per channel with alpha,
// 1-bit greyscale, and Adam7-interlaced 8-bit RGBA (written by our own encoder).
QByteArray palettePng(const QImage &image);
QByteArray png16(const QImage &image);
QByteArray png1Bit(const QImage &image);
// A 16-bit grey (colour type 0) or RGB (2) PNG of the given samples, row after row, with
// `transparent` as its tRNS colour; interlaced only up to 2 x 1 pixels.
QByteArray png16TransparentColour(int colourType, int width, const QList<quint16> &samples,
                                  const QList<quint16> &transparent, bool interlaced = false);
QByteArray interlacedPng(const QImage &image);
// An animated PNG (8-bit RGBA, or 16-bit RGBA of the same values). Each frame: its pixels, place, delay and operations.
// With defaultIsFirst the first frame is also the default image (its fcTL before IDAT); else the default image is
// `fallback` and every frame travels in fdAT chunks.
struct ApngFrame
{
    QImage image;
    int x = 0, y = 0;
    int delayNum = 1, delayDen = 10;
    int dispose = 0, blend = 0;
};
QByteArray apng(const QSize &canvas, const QList<ApngFrame> &frames, int plays = 0, bool defaultIsFirst = true,
                const QImage &fallback = {}, bool sixteenBit = false);
// Zlib-compressed, filter-0 scanlines of an image as 8-bit RGBA (PNG image data).
QByteArray pngImageData(const QImage &image);

// A large 8-bit RGB PNG made quickly: light and shade with a little grain, compressed at
// zlib's fastest level in one IDAT chunk. The same bytes for the same size.
QByteArray grainyRgbPng(QSize size);

// A progressive JPEG of one colour (3 components, or 1 for grey) in the fewest scans it can
// have (the DC scan, then each component's AC coefficients): its decode holds every
// coefficient until the last scan like any progressive photo's, without the work of a real
// photo's detail and scans.
QByteArray fewScanProgressiveJpeg(QSize size, int components);

// A large picture file made when the tests were built (make_picture_fixtures.cpp), by its
// name there; empty when missing.
QByteArray madeAtBuild(const char *name);
// Where that file is, for a test that reads it as a door does.
QString madeAtBuildPath(const char *name);

// Puts right the CRC of every complete chunk of a PNG (so an edited file reaches the decoder).
void repairPngCrcs(QByteArray &png);
// One PNG chunk (length, type, data, CRC).
QByteArray pngChunk(const QByteArray &type, const QByteArray &data);

} // namespace fixtures
