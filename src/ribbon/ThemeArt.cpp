/*
 * Draws each theme piece on demand as a small QImage. A palette of colours, chosen by theme name,
 * feeds drawing routines that all themes share. Three-part pieces are cut from one whole shape
 * drawn at full size. picture checks the name, builds the palette and then dispatches on the ID;
 * nothing is cached, so every call draws afresh. pieceIds lists the 26 IDs of the bar pieces,
 * without Background (141).
 */
#include "ribbon/ThemeArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

struct Gradient
{
    QColor top;
    QColor bottom;
};

// Everything that differs between the themes; the drawing is shared.
struct Palette
{
    // paletteFor fills these fields by position, so each theme's initializer list must follow this
    // field order; moving a field reorders every theme's colours.
    Gradient band; // behind the tab strip
    Gradient body; // the bar under the tabs
    QColor barEdge;
    Gradient frame;   // a category box
    Gradient caption; // the caption band along the box's foot
    QColor frameBorder;
    Gradient frameOn;
    Gradient captionOn;
    QColor frameOnBorder;
    Gradient tab; // the selected tab
    QColor tabBorder;
    Gradient tabOver; // a hovered tab
    QColor tabOverBorder;
    QColor glow;     // at the foot of a hovered tab
    QColor launcher; // arrow and box of the dialog launcher
    QColor glyph;
    QColor glyphOn;
    Gradient sweepBase; // the main window's background picture
    QColor sweep;
};

// Any name but the three gets a value-initialized Palette with every colour invalid; picture
// rejects other names before it calls this.
Palette paletteFor(const QString &theme)
{
    if (theme == QLatin1String("BLACK")) {
        return {{QColor(0x1c, 0x1c, 0x1c), QColor(0x33, 0x33, 0x33)},
                {QColor(0xe4, 0xe4, 0xe4), QColor(0xc8, 0xc8, 0xc8)},
                QColor(0x8a, 0x8a, 0x8a),
                {QColor(0xf6, 0xf6, 0xf6), QColor(0xdf, 0xdf, 0xdf)},
                {QColor(0x5e, 0x5e, 0x5e), QColor(0x45, 0x45, 0x45)},
                QColor(0x94, 0x94, 0x94),
                {QColor(0xff, 0xff, 0xff), QColor(0xea, 0xea, 0xea)},
                {QColor(0x72, 0x72, 0x72), QColor(0x58, 0x58, 0x58)},
                QColor(0xb4, 0xb4, 0xb4),
                {QColor(0xfa, 0xfa, 0xfa), QColor(0xf6, 0xf6, 0xf6)},
                QColor(0x9a, 0x9a, 0x9a),
                {QColor(0x44, 0x44, 0x44), QColor(0x2c, 0x2c, 0x2c)},
                QColor(0x60, 0x60, 0x60),
                QColor(0xf0, 0xc0, 0x50),
                QColor(0x40, 0x40, 0x40),
                QColor(0x50, 0x50, 0x50),
                QColor(0x10, 0x10, 0x10),
                {QColor(0x5a, 0x5a, 0x5a), QColor(0x46, 0x46, 0x46)},
                QColor(0x9a, 0x9a, 0x9a)};
    }
    if (theme == QLatin1String("BLUE")) {
        return {{QColor(0xbf, 0xd8, 0xf7), QColor(0xc6, 0xdb, 0xf5)},
                {QColor(0xdc, 0xe8, 0xf6), QColor(0xc3, 0xd6, 0xee)},
                QColor(0x9c, 0xbb, 0xe3),
                {QColor(0xeb, 0xf2, 0xfb), QColor(0xd4, 0xe2, 0xf3)},
                {QColor(0xc8, 0xdb, 0xf2), QColor(0xb5, 0xcc, 0xea)},
                QColor(0x9e, 0xbc, 0xe2),
                {QColor(0xf6, 0xfa, 0xff), QColor(0xe0, 0xeb, 0xf8)},
                {QColor(0xd6, 0xe5, 0xf7), QColor(0xc2, 0xd7, 0xf1)},
                QColor(0x86, 0xaa, 0xd9),
                {QColor(0xff, 0xff, 0xff), QColor(0xeb, 0xf2, 0xfb)},
                QColor(0x8d, 0xb2, 0xe3),
                {QColor(0xdd, 0xeb, 0xfb), QColor(0xcc, 0xdf, 0xf7)},
                QColor(0xa7, 0xc5, 0xea),
                QColor(0xff, 0xe2, 0x8a),
                QColor(0x4a, 0x72, 0xa8),
                QColor(0x56, 0x7d, 0xb4),
                QColor(0x15, 0x42, 0x8b),
                {QColor(0xa6, 0xc3, 0xe6), QColor(0x8e, 0xb0, 0xda)},
                QColor(0xe6, 0xf0, 0xfb)};
    }
    if (theme == QLatin1String("SILVER")) {
        return {{QColor(0xe0, 0xe3, 0xe9), QColor(0xe6, 0xe8, 0xec)},
                {QColor(0xf1, 0xf2, 0xf4), QColor(0xd8, 0xdb, 0xe0)},
                QColor(0xb4, 0xb9, 0xc1),
                {QColor(0xf8, 0xf8, 0xfa), QColor(0xe6, 0xe8, 0xec)},
                {QColor(0xdc, 0xdf, 0xe5), QColor(0xcd, 0xd1, 0xd8)},
                QColor(0xb9, 0xbe, 0xc6),
                {QColor(0xff, 0xff, 0xff), QColor(0xee, 0xf0, 0xf3)},
                {QColor(0xe6, 0xe9, 0xee), QColor(0xd6, 0xda, 0xe1)},
                QColor(0xa4, 0xaa, 0xb4),
                {QColor(0xff, 0xff, 0xff), QColor(0xf8, 0xf8, 0xfa)},
                QColor(0xb9, 0xbe, 0xc6),
                {QColor(0xf0, 0xf2, 0xf5), QColor(0xe1, 0xe4, 0xe9)},
                QColor(0xc4, 0xc9, 0xd0),
                QColor(0xff, 0xe2, 0x8a),
                QColor(0x5c, 0x62, 0x6a),
                QColor(0x6a, 0x62, 0x5c),
                QColor(0x30, 0x30, 0x30),
                {QColor(0xdd, 0xe0, 0xe6), QColor(0xd0, 0xd4, 0xdd)},
                QColor(0xf4, 0xf5, 0xf7)};
    }
    return {};
}

