#pragma once

#include "students/CameraBackend.h"

class QTimer;

// Cameras that draw their own frames (a numbered test picture), for tests and
// demonstrations on machines without a camera. Tests may make them fail.
class FakeCamera : public CameraBackend
{
    Q_OBJECT

public:
    explicit FakeCamera(QStringList names, QObject *parent = nullptr);

    QStringList devices() override { return m_names; }
    bool connectCamera(int index, QString *error) override;
    void start() override;
    void stop() override;
    bool isRunning() const override { return m_running; }
    QImage currentFrame(QString *error) const override;
    QStringList formats() const override { return m_formats; }
    int currentFormat() const override { return m_format; }
    bool setFormat(int index) override;
    QStringList controls() const override;

    // Draws and announces the next frame (a running camera does it every 40 ms).
    void nextFrame();
    static QImage testFrame(const QSize &size, int number);

    bool failConnect = false; // no usable output
    bool noFrame = false;     // frames cannot be grabbed
    QSize frameSize;          // empty: the size the format names
    int connectedIndex = -1;

private:
    QStringList m_names;
    QStringList m_formats;
    int m_format = 0;
    bool m_running = false;
    int m_number = 0;
    QImage m_frame;
    QTimer *m_timer = nullptr;
};
