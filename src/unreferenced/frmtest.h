#pragma once

#include <QImage>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class AlphaImgCtl;
class QLabel;
class QPrinter;
class QPushButton;

// A picture box with a persistent image: what it shows is that image, which
// holds the back colour, the box's picture and whatever was painted into it.
// Controls inside it report their positions in its scale: twips or pixels.
class PictureBox : public QWidget
{
    Q_OBJECT
public:
    enum ScaleMode { Twips = 1, Pixels = 3 };

    PictureBox(QWidget *parent, ScaleMode scale);

    ScaleMode scaleMode() const { return m_scale; }

    // With AutoSize on, a picture sets the box's size to its own.
    void setAutoSize(bool on) { m_autoSize = on; }
    const QImage &picture() const { return m_picture; }
    // Clears the persistent image to the back colour and draws the picture at its corner.
    void setPicture(const QImage &picture);

    // The persistent image, as large as the box.
    QImage &image();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void redraw();
    void fitImage(); // a box resized while hidden gets no resize event

    ScaleMode m_scale;
    bool m_autoSize = false;
    QImage m_picture;
    QImage m_image;
};

// Test window "Form1": a sample card face, and a button that prints it straight
// to the default printer: the composed picture twice, then every label of the
// window (hidden ones too) as text at its own place, font and colour.
class frmtest : public QWidget
{
    Q_OBJECT
public:
    explicit frmtest(QWidget *owner = nullptr);

    // Where Command1 prints. The default is the system's default printer with its
    // own paper; a factory that gives nullptr means there is no printer. Tests
    // print to PDF. nullptr puts the default back.
    using PrinterFactory = std::function<std::unique_ptr<QPrinter>()>;
    static void setPrinterFactory(PrinterFactory factory);

    // What a control inside a container reports as its Left and Top: the
    // container's units (twips on the form and in picWorking, pixels in Picture1).
    static QPoint reportedPosition(const QWidget *control);

private:
    void buildControls();
    void Command1_Click();
    template <class T> T *add(T *control, const char *name, int left, int top, int width, int height);

    QList<QWidget *> m_controls; // the form's control order
    QPushButton *m_Command1 = nullptr;
    PictureBox *m_picWorking = nullptr;
    PictureBox *m_Picture1 = nullptr;
    AlphaImgCtl *m_AlphaImgCtl1 = nullptr;
};
