#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// A camera as the webcam window uses it: list the cameras, connect one, see its
// frames, grab the current one, and choose among the capture formats it offers.
// The program's cameras come through Qt Multimedia; tests and demos install
// cameras of their own through setFactory.
class CameraBackend : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The cameras' display names, in the system's order.
    virtual QStringList devices() = 0;
    // Connects camera `index`; false with the reason when it gives no picture.
    virtual bool connectCamera(int index, QString *error) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // The latest frame; a null image (and the reason) when there is none.
    virtual QImage currentFrame(QString *error) const = 0;

    // The capture formats the camera offers ("640x480 30 fps YUYV") and the one in use.
    virtual QStringList formats() const = 0;
    virtual int currentFormat() const = 0;
    virtual bool setFormat(int index) = 0;
    // What the camera lets the program adjust, as "name: value" lines.
    virtual QStringList controls() const = 0;

    using Factory = std::function<std::unique_ptr<CameraBackend>()>;
    // The backend the next webcam window uses: the system's cameras unless a factory
    // was installed (an empty one restores them).
    static void setFactory(Factory factory);
    static std::unique_ptr<CameraBackend> create();

signals:
    void frameChanged();
};
