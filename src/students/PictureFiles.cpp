#include "students/PictureFiles.h"

#include "data/SafeReplace.h"
#include "imaging/ScaledHere.h"
#include "platform/AppPaths.h"
#include "platform/ClipboardReader.h"
#include "platform/SystemFile.h"
#include "platform/SystemReason.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QtEndian>

namespace PictureFiles {

namespace {
constexpr int jpegQuality = 90;
const QString pastedShown = QStringLiteral("gambar dari clipboard");

// The encodings a paste takes, best first: a TIFF (a scanner's program, an editor's) before
// a bitmap, which keeps no alpha.
const QList<QByteArray> pastedTypes{"image/png", "image/jpeg", "image/gif", "image/tiff", "image/bmp"};

// Another program that sends nothing for this long is taken not to answer (as long as Qt's own
// clipboard waits): a photo viewer sends a piece of a large photo every few milliseconds.
constexpr int stallMs = 5000;

// An image/... type none of the doors takes (SVG and the like): no picture here, as at the
// other doors.
bool otherEncoding(const QStringList &types)
{
    return std::any_of(types.cbegin(), types.cend(), [](const QString &type) {
        return type.startsWith(QLatin1String("image/"), Qt::CaseInsensitive);
    });
}

// What is wrong with the picture file at `path`, read back after it was written as `bytes` bytes
// of a picture of `size` encoded as `format`; "" when nothing. `error` gets the errno of a read
// that failed.
QString pictureFileProblem(const QString &path, qint64 bytes, const QByteArray &format, QSize size, int *error)
{
    SystemFile file;
    if (!file.openToRead(path)) {
        *error = file.systemError();
        return SystemReason::reasonOf(*error);
    }
    const qint64 onDisk = file.size();
    if (onDisk != bytes)
        return QStringLiteral("file berisi %1 byte dari %2 byte yang ditulis").arg(onDisk).arg(bytes);
    const QSize read = QImageReader(&file, format).size();
    if (file.systemError() != 0) {
        *error = file.systemError();
        return SystemReason::reasonOf(*error);
    }
    if (read != size)
        return QStringLiteral("ukurannya terbaca %1 x %2 piksel, bukan %3 x %4")
            .arg(read.width())
            .arg(read.height())
            .arg(size.width())
            .arg(size.height());
    // The bytes each format ends with; a bitmap says its own length in its header instead.
    QByteArray end;
    if (format == "jpeg")
        end = QByteArrayLiteral("\xFF\xD9");
    else if (format == "png")
        end = QByteArray::fromHex("0000000049454e44ae426082"); // the IEND chunk
    else if (format == "gif")
        end = QByteArrayLiteral(";");
    bool whole = false;
    if (format == "bmp") {
        const QByteArray head = file.seek(0) ? file.read(6) : QByteArray();
        whole = head.size() == 6 && qFromLittleEndian<quint32>(head.constData() + 2) == quint64(onDisk);
    } else {
        whole =
            !end.isEmpty() && onDisk >= end.size() && file.seek(onDisk - end.size()) && file.read(end.size()) == end;
    }
    if (file.systemError() != 0) {
        *error = file.systemError();
        return SystemReason::reasonOf(*error);
    }
    return whole ? QString() : QStringLiteral("akhir gambar tidak ada");
}

// The clipboard's bytes did not come: `why`.
QString notRead(const QString &why)
{
    return imaging::DoorTexts::notRead(pastedShown, why).text;
}

// What the clipboard offers is no picture a door takes.
QString notAPicture()
{
    return imaging::DoorTexts::notAPicture(imaging::PictureDoor::row(imaging::Door::Paste), pastedShown).text;
}

// Another program's offer, read on this thread over a connection of its own.
Result<QImage> fromOtherProgram(const Offer &offer, const std::function<bool()> &wanted)
{
    using Failure = ClipboardReader::Failure;
    const ClipboardReader::Read read = ClipboardReader::read(
        offer.display, pastedTypes, {imaging::PictureDoor::row(imaging::Door::Paste).maxBytes, stallMs, wanted});
    switch (read.failure) {
    case Failure::NoFailure: break;
    case Failure::NoDisplay: return Result<QImage>::failure(notRead(QStringLiteral("layar X tidak dapat dihubungi")));
    case Failure::NoAnswer:
        return Result<QImage>::failure(notRead(QStringLiteral("program pemilik clipboard tidak menjawab")));
    case Failure::Refused:
        return Result<QImage>::failure(notRead(QStringLiteral("program pemilik clipboard tidak memberikannya")));
    case Failure::OverCap:
        return Result<QImage>::failure(
            imaging::DoorTexts::overCap(imaging::PictureDoor::row(imaging::Door::Paste), pastedShown).text);
    case Failure::OutOfMemory: return Result<QImage>::failure(imaging::DoorTexts::outOfMemory(pastedShown).text);
    case Failure::Dropped: // no one waits for it any more
        return Result<QImage>::failure(notRead(QStringLiteral("penempelan dibatalkan")));
    }
    if (read.type.isEmpty()) {
        QStringList types;
        for (const QByteArray &type : read.offered)
            types.append(QString::fromLatin1(type));
        if (otherEncoding(types))
            return Result<QImage>::failure(notAPicture());
        return QImage(); // nothing to paste
    }
    return decode(read.bytes, pastedShown);
}

// On white, blended here: Qt's painter blends a picture of a few hundred rows on its threads
// (imaging/ScaledHere.h).
QImage flattenOnWhite(const QImage &picture)
{
    if (!picture.hasAlphaChannel())
        return picture;
    const QImage premultiplied = imaging::convertedHere(picture, QImage::Format_ARGB32_Premultiplied);
    QImage flat(picture.size(), QImage::Format_RGB32);
    if (premultiplied.isNull() || flat.isNull())
        return {};
    flat.setDevicePixelRatio(picture.devicePixelRatio());
    for (int y = 0; y < flat.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(premultiplied.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(flat.scanLine(y));
        for (int x = 0; x < flat.width(); ++x) {
            const int white = 255 - qAlpha(in[x]);
            out[x] = qRgb(qRed(in[x]) + white, qGreen(in[x]) + white, qBlue(in[x]) + white);
        }
    }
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
    const QSize stored = picture.size().scaled(maxStoredSide, maxStoredSide, Qt::KeepAspectRatio);
    return imaging::scaledHere(picture, stored.expandedTo(QSize(1, 1)));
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

Offer offered()
{
    if (ClipboardReader::readsClipboard()) {
        Offer offer;
        offer.otherProgram = true;
        offer.display = ClipboardReader::displayName();
        return offer;
    }
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return offered(clipboard ? clipboard->mimeData() : nullptr);
}

Offer offered(const QMimeData *offer)
{
    Offer given;
    if (!offer)
        return given;
    // The encoded bytes, through the same check as a file; never pixels that a decoder made
    // from them before any check.
    for (const QByteArray &type : pastedTypes)
        if (offer->hasFormat(QLatin1String(type))) {
            given.encoded = true;
            given.bytes = offer->data(QLatin1String(type));
            return given;
        }
    if (otherEncoding(offer->formats()))
        given.refusal = notAPicture();
    else if (offer->hasImage())
        given.pixels = qvariant_cast<QImage>(offer->imageData());
    return given; // else nothing to paste
}

Result<QImage> picture(const Offer &offer, const std::function<bool()> &wanted)
{
    if (!offer.refusal.isEmpty())
        return Result<QImage>::failure(offer.refusal);
    if (offer.otherProgram)
        return fromOtherProgram(offer, wanted);
    if (offer.encoded)
        return decode(offer.bytes, pastedShown);
    // Pixels only, put there by this program itself: already decoded and held, whatever their
    // size, so they are only brought to a stored photo's size; what fails is the memory that takes.
    const QImage &pixels = offer.pixels;
    if (pixels.isNull())
        return pixels;
    const QImage stored = storedSize(pixels);
    if (stored.isNull())
        return Result<QImage>::failure(imaging::DoorTexts::outOfMemory(pastedShown).text);
    return stored;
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

    return replaceWithPicture(
        path, bytes, format == Format::Jpeg ? QByteArrayLiteral("jpeg") : QByteArrayLiteral("bmp"), picture.size());
}

Result<bool> replaceWithPicture(const QString &path, const QByteArray &bytes, const QByteArray &format, QSize size)
{
    const auto notSaved = [&path](const QString &why, SystemReason::Cause cause) {
        return Result<bool>::told(
            QStringLiteral("Gambar tidak dapat disimpan ke %1: %2").arg(QDir::toNativeSeparators(path), why), 0, cause);
    };
    const Result<QString> staged = SafeReplace::writeBeside(path, bytes);
    if (!staged)
        return notSaved(staged.message(), staged.cause());
    int error = 0;
    const QString problem = pictureFileProblem(*staged, bytes.size(), format, size, &error);
    if (!problem.isEmpty()) {
        SafeReplace::removed(*staged);
        return notSaved(QStringLiteral("gambar yang ditulis tidak utuh ketika dibaca kembali (%1)").arg(problem),
                        SystemReason::causeOfErrno(error));
    }
    const Result<bool> renamed = SafeReplace::renameOver(*staged, path);
    if (!renamed)
        return notSaved(renamed.message(), renamed.cause());
    return true;
}

QString placeholderPath()
{
    return AppPaths::file(QStringLiteral("images/temp.jpg"));
}

} // namespace PictureFiles
