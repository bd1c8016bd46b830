/*
 * Paints the backup window's pictures into pixmaps at a size the caller gives: a horizontal banner
 * gradient, and a database drum with an arrow. The drum's measures are fractions of size, so the
 * whole picture scales together.
 */
#include "shell/BackupArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace BackupArt {

QPixmap banner(int width, int height)
{
    // The pixmap starts with undefined content; the full-rect gradient fill covers all of it.
    QPixmap art(width, height);
    QPainter p(&art);
    QLinearGradient g(0, 0, width, 0);
    g.setColorAt(0.0, Qt::white);
    g.setColorAt(0.5, QColor(0xDC, 0xE8, 0xF7));
    g.setColorAt(1.0, QColor(0x3A, 0x6E, 0xB0));
    p.fillRect(art.rect(), g);
    p.setPen(QColor(0x9D, 0xB9, 0xDE));
    p.drawLine(0, height - 1, width, height - 1);
    return art;
}

QPixmap drum(int size, bool restoring)
{
    QPixmap art(size, size);
    art.fill(Qt::white);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    // For size 100, the drum's sides span x 12-68 and y 18-80, under a lid ellipse 14 high.
    const qreal w = size * 0.56;
    const qreal x = size * 0.12;
    const qreal top = size * 0.18;
    const qreal h = size * 0.62;
    const qreal lid = size * 0.14;
    QLinearGradient body(x, 0, x + w, 0);
    body.setColorAt(0.0, QColor(0x2F, 0x5F, 0xA8));
    body.setColorAt(0.5, QColor(0x7F, 0xAE, 0xE6));
    body.setColorAt(1.0, QColor(0x2F, 0x5F, 0xA8));
    p.setPen(QPen(QColor(0x1D, 0x3F, 0x73), 1.5));
    p.setBrush(body);
    QPainterPath side;
    side.moveTo(x, top + lid / 2);
    side.lineTo(x, top + h);
    // The lower half of an ellipse, starting at 180 degrees and sweeping 180, rounds the drum's
    // foot. The lid ellipse drawn later covers the flat top of the side path.
    side.arcTo(QRectF(x, top + h - lid / 2, w, lid), 180, 180);
    side.lineTo(x + w, top + lid / 2);
    side.closeSubpath();
    p.drawPath(side);
    for (int band = 1; band <= 2; ++band) {
        const qreal y = top + band * h / 3;
        // drawArc takes sixteenths of a degree, hence the factor 16, unlike QPainterPath::arcTo.
        // The two bands sit at one and two thirds of the height.
        p.drawArc(QRectF(x, y - lid / 2, w, lid), 180 * 16, 180 * 16);
    }
    p.setBrush(QColor(0xA9, 0xCB, 0xF2));
    p.drawEllipse(QRectF(x, top, w, lid));

    // The arrow: out of the drum for a backup, into it for a restore.
    const qreal ax = x + w + size * 0.06;
    const qreal ay = top + h * 0.55;
    const qreal len = size * 0.22;
    QPainterPath arrow;
    if (restoring) {
        arrow.moveTo(ax + len, ay - size * 0.05);
        arrow.lineTo(ax + size * 0.09, ay - size * 0.05);
        arrow.lineTo(ax + size * 0.09, ay - size * 0.11);
        arrow.lineTo(ax, ay);
        arrow.lineTo(ax + size * 0.09, ay + size * 0.11);
        arrow.lineTo(ax + size * 0.09, ay + size * 0.05);
        arrow.lineTo(ax + len, ay + size * 0.05);
    } else {
        arrow.moveTo(ax, ay - size * 0.05);
        arrow.lineTo(ax + len - size * 0.09, ay - size * 0.05);
        arrow.lineTo(ax + len - size * 0.09, ay - size * 0.11);
        arrow.lineTo(ax + len, ay);
        arrow.lineTo(ax + len - size * 0.09, ay + size * 0.11);
        arrow.lineTo(ax + len - size * 0.09, ay + size * 0.05);
        arrow.lineTo(ax, ay + size * 0.05);
    }
    arrow.closeSubpath();
    p.setPen(QPen(QColor(0x1E, 0x6B, 0x2E), 1.2));
    p.setBrush(QColor(0x4C, 0xB0, 0x5C));
    p.drawPath(arrow);
    return art;
}

} // namespace BackupArt