// Transparent premultiplied ARGB, so anything left unpainted, such as the corners outside a
// rounded outline, stays see-through.
QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The gradient runs from the rect's top edge to its bottom edge at a fixed x, so colour changes
// only down the rows. Rows outside the rect take the end colours.
QLinearGradient vertical(const QRectF &rect, const Gradient &g)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, g.top);
    gradient.setColorAt(1, g.bottom);
    return gradient;
}

// A piece of a three-part picture: the two ends and a middle that is
// stretched, cut from one whole box so that the parts meet seamlessly.
enum class Part { Left, Center, Right };

// The ends are cut flush with the whole's edges and the middle from its horizontal centre, each at
// full height. For example, a 40-wide box with widths 4, 5, 5 gives Left columns 0-3, Center 17-21
// ((40-5)/2 = 17) and Right 35-39.
QImage cut(const QImage &whole, Part part, int leftWidth, int centerWidth, int rightWidth)
{
    switch (part) {
    case Part::Left: return whole.copy(0, 0, leftWidth, whole.height());
    case Part::Center: return whole.copy((whole.width() - centerWidth) / 2, 0, centerWidth, whole.height());
    case Part::Right: return whole.copy(whole.width() - rightWidth, 0, rightWidth, whole.height());
    }
    return {};
}

QImage bar(const Palette &p, int width, bool leftEdge)
{
    // The image is 142 rows high: rows 0-49 are the band behind the tabs and rows 50-141 are the
    // bar body.
    QImage image = blank(width, 142);
    QPainter painter(&image);
    // The top 26 rows lie above the control's edge; the tab strip starts below them.
    const QRectF band(0, 0, width, 50);
    // The band's gradient spans only rows 26-49, so rows 0-25 take its top colour flat.
    painter.fillRect(band, vertical(QRectF(0, 26, width, 24), p.band));
    const QRectF body(0, 50, width, 92);
    painter.fillRect(body, vertical(body, p.body));
    painter.setPen(p.barEdge);
    // The half-pixel y puts the one-pixel edge line squarely on the last row, 141.
    painter.drawLine(QPointF(0, 141.5), QPointF(width, 141.5));
    QColor edge = p.barEdge;
    edge.setAlpha(110);
    painter.setPen(edge);
    // Only piece 102, the bar's left end, gets the faint vertical edge, from row 26 down.
    if (leftEdge)
        painter.drawLine(QPointF(0.5, 26), QPointF(0.5, 142));
    return image;
}

