#pragma once

#include "reports/engine/Document.h"

#include <QString>

#include <vector>

namespace reports {

// What the preview tells about a run before it is printed: the cards whose codes a
// printer cannot print readably, and what the report noted (cards without a photo).
namespace PrintNotes {

// How the cards are named: one a line (a message box), or one after another in a
// paragraph (the strip above the preview's page, which must leave room for the page).
enum class Listing { Lines, Inline };

// The cards whose codes print too narrow at `dpi`, and what to do; "" when none.
QString codesText(const std::vector<Document::NarrowCode> &codes, double dpi, Listing listing);
// The report's notes, one paragraph a topic; "" when none.
QString notesText(const std::vector<Document::Note> &notes, Listing listing);
// That the resolution of the printer `queue` could not be learnt and the codes were judged
// for a printer of `dpi`.
QString unknownResolutionText(const QString &queue, double dpi);
// The question Print asks before a job at `dpi` with such codes, or (`unknownQueue` not
// "") on a queue whose resolution could not be learnt, or both.
QString printAnywayText(const std::vector<Document::NarrowCode> &codes, double dpi,
                        const QString &unknownQueue = QString());

} // namespace PrintNotes
} // namespace reports
