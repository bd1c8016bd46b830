#pragma once

#include <QImage>
#include <QList>
#include <QString>

// Turns a video frame grabbed as a packed device-independent bitmap (a 40-byte
// header, the colour table, then the pixel rows, held in 32-bit integers) into a
// picture. One shared instance; LastError and LastDescription tell how the last
// CreatePicture went.
class DirectShowDIB
{
public:
    static DirectShowDIB &instance();

    qint32 LastError = 0;
    QString LastDescription;

    // A null image on failure, with LastError and LastDescription set. 8-, 24- and
    // 32-bit frames; rows bottom-up (a negative height: top-down).
    QImage CreatePicture(const QList<qint32> &LongDIB);

    // A picture as a packed 32-bit bitmap with bottom-up rows, the form in which
    // the camera hands over its frames.
    static QList<qint32> packFrame(const QImage &frame);

    // "<step>" + LastError as eight upper-case hex digits + " (" + signed decimal + ")".
    static QString describe(const QString &step, qint32 code);
};
