#pragma once

#include <QFont>
#include <QImage>

// The picture box a Code 128 barcode is drawn into: a white canvas in pixel coordinates,
// the font its caption is printed in, and the picture it keeps once a drawing is done.
// Its outer size reads in twips at the screen's twips per pixel.
class BarcodeCanvas
{
public:
    QFont font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; }
    void setTwipsPerPixel(int x, int y)
    {
        m_twipsPerPixelX = x;
        m_twipsPerPixelY = y;
    }

    // The finished drawing; null while none is kept.
    QImage picture() const { return m_picture; }
    void setPicture(const QImage &picture) { m_picture = picture; }
    // The persistent drawing surface.
    QImage &image() { return m_image; }
    const QImage &image() const { return m_image; }

    // Makes a white surface of the size in pixels.
    void resize(int widthPixels, int heightPixels);
    int widthPixels() const { return m_image.width(); }
    int heightPixels() const { return m_image.height(); }
    int widthTwips() const { return widthPixels() * m_twipsPerPixelX; }
    int heightTwips() const { return heightPixels() * m_twipsPerPixelY; }

private:
    QFont m_font;
    QImage m_image;
    QImage m_picture;
    int m_twipsPerPixelX = 15;
    int m_twipsPerPixelY = 15;
};
