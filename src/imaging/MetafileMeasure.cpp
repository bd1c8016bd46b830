#include "imaging/MetafileMeasure.h"

#include "imaging/DoorTexts.h"
#include "imaging/PictureCaps.h"

#include <QLocale>

namespace imaging {

namespace {

// The counts come from fields of the file: each is capped where the sum is far past any
// bound already, so that the sum cannot overflow.
constexpr qint64 Saturated = qint64(1) << 40;

qint64 capped(qint64 n)
{
    return qBound<qint64>(0, n, Saturated);
}

} // namespace

qint64 MetafileMeasure::work() const
{
    return capped(records) * PerRecord + capped(points) * PerPoint + capped(textRuns) * PerTextRun +
           capped(characters) * PerCharacter + capped(bitmapPixels) / BitmapPixelsPerMicrosecond;
}

bool MetafileMeasure::withinBounds() const
{
    return PictureCaps::metafileWithinCaps(frame.width(), frame.height()) && work() <= MaxWork;
}

QString MetafileMeasure::refusal(const QString &file) const
{
    if (!PictureCaps::metafileWithinCaps(frame.width(), frame.height()))
        return DoorTexts::tooLargeText(frame, file);
    if (work() <= MaxWork)
        return {};
    const QLocale indonesian(QLocale::Indonesian, QLocale::Indonesia);
    return QStringLiteral("Gambar WMF/EMF terlalu rumit untuk digambar (%1 bagian, %2 titik garis, %3 huruf, "
                          "%4 titik gambar) dan tidak dibuka, gambar tidak diganti:\n%5")
        .arg(indonesian.toString(records), indonesian.toString(points), indonesian.toString(characters),
             indonesian.toString(bitmapPixels), file);
}

} // namespace imaging
