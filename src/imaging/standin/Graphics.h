#pragma once

#include <QImage>
#include <QRect>

#include <array>

class QPainter;

namespace imaging::standin {

// Colour adjustments applied to an image while it is drawn: a 5 x 5 matrix on
// (R, G, B, A, 1) in the range 0..1, rows as GDI+ lays them out.
class ImageAttributes
{
public:
    ImageAttributes();
    std::array<float, 25> colorMatrix;
    bool isIdentity() const;
    QImage apply(const QImage &source) const;
};

// Drawing onto any paint device through its painter, with the operations the loader needs.
// The painter's state is saved on construction and restored on destruction.
class Graphics
{
public:
    enum Interpolation { Default = 0, NearestNeighbor = 5, HighQualityBilinear = 6, HighQualityBicubic = 7 };

    explicit Graphics(QPainter *painter);
    ~Graphics();
    Graphics(const Graphics &) = delete;
    Graphics &operator=(const Graphics &) = delete;

    bool isValid() const { return m_painter != nullptr; }
    QPainter *painter() const { return m_painter; }

    // The high-quality modes average the source over each destination pixel when shrinking
    // (an area filter), so fine patterns become their mean colour instead of aliasing.
    void setInterpolationMode(int mode);
    // Narrows drawing to the rectangle (in the painter's coordinates), within any clip already set.
    void setClipRect(const QRect &rect);
    // Fills the whole device with an ARGB colour, replacing what is there.
    void clear(quint32 argb);
    // Draws the source rectangle of the image (pixels) onto the destination rectangle.
    // A negative width or height on either side mirrors the drawing on that axis.
    bool drawImageRectRect(const QImage &image, const QRectF &dst, const QRectF &src,
                           const ImageAttributes *attributes = nullptr);

private:
    QPainter *m_painter;
    bool m_areaFilter = false;
};

} // namespace imaging::standin
