#pragma once

#include <QImage>
#include <QString>

// Writes a picture to a file as GIF (giflib), JPEG or PNG (Qt's writers). The
// file is replaced in one step once it reads back whole (PictureFiles::replaceWithPicture):
// when anything fails, an earlier file stays whole.
class PicSave
{
public:
    enum Format { Gif = 0, Jpeg = 1, Png = 2 };

    // The error numbers of the failures.
    static constexpr qint32 InvalidArgument = 5;
    static constexpr qint32 StartupFailed = qint32(0x80044800);
    static constexpr qint32 BitmapFailed = qint32(0x80044848);
    static constexpr qint32 StreamFailed = qint32(0x80044850);
    static constexpr qint32 EncodeFailed = qint32(0x80044858);

    struct Error
    {
        qint32 number = 0; // 0: saved
        QString source;
        QString description;
        explicit operator bool() const { return number != 0; }
    };

    static PicSave &instance();

    // Format 0 GIF, 1 JPEG, 2 PNG; JpegQualityPct 1..100 for every format.
    Error SavePicture(const QImage &StdPicture, const QString &FileName, int Format, int JpegQualityPct);

    // GIF bytes of a picture through giflib (at most 256 colours); empty on failure.
    static QByteArray encodeGif(const QImage &picture);
};
