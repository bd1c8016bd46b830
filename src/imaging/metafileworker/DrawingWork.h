#pragma once

#include <QtGlobal>

class QRectF;
class QSize;
class QSvgRenderer;

// The drawing's share of the helper's work, measured before anything is drawn: the SVG is
// played once through a painter that draws nothing and only adds up, call by call, the
// canvas pixels each shape, stroke, picture and glyph covers (its bounding box on the
// canvas, clipped to it). Qt's antialiased rasteriser spends time in proportion to that
// box, not to the shape's own area: a thin diagonal line across the canvas costs as much as
// a filled rectangle there. The count depends on the file and the size asked alone.
namespace DrawingWork {

// Canvas pixels covered when `renderer` draws the part `view` (its own view box as set
// already) over a canvas of `size`.
qint64 coveredPixels(QSvgRenderer &renderer, const QSize &size);

// The most accepted: about 0.7 s of the helper's processor time on an ordinary office
// computer (2.7 ns a pixel covered, the dearest kind of shape: thin diagonal lines).
constexpr qint64 MaxCoveredPixels = qint64(250) * 1000 * 1000;

} // namespace DrawingWork
