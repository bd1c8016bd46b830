#include "students/PictureFiles.h"

#include "data/SafeReplace.h"
#include "imaging/PictureCaps.h"
#include "platform/AppPaths.h"
#include "platform/SystemReason.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>

namespace PictureFiles {

namespace {
constexpr int jpegQuality = 90;
const QString pastedShown = QStringLiteral("gambar dari clipboard");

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

// Decoded no larger than needed to cover a stored photo (a JPEG at 1/2, 1/4 or 1/8 of its
// size): a photo box and a stored photo show no more.
imaging::PictureDoor::Options storedPhoto()
{
    imaging::PictureDoor::Options options;
    options.cover = QSize(maxStoredSide, maxStoredSide);
    return options;
}

} // namespace

QImage storedSize(const QImage &picture)
{
    if (picture.width() <= maxStoredSide && picture.height() <= maxStoredSide)
        return picture;
    return picture.scaled(maxStoredSide, maxStoredSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

Result<QImage> load(const QString &path, imaging::Door door)
{
    const imaging::PictureDoor::Opened opened = imaging::PictureDoor::read(door, path, storedPhoto());
    if (!opened)
        return Result<QImage>::failure(opened.text);
    return storedSize(opened.picture);
}

Result<QImage> decode(const QByteArray &bytes, const QString &shown)
{
    const imaging::PictureDoor::Opened opened =
        imaging::PictureDoor::open(imaging::Door::Paste, bytes, shown, storedPhoto());
    if (!opened)
        return Result<QImage>::failure(opened.text);
    return storedSize(opened.picture);
}

Offer offered(const QMimeData *offer)
{
    if (!offer)
        return {};
    // The encoded bytes, through the same check as a file; never pixels that a decoder made
    // from them before any check.
    for (const char *type : {"image/png", "image/jpeg", "image/gif", "image/bmp"})
        if (offer->hasFormat(QLatin1String(type)))
            return {true, offer->data(QLatin1String(type)), {}, {}};
    const QStringList formats = offer->formats();
    const bool encodedElse = std::any_of(formats.cbegin(), formats.cend(), [](const QString &format) {
        return format.startsWith(QLatin1String("image/"), Qt::CaseInsensitive);
    });
    if (encodedElse) // SVG and the like: no picture here, as at the other doors
        return {false,
                {},
                {},
                QStringLiteral("Gambar tidak dapat dibaca: %1 (%2)")
                    .arg(pastedShown, QStringLiteral("bukan gambar yang dikenal"))};
    if (!offer->hasImage())
        return {}; // nothing to paste
    return {false, {}, qvariant_cast<QImage>(offer->imageData()), {}};
}

Result<QImage> picture(const Offer &offer)
{
    if (!offer.refusal.isEmpty())
        return Result<QImage>::failure(offer.refusal);
    if (offer.encoded)
        return decode(offer.bytes, pastedShown);
    // Pixels only, put there by this program itself: already decoded, checked by their size.
    const QImage &pixels = offer.pixels;
    const qint64 w = pixels.width(), h = pixels.height();
    if (!pixels.isNull() && (!imaging::PictureCaps::withinCaps(w, h) || imaging::PictureCaps::decodeDivisor(w, h) > 1))
        return Result<QImage>::failure(imaging::PictureDoor::tooLargeText(pixels.size(), pastedShown));
    return storedSize(pixels);
}

Result<QImage> pasted(const QMimeData *offer)
{
    return picture(offered(offer));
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
        return Result<bool>::failure(
            QStringLiteral("Gambar tidak dapat disimpan: %1").arg(SystemReason::fromImageWriter(writer.error())));

    const Result<bool> written = SafeReplace::writeWhole(path, bytes);
    if (!written)
        return Result<bool>::told(QStringLiteral("Gambar tidak dapat disimpan ke %1: %2")
                                      .arg(QDir::toNativeSeparators(path), written.message()),
                                  0, written.cause());
    return true;
}

QString placeholderPath()
{
    return AppPaths::file(QStringLiteral("images/temp.jpg"));
}

} // namespace PictureFiles
