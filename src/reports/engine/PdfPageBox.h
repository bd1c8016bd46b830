#pragma once

#include "reports/engine/PdfFailure.h"

#include <QSizeF>

class QIODevice;

namespace reports {

// Qt writes a PDF page box in whole points, so a CR80 card (243.5 x 153 pt) would
// come out half a point wide. This copies a PDF that Qt wrote from `in` (open for
// reading, at any position) to `out` (open for writing) with every /MediaBox set to
// the exact size and the cross-reference offsets moved to match. A file that is not
// laid out as expected is copied unchanged. False, with what failed in `failure`,
// when reading or writing fails: then `out` holds no complete PDF.
bool copyWithExactPageBox(QIODevice &in, QIODevice &out, QSizeF points, PdfFailure *failure = nullptr);

} // namespace reports
