#pragma once

#include "reports/engine/PdfFailure.h"

#include <QSizeF>

class QIODevice;

namespace reports {

// The page a PDF is written on for a page laid out at `points`: each side in whole points,
// a half point going down, as print systems size their papers (A4 595 x 842, Letter
// 612 x 792, a card printer's CR80 243 x 153). A PDF printed later is placed on the
// printer's paper as a print system places it, centred: on paper of the page's own size
// it moves by nothing, where a fraction of a point would move every bar of a code off the
// printer's dots. What was laid out is drawn scaled to fit where a side comes out shorter.
QSizeF printSystemPage(QSizeF points);

// Qt writes a PDF page box in whole points, so a CR80 card (243.5 x 153 pt) would
// come out half a point wide. This copies a PDF that Qt wrote from `in` (open for
// reading, at any position) to `out` (open for writing) with every /MediaBox set to
// the exact size and the cross-reference offsets moved to match. A file that is not
// laid out as expected is copied unchanged. False, with what failed in `failure`,
// when reading or writing fails: then `out` holds no complete PDF.
bool copyWithExactPageBox(QIODevice &in, QIODevice &out, QSizeF points, PdfFailure *failure = nullptr);

} // namespace reports
