/*
 * Paints each numbered button picture with QPainter into a transparent square image of
 * ButtonPictures::Size pixels. picture() checks the number, makes the image and hands a painter to
 * draw(), whose switch builds one hand-placed drawing per number out of small shape helpers such
 * as document, badge, person and arrow. The helpers share only the palette constants below. They
 * change the painter's pen and brush as they go, so a step that needs a particular pen or brush
 * sets it before painting. Coordinates in draw() and printer() are fixed numbers laid out for a
 * 40-pixel square, so changing Size does not scale them. all() calls picture() for each number in
 * order.
 */
#include "ribbon/ButtonPictures.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

// Shared palette. The helpers derive outlines and highlights from these colours with lighter() and
// darker(), whose argument is a percentage factor: lighter(125) multiplies brightness by 1.25, and
// darker(110) divides it by 1.1.
const QColor Outline(0x3a, 0x4a, 0x5c);
const QColor Paper(0xfb, 0xfc, 0xfe);
const QColor Blue(0x2f, 0x6f, 0xc8);
const QColor Green(0x2e, 0x9e, 0x48);
const QColor Red(0xd6, 0x3a, 0x2f);
const QColor Orange(0xf0, 0x9a, 0x2a);
const QColor Yellow(0xf6, 0xc8, 0x45);
const QColor Grey(0x8a, 0x94, 0xa0);
const QColor Skin(0xf2, 0xc4, 0x9b);

// Builds a vertical gradient from a lighter tint at r's top edge to a slightly darker one at its
// bottom edge. It is used as the fill for bodies, badges and gears. r only fixes the gradient's
// end points, so passing the shape's own bounds makes the shading span exactly that shape.
QLinearGradient shade(const QRectF &r, const QColor &c)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, c.lighter(125));
    g.setColorAt(1, c.darker(110));
    return g;
}

// Round caps and joins soften the ends of short strokes and the corners of polylines. The width
// defaults to 1.2 pixels.
void pen(QPainter &p, const QColor &c, qreal width = 1.2)
{
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// Draws a page with its top-right corner cut off, then fills the cut-off corner as a separate
// dog-ear triangle. It can also add grey ruled lines; copy (case 26) passes false for the back
// sheet.
void document(QPainter &p, const QRectF &r, bool lines = true)
{
    // The dog-ear is 28% of the width on both axes. For width 21 that is 5.88, so the cut runs
    // from 5.88 left of the right edge on the top to 5.88 below the top on the right edge.
    const qreal fold = r.width() * 0.28;
    QPainterPath page;
    page.moveTo(r.topLeft());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.bottomRight());
    page.lineTo(r.bottomLeft());
    page.closeSubpath();
    pen(p, Outline);
    p.setBrush(Paper);
    p.drawPath(page);
    p.setBrush(QColor(0xdd, 0xe3, 0xea));
    p.drawPolygon(QPolygonF({QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold),
                             QPointF(r.right(), r.top() + fold)}));
    if (lines) {
        pen(p, QColor(0x9a, 0xa8, 0xb8), 1.4);
        // The rules start 3 below the fold and step down by 4 while they stay above bottom − 3.
        // For the 21×28 page at top 4.5 they fall near 13.4, 17.4, 21.4, 25.4 and 29.4, which
        // makes five lines. A page too short for the fold draws none.
        for (qreal y = r.top() + fold + 3; y < r.bottom() - 3; y += 4)
            p.drawLine(QPointF(r.left() + 3.5, y), QPointF(r.right() - 3.5, y));
    }
}

// The symbol painted in white on a badge. Question is drawn as text; the others are drawn as
// strokes.
enum class Mark { Plus, Cross, Check, Arrow, Question };

// Draws a shaded round disc centred at c with a white mark. The mark's stroke width (0.36 ×
// radius) and its half-length a (0.5 × radius) both scale with radius. For radius 7 that gives a
// 2.52-wide stroke and a = 3.5.
void badge(QPainter &p, QPointF c, qreal radius, const QColor &color, Mark mark)
{
    pen(p, color.darker(140));
    p.setBrush(shade(QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius), color));
    p.drawEllipse(c, radius, radius);
    pen(p, Qt::white, radius * 0.36);
    const qreal a = radius * 0.5;
    switch (mark) {
    case Mark::Plus:
        p.drawLine(QPointF(c.x() - a, c.y()), QPointF(c.x() + a, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - a), QPointF(c.x(), c.y() + a));
        break;
    case Mark::Cross:
        // Each diagonal arm uses 0.8 × a on both axes, so it reaches 0.8 × a × √2 ≈ 1.13 × a from
        // the centre.
        p.drawLine(QPointF(c.x() - a * 0.8, c.y() - a * 0.8), QPointF(c.x() + a * 0.8, c.y() + a * 0.8));
        p.drawLine(QPointF(c.x() - a * 0.8, c.y() + a * 0.8), QPointF(c.x() + a * 0.8, c.y() - a * 0.8));
        break;
    case Mark::Check:
        // The check is a short stroke down-right to just below the centre, then a longer stroke up
        // to the right.
        p.drawPolyline(QPolygonF({QPointF(c.x() - a, c.y()), QPointF(c.x() - a * 0.2, c.y() + a * 0.75),
                                  QPointF(c.x() + a, c.y() - a * 0.7)}));
        break;
    case Mark::Arrow:
        p.drawLine(QPointF(c.x() - a, c.y()), QPointF(c.x() + a, c.y()));
        // A chevron whose point sits on the shaft's right end forms the arrowhead.
        p.drawPolyline(QPolygonF({QPointF(c.x() + a * 0.1, c.y() - a * 0.8), QPointF(c.x() + a, c.y()),
                                  QPointF(c.x() + a * 0.1, c.y() + a * 0.8)}));
        break;
    case Mark::Question: {
        // The pixel size is truncated to an int, so radius 15 gives 22 pixels. drawText colours
        // the glyph with the current pen, which is why the white pen set above is used here; the
        // text is centred in the disc's bounding square.
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(int(radius * 1.5));
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius), Qt::AlignCenter,
                   QStringLiteral("?"));
        break;
    }
    }
}

