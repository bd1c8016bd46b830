#pragma once

#include "reports/FrontReport.h"

namespace reports {

// The front report for a card printer: one CR80 card (4870 x 3060 twips) per page,
// whatever the print settings say.
class aclapTempIdCard : public FrontReport
{
public:
    aclapTempIdCard();

protected:
    void setUpPage() override;
    bool classCaptionFallsBackToLine8() const override { return true; }
};

} // namespace reports
