#pragma once

#include <QMetaType>
#include <QtGlobal>

class QPainter;

namespace imaging {

// Scale modes of a drawing surface (form or picture box).
enum ScaleModeCode : qint32 {
    ScaleUser = 0,
    ScaleTwips = 1,
    ScalePoints = 2,
    ScalePixels = 3,
    ScaleCharacters = 4,
    ScaleInches = 5,
    ScaleMillimeters = 6,
    ScaleCentimeters = 7,
    ScaleHimetric = 8
};

// A surface stdPicEx2::PaintPictureEx draws on: its painter and the conversions between its
// scale modes. Picture boxes implement it; PainterDestination serves any painter.
class PaintDestination
{
public:
    virtual ~PaintDestination() = default;
    virtual QPainter *hDC() = 0;
    virtual qint32 ScaleMode() const = 0;
    virtual double ScaleX(double value, qint32 fromScale, qint32 toScale) const = 0;
    virtual double ScaleY(double value, qint32 fromScale, qint32 toScale) const = 0;
};

// A painter as a destination in one of the fixed scale modes (twips, points, pixels at the
// given resolution, inches, millimetres, centimetres, HIMETRIC).
class PainterDestination : public PaintDestination
{
public:
    PainterDestination(QPainter *painter, qint32 scaleMode, double pixelsPerInch)
        : m_painter(painter), m_scaleMode(scaleMode), m_dpi(pixelsPerInch)
    {
    }
    QPainter *hDC() override { return m_painter; }
    qint32 ScaleMode() const override { return m_scaleMode; }
    double ScaleX(double value, qint32 fromScale, qint32 toScale) const override;
    double ScaleY(double value, qint32 fromScale, qint32 toScale) const override;

    // Units of a scale mode in one inch; 0 for the modes without a fixed size.
    static double unitsPerInch(qint32 scaleMode, double pixelsPerInch);

private:
    QPainter *m_painter;
    qint32 m_scaleMode;
    double m_dpi;
};

} // namespace imaging

Q_DECLARE_METATYPE(imaging::PaintDestination *)
