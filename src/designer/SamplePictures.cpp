/*
 * Draws the designer's sample pictures in memory. The photo, logo and icon are painted from
 * QPainter shapes. The Code 128 sample is rendered by zint into an RGB bitmap and copied pixel by
 * pixel. The QR Code sample comes from libqrencode and is scaled up into black cells inside a
 * white margin. Each public function in SamplePictures keeps its picture in a function-local
 * static, so the drawing runs only on the first call and C++ makes that first run thread-safe. A
 * barcode that fails to encode gives a null QImage, and that static then stays null.
 */
#include "designer/SamplePictures.h"

#include <QPainter>
#include <QPainterPath>

#include <qrencode.h>
#include <zint.h>

#include <memory>

namespace {
// Both barcode samples encode this one text.
const char *const sampleText = "1234567890";

QImage drawPhoto()
{
    // RGB32 has no alpha channel; the sky gradient below fills every pixel, so none is left unset.
    QImage image(166, 210, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A vertical gradient, running from the top edge to the bottom edge.
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, QColor(0x9F, 0xC5, 0xE8));
    sky.setColorAt(1, QColor(0x4A, 0x7F, 0xB5));
    p.fillRect(image.rect(), sky);
    // Shoulders in a school shirt, then the head.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF4, 0xF4, 0xF0));
    p.drawEllipse(QRectF(18, 140, 130, 120));
    p.setBrush(QColor(0x8A, 0x5A, 0x3C));
    p.drawRoundedRect(QRectF(70, 108, 26, 40), 8, 8);
    p.setBrush(QColor(0xD9, 0xA0, 0x74));
    p.drawEllipse(QRectF(48, 44, 70, 84));
    p.setBrush(QColor(0x2B, 0x1D, 0x16));
    QPainterPath hair;
    hair.moveTo(46, 86);
    // The hair is a closed cap. One curve arches over the head from the left side to the right,
    // and the other returns lower, so the fill lies between the two curves.
    hair.cubicTo(40, 30, 126, 24, 120, 86);
    hair.cubicTo(112, 56, 60, 52, 46, 86);
    p.drawPath(hair);
    p.setBrush(QColor(0x80, 0x10, 0x10));
    p.drawPolygon(
        QPolygonF({QPointF(78, 150), QPointF(88, 150), QPointF(92, 200), QPointF(83, 210), QPointF(74, 200)}));
    return image;
}

QImage drawLogo()
{
    // A QImage's pixels start uninitialised, so the fill to transparent keeps everything outside
    // the shield see-through.
    QImage image(132, 126, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A shield with a star and an open book.
    QPainterPath shield;
    shield.moveTo(66, 4);
    shield.lineTo(124, 20);
    shield.cubicTo(124, 80, 100, 108, 66, 122);
    shield.cubicTo(32, 108, 8, 80, 8, 20);
    shield.closeSubpath();
    p.setPen(QPen(QColor(0xC8, 0x9B, 0x1E), 5));
    p.setBrush(QColor(0x1E, 0x4E, 0x9A));
    p.drawPath(shield);
    QPolygonF star;
    // Ten points alternate between radius 22 and radius 9 around (66, 44), 36 degrees apart. They
    // start at -90 degrees, which points up because y grows downward: i = 0 gives (66, 22).
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2) ? 9 : 22;
        const double a = -M_PI / 2 + i * M_PI / 5;
        star << QPointF(66 + r * std::cos(a), 44 + r * std::sin(a));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF2, 0xC9, 0x4C));
    p.drawPolygon(star);
    p.setBrush(Qt::white);
    // Two pages mirrored about x = 66, with a four-pixel gap between x 64 and 68 as the spine.
    p.drawPolygon(QPolygonF({QPointF(30, 78), QPointF(64, 84), QPointF(64, 102), QPointF(30, 96)}));
    p.drawPolygon(QPolygonF({QPointF(102, 78), QPointF(68, 84), QPointF(68, 102), QPointF(102, 96)}));
    return image;
}

QImage drawCode128()
{
    // The deleter frees the symbol on every return path, the failing ones included.
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), &ZBarcode_Delete);
    if (!symbol)
        return {};
    symbol->symbology = BARCODE_CODE128;
    symbol->show_hrt = 0;
    symbol->height = 20;
    symbol->scale = 1;
    symbol->whitespace_width = 10; // the white margin a printed code carries inside its box
    const auto *data = reinterpret_cast<const unsigned char *>(sampleText);
    // zint answers ZINT_ERROR or more on failure; lower values are warnings, and the bitmap is
    // still made.
    if (ZBarcode_Encode_and_Buffer(symbol.get(), data, int(strlen(sampleText)), 0) >= ZINT_ERROR)
        return {};
    QImage image(symbol->bitmap_width, symbol->bitmap_height, QImage::Format_RGB32);
    // zint's bitmap is packed as three bytes (red, green, blue) per pixel, row after row, so the
    // pointer advances by 3 for each pixel.
    const unsigned char *rgb = symbol->bitmap;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x, rgb += 3)
            image.setPixel(x, y, qRgb(rgb[0], rgb[1], rgb[2]));
    return image;
}

QImage drawQrCode()
{
    // Version 0 lets libqrencode choose the smallest version that fits, at error-correction level
    // M, in 8-bit mode, case-sensitive.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(QRcode_encodeString(sampleText, 0, QR_ECLEVEL_M, QR_MODE_8, 1),
                                                         &QRcode_free);
    if (!code)
        return {};
    constexpr int quiet = 4, cell = 4; // the white margin a printed code carries inside its box
    // Modules plus four quiet modules on each side, four pixels each: a 21-module code gives (21 +
    // 8) * 4 = 116 pixels square.
    const int size = (code->width + 2 * quiet) * cell;
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                p.fillRect((x + quiet) * cell, (y + quiet) * cell, cell, cell, Qt::black);
    return image;
}

QImage drawIcon()
{
    // A framed picture: a rounded white box, a green jagged shape along its lower part and a
    // yellow dot above it.
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.5));
    p.setBrush(QColor(0xFF, 0xFF, 0xFF));
    p.drawRoundedRect(QRectF(3, 6, 26, 20), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3C, 0x9A, 0x3C));
    p.drawPolygon(QPolygonF({QPointF(6, 23), QPointF(14, 13), QPointF(20, 19), QPointF(23, 16), QPointF(27, 23)}));
    p.setBrush(QColor(0xF0, 0xB0, 0x20));
    p.drawEllipse(QRectF(20, 9, 5, 5));
    return image;
}
} // namespace

namespace SamplePictures {
QImage photo()
{
    // Drawn on the first call only; every call returns a copy of this stored image.
    static const QImage image = drawPhoto();
    return image;
}

QImage logo()
{
    static const QImage image = drawLogo();
    return image;
}

QImage code128()
{
    static const QImage image = drawCode128();
    return image;
}

QImage qrCode()
{
    static const QImage image = drawQrCode();
    return image;
}

QImage icon()
{
    static const QImage image = drawIcon();
    return image;
}
} // namespace SamplePictures
