#pragma once

#include "printing/CardReportFactory.h"
#include "reports/engine/Report.h"

// A plain card per student (frame, report name, NIS and name), for the card
// reports whose templates the program does not hold yet. A4 in two columns of
// card-sized cells (one column for "Depan Belakang"); one card per page on CR80.
class StandInCardReport : public reports::Report
{
public:
    explicit StandInCardReport(CardPrintRequest request);

protected:
    bool hasFetchData() const override { return true; }
    void fetchData(bool &eof) override;

private:
    CardPrintRequest m_request;
    int m_counter = 0;
};