void person(QPainter &p, QPointF head, qreal scale, const QColor &shirt)
{
    pen(p, Outline, 1.1);
    const QRectF body(head.x() - 9 * scale, head.y() + 7 * scale, 18 * scale, 14 * scale);
    p.setBrush(shade(body, shirt));
    QPainterPath shoulders;
    shoulders.moveTo(body.bottomLeft());
    shoulders.lineTo(body.left(), body.top() + 6 * scale);
    // quadTo with the body's corner as control point rounds each shoulder over 6 × scale.
    shoulders.quadTo(body.left(), body.top(), body.left() + 6 * scale, body.top());
    shoulders.lineTo(body.right() - 6 * scale, body.top());
    shoulders.quadTo(body.right(), body.top(), body.right(), body.top() + 6 * scale);
    shoulders.lineTo(body.bottomRight());
    shoulders.closeSubpath();
    p.drawPath(shoulders);
    p.setBrush(Skin);
    p.drawEllipse(head, 5.5 * scale, 6 * scale);
    p.setBrush(QColor(0x5a, 0x3a, 0x22));
    // The hair is filled without an outline so that it blends into the head's edge.
    p.setPen(Qt::NoPen);
    QPainterPath hair;
    hair.moveTo(head.x() - 5.5 * scale, head.y() - 0.5 * scale);
    hair.cubicTo(head.x() - 6 * scale, head.y() - 8 * scale, head.x() + 6 * scale, head.y() - 8 * scale,
                 head.x() + 5.5 * scale, head.y() - 0.5 * scale);
    // The lower edge curves back to the start through a control point 4 × scale above the head
    // centre, which leaves the face below uncovered.
    hair.quadTo(head.x(), head.y() - 4 * scale, head.x() - 5.5 * scale, head.y() - 0.5 * scale);
    p.drawPath(hair);
}

// Fixed 40-pixel layout: paper feeding in at the top, a shaded body with a status light, and in
// front either an identity card (withCard) or a printed sheet with two grey lines.
void printer(QPainter &p, bool withCard)
{
    pen(p, Outline);
    p.setBrush(Paper);
    p.drawRect(QRectF(11.5, 4.5, 17, 12));
    p.setBrush(shade(QRectF(4, 14, 32, 15), QColor(0x7d, 0x88, 0x96)));
    p.drawRoundedRect(QRectF(4.5, 14.5, 31, 14), 3, 3);
    p.setBrush(QColor(0x6c, 0xd0, 0x6c));
    // The light has no outline, so the outline pen is restored afterwards for the front pieces.
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(30, 19), 1.6, 1.6);
    pen(p, Outline);
    if (withCard) {
        p.setBrush(shade(QRectF(10, 24, 20, 13), QColor(0x4f, 0x8f, 0xe0)));
        p.drawRoundedRect(QRectF(10.5, 24.5, 19, 13), 1.5, 1.5);
        p.setBrush(Paper);
        p.drawRect(QRectF(12.5, 27, 5, 6));
        pen(p, Qt::white, 1.2);
        p.drawLine(QPointF(20, 28.5), QPointF(27, 28.5));
        p.drawLine(QPointF(20, 31.5), QPointF(25, 31.5));
    } else {
        p.setBrush(Paper);
        p.drawRect(QRectF(11.5, 24.5, 17, 11));
        pen(p, QColor(0x9a, 0xa8, 0xb8), 1.3);
        p.drawLine(QPointF(14, 28.5), QPointF(26, 28.5));
        p.drawLine(QPointF(14, 31.5), QPointF(23, 31.5));
    }
}

