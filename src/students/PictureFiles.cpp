#include "students/PictureFiles.h"

#include "data/SystemReason.h"
#include "imaging/PictureCaps.h"
#include "imaging/PictureCheck.h"
#include "platform/AppPaths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>
#include <QSaveFile>
#include <QtEndian>

#include <cstdio>
#include <mutex>

namespace PictureFiles {

namespace {
constexpr int jpegQuality = 90;

QImage flattenOnWhite(const QImage &picture)
{
    if (!picture.hasAlphaChannel())
        return picture;
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.setDevicePixelRatio(picture.devicePixelRatio());
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, picture);
    p.end();
    return flat;
}
// Qt's decoders give a picture for a file cut short or damaged inside (the
// missing part grey) and only log a warning. Those warnings are counted while
// this thread reads a picture; everything else goes on to the previous handler.
thread_local int *decoderWarnings = nullptr;
QtMessageHandler previousHandler = nullptr;

void countDecoderWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (decoderWarnings && type == QtWarningMsg && context.category &&
        qstrncmp(context.category, "qt.gui.imageio", 14) == 0) {
        ++*decoderWarnings;
        return;
    }
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

class DecoderWarnings
{
public:
    DecoderWarnings()
    {
        static std::once_flag installed;
        std::call_once(installed, [] { previousHandler = qInstallMessageHandler(countDecoderWarnings); });
        decoderWarnings = &m_count;
    }
    ~DecoderWarnings() { decoderWarnings = nullptr; }
    int count() const { return m_count; }

private:
    int m_count = 0;
};

// A JPEG whose data stops before its end-of-image marker was cut short.
bool jpegComplete(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    auto isRestart = [](uchar m) { return m >= 0xD0 && m <= 0xD7; };
    qsizetype i = 2; // after the start-of-image marker
    while (i + 1 < n) {
        if (p[i] != 0xFF || p[i + 1] == 0xFF) { // stray byte or fill byte before a marker
            ++i;
            continue;
        }
        const uchar marker = p[i + 1];
        i += 2;
        if (marker == 0xD9)
            return true;
        if (marker == 0x01 || isRestart(marker))
            continue;
        if (i + 1 >= n)
            return false;
        const qsizetype length = qFromBigEndian<quint16>(p + i);
        if (length < 2 || i + length > n)
            return false;
        i += length;
        if (marker == 0xDA) { // scan data runs to the next marker that is not a stuffed byte or restart
            while (i + 1 < n && !(p[i] == 0xFF && p[i + 1] != 0x00 && !isRestart(p[i + 1])))
                ++i;
        }
    }
    return false;
}

// An uncompressed bitmap shorter than its rows need was cut short.
bool bitmapComplete(const QByteArray &bytes)
{
    if (bytes.size() < 34)
        return false;
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const quint32 headerSize = qFromLittleEndian<quint32>(p + 14);
    const quint32 compression = qFromLittleEndian<quint32>(p + 30);
    if (headerSize < 40 || (compression != 0 && compression != 3))
        return true; // other layouts are left to the decoder
    const qint64 offset = qFromLittleEndian<quint32>(p + 10);
    const qint64 width = qFromLittleEndian<qint32>(p + 18);
    const qint64 height = qAbs(qint64(qFromLittleEndian<qint32>(p + 22)));
    const qint64 bits = qFromLittleEndian<quint16>(p + 28);
    const qint64 rowBytes = (width * bits + 31) / 32 * 4;
    return bytes.size() >= offset + height * rowBytes;
}

bool looksComplete(const QByteArray &format, const QByteArray &bytes)
{
    if (format == "jpeg" || format == "jpg")
        return jpegComplete(bytes);
    if (format == "bmp")
        return bitmapComplete(bytes);
    return true;
}
} // namespace

QImage readWhole(QImageReader &reader, const QByteArray &bytes)
{
    const QByteArray format = reader.format(); // known only before the read
    QImage image;
    int warnings = 0;
    {
        DecoderWarnings counted;
        image = reader.read();
        warnings = counted.count();
    }
    if (image.isNull() || warnings > 0 || !looksComplete(format, bytes))
        return {};
    return image;
}

