#pragma once

#include <memory>

namespace reports {

class Document;
class DocumentBuilder;
class Report;

// One run of a report taken a few Details at a time, so that a window can show
// the first pages and stay responsive while the rest are laid out:
//
//   ReportRun run(report);
//   while (run.step(50))            // from a timer: one slice per tick
//       showPages(run.document());  // pages 0 .. pageCount()-1 are final
//
// The document belongs to the report (Report::document()); a report runs once, so
// a second ReportRun of the same report, or Report::run() after one, finds it and
// does nothing. Cancelling ends the data where it is: the report end runs and the
// document completes with the Details taken so far; the caller decides not to use it.
class ReportRun
{
public:
    explicit ReportRun(Report &report);
    ~ReportRun(); // a run left unfinished is cancelled
    ReportRun(const ReportRun &) = delete;
    ReportRun &operator=(const ReportRun &) = delete;

    // Runs the report start before the first Detail, then takes up to `details`
    // Details; false once the run is over (after the report end).
    bool step(int details = 1);
    void finish();
    void cancel();

    bool finished() const { return !m_builder; }
    bool cancelled() const { return m_cancelled; }
    // Details taken so far.
    int detailCount() const { return m_details; }
    const Document &document() const { return m_document; }

private:
    Report &m_report;
    const Document &m_document;
    std::unique_ptr<DocumentBuilder> m_builder;
    bool m_started = false;
    bool m_cancelled = false;
    int m_details = 0;
};

} // namespace reports