// Draws a drum filling r. cap is the height of the elliptical top and bottom, 22% of r's height,
// which is 4.84 for height 22.
void cylinder(QPainter &p, const QRectF &r, const QColor &color)
{
    const qreal cap = r.height() * 0.22;
    pen(p, color.darker(150));
    // A horizontal gradient, brightest 40% of the way across, makes the side look round.
    QLinearGradient side(r.topLeft(), r.topRight());
    side.setColorAt(0, color.darker(115));
    side.setColorAt(0.4, color.lighter(130));
    side.setColorAt(1, color.darker(125));
    p.setBrush(side);
    QPainterPath body;
    body.moveTo(r.left(), r.top() + cap / 2);
    body.lineTo(r.left(), r.bottom() - cap / 2);
    // arcTo angles are in degrees and run counter-clockwise from three o'clock. Starting at 180
    // and sweeping 180 therefore traces the lower half of the bottom ellipse from left to right.
    // closeSubpath then cuts straight across the top, and the lid drawn next hides that edge.
    body.arcTo(QRectF(r.left(), r.bottom() - cap, r.width(), cap), 180, 180);
    body.lineTo(r.right(), r.top() + cap / 2);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(color.lighter(145));
    p.drawEllipse(QRectF(r.left(), r.top(), r.width(), cap));
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i < 3; ++i) {
        // Draws two hoops at one and two thirds of the height left after the cap. For height 22
        // they sit 5.72 and 11.44 below the top. drawArc takes sixteenths of a degree, so each
        // hoop is a lower half-ellipse.
        const qreal y = r.top() + i * (r.height() - cap) / 3;
        p.drawArc(QRectF(r.left(), y, r.width(), cap), 180 * 16, 180 * 16);
    }
}

// Draws an arrow whose tip lies exactly on to. The head is 1.7 × width long (6.8 for the default
// width of 4), and the shaft stops at the head's base, so the shaft's round cap is covered by the
// head instead of showing past the tip.
void arrow(QPainter &p, QPointF from, QPointF to, const QColor &color, qreal width = 4)
{
    const qreal angle = std::atan2(to.y() - from.y(), to.x() - from.x());
    const qreal head = width * 1.7;
    const QPointF base(to.x() - head * std::cos(angle), to.y() - head * std::sin(angle));
    // The shaft is drawn twice: first dark at full width, then in the colour 1.6 narrower on top.
    // This leaves a dark rim 0.8 wide on each side.
    pen(p, color.darker(130), width);
    p.drawLine(from, base);
    pen(p, color, width - 1.6);
    p.drawLine(from, base);
    // normal is perpendicular to the shaft and 0.9 × head long, so the head's base is 1.8 × head
    // wide.
    const QPointF normal(-std::sin(angle) * head * 0.9, std::cos(angle) * head * 0.9);
    pen(p, color.darker(130), 1);
    p.setBrush(color);
    p.drawPolygon(QPolygonF({to, base + normal, base - normal}));
}

// Draws a 270° ring starting at 60° with a filled arrowhead at its open end. clockwise flips both
// the sweep and the head's direction. The painter is left with no pen.
void circularArrow(QPainter &p, QPointF c, qreal radius, const QColor &color, bool clockwise)
{
    pen(p, color, 3.2);
    p.setBrush(Qt::NoBrush);
    const QRectF box(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
    // drawArc counts sixteenths of a degree counter-clockwise, so a negative span sweeps
    // clockwise.
    p.drawArc(box, 60 * 16, (clockwise ? -1 : 1) * 270 * 16);
    const qreal end = qDegreesToRadians(clockwise ? 60.0 - 270.0 : 60.0 + 270.0);
    // Screen y grows downward, so the sine is subtracted. Clockwise ends at −210°, which puts the
    // tip near (c.x − 0.87r, c.y − 0.5r).
    const QPointF tip(c.x() + radius * std::cos(end), c.y() - radius * std::sin(end));
    const qreal s = clockwise ? -1 : 1;
    // tangent is the unit direction of travel along the ring at its end, in screen coordinates,
    // and normal points radially outward. The head reaches 5 ahead of the tip and is 9 wide.
    const QPointF tangent(-std::sin(end) * s, -std::cos(end) * s);
    const QPointF normal(std::cos(end), -std::sin(end));
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(QPolygonF({tip + tangent * 5, tip + normal * 4.5, tip - normal * 4.5}));
}

// Builds eight teeth from sixteen equal steps of 22.5°, alternating between the full radius and
// 0.78 × radius. The lineTo to the start of the next step, at the other radius, draws each tooth
// flank. A circle of 0.32 × radius added to the same path becomes a hole under odd-even fill. For
// radius 9 that gives tips at 9, roots at 7.02 and a hole of radius 2.88.
void gear(QPainter &p, QPointF c, qreal radius, const QColor &color)
{
    QPainterPath path;
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal a0 = M_PI * i / teeth;
        const qreal a1 = M_PI * (i + 1) / teeth;
        const qreal r = (i % 2 == 0) ? radius : radius * 0.78;
        const QPointF p0(c.x() + r * std::cos(a0), c.y() + r * std::sin(a0));
        const QPointF p1(c.x() + r * std::cos(a1), c.y() + r * std::sin(a1));
        if (i == 0)
            path.moveTo(p0);
        else
            path.lineTo(p0);
        path.lineTo(p1);
    }
    path.closeSubpath();
    path.addEllipse(c, radius * 0.32, radius * 0.32);
    path.setFillRule(Qt::OddEvenFill);
    pen(p, color.darker(150), 1);
    p.setBrush(shade(QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius), color));
    p.drawPath(path);
}

