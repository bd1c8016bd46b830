/*
 * A camera backend that paints its own frames. start() paints one frame at once, and a 40 ms timer
 * then keeps calling nextFrame(). nextFrame() paints a numbered test picture, stores it and emits
 * frameChanged. Its size comes from frameSize if set, else from the chosen format's text.
 * currentFrame() returns the last stored picture. The public flags let a test make connecting or
 * grabbing fail.
 */
#include "students/FakeCamera.h"

#include <QPainter>
#include <QTimer>

namespace {
// Reads the "WxH" part before the first space: "320x240 30 fps RGB" gives 320x240. Any text that
// does not split into exactly two parts gives 640x480.
QSize sizeOf(const QString &format)
{
    const QStringList wh = format.section(QLatin1Char(' '), 0, 0).split(QLatin1Char('x'));
    return wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize(640, 480);
}
} // namespace

FakeCamera::FakeCamera(QStringList names, QObject *parent)
    : CameraBackend(parent),
      m_names(std::move(names)), m_formats{QStringLiteral("640x480 30 fps RGB"), QStringLiteral("320x240 30 fps RGB")}
{
    m_timer = new QTimer(this);
    m_timer->setInterval(40);
    connect(m_timer, &QTimer::timeout, this, &FakeCamera::nextFrame);
}

bool FakeCamera::connectCamera(int index, QString *error)
{
    if (failConnect || index < 0 || index >= m_names.size()) {
        *error = QStringLiteral("no picture output");
        return false;
    }
    connectedIndex = index;
    return true;
}

void FakeCamera::start()
{
    m_running = true;
    // Paints at once so currentFrame() has a frame right after start(). Before the first paint
    // m_frame is null and currentFrame() reports "no frame".
    nextFrame();
    m_timer->start();
}

void FakeCamera::stop()
{
    m_running = false;
    m_timer->stop();
}

QImage FakeCamera::currentFrame(QString *error) const
{
    if (noFrame || m_frame.isNull()) {
        *error = QStringLiteral("no frame");
        return QImage();
    }
    return m_frame;
}

bool FakeCamera::setFormat(int index)
{
    if (index < 0 || index >= m_formats.size())
        return false;
    // The current frame is not repainted here; the new size shows from the next nextFrame().
    m_format = index;
    return true;
}

QStringList FakeCamera::controls() const
{
    return {QStringLiteral("Zoom: 1.0"), QStringLiteral("Exposure: auto")};
}

QImage FakeCamera::testFrame(const QSize &size, int number)
{
    QImage frame(size, QImage::Format_RGB32);
    QPainter p(&frame);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0x2B, 0x5F, 0x8F));
    g.setColorAt(1, QColor(0xE0, 0xA0, 0x40));
    p.fillRect(frame.rect(), g);
    // A face-like shape in the middle, so a crop shows where it was taken.
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0xF2, 0xC9, 0xA0));
    p.setPen(Qt::NoPen);
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    // At 640x480 the face has radii of 76.8 by 96. The eyes sit 25.6 px to either side of the
    // centre and 19.2 px above it, each with a fixed 5 px radius.
    p.drawEllipse(centre, size.width() * 0.12, size.height() * 0.2);
    p.setBrush(QColor(0x30, 0x30, 0x30));
    p.drawEllipse(centre + QPointF(-size.width() * 0.04, -size.height() * 0.04), 5, 5);
    p.drawEllipse(centre + QPointF(size.width() * 0.04, -size.height() * 0.04), 5, 5);
    p.setPen(Qt::white);
    p.drawText(QRect(8, 8, size.width() - 16, 24), Qt::AlignLeft, QStringLiteral("TEST CAMERA  frame %1").arg(number));
    return frame;
}

void FakeCamera::nextFrame()
{
    // The pre-increment makes the first frame number 1. If m_format is out of range, value() gives
    // an empty string, so sizeOf falls back to 640x480.
    m_frame = testFrame(frameSize.isEmpty() ? sizeOf(m_formats.value(m_format)) : frameSize, ++m_number);
    emit frameChanged();
}
