#pragma once

#include "reports/engine/Control.h"

#include <memory>

namespace reports {

class Report;

// Runs an embedded report inside each Detail that holds it. The embedded report
// makes its own run (its start, its records, its end) when the Detail is taken;
// its Detail height and column count are used, its page and margins are not. Its
// cards are laid out from the control's left/top, across the control's width, and
// flow down over as many pages as they need (see Report.h).
class SubReport : public Control
{
public:
    SubReport(const QString &name, float left, float top, float width, float height);
    ~SubReport() override;

    Report *report() const { return m_report.get(); }
    // nullptr releases the embedded report.
    void setReport(std::unique_ptr<Report> report);

private:
    std::unique_ptr<Report> m_report;
};

} // namespace reports
