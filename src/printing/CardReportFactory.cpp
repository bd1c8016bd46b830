/*
 * Chooses and creates card reports by name. reportFor maps a side and a paper index to a report
 * name that the request carries. The current factory's make then builds that report and hands it
 * the students and the side. The program's factory is a local class reached through Installable,
 * so instance() and install() act on whichever factory is current.
 */
#include "printing/CardReportFactory.h"

#include "platform/Installable.h"
#include "reports/aclapTemp.h"
#include "reports/aclapTempGanda.h"
#include "reports/aclapTempIdCard.h"
#include "reports/card_belakangTemp.h"
#include "reports/card_belakangTempIdCard.h"

#include <functional>
#include <utility>

namespace {
// Each report type gets its own instantiation, so the table below can hold plain function
// pointers.
template <class Template> std::unique_ptr<reports::CardReport> newReport()
{
    return std::make_unique<Template>();
}

// The card reports by name.
class ProgramCardReports : public CardReportFactory
{
public:
    std::unique_ptr<reports::Report> make(const CardPrintRequest &request) override
    {
        using Maker = std::unique_ptr<reports::CardReport> (*)();
        // A function-local static table, built once on first use. Names are matched exactly.
        static const std::pair<const char *, Maker> templates[] = {
            {"aclapTemp", &newReport<reports::aclapTemp>},
            {"aclapTempIdCard", &newReport<reports::aclapTempIdCard>},
            {"card_belakangTemp", &newReport<reports::card_belakangTemp>},
            {"card_belakangTempIdCard", &newReport<reports::card_belakangTempIdCard>},
            {"aclapTempGanda", &newReport<reports::aclapTempGanda>},
        };
        // Linear search: the first entry whose name equals reportName makes the report.
        for (const auto &[name, maker] : templates) {
            if (request.reportName != QLatin1String(name))
                continue;
            std::unique_ptr<reports::CardReport> report = maker();
            report->setDaftarMhs(request.students);
            report->setSide(request.side);
            return report;
        }
        // An unknown name yields nullptr. This includes the empty name that reportFor returns for
        // an unknown side.
        return nullptr;
    }
};

using Factory = Installable<CardReportFactory, ProgramCardReports>;
} // namespace

QString CardReportFactory::reportFor(const QString &side, int paperIndex)
{
    // Only index 3 picks the ID card variants; any other index uses the A4 and tray templates. For
    // example, "Belakang" gives "card_belakangTempIdCard" at index 3 and "card_belakangTemp" at
    // index 0.
    const bool cr80 = paperIndex == 3;
    if (side == QLatin1String("Depan"))
        return cr80 ? QStringLiteral("aclapTempIdCard") : QStringLiteral("aclapTemp");
    if (side == QLatin1String("Belakang"))
        return cr80 ? QStringLiteral("card_belakangTempIdCard") : QStringLiteral("card_belakangTemp");
    // "Depan Belakang" has a single template, whatever the paper.
    if (side == QLatin1String("Depan Belakang"))
        return QStringLiteral("aclapTempGanda");
    return QString();
}

CardReportFactory &CardReportFactory::instance()
{
    return Factory::instance();
}

void CardReportFactory::install(std::unique_ptr<CardReportFactory> factory)
{
    Factory::install(std::move(factory));
}
