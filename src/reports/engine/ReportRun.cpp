/*
 * Drives one report's document through a DocumentBuilder in slices. The builder exists only for an
 * incomplete document of a report not yet run. step starts it once, takes Details until the data
 * ends, then ends and drops it; cancel or the destructor ends it early.
 */
#include "reports/engine/ReportRun.h"

#include "reports/engine/Document.h"
#include "reports/engine/DocumentBuilder.h"
#include "reports/engine/Report.h"

namespace reports {

ReportRun::ReportRun(Report &report) : m_report(report), m_document(report.newDocument())
{
    if (!m_document.complete() && !report.hasRun())
        m_builder = std::make_unique<DocumentBuilder>(report, const_cast<Document &>(m_document));
}

ReportRun::~ReportRun()
{
    try {
        cancel();
    } catch (...) {
        // the report end already swallows its own failures; nothing else can throw here
    }
}

bool ReportRun::step(int details)
{
    if (!m_builder)
        return false;
    if (!m_started) {
        m_started = true;
        m_builder->start();
    }
    for (int i = 0; i < details; ++i) {
        if (!m_builder->takeNext()) {
            m_builder->end();
            m_builder.reset();
            return false;
        }
        ++m_details;
    }
    return true;
}

void ReportRun::finish()
{
    while (step(256)) {
    }
}

void ReportRun::cancel()
{
    if (!m_builder)
        return;
    m_cancelled = true;
    // A run cancelled before any step still gets its start, so the end follows a start.
    if (!m_started)
        m_builder->start();
    m_builder->end();
    m_builder.reset();
}

} // namespace reports
