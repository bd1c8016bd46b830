/*
 * Decides whether a Windows metafile is refused, and with what text. Checks run from cheapest to
 * dearest: a look at the kind of bytes, then counts measured from the records, then the helper's
 * own complexity check.
 */
#include "imaging/Metafiles.h"

#include "imaging/DoorTexts.h"
#include "imaging/standin/Metafile.h"
#include "imaging/standin/MetafileHelper.h"

namespace imaging {

using standin::Metafile;
using standin::MetafileHelper;

QString metafileRefusal(const QByteArray &bytes, const QString &file)
{
    if (!Metafile::looksLikeWmf(bytes) && !Metafile::looksLikeEmf(bytes))
        return {};
    // No measure means nothing is refused here, whatever the bytes.
    const auto measure = Metafile::measure(bytes);
    if (!measure)
        return {};
    if (!measure->withinBounds())
        return measure->refusal(file);
    if (Metafile::refusedAsTooComplex(bytes))
        return DoorTexts::metafileTooComplexText(file);
    return {};
}

// Only passes the folder on to the helper.
void keepMetafileDrawingsIn(const QString &folder)
{
    MetafileHelper::setDrawingsFolder(folder);
}

} // namespace imaging
