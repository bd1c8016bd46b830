#include "DrawingWork.h"

#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QTextItem>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int Dpi = 96;

// What an outline costs the rasteriser beyond its box, in the same unit (2.7 ns): a little
// for each element; for each pixel along its edges (the cells it makes); and for each row
// it crosses, more as more edges cross that row (a tangle of edges, each row holding
// hundreds of them, costs microseconds a pixel).
constexpr double PerElement = 20;
constexpr double PerEdgePixel = 45;
constexpr double PerCrossing = 67;

// The edges of an outline on the canvas: their lengths across and down, and how much they
// share rows: for each piece of the outline, its length down times its width, so that
// pieces side by side (the glyphs of a line of text) share little, pieces over each other
// much.
struct Edges
{
    double across = 0;
    double down = 0;
    double shared = 0;
    void add(double moreAcross, double moreDown)
    {
        across = std::min(across + moreAcross, 1e12);
        down = std::min(down + moreDown, 1e12);
    }
};

// Gathers the edges of an outline point by point; a point that starts a new piece adds no
// edge.
class EdgeWalk
{
public:
    void to(const QPointF &point, bool startsPiece)
    {
        const double x = std::isfinite(point.x()) ? std::clamp(point.x(), -1e6, 1e6) : 1e6;
        const double y = std::isfinite(point.y()) ? std::clamp(point.y(), -1e6, 1e6) : 1e6;
        if (startsPiece || !m_started) {
            endPiece();
            m_left = m_right = x;
            m_started = true;
        } else {
            const double down = std::abs(y - m_y);
            m_edges.add(std::abs(x - m_x), down);
            m_pieceDown += down;
            m_left = std::min(m_left, x);
            m_right = std::max(m_right, x);
        }
        m_x = x;
        m_y = y;
    }
    Edges done()
    {
        endPiece();
        return m_edges;
    }

private:
    void endPiece()
    {
        m_edges.shared = std::min(m_edges.shared + m_pieceDown * std::max(1.0, m_right - m_left), 1e18);
        m_pieceDown = 0;
        m_left = m_right = m_x;
    }

    Edges m_edges;
    bool m_started = false;
    double m_x = 0, m_y = 0, m_left = 0, m_right = 0, m_pieceDown = 0;
};

// Draws nothing: adds up, for each call, the canvas pixels under the bounding box of what
// it would draw and the cost of its outline, in the same unit.
class Meter final : public QPaintEngine
{
public:
    explicit Meter(const QSize &size) : QPaintEngine(AllFeatures), m_canvas(QPointF(0, 0), QSizeF(size)) {}

    qint64 covered() const { return qint64(std::min(m_covered, 1e15)); }

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState &state) override
    {
        // A clip path is filled into a mask.
        if (state.state() & DirtyClipPath) {
            const QPainterPath clip = state.clipPath();
            const QRectF box = clip.controlPointRect();
            cover(box, 0);
            outline(box, clip.elementCount(), pathEdges(clip));
        }
    }

    void drawPath(const QPainterPath &path) override
    {
        shape(path.controlPointRect(), path.elementCount(), pathEdges(path), true);
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override { polygon(points, count, mode); }
    void drawPolygon(const QPoint *points, int count, PolygonDrawMode mode) override { polygon(points, count, mode); }
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            rectangle(rects[i]);
    }
    void drawRects(const QRect *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            rectangle(QRectF(rects[i]));
    }
    void drawLines(const QLineF *lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QPointF ends[2] = {lines[i].p1(), lines[i].p2()};
            polygon(ends, 2, PolylineMode);
        }
    }
    void drawLines(const QLine *lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QPointF ends[2] = {lines[i].p1(), lines[i].p2()};
            polygon(ends, 2, PolylineMode);
        }
    }
    void drawEllipse(const QRectF &rect) override { rectangle(rect, 13); }
    void drawEllipse(const QRect &rect) override { rectangle(QRectF(rect), 13); }
    void drawPoints(const QPointF *points, int count) override { polygon(points, count, PolylineMode); }
    void drawPoints(const QPoint *points, int count) override { polygon(points, count, PolylineMode); }

    void drawPixmap(const QRectF &target, const QPixmap &, const QRectF &source) override { picture(target, source); }
    void drawImage(const QRectF &target, const QImage &, const QRectF &source, Qt::ImageConversionFlags) override
    {
        picture(target, source);
    }
    void drawTiledPixmap(const QRectF &target, const QPixmap &, const QPointF &) override { cover(target, 0); }

    void drawTextItem(const QPointF &, const QTextItem &item) override
    {
        // Should text reach us as text rather than as outlines: each glyph as a square of
        // the font's size, filled as an outline of a few dozen elements.
        const QFont font = item.font();
        const double size =
            (font.pixelSize() > 0 ? font.pixelSize() : std::max(0.0, font.pointSizeF()) * Dpi / 72.0) * scale();
        const double side = std::isfinite(size) ? std::min(size, 1e6) : 1e6;
        const double glyphs = double(std::max<qsizetype>(1, item.text().size()));
        for (double i = 0; i < std::min(glyphs, 1e6); ++i) {
            m_covered += std::max(1.0, std::min(side * side, m_canvas.width() * m_canvas.height()));
            outline(QRectF(), 48, Edges{2 * side, 2 * side, 0});
        }
    }

