#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

// TIFF, BMP and GIF files made in code for the row decoders' tests and the scans' bench: small
// ones in every layout their writers use, and the large files scanners, cameras and editors
// write (made a row at a time, never held whole).
namespace fixtures::scans {

// How a small TIFF stores its pixels.
struct TiffLayout
{
    int compression = 1;      // COMPRESSION_NONE, _LZW (5), _JPEG (7), _ADOBE_DEFLATE (8), _CCITTFAX4 (4)...
    int photometric = 2;      // PHOTOMETRIC_RGB; _MINISBLACK, _MINISWHITE, _PALETTE, _SEPARATED (CMYK), _YCBCR
    int bits = 8;             // 1, 2, 4, 8 or 16 a sample
    int alpha = 0;            // 0 none, 1 premultiplied (associated), 2 straight (unassociated)
    bool planesApart = false; // PLANARCONFIG_SEPARATE
    QSize tile;               // tiled when valid
    int rowsPerStrip = 3;     // -1: the whole page in one strip
    int orientation = 1;      // the orientation tag
    int predictor = 1;        // 2: horizontal differencing, as scanners write LZW
};
// The image in that layout (grey layouts store qGray, palettes index the colours of
// `paletteColour`, CMYK stores 255 minus each colour and no black).
QByteArray tiff(const QImage &image, const TiffLayout &layout);
// The layouts of samples viewers read beside a scanner's, each a small TIFF of colours across,
// down and both ways written by libtiff: BigTIFF (8-bit colour), CMYK of 16 bits, and floating
// point of 32 bits (with deflate's floating-point predictor too) and of 16, whose red runs
// from below black (-0.25) to past full light (1.25).
enum class Samples { BigTiff, Cmyk16, Float32, Float32Predicted, Half };
const char *nameOf(Samples kind);
QByteArray tiffOfSamples(Samples kind, QSize size);
// The 16 colours a palette TIFF and a palette GIF index.
QRgb paletteColour(int index);
// An image of the 16 palette colours in bands, with alpha of its own when asked.
QImage paletteImage(QSize size, bool alpha = false);

// A GIF whose first image `image` (of palette colours, alpha 0 for the transparent one) lies
// at `at` on a screen of `screen`, with the background colour index `background` of the global
// table (none when -1: each image has its own), interlaced when asked.
QByteArray gif(QSize screen, const QImage &image, QPoint at, int background, bool interlaced);

// The large files: a page of A4 at 600 dpi as a flatbed scanner writes it, a 20 MP bitmap and a
// 5000 x 4000 GIF. Each shows the same four quarters (pictureAt), with the grain of a sensor
// where its format keeps it.
enum class Large {
    TiffLzw,      // RGB, LZW with horizontal differencing, 64 rows a strip
    TiffPlain,    // RGB, uncompressed, 104 MB
    TiffJpeg,     // YCbCr JPEG, 16 rows a strip
    TiffJpegRgb,  // RGB JPEG (tifftopnm reads no YCbCr), 16 rows a strip
    TiffGrey,     // 8-bit grey, LZW
    TiffFax,      // 1 bit, CCITT group 4 (a black-and-white scan), under a megabyte
    Bmp,          // 24 bits, 5472 x 3648
    BmpRunLength, // 8 bits, run-length, flat quarters, under a megabyte
    Gif           // 5000 x 4000 of the quarters' four colours, under a megabyte
};
QSize sizeOf(Large kind);
const char *nameOf(Large kind);
// Writes the file at `path`: false when it could not be written.
bool write(Large kind, const QString &path);
// The name the tests' build gives the file among the large pictures it makes
// (fixtures::madeAtBuildPath), with the suffix of its format.
QString fileNameOf(Large kind);
// Every large file, in the order of the enumeration.
inline constexpr Large allLarge[] = {Large::TiffLzw,     Large::TiffPlain,    Large::TiffJpeg,
                                     Large::TiffJpegRgb, Large::TiffGrey,     Large::TiffFax,
                                     Large::Bmp,         Large::BmpRunLength, Large::Gif};
// An uncompressed grey TIFF of `pages` pages of that size at `path`, a row at a time.
bool writePlainTiff(const QString &path, QSize size, int pages);
// The colour the picture shows at (x, y) of a picture that large, without grain: four
// quarters, red, green, blue and yellow (grey levels for the grey scan, black and white for
// the fax: black top left and bottom right).
QRgb pictureAt(Large kind, QSize size, int x, int y);

} // namespace fixtures::scans
