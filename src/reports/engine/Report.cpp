/*
 * Runs a report and presents it. run() builds the document once through ReportRun. showModal
 * either lets a run presenter drive a ReportRun or hands the finished document to the presenter,
 * and turns any exception into a reason for the failure notice.
 */
#include "reports/engine/Report.h"

#include "reports/engine/Checks.h"
#include "reports/engine/Document.h"
#include "reports/engine/Presenter.h"
#include "reports/engine/ReportRun.h"

namespace reports {

Report::Report() = default;

Report::~Report() = default;

void Report::setPreviewClientSize(float widthTwips, float heightTwips)
{
    m_previewClientSize = QSizeF(checkPositive(widthTwips), checkPositive(heightTwips));
}

void Report::setPrintWidth(float twips)
{
    m_printWidth = checkNotNegative(twips);
}

void Report::noteDetail(const QString &topic, const QString &reason)
{
    m_detailNotes.emplace_back(topic, reason);
}

void Report::failDetail(const QString &reason)
{
    m_detailFailures.push_back(reason);
}

const Document &Report::newDocument()
{
    // The document is created only once; later calls share the same one.
    if (!m_document)
        m_document.reset(new Document);
    return *m_document;
}

const Document &Report::run()
{
    // An existing document means a run already built it, so a second call does not run the report
    // again.
    if (!m_document)
        ReportRun(*this).finish();
    return *m_document;
}

void Report::showModal(QWidget *owner)
{
    QString reason;
    try {
        // A run presenter takes priority; the plain presenter is used only when none is installed.
        if (const RunPresenter &present = runPresenter()) {
            ReportRun running(*this);
            present(*this, running, owner);
            return;
        }
        const Document &document = run();
        if (const Presenter &present = presenter())
            present(*this, document, owner);
        return;
    } catch (const std::exception &e) {
        // The exception's message is read as local 8-bit text.
        reason = QString::fromLocal8Bit(e.what());
    } catch (...) {
        reason = QStringLiteral("kesalahan yang tidak dikenal");
    }
    // With no notice installed, the reason is dropped. An exception thrown by the notice itself is
    // swallowed as well.
    if (const FailureNotice &notice = failureNotice()) {
        try {
            notice(*this, reason, owner);
        } catch (...) {
            // nothing more can be shown; the caller goes on
        }
    }
}

bool Report::requestClose(int closeMode)
{
    int cancel = 0;
    try {
        // cancel starts at 0; a handler keeps the window open by setting it to any nonzero value.
        queryClose(cancel, closeMode);
    } catch (...) {
        return true; // a failing handler does not hold the window open
    }
    return cancel == 0;
}

} // namespace reports
