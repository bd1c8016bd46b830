#include "printing/CardReportFactory.h"

#include "printing/StandInCardReport.h"
#include "reports/engine/Report.h"

namespace {
// The card reports by name. Reports whose templates are not in the program yet
// print as stand-in cards (the student's NIS and name in a card frame), so the
// road from the print list to the printer can be used and checked end to end.
class ProgramCardReports : public CardReportFactory
{
public:
    std::unique_ptr<reports::Report> make(const CardPrintRequest &request) override
    {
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
