#pragma once

#include "reports/BackReport.h"

namespace reports {

// The back report for a card printer: one CR80 card (4870 x 3060 twips) per page,
// whatever the print settings and the side say.
class card_belakangTempIdCard : public BackReport
{
public:
    card_belakangTempIdCard() = default;

protected:
    void setUpPage() override;
};

} // namespace reports
