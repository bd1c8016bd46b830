/*
 * Declares the Qt Multimedia camera backend, which implements every CameraBackend operation, from
 * listing devices and connecting one by index to frames, formats and controls. It keeps the device
 * list, a frame image, and the camera, capture session and video sink, which stay null until set.
 */
#pragma once

#include "students/CameraBackend.h"

#include <QCameraDevice>
#include <QList>

// Forward declarations are enough because only pointers to these types are held.
class QCamera;
class QMediaCaptureSession;
class QVideoSink;

// The system's cameras through Qt Multimedia.
class QtCamera : public CameraBackend
{
    Q_OBJECT

public:
    explicit QtCamera(QObject *parent = nullptr);
    ~QtCamera() override;

    QStringList devices() override;
    bool connectCamera(int index, QString *error) override;
    void start() override;
    void stop() override;
    bool isRunning() const override;
    QImage currentFrame(QString *error) const override;
    QStringList formats() const override;
    int currentFormat() const override;
    bool setFormat(int index) override;
    QStringList controls() const override;

private:
    QList<QCameraDevice> m_devices;
    QCamera *m_camera = nullptr;
    QMediaCaptureSession *m_session = nullptr;
    QVideoSink *m_sink = nullptr;
    QImage m_frame;
};
