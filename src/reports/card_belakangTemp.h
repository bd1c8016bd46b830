#pragma once

#include "reports/BackReport.h"

namespace reports {

// The back report for every paper: the paper, margins and card spacing come from
// the print settings (setting.ini, section "Form12"), as for the front report
// aclapTemp, so backs and fronts of one paper cut alike.
class card_belakangTemp : public BackReport
{
public:
    card_belakangTemp();

protected:
    void setUpPage() override;
    void reportEnd() override;
};

} // namespace reports
