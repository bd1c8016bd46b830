/*
 * Draws the program's icon at seven pixel sizes, 16 to 256, and gathers them in one QIcon, so each
 * place that shows it can take a drawn size; one routine paints every size on a 64-unit square
 * scaled to it.
 */
#include "shell/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// One picture at `size` pixels, drawn on a 64-unit square.
QPixmap drawIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // At size 16 one unit is 0.25 pixels; at 256 it is 4.
    p.scale(size / 64.0, size / 64.0);

    // The card, slightly turned, with a shadow.
    p.translate(32, 32);
    // Turning about the centre (32,32) keeps the tilted card within the square.
    p.rotate(-8);
    p.translate(-32, -32);
    const QRectF card(4, 12, 56, 40);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(card.translated(1.5, 2), 5, 5);
    p.setBrush(QColor(250, 250, 246));
    p.setPen(QPen(QColor(30, 80, 140), 1.5));
    p.drawRoundedRect(card, 5, 5);

    // Header band.
    QPainterPath band;
    band.addRoundedRect(card, 5, 5);
    // Clipping the band to the card's rounded outline rounds its top corners; restore drops the
    // clip before the photo is drawn.
    p.save();
    p.setClipPath(band);
    p.fillRect(QRectF(card.left(), card.top(), card.width(), 10), QColor(30, 100, 170));
    p.restore();

    // Photo: head and shoulders.
    const QRectF photo(9, 26, 16, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 225, 245));
    p.drawRect(photo);
    p.setBrush(QColor(40, 90, 150));
    p.drawEllipse(QPointF(17, 33), 4, 4.5);
    QPainterPath shoulders;
    shoulders.moveTo(10, 46);
    shoulders.cubicTo(10, 39, 24, 39, 24, 46);
    p.drawPath(shoulders);

    // Lines of text, and a green seal.
    p.setBrush(QColor(120, 130, 140));
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(29, 28 + i * 6, i == 2 ? 16 : 24, 2.5), 1, 1);
    p.setBrush(QColor(40, 150, 90));
    p.drawEllipse(QPointF(51, 44), 4, 4);
    return pixmap;
}

} // namespace

QIcon programIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(drawIcon(size));
    return icon;
}
