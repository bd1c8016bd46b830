#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// The photo box: shows one picture fitted into its rectangle (aspect kept,
// centred). Beside the picture it remembers where the picture came from, so a
// save can tell the placeholder and an unchanged photo file from a new picture.
class AlphaImgCtl : public QWidget
{
    Q_OBJECT
public:
    explicit AlphaImgCtl(QWidget *parent);

    // A picture the user gave (a file, the clipboard, a camera) or a student's
    // photo; `sourceFile` is the file it was read from, if any.
    void setPicture(const QImage &picture, const QString &sourceFile = QString());
    // The stand-in for a missing photo; a null picture leaves the box empty.
    void setPlaceholder(const QImage &picture);

    QImage picture() const { return m_picture; }
    bool isPlaceholder() const { return m_placeholder; }
    QString sourceFile() const { return m_sourceFile; }

    // Set by whoever gives the box a photo; the box shows its picture either way.
    void setDisplay(bool on) { m_display = on; }
    bool display() const { return m_display; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    QString m_sourceFile;
    bool m_placeholder = true;
    bool m_display = false;
};
