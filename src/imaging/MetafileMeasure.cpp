#include "imaging/MetafileMeasure.h"

#include "imaging/DoorTexts.h"
#include "imaging/PictureCaps.h"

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
    return DoorTexts::metafileTooComplexText(records, points, characters, bitmapPixels, file);
}

} // namespace imaging