// Draws a shaded card with a photo box 30% of its width, holding a bust scaled to photo.width() /
// 22. For a card 33 wide the box is 9.9 wide, the scale is 0.45 and the 18-wide bust becomes 8.1,
// which fits inside the box.
void card(QPainter &p, const QRectF &r)
{
    pen(p, Outline);
    p.setBrush(shade(r, QColor(0x5d, 0x9c, 0xe8)));
    p.drawRoundedRect(r, 2.5, 2.5);
    p.setBrush(Paper);
    const QRectF photo(r.left() + 3, r.top() + 4, r.width() * 0.3, r.height() - 8);
    p.drawRect(photo);
    person(p, QPointF(photo.center().x(), photo.top() + photo.height() * 0.38), photo.width() / 22, Blue);
    pen(p, Qt::white, 1.5);
    for (int i = 0; i < 3; ++i) {
        // Draws three white text lines spaced (height − 10) / 3 apart starting 6 below the top;
        // for height 22 they sit 6, 10 and 14 below it. Each line ends 3 further left than the one
        // before.
        const qreal y = r.top() + 6 + i * (r.height() - 10) / 3;
        p.drawLine(QPointF(photo.right() + 3, y), QPointF(r.right() - 3 - i * 3, y));
    }
}

void spreadsheet(QPainter &p, const QRectF &r)
{
    pen(p, QColor(0x1d, 0x6b, 0x3a));
    p.setBrush(Paper);
    p.drawRect(r);
    p.setBrush(QColor(0x1f, 0x7a, 0x44));
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 6));
    pen(p, QColor(0x7f, 0xb8, 0x8f), 1);
    // Row lines start 11 below the top, just under the 6-high header band, and repeat every 5.
    for (qreal y = r.top() + 11; y < r.bottom(); y += 5)
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    // The right − 1 bound stops the loop before it draws a line on the right border, even if
    // rounding leaves the third step just under r.right(). For width 23, lines fall only at 7.67
    // and 15.33 past the left edge.
    for (qreal x = r.left() + r.width() / 3; x < r.right() - 1; x += r.width() / 3)
        p.drawLine(QPointF(x, r.top() + 6), QPointF(x, r.bottom()));
    // The spreadsheet mark: a bold X on a green tile.
    const QRectF tile(r.left() - 3, r.top() + 9, 14, 14);
    // The tile starts 3 left of r, so it overhangs the sheet's left edge.
    pen(p, QColor(0x12, 0x52, 0x2c));
    p.setBrush(QColor(0x21, 0x8a, 0x4c));
    p.drawRoundedRect(tile, 2, 2);
    pen(p, Qt::white, 2.2);
    // The X's arms are inset 4 horizontally and 3.5 vertically from the tile's corners.
    p.drawLine(tile.topLeft() + QPointF(4, 3.5), tile.bottomRight() - QPointF(4, 3.5));
    p.drawLine(QPointF(tile.right() - 4, tile.top() + 3.5), QPointF(tile.left() + 4, tile.bottom() - 3.5));
}

// Draws a frame with a 3-pixel border, a sky gradient inside it, a sun near the view's top-right
// corner and a two-peaked green hill polygon along the bottom.
void landscape(QPainter &p, const QRectF &r)
{
    pen(p, Outline);
    p.setBrush(QColor(0xf3, 0xe2, 0xb8));
    p.drawRect(r);
    const QRectF view = r.adjusted(3, 3, -3, -3);
    QLinearGradient sky(view.topLeft(), view.bottomLeft());
    sky.setColorAt(0, QColor(0x7e, 0xc0, 0xf4));
    sky.setColorAt(1, QColor(0xd8, 0xee, 0xfb));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRect(view);
    p.setBrush(Yellow);
    p.drawEllipse(QPointF(view.right() - 6, view.top() + 6), 3.2, 3.2);
    p.setBrush(QColor(0x3f, 0x9a, 0x52));
    p.drawPolygon(
        QPolygonF({view.bottomLeft(), QPointF(view.left() + view.width() * 0.35, view.top() + 8),
                   QPointF(view.left() + view.width() * 0.62, view.bottom() - 6),
                   QPointF(view.left() + view.width() * 0.78, view.top() + view.height() * 0.45), view.bottomRight()}));
}

