#pragma once

#include <QByteArray>
#include <QString>

namespace imaging {

// Windows metafiles as the windows see them.

// Why a Windows metafile is not drawn, said to the user and naming it as `file`: more work
// than the bound on its records allows (the counts), or more drawing than the helper's
// bound. Empty for bytes that are no metafile, a damaged one, or one not refused (so far).
QString metafileRefusal(const QByteArray &bytes, const QString &file);

// Keeps the metafile drawings the helper makes in `folder` too, so that they outlast the
// program's run (empty: in memory only, the default).
void keepMetafileDrawingsIn(const QString &folder);

} // namespace imaging
