/*
 * Paints the program's bitmap assets with QPainter: a placeholder portrait, a desktop wallpaper, a
 * school crest, a regional emblem, a signature, an ink stamp, a school building and both faces of
 * an identity card. Each public Artwork function creates its own QImage and QPainter, turns on
 * smoothing, draws in fixed pixel coordinates and returns the image. Calls share no state except
 * the file-local colour constants. Helpers in the anonymous namespace either build reusable paths
 * (star, shield) or paint compound motifs on a painter the caller supplies. The stamp alone edits
 * its pixels afterwards, using a fixed seed so it comes out the same every run.
 */
#include "Artwork.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QtMath>

namespace {

// Shared palette reused by the crest, building, card faces, signature and stamp.
const QColor kNavy(0x1f, 0x3a, 0x68);
const QColor kNavyDark(0x14, 0x27, 0x47);
const QColor kGold(0xd4, 0xa0, 0x17);
const QColor kGoldLight(0xf2, 0xcf, 0x63);
const QColor kLeaf(0x2e, 0x7d, 0x32);
const QColor kInk(0x1b, 0x2a, 0x7a);
const QColor kStampInk(0x3e, 0x3a, 0xa8);

// Premultiplied ARGB cleared to transparent lets emblem-style assets sit over any background;
// opaque assets such as the wallpaper and card faces build Format_RGB32 images directly instead.
QImage transparentCanvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// These hints stay on the painter, so each asset calls this once, straight after creating its
// QPainter and before drawing anything.
void beginSmooth(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// Emits 2 * points vertices spaced 180/points degrees apart, alternating the outer and inner
// radius. Screen y grows downwards, so the default -90 puts the first tip straight up. Example
// with 5 points: outer tips fall at -90, -18, 54, 126 and 198 degrees.
QPainterPath star(QPointF centre, qreal outer, qreal inner, int points = 5, qreal rotationDeg = -90)
{
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        const qreal r = (i % 2 == 0) ? outer : inner;
        const qreal a = qDegreesToRadians(rotationDeg + i * 180.0 / points);
        const QPointF pt(centre.x() + r * qCos(a), centre.y() + r * qSin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

// A heater shield inside the given box: flat top, straight sides, pointed foot.
QPainterPath shield(const QRectF &box)
{
    // Every coordinate is a fraction of the box, so the shape scales with it. The top corners sit
    // at 0.06h and the middle at 0.03h, bowing the top upwards. The sides run straight down to
    // 0.48h, and two cubics then meet in the point at the bottom centre.
    const qreal l = box.left(), r = box.right(), t = box.top(), b = box.bottom();
    const qreal w = box.width(), h = box.height();
    QPainterPath path;
    path.moveTo(l, t + h * 0.06);
    path.quadTo(l + w * 0.25, t, l + w * 0.5, t + h * 0.03);
    path.quadTo(l + w * 0.75, t, r, t + h * 0.06);
    path.lineTo(r, t + h * 0.48);
    path.cubicTo(r, t + h * 0.75, l + w * 0.75, t + h * 0.9, l + w * 0.5, b);
    path.cubicTo(l + w * 0.25, t + h * 0.9, l, t + h * 0.75, l, t + h * 0.48);
    path.closeSubpath();
    return path;
}

// A sprig of leaves along an arc around `centre`, from `fromDeg` to `toDeg`.
void drawLaurel(QPainter &p, QPointF centre, qreal radius, qreal fromDeg, qreal toDeg, int leaves)
{
    // Angles follow Qt's arc convention: degrees anticlockwise from three o'clock, with a negative
    // sweep running clockwise. The caller's pen and brush are restored at the end.
    p.save();
    QPen stem(kLeaf.darker(120), radius * 0.025, Qt::SolidLine, Qt::RoundCap);
    p.setPen(stem);
    QPainterPath arc;
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    arc.arcMoveTo(circle, fromDeg);
    arc.arcTo(circle, fromDeg, toDeg - fromDeg);
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);

    p.setPen(Qt::NoPen);
    for (int i = 0; i < leaves; ++i) {
        // The (i + 0.5) offset centres each leaf in its slice, so no leaf lands exactly on either
        // end of the stem.
        const qreal t = (i + 0.5) / leaves;
        const qreal deg = fromDeg + (toDeg - fromDeg) * t;
        const qreal a = qDegreesToRadians(deg);
        // y is subtracted so that leaf positions match the anticlockwise-up convention that arcTo
        // used for the stem.
        const QPointF at(centre.x() + radius * qCos(a), centre.y() - radius * qSin(a));
        // Leaves shrink along the sprig; with 9 leaves the first has t ≈ 0.056 and size ≈ 0.196 *
        // radius, and the last has t ≈ 0.944 and size ≈ 0.134 * radius.
        const qreal size = radius * (0.2 - 0.07 * t);
        for (int side : {-1, 1}) {
            p.save();
            p.translate(at);
            // Tangent of the arc (screen y grows downwards), leaves point along it.
            const qreal tangent = -deg + (toDeg > fromDeg ? -90 : 90);
            // Each leaf pair splays 35 degrees to either side of the tangent.
            p.rotate(tangent + side * 35);
            QLinearGradient g(0, -size * 0.2, 0, size * 0.2);
            g.setColorAt(0, kLeaf.lighter(130));
            g.setColorAt(1, kLeaf.darker(110));
            p.setBrush(g);
            // The ellipse is centred half a leaf along the rotated x axis, so the leaf's base
            // touches the stem point rather than straddling it.
            p.drawEllipse(QPointF(size * 0.55, 0), size * 0.55, size * 0.2);
            p.restore();
        }
    }
    p.restore();
}

// Fine interlaced sine curves, the security-print look of an identity card.
void drawGuilloche(QPainter &p, const QRectF &area, const QColor &colour, int curves, qreal amplitude, qreal period)
{
    // Curves sit at the centres of equal horizontal bands. Each later curve is shifted 0.7 rad in
    // phase, so neighbours never run parallel. Example: on the card front the area is 578 high
    // with 14 curves, giving bands of about 41.3 px, so the first baseline is at y ≈ 60.6.
    p.save();
    p.setPen(QPen(colour, 1.0));
    p.setBrush(Qt::NoBrush);
    for (int c = 0; c < curves; ++c) {
        QPainterPath path;
        const qreal baseY = area.top() + area.height() * (c + 0.5) / curves;
        const qreal phase = c * 0.7;
        for (qreal x = area.left(); x <= area.right(); x += 2) {
            // A second sine at 0.37 of the period and 40% of the amplitude, with its phase
            // reversed, breaks up the regular wave.
            const qreal y = baseY + amplitude * qSin((x / period) * 2 * M_PI + phase) +
                            amplitude * 0.4 * qSin((x / (period * 0.37)) * 2 * M_PI - phase);
            // This exact float comparison holds only on the first sample, because x starts at
            // area.left() and steps by 2 px.
            if (x == area.left())
                path.moveTo(x, y);
            else
                path.lineTo(x, y);
        }
        p.drawPath(path);
    }
    p.restore();
}

// Letters centred on a circle, reading clockwise along the top (upright) or
// anticlockwise along the bottom.
void drawTextOnArc(QPainter &p, const QString &text, QPointF centre, qreal radius, qreal centreDeg, bool bottom)
{
    // Per-letter advances are summed without kerning, and that width is turned into an arc angle
    // as width / radius radians. Example: 276 px on radius 138 spans 2 rad, about 114.6 degrees,
    // so top text starts at centreDeg - 57.3.
    const QFontMetricsF fm(p.font());
    qreal total = 0;
    for (const QChar ch : text)
        total += fm.horizontalAdvance(ch);
    const qreal span = qRadiansToDegrees(total / radius);
    // The painter rotation is measured clockwise from straight up. Top text therefore walks
    // forward from the left end. Bottom text sits below the centre, so it walks backwards from the
    // opposite end to read left to right and stay upright.
    qreal deg = bottom ? centreDeg + span / 2 : centreDeg - span / 2;
    for (const QChar ch : text) {
        const qreal w = fm.horizontalAdvance(ch);
        const qreal half = qRadiansToDegrees((w / 2) / radius);
        // Advancing half a letter before drawing and half after centres each glyph on its own
        // slice of the arc.
        deg += bottom ? -half : half;
        p.save();
        p.translate(centre);
        p.rotate(deg);
        if (bottom) {
            p.translate(0, radius);
            // Lowering the baseline by half the ascent roughly centres the capitals on the circle
            // instead of resting them on it.
            p.drawText(QPointF(-w / 2, fm.ascent() * 0.5), QString(ch));
        } else {
            p.translate(0, -radius);
            p.drawText(QPointF(-w / 2, fm.ascent() * 0.5), QString(ch));
        }
        p.restore();
        deg += bottom ? -half : half;
    }
}

QFont boldFont(qreal pixelSize)
{
    // The sans-serif style hint lets font matching fall back to another sans face when this family
    // is not installed.
    QFont f(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setBold(true);
    // The size is rounded and clamped to at least 1, so a fractional or tiny request still yields
    // a usable pixel size.
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    return f;
}

// A simplified ID card outline for the wallpaper motif.
void drawCardMotif(QPainter &p, QPointF centre, qreal width, qreal rotationDeg, int alpha)
{
    // Height follows the 85.6 by 54 card aspect ratio. The card is drawn around the origin after
    // translate and rotate, so the rotation pivots on its centre.
    const qreal height = width * 54.0 / 85.6;
    p.save();
    p.translate(centre);
    p.rotate(rotationDeg);
    const QRectF card(-width / 2, -height / 2, width, height);
    p.setPen(QPen(QColor(255, 255, 255, alpha), 2));
    // The fill uses a third of the outline's alpha, so the card reads mostly as an outline.
    p.setBrush(QColor(255, 255, 255, alpha / 3));
    p.drawRoundedRect(card, width * 0.05, width * 0.05);
    p.setBrush(Qt::NoBrush);
    const QRectF photo(card.right() - width * 0.3, card.top() + height * 0.3, width * 0.22, height * 0.55);
    p.drawRoundedRect(photo, 4, 4);
    p.drawEllipse(QPointF(card.left() + width * 0.12, card.top() + height * 0.16), width * 0.05, width * 0.05);
    p.setPen(QPen(QColor(255, 255, 255, alpha), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) {
        const qreal y = card.top() + height * (0.4 + 0.13 * i);
        // The first text line runs to 0.55 of the width and the other three stop at 0.45.
        p.drawLine(QPointF(card.left() + width * 0.08, y), QPointF(card.left() + width * (i == 0 ? 0.55 : 0.45), y));
    }
    p.drawLine(QPointF(card.left() + width * 0.2, card.top() + height * 0.16),
               QPointF(card.left() + width * 0.6, card.top() + height * 0.16));
    p.restore();
}

// Two concentric rings and a filled star in navy at the given alpha. The ring pen width scales
// with the radius, so larger watermarks keep their proportions.
void drawCardWatermark(QPainter &p, QPointF centre, qreal radius, int alpha)
{
    p.save();
    const QColor c(kNavy.red(), kNavy.green(), kNavy.blue(), alpha);
    p.setPen(QPen(c, radius * 0.03));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, radius, radius);
    p.drawEllipse(centre, radius * 0.82, radius * 0.82);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(star(centre, radius * 0.45, radius * 0.18));
    p.restore();
}

} // namespace

// Opaque 300 by 400 silhouette. The shoulders are a closed path rising from the bottom edge, and
// the head ellipse is drawn last so it hides the top of the neck block.
QImage Artwork::placeholderPhoto()
{
    QImage image(300, 400, QImage::Format_RGB32);
    QPainter p(&image);
    beginSmooth(p);
    QLinearGradient bg(0, 0, 0, 400);
    bg.setColorAt(0, QColor(0xe9, 0xee, 0xf3));
    bg.setColorAt(1, QColor(0xcf, 0xd8, 0xe2));
    p.fillRect(image.rect(), bg);

    const QColor figure(0x9d, 0xab, 0xba);
    p.setPen(Qt::NoPen);
    p.setBrush(figure);
    QPainterPath body;
    body.moveTo(28, 400);
    body.cubicTo(28, 300, 80, 262, 150, 262);
    body.cubicTo(220, 262, 272, 300, 272, 400);
    body.closeSubpath();
    p.drawPath(body);
    p.drawRoundedRect(QRectF(124, 210, 52, 70), 18, 18);
    p.drawEllipse(QPointF(150, 160), 66, 76);
    return image;
}

// Layers are painted back to front: diagonal gradient, soft glow, large arcs, card motifs, then
// the dotted grid.
QImage Artwork::wallpaper()
{
    const int w = 1920, h = 1080;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    beginSmooth(p);

    QLinearGradient bg(0, 0, w, h);
    bg.setColorAt(0.0, QColor(0x10, 0x2a, 0x4c));
    bg.setColorAt(0.55, QColor(0x1b, 0x55, 0x78));
    bg.setColorAt(1.0, QColor(0x27, 0x78, 0x8a));
    p.fillRect(image.rect(), bg);

    QRadialGradient glow(QPointF(w * 0.3, h * 0.25), w * 0.6);
    glow.setColorAt(0, QColor(255, 255, 255, 38));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(image.rect(), glow);

    // Two broad soft arcs give depth without drawing the eye.
    p.setPen(QPen(QColor(255, 255, 255, 16), 60));
    p.setBrush(Qt::NoBrush);
    // Both arcs are centred beyond the bottom right corner, so only part of each ring crosses the
    // frame.
    p.drawEllipse(QPointF(w * 1.05, h * 1.25), w * 0.55, w * 0.55);
    p.setPen(QPen(QColor(255, 255, 255, 10), 24));
    p.drawEllipse(QPointF(w * 1.05, h * 1.25), w * 0.68, w * 0.68);

    // Faint identity cards drifting along the right and lower edges; the
    // middle, where the windows open, stays calm.
    struct Motif
    {
        // Centre position, card width, rotation in degrees, and alpha on the 0 to 255 scale.
        qreal x, y, width, angle;
        int alpha;
    };
    const Motif motifs[] = {
        {1640, 180, 300, -12, 34}, {1780, 470, 240, 9, 26},   {1560, 760, 330, -6, 30},
        {1250, 960, 260, 14, 22},  {880, 1010, 220, -10, 18}, {1840, 900, 200, 18, 20},
        {140, 930, 230, 8, 16},    {1390, 110, 170, 20, 16},  {470, 1030, 180, -16, 14},
    };
    for (const Motif &m : motifs)
        drawCardMotif(p, QPointF(m.x, m.y), m.width, m.angle, m.alpha);

    // A fine dotted grid in the upper left corner.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 22));
    for (int y = 60; y < 380; y += 28) {
        for (int x = 60; x < 460; x += 28) {
            // The x + y < 560 cut turns the square grid into a triangle anchored at the top left.
            // Example: at y = 60 the row runs out to x = 452, while at y = 340 it stops at x =
            // 200.
            if (x + y < 560)
                p.drawEllipse(QPointF(x, y), 2.2, 2.2);
        }
    }
    return image;
}

QImage Artwork::schoolCrest()
{
    QImage image = transparentCanvas(400, 400);
    QPainter p(&image);
    beginSmooth(p);

    // Both sprigs start low and sweep up beside the shield: 245 to 130 degrees on the left, -65 to
    // 50 on the right. Their leaves shrink as they rise. They are drawn before the shield so it
    // covers the inner stem ends.
    drawLaurel(p, QPointF(200, 200), 165, 245, 130, 9);
    drawLaurel(p, QPointF(200, 200), 165, -65, 50, 9);

    const QRectF box(95, 45, 210, 265);
    const QPainterPath outline = shield(box);
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, kNavy.lighter(125));
    fill.setColorAt(1, kNavyDark);
    p.setPen(QPen(kGold, 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(outline);
    p.setPen(QPen(kGoldLight, 3));
    p.setBrush(Qt::NoBrush);
    // An inner rule follows the same shield shape, inset 16 px on every side.
    p.drawPath(shield(box.adjusted(16, 16, -16, -16)));

    // Star of aspiration over an open book.
    p.setPen(Qt::NoPen);
    p.setBrush(kGoldLight);
    p.drawPath(star(QPointF(200, 118), 40, 16));

    QPainterPath left, right;
    // The pages mirror each other about x = 200 and share the spine from y 190 to 255.
    left.moveTo(200, 190);
    left.cubicTo(175, 175, 145, 172, 128, 180);
    left.lineTo(128, 245);
    left.cubicTo(148, 238, 176, 240, 200, 255);
    left.closeSubpath();
    right.moveTo(200, 190);
    right.cubicTo(225, 175, 255, 172, 272, 180);
    right.lineTo(272, 245);
    right.cubicTo(252, 238, 224, 240, 200, 255);
    right.closeSubpath();
    p.setPen(QPen(kGold, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xfa, 0xf7, 0xee));
    p.drawPath(left);
    p.drawPath(right);
    p.setPen(QPen(QColor(0xb0, 0xb8, 0xc8), 2));
    for (int i = 0; i < 3; ++i) {
        const qreal y = 200 + i * 14;
        // The text lines slope down towards the spine, following the curve of each page.
        p.drawLine(QPointF(142, y + 2), QPointF(188, y + 8));
        p.drawLine(QPointF(212, y + 8), QPointF(258, y + 2));
    }

    // Ribbon across the foot of the shield.
    QPainterPath ribbon;
    // The bottom edge is a second curve 34 px lower whose ends flare 8 px further out than the
    // top, giving the ribbon tapered tails.
    ribbon.moveTo(92, 300);
    ribbon.quadTo(200, 340, 308, 300);
    ribbon.lineTo(316, 334);
    ribbon.quadTo(200, 374, 84, 334);
    ribbon.closeSubpath();
    p.setPen(QPen(kGold.darker(130), 3));
    p.setBrush(kGold);
    p.drawPath(ribbon);
    return image;
}

QImage Artwork::regionalEmblem()
{
    QImage image = transparentCanvas(400, 400);
    QPainter p(&image);
    beginSmooth(p);

    QPainterPath outline;
    outline.moveTo(200, 30);
    outline.lineTo(355, 110);
    outline.lineTo(335, 275);
    outline.lineTo(200, 370);
    outline.lineTo(65, 275);
    outline.lineTo(45, 110);
    outline.closeSubpath();

    QLinearGradient sky(0, 30, 0, 370);
    sky.setColorAt(0, QColor(0x3f, 0x9b, 0x5a));
    sky.setColorAt(1, QColor(0x1e, 0x5e, 0x36));
    p.setPen(QPen(QColor(0xf1, 0xc2, 0x32), 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(sky);
    p.drawPath(outline);

    p.save();
    // The sun, mountains, snow and water are clipped to the hexagon, so shapes that overshoot,
    // like the water rectangle, are trimmed to the outline.
    p.setClipPath(outline);
    // Rising sun.
    p.setPen(QPen(QColor(0xff, 0xd9, 0x5a), 6, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 9; ++i) {
        // The rays run from 200 to 340 degrees in 17.5 degree steps. Screen y points down, so
        // these angles fan across the upper half. They span radius 62 to 92, leaving a gap around
        // the 48 px disc.
        const qreal a = qDegreesToRadians(200.0 + i * 17.5);
        p.drawLine(QPointF(200 + 62 * qCos(a), 175 + 62 * qSin(a)), QPointF(200 + 92 * qCos(a), 175 + 92 * qSin(a)));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xd0, 0x3a));
    p.drawEllipse(QPointF(200, 175), 48, 48);

    // Mountains.
    QPainterPath mountains;
    mountains.moveTo(40, 262);
    mountains.lineTo(135, 165);
    mountains.lineTo(185, 215);
    mountains.lineTo(250, 140);
    mountains.lineTo(365, 262);
    mountains.closeSubpath();
    p.setBrush(QColor(0x14, 0x45, 0x28));
    p.drawPath(mountains);
    p.setBrush(QColor(0xf4, 0xf4, 0xf0));
    QPainterPath snow;
    snow.moveTo(250, 140);
    snow.lineTo(232, 161);
    snow.lineTo(244, 156);
    snow.lineTo(252, 166);
    snow.lineTo(262, 154);
    snow.lineTo(270, 161);
    snow.closeSubpath();
    p.drawPath(snow);

    // Water.
    p.fillRect(QRectF(30, 262, 340, 120), QColor(0x1f, 0x6f, 0xb2));
    p.setPen(QPen(QColor(0xd6, 0xec, 0xff), 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int row = 0; row < 3; ++row) {
        QPainterPath wave;
        const qreal y = 285 + row * 26;
        wave.moveTo(40, y);
        // Eight quadratic humps, 40 px wide, carry each wave from x = 40 to 360; the rows are 26
        // px apart.
        for (int k = 0; k < 8; ++k)
            wave.quadTo(60 + k * 40, y - 10, 80 + k * 40, y);
        p.drawPath(wave);
    }
    p.restore();

    // Once the clip is lifted, the star is drawn and the border is stroked again on top, so the
    // interior edges cut by the clip sit under a clean outline.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf1, 0xc2, 0x32));
    p.drawPath(star(QPointF(200, 78), 26, 11));
    p.setPen(QPen(QColor(0xf1, 0xc2, 0x32), 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    return image;
}

QImage Artwork::signature()
{
    QImage image = transparentCanvas(480, 240);
    QPainter p(&image);
    beginSmooth(p);

    // A flowing hand: a tall initial loop, an uneven run of letters, a
    // second word ending in a flourish, a dot and an underline stroke.
    QPainterPath hand;
    hand.moveTo(30, 152);
    hand.cubicTo(50, 40, 95, 28, 88, 70);
    hand.cubicTo(82, 110, 40, 170, 55, 178);
    hand.cubicTo(75, 186, 100, 130, 118, 120);
    hand.cubicTo(130, 112, 128, 150, 140, 150);
    hand.cubicTo(150, 150, 166, 116, 157, 121);
    hand.cubicTo(144, 129, 148, 160, 170, 148);
    hand.cubicTo(186, 140, 206, 58, 196, 60);
    hand.cubicTo(185, 63, 188, 152, 206, 152);
    hand.cubicTo(216, 152, 220, 127, 228, 129);
    hand.cubicTo(236, 131, 231, 152, 242, 150);
    hand.cubicTo(251, 148, 256, 126, 263, 131);
    hand.cubicTo(269, 136, 262, 157, 280, 149);
    // moveTo starts a separate subpath for the second word, so there is no connecting stroke
    // across the gap.
    hand.moveTo(312, 128);
    hand.cubicTo(298, 116, 286, 146, 300, 152);
    hand.cubicTo(312, 157, 322, 132, 326, 112);
    hand.cubicTo(332, 80, 338, 48, 344, 58);
    hand.cubicTo(350, 70, 334, 140, 348, 152);
    hand.cubicTo(358, 160, 364, 134, 368, 128);
    hand.cubicTo(372, 150, 380, 166, 404, 146);
    hand.cubicTo(430, 122, 452, 92, 462, 104);
    hand.cubicTo(470, 116, 440, 150, 412, 160);

    QPainterPath underline;
    underline.moveTo(70, 196);
    underline.cubicTo(58, 204, 64, 214, 96, 209);
    underline.cubicTo(200, 194, 330, 198, 458, 176);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kInk, 5.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(hand);
    p.setPen(QPen(kInk, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(underline);
    // A second, slightly shifted pass thickens the downstrokes like a pen.
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.translate(1.8, 0.6);
    p.drawPath(hand);
    // The transform is reset before the dot so that the pen-pass offset does not shift it.
    p.resetTransform();
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(372, 106), 4.5, 4);
    return image;
}

QImage Artwork::stamp()
{
    const int size = 400;
    QImage ink = transparentCanvas(size, size);
    {
        // The painter lives in this inner scope so it is destroyed, and painting finishes, before
        // the pixels are read and edited below.
        QPainter p(&ink);
        beginSmooth(p);
        const QPointF c(size / 2.0, size / 2.0);
        // Translate, rotate, translate back: this tilts the whole stamp 8 degrees about its centre
        // rather than about the image corner.
        p.translate(c);
        p.rotate(-8);
        p.translate(-c);

        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kStampInk, 11));
        p.drawEllipse(c, 182, 182);
        p.setPen(QPen(kStampInk, 4));
        p.drawEllipse(c, 166, 166);
        p.drawEllipse(c, 112, 112);

        p.setPen(kStampInk);
        p.setFont(boldFont(34));
        // Both lines run on radius 138, between the 166 and 112 rings. The stars at ±139 on the
        // horizontal separate the top text from the bottom text.
        drawTextOnArc(p, QStringLiteral("SMA NEGERI 1"), c, 138, 0, false);
        drawTextOnArc(p, QStringLiteral("KOTA CONTOH"), c, 138, 0, true);
        p.setPen(Qt::NoPen);
        p.setBrush(kStampInk);
        for (int side : {-1, 1}) {
            p.drawPath(star(QPointF(c.x() + side * 139, c.y()), 12, 5));
        }
        p.drawPath(star(QPointF(c.x(), c.y() - 38), 30, 12));
        p.setPen(kStampInk);
        p.setFont(boldFont(24));
        const QRectF band(c.x() - 100, c.y() + 2, 200, 34);
        p.drawText(band, Qt::AlignCenter, QStringLiteral("KEPALA"));
        p.drawText(band.translated(0, 32), Qt::AlignCenter, QStringLiteral("SEKOLAH"));
    }

    // Worn rubber: scattered gaps in the ink so the card shows through.
    QRandomGenerator rng(0x5a11);
    // Converting to non-premultiplied ARGB means each pixel's alpha can be read and cleared
    // directly through the scanline.
    QImage out = ink.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < size; ++x) {
            // Blank pixels are skipped, so random numbers are drawn only for inked pixels.
            if (qAlpha(line[x]) == 0)
                continue;
            const double noise = rng.generateDouble();
            // patch stays within 0 to 1, so the chance of clearing a pixel ranges from 10% up to
            // 32% in smooth blotches rather than uniform speckle.
            const double patch = 0.5 + 0.5 * qSin(x * 0.09 + qCos(y * 0.05) * 2.0) * qCos(y * 0.07 - x * 0.02);
            if (noise < 0.10 + 0.22 * patch * patch)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return out;
}

QImage Artwork::schoolBuilding()
{
    QImage image = transparentCanvas(400, 356);
    QPainter p(&image);
    beginSmooth(p);

    p.setPen(Qt::NoPen);
    // Roof.
    QPainterPath roof;
    roof.moveTo(40, 150);
    roof.lineTo(200, 70);
    roof.lineTo(360, 150);
    roof.closeSubpath();
    p.setBrush(QColor(0xb2, 0x3a, 0x2e));
    p.drawPath(roof);
    // Walls.
    p.setBrush(QColor(0xf3, 0xee, 0xe2));
    p.drawRect(QRectF(62, 150, 276, 150));
    p.setBrush(kNavy);
    // Two rows of four windows leave the centre from x 174 to 226 free for the door.
    for (const qreal x : {82.0, 138.0, 226.0, 282.0}) {
        p.drawRect(QRectF(x, 180, 36, 40));
        p.drawRect(QRectF(x, 236, 36, 40));
    }
    // Door.
    p.setBrush(QColor(0x6d, 0x4a, 0x2b));
    p.drawRoundedRect(QRectF(178, 220, 44, 80), 6, 6);
    // Steps.
    p.setBrush(QColor(0x9a, 0xa3, 0xad));
    p.drawRect(QRectF(52, 300, 296, 14));
    p.drawRect(QRectF(40, 314, 320, 14));
    // Flagpole with a red and white flag.
    p.setBrush(QColor(0x55, 0x5b, 0x66));
    p.drawRect(QRectF(197, 16, 6, 60));
    p.setBrush(QColor(0xd3, 0x2f, 0x2f));
    p.drawRect(QRectF(203, 18, 50, 14));
    p.setBrush(QColor(0xfa, 0xfa, 0xfa));
    p.drawRect(QRectF(203, 32, 50, 14));
    p.setPen(QPen(QColor(0x55, 0x5b, 0x66), 2));
    p.setBrush(Qt::NoBrush);
    // The flag is drawn as two 14 px stripes, then framed with one stroked rectangle over both.
    p.drawRect(QRectF(203, 18, 50, 28));
    // Outline of the building.
    p.setPen(QPen(kNavyDark, 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // The outline is stroked last so it sits on top of the filled walls and roof.
    p.drawRect(QRectF(62, 150, 276, 150));
    p.drawPath(roof);
    return image;
}

QImage Artwork::cardFront()
{
    // The same 85.6 to 54 aspect as drawCardMotif: 1011 / 638 ≈ 1.585.
    const int w = 1011, h = 638;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    beginSmooth(p);

    QLinearGradient bg(0, 0, 0, h);
    bg.setColorAt(0, QColor(0xff, 0xff, 0xff));
    bg.setColorAt(1, QColor(0xe7, 0xef, 0xf8));
    p.fillRect(image.rect(), bg);

    // The guilloche begins at y = 40, just below the 34 px header and its 4 px gold rule, which
    // are painted last over everything.
    drawGuilloche(p, QRectF(0, 40, w, h - 60), QColor(0x1f, 0x3a, 0x68, 16), 14, 16, 260);
    drawCardWatermark(p, QPointF(w * 0.5, h * 0.55), 190, 14);

    // A soft wave rising from the lower left corner.
    QPainterPath wave;
    wave.moveTo(0, h);
    wave.lineTo(0, h - 120);
    wave.cubicTo(w * 0.25, h - 60, w * 0.55, h - 20, w, h - 70);
    wave.lineTo(w, h);
    wave.closeSubpath();
    // Alpha 150 lets the guilloche and watermark show faintly through the wave.
    p.fillPath(wave, QColor(0xcf, 0xe0, 0xf2, 150));

    // Header band with a gold rule, and a thin footer band.
    p.fillRect(QRectF(0, 0, w, 34), kNavy);
    p.fillRect(QRectF(0, 34, w, 4), kGold);
    p.fillRect(QRectF(0, h - 12, w, 12), kNavy);
    return image;
}

QImage Artwork::cardBack()
{
    const int w = 1011, h = 638;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    beginSmooth(p);

    QLinearGradient bg(0, 0, w, h);
    bg.setColorAt(0, QColor(0xfb, 0xfc, 0xfe));
    bg.setColorAt(1, QColor(0xea, 0xf1, 0xf8));
    p.fillRect(image.rect(), bg);

    // The guilloche starts at x = 30, just right of the 21 px navy and gold edge, which is painted
    // last.
    drawGuilloche(p, QRectF(30, 0, w - 30, h), QColor(0x1f, 0x3a, 0x68, 12), 12, 14, 300);
    drawCardWatermark(p, QPointF(w * 0.55, h * 0.5), 220, 12);

    // A navy edge on the left with a gold rule, echoing the front.
    p.fillRect(QRectF(0, 0, 18, h), kNavy);
    p.fillRect(QRectF(18, 0, 3, h), kGold);
    return image;
}
