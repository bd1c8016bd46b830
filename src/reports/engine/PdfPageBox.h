#pragma once

#include <QSizeF>
#include <QString>

namespace reports {

// Qt writes a PDF page box in whole points, so a CR80 card (243.5 x 153 pt) would
// come out half a point wide. This rewrites every /MediaBox of a PDF that Qt wrote
// with the exact size and moves the cross-reference offsets to match. Returns false
// (and leaves the file as it was) when the file is not laid out as expected.
bool setExactPageBox(const QString &pdfPath, QSizeF points);

} // namespace reports
