#include "imaging/DoorTexts.h"

#include "imaging/PictureKind.h"

#include <QLocale>

namespace imaging {

namespace {

constexpr qint64 MiB = 1024 * 1024;
// The most a door that takes photos and pictures reads: the samples of an 8192 x 8192 picture
// at 16 bits in four channels (512 MB), as a PNG stored without compression, with room for
// its chunks; a phone's or a camera's largest JPEG (200 MP at its highest quality) is a
// tenth of it. A smaller file is refused by the memory it needs, when the machine has not got it.
constexpr qint64 PictureFileBytes = 600 * MiB;

const char *const notReadText = "Gambar tidak dapat dibaca: %1 (bukan gambar yang dikenal)";
const char *const damagedPhoto = "Gambar rusak atau tidak lengkap, silakan pilih gambar yang lain: %1";
const char *const damagedPicture = "Gambar rusak atau tidak lengkap: %1";
const char *const notPicked = "File ini bukan gambar yang dapat dibaca, gambar tidak diganti:\n%1";
const char *const overOpened = "File gambar lebih dari 600 MB dan tidak dibuka: %1";

// Every door, its bytes and its messages. The backgrounds keep the 1 MB their windows ask.
// The student photos are stored as the pictures made of them, and the card photos printed: only
// the designer's pictures and the wallpaper keep the bytes they were read from.
const DoorRow doors[] = {
    {Door::Photo, PictureFileBytes, overOpened, notReadText, damagedPhoto, false, false},
    {Door::Paste, PictureFileBytes, "Gambar dari clipboard lebih dari 600 MB dan tidak dibuka", notReadText,
     damagedPhoto, false, true},
    {Door::PhotoFolder, PictureFileBytes, "File gambar lebih dari 600 MB dan tidak diimpor: %1", notReadText,
     damagedPhoto, false, false},
    {Door::Wallpaper, PictureFileBytes, overOpened, notReadText, notReadText, false, true},
    {Door::Element, PictureFileBytes, "File gambar lebih dari 600 MB, gambar tidak diganti:\n%1", notPicked, notPicked,
     true, true},
    {Door::FrontBackground, 1002400, "Size File Background Tidak boleh lebih dari 1 MB ( 1000 KB )", notPicked,
     notPicked, false, true},
    {Door::BackBackground, 1002400, "Size File Photo Tidak boleh lebih dari 1 MB (1000 KB)", notPicked, notPicked,
     false, true},
    {Door::DesignerImage, PictureFileBytes, overOpened, notReadText, notReadText, true, true},
    {Door::CardPhoto, PictureFileBytes, overOpened, notReadText, damagedPhoto, false, false},
    {Door::Loader, PictureFileBytes, overOpened, notReadText, damagedPicture, true, false},
};

QString filled(const char *text, const QString &shown)
{
    const QString t = QString::fromUtf8(text);
    return t.contains(QLatin1String("%1")) ? t.arg(shown) : t;
}

PictureRefusal refusal(PictureReason reason, const QString &text)
{
    return PictureRefusal{reason, text};
}

} // namespace

namespace DoorTexts {

const DoorRow &row(Door door)
{
    for (const DoorRow &r : doors)
        if (r.door == door)
            return r;
    return doors[0];
}

PictureRefusal missing(const QString &shown)
{
    return refusal(PictureReason::Missing, QStringLiteral("File tidak ditemukan: %1").arg(shown));
}

PictureRefusal unreadable(const QString &shown, const QString &why)
{
    return refusal(PictureReason::Unreadable, QStringLiteral("File tidak dapat dibuka: %1 (%2)").arg(shown, why));
}

PictureRefusal changed(const QString &shown)
{
    return unreadable(shown, QStringLiteral("file berubah ketika dibaca"));
}

PictureRefusal overCap(const DoorRow &row, const QString &shown)
{
    return refusal(PictureReason::OverCap, filled(row.overCap, shown));
}

PictureRefusal notAPicture(const DoorRow &row, const QString &shown)
{
    return refusal(PictureReason::NotAPicture, filled(row.notAPicture, shown));
}

PictureRefusal notRead(const QString &shown, const QString &why)
{
    return refusal(PictureReason::Unreadable, QStringLiteral("Gambar tidak dapat dibaca: %1 (%2)").arg(shown, why));
}

PictureRefusal damaged(const DoorRow &row, const QString &shown)
{
    return refusal(PictureReason::Damaged, filled(row.damaged, shown));
}

PictureRefusal unknown(const DoorRow &row, const QByteArray &bytes, const QString &shown)
{
    const QString name = foreignPictureFormat(bytes);
    if (name.isEmpty())
        return notAPicture(row, shown);
    return refusal(PictureReason::Foreign,
                   QStringLiteral("Gambar berformat %1 tidak dapat dipakai dan tidak dibuka: %2").arg(name, shown));
}

QString tooLargeText(QSize size, const QString &shown)
{
    return QStringLiteral("Gambar terlalu besar (%1 x %2 titik) dan tidak dibuka, gambar tidak diganti:\n%3")
        .arg(size.width())
        .arg(size.height())
        .arg(shown);
}

QString tooMuchWorkText(const QString &why, const QString &shown)
{
    return QStringLiteral("Gambar tidak dibuka karena %1; gambar tidak diganti:\n%2").arg(why, shown);
}

QString metafileTooComplexText(qint64 records, qint64 points, qint64 characters, qint64 bitmapPixels,
                               const QString &shown)
{
    const QLocale indonesian(QLocale::Indonesian, QLocale::Indonesia);
    return QStringLiteral("Gambar WMF/EMF terlalu rumit untuk digambar (%1 bagian, %2 titik garis, %3 huruf, "
                          "%4 titik gambar) dan tidak dibuka, gambar tidak diganti:\n%5")
        .arg(indonesian.toString(records), indonesian.toString(points), indonesian.toString(characters),
             indonesian.toString(bitmapPixels), shown);
}

QString metafileTooComplexText(const QString &shown)
{
    return QStringLiteral("Gambar WMF/EMF terlalu rumit untuk digambar dan tidak dibuka, gambar tidak diganti:\n%1")
        .arg(shown);
}

PictureRefusal tooLarge(QSize size, const QString &shown)
{
    return refusal(PictureReason::TooLarge, tooLargeText(size, shown));
}

PictureRefusal tooMuchWork(const QString &why, const QString &shown)
{
    return refusal(PictureReason::TooMuchWork, tooMuchWorkText(why, shown));
}

PictureRefusal outOfMemory(const QString &shown)
{
    return refusal(PictureReason::OutOfMemory,
                   QStringLiteral("Memori tidak cukup untuk membuka gambar: %1").arg(shown));
}

PictureRefusal of(const DoorRow &row, const DecoderRefusal &refused, const QString &shown)
{
    switch (refused.reason) {
    case PictureReason::None: return {};
    case PictureReason::TooMuchWork: return tooMuchWork(refused.why, shown);
    case PictureReason::Damaged: return damaged(row, shown);
    case PictureReason::OutOfMemory: return outOfMemory(shown);
    default: break;
    }
    return notAPicture(row, shown);
}

} // namespace DoorTexts

} // namespace imaging
