#pragma once

#include "reports/CardReport.h"

namespace reports {

class SubReport;

// Fronts and backs side by side on A4: its one Detail holds the front report
// (SubReport1, at the left) and the back report (SubReport2, 5670 twips to the
// right), both over this report's student list and side and both in one column,
// so the n-th front stands level with the n-th back across every page. The
// Detail prints once; the two sub-reports grow over as many pages as they need.
// Closing the preview releases both embedded reports.
//
//   aclapTempGanda report;        // side "Depan Belakang" unless told otherwise
//   report.setDaftarMhs(list);
//   report.showModal(dialog);
class aclapTempGanda : public CardReport
{
public:
    aclapTempGanda();

    SubReport &frontPart() const;
    SubReport &backPart() const;

    // The pictures of both parts.
    QStringList pictureFiles() override;

protected:
    void reportStart() override;
    void queryClose(int &cancel, int closeMode) override;
};

} // namespace reports
