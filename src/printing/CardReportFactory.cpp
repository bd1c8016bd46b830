#include "printing/CardReportFactory.h"

#include "printing/StandInCardReport.h"
#include "reports/aclapTemp.h"
#include "reports/aclapTempIdCard.h"
#include "reports/engine/Report.h"

namespace {
template<class FrontTemplate>
std::unique_ptr<reports::Report> front(const CardPrintRequest &request)
{
    auto report = std::make_unique<FrontTemplate>();
    report->setDaftarMhs(request.students);
    report->setSide(request.side);
    return report;
}

// The card reports by name. The back reports and the side-by-side report are
// not in the program yet: they print as stand-in cards (the student's NIS and
// name in a card frame) until their templates join here.
class ProgramCardReports : public CardReportFactory
{
public:
    std::unique_ptr<reports::Report> make(const CardPrintRequest &request) override
    {
        if (request.reportName == QLatin1String("aclapTemp"))
            return front<reports::aclapTemp>(request);
        if (request.reportName == QLatin1String("aclapTempIdCard"))
            return front<reports::aclapTempIdCard>(request);
        return std::make_unique<StandInCardReport>(request);
    }
};

std::unique_ptr<CardReportFactory> &current()
{
    static std::unique_ptr<CardReportFactory> factory;
    return factory;
}
} // namespace

QString CardReportFactory::reportFor(const QString &side, int paperIndex)
{
    const bool cr80 = paperIndex == 3;
    if (side == QLatin1String("Depan"))
        return cr80 ? QStringLiteral("aclapTempIdCard") : QStringLiteral("aclapTemp");
    if (side == QLatin1String("Belakang"))
        return cr80 ? QStringLiteral("card_belakangTempIdCard") : QStringLiteral("card_belakangTemp");
    if (side == QLatin1String("Depan Belakang"))
        return QStringLiteral("aclapTempGanda");
    return QString();
}

CardReportFactory &CardReportFactory::instance()
{
    if (!current())
        current() = std::make_unique<ProgramCardReports>();
    return *current();
}

void CardReportFactory::install(std::unique_ptr<CardReportFactory> factory)
{
    current() = std::move(factory);
}
