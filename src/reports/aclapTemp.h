#pragma once

#include "reports/FrontReport.h"

namespace reports {

// The front report for every paper: the paper, margins and card spacing come from
// the print settings (setting.ini, section "Form12"): "A4 HVS"/"A4 PVC" ten cards
// a sheet (five with the side "Depan Belakang"), "Tray ID Card" two a page,
// "ID Card CR80i" one; any other paper text keeps the stored A4 page.
class aclapTemp : public FrontReport
{
public:
    aclapTemp();

protected:
    void setUpPage() override;
    bool classCaptionFallsBackToLine8() const override { return false; }
    void reportEnd() override;
};

} // namespace reports
