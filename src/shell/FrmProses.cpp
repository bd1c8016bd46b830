/*
 * Shows a frameless splash window centred on the primary screen, with labels, a progress bar and a
 * painted gradient background. A 100 ms timer drives Timer1_Timer, which adds 10 to the bar on
 * each tick. The tick that finds the bar at 100 closes the window, calls the stored callback,
 * resets the bar and stops the timer. Because WA_DeleteOnClose is set, closing also deletes the
 * window.
 */
#include "shell/FrmProses.h"

#include "platform/Fonts.h"
#include "platform/Maker.h"
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace {
// Left-aligned labels are placed at leftTwips; right-aligned ones ignore it and end 480 twips
// before the parent's right edge, so the parent must already have its final width.
QLabel *addLabel(QWidget *parent, const char *name, const QString &text, int leftTwips, int topTwips, const QFont &font,
                 Qt::Alignment align = Qt::AlignLeft)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    label->setAlignment(align | Qt::AlignVCenter);
    label->adjustSize();
    if (align & Qt::AlignRight) {
        // right-aligned labels end at the window's right margin
        const int right = parent->width() - Twips::toPixels(480);
        label->move(right - label->width(), Twips::toPixels(topTwips));
    } else {
        label->move(Twips::toPixels(leftTwips), Twips::toPixels(topTwips));
    }
    return label;
}
} // namespace

FrmProses::FrmProses(std::function<void()> openMainWindow, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_openMainWindow(std::move(openMainWindow))
{
    setObjectName(QStringLiteral("FrmProses"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The fixed size is set before any label, because right-aligned labels are placed from
    // width().
    setFixedSize(Twips::toPixels(6705), Twips::toPixels(3180));
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Midlight));
    setPalette(pal);
    setAutoFillBackground(true);

    QFont big(QStringLiteral("Tahoma"), 12);
    big.setBold(true);
    addLabel(this, "Label5", QStringLiteral("Loading Proses..."), 480, 360, big);
    addLabel(this, "Label2", QStringLiteral("Zelvano V1.9. 5"), 480, 840,
             Fonts::named(QStringLiteral("Tahoma"), 11.25));
    addLabel(this, "Label3", Maker::line(), 2400, 1560, font(), Qt::AlignRight);
    addLabel(this, "Label4", Maker::webAddress(), 2400, 1800, font(), Qt::AlignRight);
    addLabel(this, "Label1", QStringLiteral("Silakan Tunggu, sedang proses Compact dan Repair Database...."), 480, 2280,
             font());

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar"));
    m_progress->setGeometry(Twips::toPixels(480), Twips::toPixels(2520), Twips::toPixels(5835), Twips::toPixels(435));
    m_progress->setTextVisible(false);
    m_progress->setMinimum(0);
    m_progress->setMaximum(100);
    // With a range of 0 to 100 and steps of 10, the bar is full after ten ticks and the eleventh
    // tick ends the splash.
    m_progress->setValue(0);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &FrmProses::Timer1_Timer);
    m_timer->start();

    // Centring uses rect().center(), so the fixed size must come first; with no primary screen the
    // window stays where Qt puts it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void FrmProses::Timer1_Timer()
{
    if (!m_timer->isActive())
        return; // a tick already queued after the splash finished
    // With WA_DeleteOnClose, close() only schedules deletion, so the bar and timer are still valid
    // for the reset and stop below; the callback runs before the timer is stopped.
    if (m_progress->value() >= 100) {
        close();
        if (m_openMainWindow)
            m_openMainWindow();
        m_progress->setValue(0);
        m_timer->stop();
        return;
    }
    // Example: from 90 this gives 100, and the next tick takes the branch above.
    m_progress->setValue(m_progress->value() + 10);
}

void FrmProses::paintEvent(QPaintEvent *)
{
    // Image1: the decorative picture stretched over the whole window.
    QPainter p(this);
    // The diagonal gradient covers the whole window; two translucent circles and a border are then
    // painted over it.
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0.0, QColor(0xF4, 0xF7, 0xFB));
    g.setColorAt(1.0, QColor(0xC9, 0xD9, 0xEE));
    p.fillRect(rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2A, 0x5C, 0x9A, 40));
    // The circle radii scale with the window height; the second circle's centre lies below the
    // bottom edge, so only its upper part shows.
    p.drawEllipse(QPointF(width() * 0.9, height() * 0.1), height() * 0.55, height() * 0.55);
    p.setBrush(QColor(0x2A, 0x5C, 0x9A, 25));
    p.drawEllipse(QPointF(width() * 0.05, height() * 1.05), height() * 0.5, height() * 0.5);
    p.setPen(QPen(QColor(0x2A, 0x5C, 0x9A), 2));
    p.setBrush(Qt::NoBrush);
    // Pulling the rectangle in by one pixel keeps the 2-pixel pen inside the widget's edges.
    p.drawRect(rect().adjusted(1, 1, -1, -1));
}