Result<QImage> load(const QString &path)
{
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (path.isEmpty() || !info.isFile())
        return Result<QImage>::failure(QStringLiteral("File tidak ditemukan: %1").arg(shown));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<QImage>::failure(
            QStringLiteral("File tidak dapat dibuka: %1 (%2)").arg(shown, SystemReason::fromFile(file)));
    return decode(file.readAll(), shown);
}

Result<QImage> decode(const QByteArray &bytes, const QString &shown)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    reader.setDecideFormatFromContent(true);   // Paste's scratch file is a bitmap named .jpg
    const QByteArray format = reader.format(); // known only before the read
    // Nothing is decoded before the header has been checked against the caps.
    const imaging::PictureCheck::Result checked = imaging::PictureCheck::beforeRead(reader, bytes);
    if (checked.refused())
        return Result<QImage>::failure(imaging::PictureCheck::refusalText(checked, shown));
    if (!checked)
        return Result<QImage>::failure(QStringLiteral("Gambar tidak dapat dibaca: %1 (%2)")
                                           .arg(shown, QStringLiteral("bukan gambar yang dikenal")));
    QImage image;
    int warnings = 0;
    {
        DecoderWarnings counted;
        image = reader.read();
        warnings = counted.count();
    }
    if (image.isNull())
        return Result<QImage>::failure(
            QStringLiteral("Gambar tidak dapat dibaca: %1 (%2)").arg(shown, reader.errorString()));
    if (warnings > 0 || !looksComplete(format, bytes))
        return Result<QImage>::failure(
            QStringLiteral("Gambar rusak atau tidak lengkap, silakan pilih gambar yang lain: %1").arg(shown));
    return image;
}

Result<QImage> pasted(const QMimeData *offer)
{
    const QString shown = QStringLiteral("gambar dari clipboard");
    if (!offer)
        return QImage();
    // The encoded bytes, through the same check as a file; never pixels that a decoder made
    // from them before any check.
    for (const char *type : {"image/png", "image/jpeg", "image/gif", "image/bmp"})
        if (offer->hasFormat(QLatin1String(type)))
            return decode(offer->data(QLatin1String(type)), shown);
    const QStringList formats = offer->formats();
    const bool encodedElse = std::any_of(formats.cbegin(), formats.cend(), [](const QString &format) {
        return format.startsWith(QLatin1String("image/"), Qt::CaseInsensitive);
    });
    if (encodedElse) // SVG and the like: no picture here, as at the other doors
        return Result<QImage>::failure(QStringLiteral("Gambar tidak dapat dibaca: %1 (%2)")
                                           .arg(shown, QStringLiteral("bukan gambar yang dikenal")));
    if (!offer->hasImage())
        return QImage(); // nothing to paste
    // Pixels only, put there by this program itself: already decoded, checked by their size.
    const QImage pixels = qvariant_cast<QImage>(offer->imageData());
    const qint64 w = pixels.width(), h = pixels.height();
    if (!pixels.isNull() && (!imaging::PictureCaps::withinCaps(w, h) || imaging::PictureCaps::decodeDivisor(w, h) > 1))
        return Result<QImage>::failure(imaging::PictureCheck::tooLargeText(pixels.size(), shown));
    return pixels;
}

Result<bool> save(const QImage &picture, const QString &path, Format format)
{
    if (picture.isNull())
        return Result<bool>::failure(QStringLiteral("Tidak ada gambar untuk disimpan"));
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return Result<bool>::failure(QStringLiteral("Folder tidak dapat dibuat: %1").arg(info.absolutePath()));

    // Encode in memory first, so a picture that cannot be encoded never opens the file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format == Format::Jpeg ? QByteArrayLiteral("jpeg") : QByteArrayLiteral("bmp"));
    if (format == Format::Jpeg)
        writer.setQuality(jpegQuality);
    if (!writer.write(format == Format::Jpeg ? flattenOnWhite(picture) : picture))
        return Result<bool>::failure(QStringLiteral("Gambar tidak dapat disimpan: %1").arg(writer.errorString()));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Result<bool>::failure(QStringLiteral("Gambar tidak dapat disimpan ke %1: %2")
                                         .arg(QDir::toNativeSeparators(path), SystemReason::fromFile(file)));
    return true;
}

QString placeholderPath()
{
    return AppPaths::file(QStringLiteral("images/temp.jpg"));
}

} // namespace PictureFiles
