/*
 * Drives a webcam through Qt Multimedia as a CameraBackend. devices() lists the video inputs and
 * caches them, and connectCamera() picks one by its index in that cache. It wires the camera into
 * a capture session whose video sink stores each frame as a QImage and emits frameChanged.
 * devices() must run before connectCamera(), because the index refers to the cached list. Start,
 * stop, format and control calls act on the connected camera, and without one they do nothing or
 * return empty.
 */
#include "students/QtCamera.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

namespace {
// One line per format: a 1280x720 format at 29.97 fps reads "1280x720 30 fps" followed by the
// pixel format's name.
QString describeFormat(const QCameraFormat &f)
{
    return QStringLiteral("%1x%2 %3 fps %4")
        .arg(f.resolution().width())
        .arg(f.resolution().height())
        .arg(qRound(f.maxFrameRate()))
        .arg(QVideoFrameFormat::pixelFormatToString(f.pixelFormat()));
}
} // namespace

QtCamera::QtCamera(QObject *parent) : CameraBackend(parent) {}

QtCamera::~QtCamera() = default;

QStringList QtCamera::devices()
{
    // Cached, so a later connectCamera(index) picks from the same list whose names were returned
    // here.
    m_devices = QMediaDevices::videoInputs();
    QStringList names;
    for (const QCameraDevice &d : m_devices)
        names.append(d.description());
    return names;
}

bool QtCamera::connectCamera(int index, QString *error)
{
    if (index < 0 || index >= m_devices.size()) {
        *error = QStringLiteral("Kamera ini sudah tidak terhubung.");
        return false;
    }
    // Only one camera is held at a time; the old one goes before the new one is made.
    delete m_camera;
    m_camera = new QCamera(m_devices.at(index), this);
    // A camera with an error at construction, or with no video formats, is discarded, which leaves
    // no camera connected at all.
    if (m_camera->error() != QCamera::NoError || m_devices.at(index).videoFormats().isEmpty()) {
        *error = QStringLiteral("Kamera ini tidak dapat dipakai.");
        delete m_camera;
        m_camera = nullptr;
        return false;
    }
    if (!m_session) {
        // Made with the first camera: a session without one only troubles the media backend.
        m_session = new QMediaCaptureSession(this);
        m_sink = new QVideoSink(this);
        m_session->setVideoSink(m_sink);
        // Each frame is turned into a QImage at once and kept, so currentFrame() gives the latest
        // one.
        connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
            m_frame = frame.toImage();
            emit frameChanged();
        });
    }
    m_session->setCamera(m_camera);
    return true;
}

void QtCamera::start()
{
    if (m_camera)
        m_camera->start();
}

void QtCamera::stop()
{
    if (m_camera)
        m_camera->stop();
}

bool QtCamera::isRunning() const
{
    return m_camera && m_camera->isActive();
}

QImage QtCamera::currentFrame(QString *error) const
{
    // `error` must be non-null and is written only when no frame has arrived; the null image is
    // still returned.
    if (m_frame.isNull())
        *error = m_camera ? QStringLiteral("Kamera tidak memberi gambar.")
                          : QStringLiteral("Tidak ada kamera yang terhubung.");
    return m_frame;
}

QStringList QtCamera::formats() const
{
    QStringList out;
    if (m_camera)
        for (const QCameraFormat &f : m_camera->cameraDevice().videoFormats())
            out.append(describeFormat(f));
    return out;
}

int QtCamera::currentFormat() const
{
    if (!m_camera)
        return -1;
    // Also -1 when the camera's current format is not in its device's format list.
    return int(m_camera->cameraDevice().videoFormats().indexOf(m_camera->cameraFormat()));
}

bool QtCamera::setFormat(int index)
{
    if (!m_camera)
        return false;
    const QList<QCameraFormat> all = m_camera->cameraDevice().videoFormats();
    if (index < 0 || index >= all.size())
        return false;
    // The format is changed while the camera is stopped, and the camera is restarted only if it
    // was running, so an idle camera stays idle.
    const bool running = m_camera->isActive();
    m_camera->stop();
    m_camera->setCameraFormat(all.at(index));
    if (running)
        m_camera->start();
    return true;
}

QStringList QtCamera::controls() const
{
    QStringList out;
    if (!m_camera)
        return out;
    // Zoom and exposure compensation are always listed; the other lines appear only when the
    // camera reports the matching feature.
    const QCamera::Features f = m_camera->supportedFeatures();
    out.append(QStringLiteral("Zoom: %1 (up to %2)").arg(m_camera->zoomFactor()).arg(m_camera->maximumZoomFactor()));
    out.append(QStringLiteral("Exposure compensation: %1").arg(m_camera->exposureCompensation()));
    if (f & QCamera::Feature::ColorTemperature)
        out.append(QStringLiteral("Colour temperature: %1 K").arg(m_camera->colorTemperature()));
    if (f & QCamera::Feature::ManualExposureTime)
        out.append(QStringLiteral("Exposure time: %1 s").arg(m_camera->exposureTime()));
    if (f & QCamera::Feature::FocusDistance)
        out.append(QStringLiteral("Focus distance: %1").arg(m_camera->focusDistance()));
    return out;
}
