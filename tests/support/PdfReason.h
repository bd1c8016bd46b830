#pragma once

#include "reports/engine/Document.h"

#include <QIODevice>
#include <QString>

// A document written as a PDF; when it is not, `reason` says what failed in the user's words:
// the cards that could not be made (the document is not whole), or the failure's reason.
inline QString reasonOf(const reports::Document &document, const reports::PdfFailure &failure)
{
    return failure.step == reports::PdfFailure::Step::NotWhole ? document.failuresText() : failure.reason();
}

template <typename Target> bool writePdf(const reports::Document &document, Target &&target, QString *reason)
{
    reports::PdfFailure failure;
    const bool written = document.writePdf(target, &failure);
    if (!written && reason)
        *reason = reasonOf(document, failure);
    return written;
}