// A category box, 89 rows high, with its caption band along the foot.
QImage categoryBox(const Gradient &fill, const Gradient &caption, const QColor &border)
{
    QImage image = blank(40, 89);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel outline makes its 1-pixel stroke fill whole pixels inside the 40 by 89 image.
    const QRectF outline(0.5, 0.5, 39, 88);
    QPainterPath path;
    path.addRoundedRect(outline, 3, 3);
    // The fills are clipped to the rounded outline so that their square corners do not show past
    // it. Clipping is switched off again before the strokes so the outlines are not cut.
    painter.setClipPath(path);
    // Rows 0-66 take the box's fill and rows 67-88 the caption band, each with its own gradient.
    painter.fillRect(QRectF(0, 0, 40, 67), vertical(QRectF(0, 0, 40, 67), fill));
    painter.fillRect(QRectF(0, 67, 40, 22), vertical(QRectF(0, 67, 40, 22), caption));
    painter.setClipping(false);
    // A light inner line gives the box a little relief.
    painter.setPen(QColor(255, 255, 255, 120));
    painter.drawRoundedRect(outline.adjusted(1, 1, -1, -1), 2, 2);
    painter.setPen(border);
    painter.drawRoundedRect(outline, 3, 3);
    return image;
}

// A tab: rounded at the top, open at the foot where it meets the band.
QImage tabShape(const Gradient &fill, const QColor &border, const QColor &glow)
{
    QImage image = blank(80, 24);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The path is left open along the foot. fillPath closes it implicitly for the fill, but
    // drawPath strokes only the sides and top, so no line separates the tab from the band.
    QPainterPath path;
    path.moveTo(0.5, 24);
    path.lineTo(0.5, 4);
    path.quadTo(0.5, 0.5, 4, 0.5);
    path.lineTo(76, 0.5);
    path.quadTo(79.5, 0.5, 79.5, 4);
    path.lineTo(79.5, 24);
    painter.fillPath(path, vertical(QRectF(0, 0, 80, 24), fill));
    // The selected tab passes an invalid QColor, so only the hovered tab gets a glow: a gradient
    // from fully transparent at row 14 to the glow colour at row 24, clipped to the tab's shape.
    if (glow.isValid()) {
        QLinearGradient foot(0, 14, 0, 24);
        QColor clear = glow;
        clear.setAlpha(0);
        foot.setColorAt(0, clear);
        foot.setColorAt(1, glow);
        // Saving and restoring drops the clip again, so it does not cut the border stroked
        // afterwards.
        painter.save();
        painter.setClipPath(path);
        painter.fillRect(QRectF(0, 14, 80, 10), foot);
        painter.restore();
    }
    painter.setPen(border);
    painter.drawPath(path);
    return image;
}