// Draws the back panel with a tab over its left 13 pixels. When open, the front is a slanted flap
// reaching 3 past r's right edge; when closed, it is a rectangle from 10 below the top.
void folder(QPainter &p, const QRectF &r, bool open)
{
    pen(p, QColor(0xa0, 0x70, 0x10));
    p.setBrush(QColor(0xe8, 0xb0, 0x3a));
    QPainterPath back;
    back.moveTo(r.left(), r.bottom());
    back.lineTo(r.left(), r.top() + 3);
    back.lineTo(r.left() + 10, r.top() + 3);
    back.lineTo(r.left() + 13, r.top() + 6);
    back.lineTo(r.right(), r.top() + 6);
    back.lineTo(r.right(), r.bottom());
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(shade(r, Yellow));
    if (open)
        p.drawPolygon(QPolygonF({QPointF(r.left() + 5, r.top() + 12), QPointF(r.right() + 3, r.top() + 12),
                                 QPointF(r.right() - 2, r.bottom()), r.bottomLeft()}));
    else
        p.drawRect(QRectF(r.left(), r.top() + 10, r.width(), r.height() - 10));
}

void globe(QPainter &p, QPointF c, qreal radius)
{
    pen(p, QColor(0x1b, 0x55, 0x9a));
    // The gradient's centre sits up-left of c, which gives the sphere a lit side.
    QRadialGradient sea(c - QPointF(radius / 3, radius / 3), radius * 1.4);
    sea.setColorAt(0, QColor(0x9c, 0xd4, 0xff));
    sea.setColorAt(1, QColor(0x2a, 0x74, 0xc9));
    p.setBrush(sea);
    p.drawEllipse(c, radius, radius);
    p.setBrush(QColor(0x4c, 0xb0, 0x5a));
    pen(p, QColor(0x2d, 0x7a, 0x38), 0.8);
    QPainterPath land;
    land.moveTo(c.x() - radius * 0.6, c.y() - radius * 0.55);
    land.cubicTo(c.x() - radius * 0.1, c.y() - radius * 0.85, c.x() + radius * 0.1, c.y() - radius * 0.2,
                 c.x() - radius * 0.2, c.y() + radius * 0.1);
    land.cubicTo(c.x() - radius * 0.3, c.y() + radius * 0.5, c.x() - radius * 0.8, c.y() + radius * 0.1,
                 c.x() - radius * 0.6, c.y() - radius * 0.55);
    p.drawPath(land);
    QPainterPath land2;
    land2.moveTo(c.x() + radius * 0.3, c.y() + radius * 0.05);
    land2.cubicTo(c.x() + radius * 0.8, c.y() - radius * 0.2, c.x() + radius * 0.8, c.y() + radius * 0.6,
                  c.x() + radius * 0.35, c.y() + radius * 0.75);
    land2.closeSubpath();
    p.drawPath(land2);
    // A translucent white meridian ellipse and equator are drawn over the land.
    pen(p, QColor(255, 255, 255, 120), 1);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, radius * 0.45, radius);
    p.drawLine(QPointF(c.x() - radius, c.y()), QPointF(c.x() + radius, c.y()));
}

// Draws a page block offset 3 down-right behind a cover 2 smaller than r, with a darker spine 4
// wide on the left.
void book(QPainter &p, const QRectF &r, const QColor &color)
{
    pen(p, color.darker(160));
    p.setBrush(Paper);
    p.drawRect(r.adjusted(3, 3, 1, 1));
    p.setBrush(shade(r, color));
    p.drawRoundedRect(r.adjusted(0, 0, -2, -2), 1.5, 1.5);
    p.setBrush(color.darker(130));
    p.drawRect(QRectF(r.left(), r.top(), 4, r.height() - 2));
}

void table(QPainter &p, const QRectF &r)
{
    pen(p, Outline);
    p.setBrush(Paper);
    p.drawRect(r);
    p.setBrush(shade(QRectF(r.left(), r.top(), r.width(), 6), Blue));
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 6));
    pen(p, QColor(0x9a, 0xa8, 0xb8), 1);
    for (qreal y = r.top() + 11; y < r.bottom(); y += 5)
        p.drawLine(QPointF(r.left() + 1, y), QPointF(r.right() - 1, y));
    p.drawLine(QPointF(r.left() + 8, r.top() + 6), QPointF(r.left() + 8, r.bottom()));
}

