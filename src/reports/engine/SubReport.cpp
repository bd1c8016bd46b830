/*
 * A Control of the SubReport kind that owns its embedded report; setReport replaces and destroys
 * any previous one.
 */
#include "reports/engine/SubReport.h"

#include "reports/engine/Report.h"

namespace reports {

SubReport::SubReport(const QString &name, float left, float top, float width, float height)
    : Control(Kind::SubReport, name, left, top, width, height)
{
}

SubReport::~SubReport() = default;

void SubReport::setReport(std::unique_ptr<Report> report)
{
    m_report = std::move(report);
}

} // namespace reports