// A button background: the same in every theme.
QImage buttonBox(bool pressed)
{
    // The box is 60 by 66. IDs 135-140 cut 3-column ends and a 49-column middle from it, the
    // middle taken from columns 5-53 ((60-49)/2 = 5).
    QImage image = blank(60, 66);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outline(0.5, 0.5, 59, 65);
    QLinearGradient fill(0, 0, 0, 66);
    // Stops at 0.45 and 0.5 lie close together, so the tone changes sharply near mid-height
    // instead of ramping smoothly. The pressed look has its own stops, a dimmer inner line (alpha
    // 90 against 160) and its own border colour.
    if (pressed) {
        fill.setColorAt(0, QColor(0xff, 0xdb, 0xa6));
        fill.setColorAt(0.45, QColor(0xff, 0xbf, 0x76));
        fill.setColorAt(0.5, QColor(0xfb, 0xa0, 0x3c));
        fill.setColorAt(1, QColor(0xfe, 0xcf, 0x76));
    } else {
        fill.setColorAt(0, QColor(0xff, 0xfd, 0xe8));
        fill.setColorAt(0.45, QColor(0xff, 0xf0, 0xbc));
        fill.setColorAt(0.5, QColor(0xff, 0xe3, 0x96));
        fill.setColorAt(1, QColor(0xff, 0xf1, 0xc4));
    }
    // The fill is drawn first with no pen; then the inner highlight and the outer border are
    // stroked over it with no brush.
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(outline, 2.5, 2.5);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QColor(255, 255, 255, pressed ? 90 : 160));
    painter.drawRoundedRect(outline.adjusted(1, 1, -1, -1), 1.5, 1.5);
    painter.setPen(pressed ? QColor(0xc2, 0x8f, 0x4a) : QColor(0xdb, 0xc6, 0x86));
    painter.drawRoundedRect(outline, 2.5, 2.5);
    return image;
}

enum class LauncherLook { Rest, CategoryHovered, UnderPointer };

// A small square with an arrow into its lower right corner.
QImage launcher(const Palette &p, LauncherLook look)
{
    QImage image = blank(15, 14);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the two hovered looks draw a box behind the arrow. The resting look is the arrow and
    // corner lines alone, on transparency.
    if (look == LauncherLook::UnderPointer) {
        QLinearGradient fill(0, 0, 0, 14);
        fill.setColorAt(0, QColor(0xff, 0xf4, 0xc8));
        fill.setColorAt(1, QColor(0xff, 0xd3, 0x7a));
        painter.setBrush(fill);
        painter.setPen(QColor(0xc2, 0x9b, 0x50));
        painter.drawRoundedRect(QRectF(0.5, 0.5, 14, 13), 2, 2);
    } else if (look == LauncherLook::CategoryHovered) {
        painter.setBrush(QColor(255, 255, 255, 90));
        QColor border = p.launcher;
        border.setAlpha(90);
        painter.setPen(border);
        painter.drawRoundedRect(QRectF(0.5, 0.5, 14, 13), 2, 2);
    }
    const QColor ink = look == LauncherLook::UnderPointer ? QColor(0x40, 0x30, 0x10) : p.launcher;
    // Antialiasing is off for the two straight lines so they land on single pixel rows and
    // columns. It is switched back on for the diagonal stroke and the arrowhead.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(ink);
    painter.drawLine(4, 3, 9, 3); // the square's top edge
    painter.drawLine(4, 3, 4, 8); // and its left edge
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(ink, 1.3);
    painter.setPen(pen);
    painter.drawLine(QPointF(6.5, 5.5), QPointF(10.2, 9.2));
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawPolygon(QPolygonF({QPointF(11.5, 6.5), QPointF(11.5, 10.5), QPointF(7.5, 10.5)}));
    return image;
}

QImage glyph(const QColor &color)
{
    // The glyph is 5 by 4 with rows of 5, 3 and 1 pixels; row 3 stays transparent.
    QImage image = blank(5, 4);
    // A downward triangle, pixel by pixel so it stays sharp at this size.
    for (int x = 0; x < 5; ++x)
        image.setPixelColor(x, 0, color);
    for (int x = 1; x < 4; ++x)
        image.setPixelColor(x, 1, color);
    image.setPixelColor(2, 2, color);
    return image;
}

QImage background(const QString &theme, const Palette &p)
{
    // The silver theme's background is a single pixel of the base gradient's bottom colour, not a
    // drawn picture.
    if (theme == QLatin1String("SILVER")) {
        QImage dot(1, 1, QImage::Format_ARGB32_Premultiplied);
        dot.fill(p.sweepBase.bottom);
        return dot;
    }
    // The image starts uninitialized, but the full-rect fill below covers every pixel.
    QImage image(499, 157, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient base(0, 0, 499, 157);
    base.setColorAt(0, p.sweepBase.top);
    base.setColorAt(1, p.sweepBase.bottom);
    painter.fillRect(image.rect(), base);
    // Two pale curved sweeps across the picture.
    for (int i = 0; i < 2; ++i) {
        QPainterPath sweep;
        // The second sweep is the first moved 34 rows up and drawn fainter, at alpha 55 against
        // 90. Each sweep is a band between two cubic curves: the upper edge runs left to right and
        // the lower edge runs back.
        const qreal shift = i * 34;
        sweep.moveTo(0, 118 - shift);
        sweep.cubicTo(140, 40 - shift, 330, 150 - shift, 499, 60 - shift);
        sweep.lineTo(499, 84 - shift);
        sweep.cubicTo(330, 172 - shift, 150, 70 - shift, 0, 140 - shift);
        sweep.closeSubpath();
        QColor color = p.sweep;
        color.setAlpha(i == 0 ? 90 : 55);
        painter.fillPath(sweep, color);
    }
    return image;
}

} // namespace