// Paints picture number with fixed coordinates on the 40×40 canvas. A number without a case draws
// nothing; picture() only passes 1 to Count.
void draw(QPainter &p, int number)
{
    switch (number) {
    case 1: // new document
        document(p, QRectF(8.5, 4.5, 21, 28));
        badge(p, QPointF(29, 30), 7, Green, Mark::Plus);
        break;
    case 2: // open
        folder(p, QRectF(4.5, 8.5, 30, 24), true);
        break;
    case 3: { // save
        pen(p, QColor(0x1d, 0x3f, 0x78));
        p.setBrush(shade(QRectF(6, 6, 28, 28), Blue));
        p.drawRoundedRect(QRectF(6.5, 6.5, 27, 27), 2, 2);
        p.setBrush(Paper);
        p.drawRect(QRectF(11.5, 6.5, 17, 11));
        p.setBrush(QColor(0xd0, 0xd8, 0xe2));
        p.drawRect(QRectF(12.5, 22.5, 15, 11));
        p.setBrush(QColor(0x1d, 0x3f, 0x78));
        p.drawRect(QRectF(22.5, 8.5, 3, 7));
        break;
    }
    case 4: // delete
        document(p, QRectF(8.5, 4.5, 21, 28));
        badge(p, QPointF(29, 30), 7, Red, Mark::Cross);
        break;
    case 5: // search
        pen(p, QColor(0x50, 0x50, 0x50), 5);
        p.drawLine(QPointF(24, 24), QPointF(33, 33));
        pen(p, Outline, 2.5);
        p.setBrush(QColor(0xd8, 0xec, 0xfb));
        p.drawEllipse(QPointF(17, 17), 10, 10);
        break;
    case 6: { // reset: empty the register
        pen(p, Outline);
        p.setBrush(shade(QRectF(9, 10, 20, 25), Grey));
        p.drawPolygon(QPolygonF({QPointF(9.5, 11.5), QPointF(28.5, 11.5), QPointF(26.5, 34.5), QPointF(11.5, 34.5)}));
        p.drawRoundedRect(QRectF(7.5, 7.5, 23, 4), 1.5, 1.5);
        p.drawRect(QRectF(15.5, 4.5, 7, 3));
        pen(p, QColor(0x5a, 0x64, 0x70), 1.4);
        // Draws slats at x 14, 19 and 24.
        for (qreal x = 14; x <= 24; x += 5)
            p.drawLine(QPointF(x, 15), QPointF(x, 31));
        p.setBrush(Qt::NoBrush);
        circularArrow(p, QPointF(29, 28), 6.5, Red, true);
        break;
    }
    case 7: // back up: the database into the archive box
        cylinder(p, QRectF(4.5, 4.5, 16, 22), Blue);
        arrow(p, QPointF(18, 22), QPointF(31, 22), Green);
        pen(p, QColor(0x8a, 0x5a, 0x10));
        p.setBrush(shade(QRectF(21, 26, 16, 11), Orange));
        p.drawRect(QRectF(21.5, 27.5, 15, 9));
        break;
    case 8: // restore: back into the database
        cylinder(p, QRectF(19.5, 4.5, 16, 22), Blue);
        pen(p, QColor(0x8a, 0x5a, 0x10));
        p.setBrush(shade(QRectF(3, 26, 16, 11), Orange));
        p.drawRect(QRectF(3.5, 27.5, 15, 9));
        circularArrow(p, QPointF(14, 15), 7, Green, false);
        break;
    case 9: { // camera
        pen(p, Outline);
        p.setBrush(shade(QRectF(4, 11, 32, 22), QColor(0x50, 0x5a, 0x66)));
        p.drawRoundedRect(QRectF(4.5, 11.5, 31, 21), 3, 3);
        p.drawRect(QRectF(14.5, 7.5, 11, 4));
        p.setBrush(QColor(0x9c, 0xc8, 0xf0));
        p.drawEllipse(QPointF(20, 22), 7, 7);
        p.setBrush(QColor(0x1d, 0x3f, 0x78));
        p.drawEllipse(QPointF(20, 22), 3.5, 3.5);
        break;
    }
    case 10: // identity card
        card(p, QRectF(3.5, 9.5, 33, 22));
        break;
    case 11: // people
        person(p, QPointF(26, 14), 0.9, Green);
        person(p, QPointF(15, 17), 1.0, Blue);
        break;
    case 12: { // class board
        pen(p, QColor(0x7a, 0x4a, 0x20), 2);
        p.setBrush(QColor(0x2f, 0x5e, 0x3f));
        p.drawRect(QRectF(4, 6, 32, 22));
        pen(p, Qt::white, 1.4);
        p.drawLine(QPointF(9, 13), QPointF(22, 13));
        p.drawLine(QPointF(9, 18), QPointF(27, 18));
        p.drawLine(QPointF(9, 23), QPointF(18, 23));
        pen(p, QColor(0x7a, 0x4a, 0x20), 2);
        p.drawLine(QPointF(12, 28), QPointF(8, 36));
        p.drawLine(QPointF(28, 28), QPointF(32, 36));
        break;
    }
    case 13: // print
        printer(p, false);
        break;
    case 14: { // calendar
        pen(p, Outline);
        p.setBrush(Paper);
        p.drawRoundedRect(QRectF(6.5, 8.5, 27, 26), 2, 2);
        p.setBrush(Red);
        p.drawRect(QRectF(6.5, 8.5, 27, 7));
        p.setPen(Qt::NoPen);
        p.setBrush(Grey);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
                p.drawRect(QRectF(9.5 + col * 6, 18.5 + row * 5, 3.5, 3));
        break;
    }
    case 15: // mail
        pen(p, Outline);
        p.setBrush(Paper);
        p.drawRect(QRectF(5.5, 10.5, 29, 20));
        p.drawPolyline(QPolygonF({QPointF(5.5, 10.5), QPointF(20, 22), QPointF(34.5, 10.5)}));
        break;
    case 16: // lock
        pen(p, QColor(0x70, 0x70, 0x70), 3);
        p.setBrush(Qt::NoBrush);
        // The shackle is the upper half of an ellipse (0 to 180° in sixteenths of a degree), with
        // straight legs running down into the body.
        p.drawArc(QRectF(12, 5, 16, 18), 0, 180 * 16);
        p.drawLine(QPointF(12, 14), QPointF(12, 18));
        p.drawLine(QPointF(28, 14), QPointF(28, 18));
        pen(p, QColor(0x9a, 0x70, 0x10));
        p.setBrush(shade(QRectF(8, 17, 24, 18), Yellow));
        p.drawRoundedRect(QRectF(8.5, 17.5, 23, 17), 2, 2);
        break;
    case 17: // key
        pen(p, QColor(0x9a, 0x70, 0x10), 3.5);
        p.drawLine(QPointF(18, 20), QPointF(34, 20));
        p.drawLine(QPointF(30, 20), QPointF(30, 26));
        p.drawLine(QPointF(25, 20), QPointF(25, 25));
        pen(p, QColor(0x9a, 0x70, 0x10), 1.2);
        p.setBrush(shade(QRectF(4, 12, 16, 16), Yellow));
        p.drawEllipse(QPointF(12, 20), 7.5, 7.5);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(10, 20), 2.2, 2.2);
        break;
    case 18: // chart
        pen(p, Outline, 1.5);
        p.drawLine(QPointF(5, 34), QPointF(36, 34));
        p.drawLine(QPointF(5, 34), QPointF(5, 5));
        pen(p, Outline, 1);
        p.setBrush(shade(QRectF(9, 20, 6, 14), Blue));
        p.drawRect(QRectF(9.5, 20.5, 6, 13));
        p.setBrush(shade(QRectF(18, 12, 6, 22), Green));
        p.drawRect(QRectF(18.5, 12.5, 6, 21));
        p.setBrush(shade(QRectF(27, 16, 6, 18), Orange));
        p.drawRect(QRectF(27.5, 16.5, 6, 17));
        break;
    case 19: // home
        pen(p, QColor(0x80, 0x30, 0x20));
        p.setBrush(Red);
        p.drawPolygon(QPolygonF({QPointF(20, 5), QPointF(36, 19), QPointF(4, 19)}));
        pen(p, Outline);
        p.setBrush(Paper);
        p.drawRect(QRectF(9.5, 19.5, 21, 15));
        p.setBrush(QColor(0x8a, 0x5a, 0x30));
        p.drawRect(QRectF(17.5, 25.5, 6, 9));
        break;
    case 20: { // star
        QPolygonF star;
        // Ten points alternating between radius 16 and radius 7, starting straight up at −90° and
        // stepping 36°, form a five-pointed star centred at (20, 21).
        for (int i = 0; i < 10; ++i) {
            const qreal r = i % 2 == 0 ? 16 : 7;
            const qreal a = -M_PI / 2 + i * M_PI / 5;
            star << QPointF(20 + r * std::cos(a), 21 + r * std::sin(a));
        }
        pen(p, QColor(0xb0, 0x80, 0x10));
        p.setBrush(shade(QRectF(4, 5, 32, 30), Yellow));
        p.drawPolygon(star);
        break;
    }
    case 21: // clock
        pen(p, Outline, 1.5);
        p.setBrush(Paper);
        p.drawEllipse(QPointF(20, 20), 15, 15);
        pen(p, Outline, 2.2);
        p.drawLine(QPointF(20, 20), QPointF(20, 10));
        p.drawLine(QPointF(20, 20), QPointF(27, 24));
        break;
    case 22: // help
        badge(p, QPointF(20, 20), 15, Blue, Mark::Question);
        break;
    case 23: // warning
        pen(p, QColor(0xa0, 0x70, 0x10), 1.5);
        p.setBrush(shade(QRectF(4, 5, 32, 30), Yellow));
        p.drawPolygon(QPolygonF({QPointF(20, 5), QPointF(36, 34), QPointF(4, 34)}));
        pen(p, QColor(0x30, 0x30, 0x30), 3);
        p.drawLine(QPointF(20, 14), QPointF(20, 25));
        // With a 3-wide pen, the point is drawn as a dot under the stroke.
        p.drawPoint(QPointF(20, 30));
        break;
    case 24: // done
        badge(p, QPointF(20, 20), 15, Green, Mark::Check);
        break;
    case 25: // refresh
        circularArrow(p, QPointF(20, 20), 12, Green, true);
        break;
    case 26: // copy
        document(p, QRectF(5.5, 4.5, 18, 24), false);
        document(p, QRectF(15.5, 12.5, 18, 24));
        break;
    case 27: // paste
        pen(p, QColor(0x70, 0x48, 0x20));
        p.setBrush(QColor(0xb8, 0x84, 0x4a));
        p.drawRoundedRect(QRectF(6.5, 7.5, 22, 28), 2, 2);
        p.setBrush(Grey);
        p.drawRoundedRect(QRectF(12.5, 4.5, 10, 6), 1.5, 1.5);
        document(p, QRectF(17.5, 15.5, 17, 21));
        break;
    case 28: // card settings
        card(p, QRectF(2.5, 6.5, 29, 20));
        gear(p, QPointF(28, 28), 9, Grey);
        break;
    case 29: { // edit
        document(p, QRectF(6.5, 4.5, 21, 28));
        // save() and restore() keep the pencil's transform from reaching later drawing. The pencil
        // is drawn around (26, 22) and turned 45° clockwise, so its tip at local y 11 points
        // down-left.
        p.save();
        p.translate(26, 22);
        p.rotate(45);
        pen(p, QColor(0x80, 0x60, 0x10));
        p.setBrush(Yellow);
        p.drawRect(QRectF(-2.5, -12, 5, 18));
        p.setBrush(Skin);
        p.drawPolygon(QPolygonF({QPointF(-2.5, 6), QPointF(2.5, 6), QPointF(0, 11)}));
        p.restore();
        break;
    }
    case 30: { // barcode
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x20, 0x20, 0x20));
        const int widths[] = {2, 1, 1, 3, 1, 2, 1, 1, 2, 3, 1, 1, 2, 1, 2};
        qreal x = 6;
        // Even entries are bars and odd entries are gaps. Every entry advances x by its width plus
        // 0.9.
        for (int i = 0; i < 15; ++i) {
            if (i % 2 == 0)
                p.drawRect(QRectF(x, 8, widths[i], 24));
            x += widths[i] + 0.9;
        }
        break;
    }
    case 31: { // about
        pen(p, QColor(0x1d, 0x3f, 0x78));
        p.setBrush(shade(QRectF(5, 5, 30, 30), Blue));
        p.drawEllipse(QPointF(20, 20), 15, 15);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(20, 12), 2.6, 2.6);
        p.drawRoundedRect(QRectF(17.6, 16.5, 4.8, 13), 1.5, 1.5);
        break;
    }
    case 32: // wallpaper
        landscape(p, QRectF(3.5, 6.5, 33, 27));
        break;
    case 33: // print cards
        printer(p, true);
        break;
    case 34: // import from a spreadsheet
        spreadsheet(p, QRectF(12.5, 4.5, 23, 28));
        arrow(p, QPointF(2, 34), QPointF(16, 34), Blue, 3.5);
        break;
    case 35: // export to a spreadsheet
        spreadsheet(p, QRectF(8.5, 4.5, 23, 28));
        arrow(p, QPointF(22, 34), QPointF(37, 34), Green, 3.5);
        break;
    case 36: // list
        table(p, QRectF(5.5, 6.5, 29, 27));
        break;
    case 37: // the student list
        table(p, QRectF(3.5, 4.5, 27, 26));
        person(p, QPointF(29, 23), 0.75, Blue);
        break;
    case 38: // enter a student
        person(p, QPointF(17, 12), 1.1, Blue);
        badge(p, QPointF(30, 29), 7.5, Green, Mark::Plus);
        break;
    case 39: { // import photos
        pen(p, Outline);
        p.setBrush(Paper);
        p.drawRect(QRectF(11.5, 4.5, 24, 28));
        p.setBrush(QColor(0xd8, 0xec, 0xfb));
        p.drawRect(QRectF(14.5, 7.5, 18, 20));
        person(p, QPointF(23.5, 15), 0.7, Blue);
        arrow(p, QPointF(2, 33), QPointF(16, 33), Green, 3.5);
        break;
    }
    case 40: // the user guide
        book(p, QRectF(7.5, 4.5, 25, 31), QColor(0x2f, 0x6f, 0xc8));
        badge(p, QPointF(22, 20), 7, Yellow.darker(115), Mark::Question);
        break;
    case 41: // other applications on the maker's site
        globe(p, QPointF(20, 20), 15);
        break;
    default: break;
    }
}

} // namespace

QPixmap ButtonPictures::picture(int number)
{
    // Numbers outside 1..Count, such as 0 or 42, give a null pixmap.
    if (number < 1 || number > Count)
        return {};
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    // The transparent fill leaves every pixel a drawing does not touch see-through.
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it is destroyed, which ends painting, before
        // the image is converted.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter, number);
    }
    return QPixmap::fromImage(image);
}

QList<QPixmap> ButtonPictures::all()
{
    QList<QPixmap> pictures;
    // Index i − 1 holds picture i, matching ImageList::picture's 1-based lookup when the pictures
    // are added in this order.
    for (int i = 1; i <= Count; ++i)
        pictures.append(picture(i));
    return pictures;
}
