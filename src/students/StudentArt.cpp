/*
 * Draws the register's artwork with QPainter when asked and applies it to windows. banner paints a
 * left-to-right gradient with two translucent waves and a bottom rule, and windowIcon paints a
 * small identity card. dressWindow gives a window its caption, icon, fixed title-bar flags, fixed
 * size converted from twips and background colour. addBanner draws the banner at the size a label
 * has after it is placed, so placement has to come first.
 */
#include "students/StudentArt.h"

#include "platform/FormPlacement.h"
#include "platform/OleColor.h"
#include "platform/Twips.h"

#include <QLabel>
#include <QWidget>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace StudentArt {

QPixmap banner(const QSize &size)
{
    // expandedTo raises a zero or negative size to at least 1x1, so the painter always gets a
    // non-empty pixmap to draw on.
    QPixmap pixmap(size.expandedTo(QSize(1, 1)));
    QPainter p(&pixmap);
    QLinearGradient fill(0, 0, pixmap.width(), 0);
    fill.setColorAt(0.0, QColor(255, 255, 255));
    fill.setColorAt(0.55, QColor(226, 237, 250));
    fill.setColorAt(1.0, QColor(160, 196, 236));
    p.fillRect(pixmap.rect(), fill);
    p.setRenderHint(QPainter::Antialiasing);
    // Two soft waves towards the right end, under the header text's free side.
    for (int i = 0; i < 2; ++i) {
        QPainterPath wave;
        const qreal w = pixmap.width(), h = pixmap.height();
        // For a 400x60 banner the first wave (i = 0) starts on the bottom edge at x 180 and meets
        // the right edge at y 15. The second starts at x 228, meets the right edge at y 30 and has
        // alpha 70 against 40.
        wave.moveTo(w * (0.45 + 0.12 * i), h);
        wave.cubicTo(w * 0.65, h * (0.2 + 0.3 * i), w * 0.8, h * 1.1, w, h * (0.25 + 0.25 * i));
        wave.lineTo(w, h);
        wave.closeSubpath();
        p.fillPath(wave, QColor(70, 120, 190, 40 + 30 * i));
    }
    p.setPen(QColor(120, 160, 210));
    p.drawLine(0, pixmap.height() - 1, pixmap.width(), pixmap.height() - 1);
    return pixmap;
}

QIcon windowIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // An identity card with a photo square and three text lines.
    p.setPen(QPen(QColor(40, 80, 140), 1.5));
    p.setBrush(QColor(235, 243, 252));
    p.drawRoundedRect(QRectF(2.5, 6.5, 27, 19), 3, 3);
    p.setBrush(QColor(90, 140, 200));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(5, 10, 8, 11));
    p.setBrush(QColor(40, 80, 140));
    // The three card lines lie at y 11, 15 and 19. The first two are 11 wide, and the third is 11
    // - 3 = 8 wide.
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(15, 11 + 4 * i, 11 - 3 * (i == 2), 2));
    // The painter is ended before the pixmap is handed to the icon.
    p.end();
    return QIcon(pixmap);
}

void dressWindow(QWidget *window, const QString &caption, Qt::WindowType kind, int widthTwips, int heightTwips)
{
    window->setWindowTitle(caption);
    window->setWindowIcon(windowIcon());
    // These flags replace every earlier one. CustomizeWindowHint with only the title and close
    // hints gives a title bar without minimise or maximise buttons.
    window->setWindowFlags(kind | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    window->setFixedSize(Twips::toPixels(widthTwips), Twips::toPixels(heightTwips));
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, OleColor::toColor(OleColor::Light3D));
    window->setPalette(pal);
    // Without this the palette's Window colour set above is not painted as the widget's
    // background.
    window->setAutoFillBackground(true);
}

QLabel *addBanner(QWidget *window, int left, int top, int width, int height)
{
    auto *image1 = new QLabel(window);
    image1->setObjectName(QStringLiteral("Image1"));
    FormPlacement::place(image1, left, top, width, height);
    image1->setScaledContents(true);
    // The banner is drawn at the label's placed size. Scaled contents stretch it if the label is
    // resized later.
    image1->setPixmap(banner(image1->size()));
    return image1;
}

} // namespace StudentArt