QList<int> ThemeArt::pieceIds()
{
    // The 26 IDs are 101-103 and 118-140. Background (141) is not among them, although picture
    // draws it.
    return {101, 102, 103, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127,
            128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140};
}

QImage ThemeArt::picture(const QString &theme, int id)
{
    // Names are compared exactly, so lower-case names give a null image.
    if (theme != QLatin1String("BLACK") && theme != QLatin1String("BLUE") && theme != QLatin1String("SILVER"))
        return {};
    const Palette p = paletteFor(theme);
    switch (id) {
    case 101: return bar(p, 11, false);
    case 102: return bar(p, 7, true);
    // The right end stays near the left of the bar (it is never moved to the
    // control's right edge), so it is drawn as plain bar, without an edge.
    case 103: return bar(p, 7, false);
    case 118: return launcher(p, LauncherLook::Rest);
    case 119: return launcher(p, LauncherLook::CategoryHovered);
    case 120: return launcher(p, LauncherLook::UnderPointer);
    // Each case redraws the whole box and then cuts its part. The hovered box (124-126) cuts a
    // 4-column middle where the plain box cuts 5.
    case 121: return cut(categoryBox(p.frame, p.caption, p.frameBorder), Part::Left, 4, 5, 5);
    case 122: return cut(categoryBox(p.frame, p.caption, p.frameBorder), Part::Center, 4, 5, 5);
    case 123: return cut(categoryBox(p.frame, p.caption, p.frameBorder), Part::Right, 4, 5, 5);
    case 124: return cut(categoryBox(p.frameOn, p.captionOn, p.frameOnBorder), Part::Left, 4, 4, 5);
    case 125: return cut(categoryBox(p.frameOn, p.captionOn, p.frameOnBorder), Part::Center, 4, 4, 5);
    case 126: return cut(categoryBox(p.frameOn, p.captionOn, p.frameOnBorder), Part::Right, 4, 4, 5);
    // The selected tab's middle is 18 columns, cut from columns 31-48. The hovered tab's (130-132)
    // is 37 columns, cut from columns 21-57.
    case 127: return cut(tabShape(p.tab, p.tabBorder, QColor()), Part::Left, 10, 18, 10);
    case 128: return cut(tabShape(p.tab, p.tabBorder, QColor()), Part::Center, 10, 18, 10);
    case 129: return cut(tabShape(p.tab, p.tabBorder, QColor()), Part::Right, 10, 18, 10);
    case 130: return cut(tabShape(p.tabOver, p.tabOverBorder, p.glow), Part::Left, 10, 37, 10);
    case 131: return cut(tabShape(p.tabOver, p.tabOverBorder, p.glow), Part::Center, 10, 37, 10);
    case 132: return cut(tabShape(p.tabOver, p.tabOverBorder, p.glow), Part::Right, 10, 37, 10);
    case 133: return glyph(p.glyph);
    case 134: return glyph(p.glyphOn);
    case 135: return cut(buttonBox(true), Part::Left, 3, 49, 3);
    case 136: return cut(buttonBox(true), Part::Center, 3, 49, 3);
    case 137: return cut(buttonBox(true), Part::Right, 3, 49, 3);
    case 138: return cut(buttonBox(false), Part::Left, 3, 49, 3);
    case 139: return cut(buttonBox(false), Part::Center, 3, 49, 3);
    case 140: return cut(buttonBox(false), Part::Right, 3, 49, 3);
    // Background (141) is the only ID handled here that is outside pieceIds.
    case Background: return background(theme, p);
    default: return {};
    }
}
