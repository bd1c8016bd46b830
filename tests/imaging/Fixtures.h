#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

#include <optional>

// Small image files made in code for the picture loader's tests.
namespace fixtures {

// Fixed screen facts (96 dpi, 32-bit, white window colour) so sizes and colours repeat.
void installScreenFacts();

QByteArray encode(const QImage &image, const char *format, int quality = -1);

// 8 x 8 PNG: left half fully transparent, top right opaque red, bottom right blue at alpha 128.
QByteArray pngPartialAlpha();

// A JPEG of the stored image carrying an EXIF orientation tag (0: no EXIF block).
QByteArray jpegWithOrientation(const QImage &stored, int orientation);
// A JPEG whose JFIF header records the resolution (dots per inch).
QByteArray jpegWithDpi(const QImage &image, int dpi);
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

} // namespace fixtures
