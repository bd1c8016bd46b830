#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class QImageReader;

namespace imaging {

// The check that every reader of a picture file from outside makes before it decodes a pixel:
// the format is one we decode, and what the header declares (size, the GIF screen and its
// images, the bytes the decoder will take, chunks within the file) stays within PictureCaps,
// and the work it asks for beyond its size within PictureWork. A JPEG larger than
// PictureCaps::MaxDecodedPixels is set to be decoded smaller. Each reader keeps its own
// options; none changes a limit for the whole process.
class PictureCheck
{
public:
    enum class Verdict { Fits, TooLarge, TooMuchWork, NotAPicture };
    struct Result
    {
        Verdict verdict = Verdict::NotAPicture;
        QSize declared; // the size the header asks for, when it was read
        QString excess; // for TooMuchWork: what the file asks for (PictureWork::excess)
        explicit operator bool() const { return verdict == Verdict::Fits; }
        bool refused() const { return verdict == Verdict::TooLarge || verdict == Verdict::TooMuchWork; }
    };

    // `reader` reads `bytes` (through a buffer over them) and has not read yet.
    static Result beforeRead(QImageReader &reader, const QByteArray &bytes);
    // A picture file turned upright as its orientation tag asks, read only when its header
    // passes the check; null for a file that is missing, larger than MaxFileBytes, not a
    // picture, too large or damaged (`why`, when given, says which of the last two). `read`,
    // when given, receives the bytes the picture was decoded from, so that a caller that keeps
    // the file keeps exactly what was checked.
    static QImage readFile(const QString &path, Result *why = nullptr, QByteArray *read = nullptr);
    static constexpr qint64 MaxFileBytes = qint64(64) * 1024 * 1024;

    // The message for a picture refused as too large, naming the file.
    static QString tooLargeText(const QSize &declared, const QString &file);
    // The message for a refused picture (too large, or asking for too much work), naming the
    // file; empty for a result that is no refusal.
    static QString refusalText(const Result &result, const QString &file);
};

} // namespace imaging