private:
    // How much the painter's transform enlarges areas, as a length factor.
    double scale() const
    {
        const QTransform t = painter()->combinedTransform();
        const double s = std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
        return std::isfinite(s) ? s : 1e6;
    }

    // The lines between successive points on the canvas (of a curve's control points: never
    // shorter than the curve).
    Edges pathEdges(const QPainterPath &path) const
    {
        const QTransform t = painter()->combinedTransform();
        EdgeWalk walk;
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            walk.to(t.map(QPointF(e.x, e.y)), e.isMoveTo());
        }
        return walk.done();
    }

    template <typename Point> void polygon(const Point *points, int count, PolygonDrawMode mode)
    {
        if (count <= 0)
            return;
        const QTransform t = painter()->combinedTransform();
        double left = points[0].x(), right = left, top = points[0].y(), bottom = top;
        EdgeWalk walk;
        for (int i = 0; i < count; ++i) {
            left = std::min<double>(left, points[i].x());
            right = std::max<double>(right, points[i].x());
            top = std::min<double>(top, points[i].y());
            bottom = std::max<double>(bottom, points[i].y());
            walk.to(t.map(QPointF(points[i])), false);
        }
        if (mode != PolylineMode)
            walk.to(t.map(QPointF(points[0])), false);
        shape(QRectF(QPointF(left, top), QPointF(right, bottom)), count, walk.done(), mode != PolylineMode);
    }

    void rectangle(const QRectF &rect, int elements = 5)
    {
        const QRectF r = rect.normalized();
        const QTransform t = painter()->combinedTransform();
        EdgeWalk walk;
        for (const QPointF &corner : {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft(), r.topLeft()})
            walk.to(t.map(corner), false);
        shape(r, elements, walk.done(), true);
    }

    // A shape filled (when it may be) and outlined with the painter's brush and pen.
    void shape(const QRectF &box, double elements, const Edges &edges, bool fillable)
    {
        const QPainter *p = painter();
        if (fillable && p->brush().style() != Qt::NoBrush) {
            cover(box, 0);
            outline(box, elements, edges);
        }
        const QPen pen = p->pen();
        if (pen.style() == Qt::NoPen)
            return;
        // A cosmetic pen is as wide on the canvas as it says (at least one pixel); any other
        // grows with the transform. One pixel more for the antialiased edge.
        const double width =
            pen.isCosmetic() || pen.widthF() <= 0 ? std::max(1.0, pen.widthF()) : pen.widthF() * scale();
        cover(box, std::min(width / 2 + 1, 1e6));
        // The stroke is an outline around both sides of the line, with joins; a dashed one
        // is a piece for each dash.
        double strokeElements = 3 * elements;
        if (pen.style() != Qt::SolidLine) {
            double period = 0;
            for (const double dash : pen.dashPattern())
                period += std::abs(dash);
            strokeElements += 8 * (edges.across + edges.down) / std::max(1.0, period * std::max(1.0, width));
        }
        outline(box, strokeElements, Edges{2 * edges.across, 2 * edges.down, 2 * edges.shared});
    }

    void picture(const QRectF &target, const QRectF &source)
    {
        cover(target.normalized(), 0);
        // Scaling reads the source too.
        const double sourcePixels = std::abs(source.width() * source.height());
        m_covered += std::isfinite(sourcePixels) ? std::min(sourcePixels, 1e12) : 1e12;
    }

    // The edges of an outline within `box` (the painter's coordinates): how many of them
    // cross a row where others cross it too decides the cost of each.
    void outline(const QRectF &box, double elements, const Edges &edges)
    {
        const QRectF mapped = painter()->combinedTransform().mapRect(box);
        const double area = std::max(1.0, mapped.width()) * std::max(1.0, mapped.height());
        const double perRow = std::isfinite(area) ? edges.shared / area : 1;
        m_covered += std::min(elements, 1e9) * PerElement + (edges.across + edges.down) * PerEdgePixel +
                     edges.down * PerCrossing * std::sqrt(std::max(1.0, perRow));
    }

    // The box in the painter's coordinates, widened by `margin` canvas pixels, on the canvas.
    void cover(const QRectF &box, double margin)
    {
        const QRectF mapped = painter()->combinedTransform().mapRect(box);
        double width = m_canvas.width(), height = m_canvas.height();
        if (std::isfinite(mapped.left()) && std::isfinite(mapped.right()) && std::isfinite(mapped.top()) &&
            std::isfinite(mapped.bottom())) {
            const QRectF on = mapped.adjusted(-margin, -margin, margin, margin) & m_canvas;
            width = on.width();
            height = on.height();
        }
        // Every shape touches at least one pixel's worth of work.
        m_covered += std::max(1.0, width * height);
    }

    QRectF m_canvas;
    double m_covered = 0;
};

class MeterDevice final : public QPaintDevice
{
public:
    MeterDevice(const QSize &size, Meter *meter) : m_size(size), m_meter(meter) {}
    QPaintEngine *paintEngine() const override { return m_meter; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return int(m_size.width() * 25.4 / Dpi);
        case PdmHeightMM: return int(m_size.height() * 25.4 / Dpi);
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return Dpi;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    Meter *m_meter;
};

} // namespace

namespace DrawingWork {

qint64 coveredPixels(QSvgRenderer &renderer, const QSize &size)
{
    Meter meter(size);
    MeterDevice device(size, &meter);
    QPainter painter(&device);
    renderer.render(&painter, QRectF(0, 0, size.width(), size.height()));
    painter.end();
    return meter.covered();
}

} // namespace DrawingWork
