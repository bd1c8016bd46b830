/*
 * Turns the Form12 print settings into page, Detail-section and card-background sizes for the card
 * reports. Settings are read as text through ReadSetting, and margins and spacing go from
 * centimetres to twips at 567 a centimetre. setUp picks one fixed sequence of assignments by the
 * exact paper text and hands it to Steps::runEach. setUpCardPrinter runs a single sequence that
 * ignores the settings. Within a sequence, later steps read values that earlier ones set, so the
 * order of the steps is part of the result.
 */
#include "reports/PaperModes.h"

#include "data/Settings.h"
#include "data/Vb.h"
#include "platform/Steps.h"
#include "reports/engine/Image.h"
#include "reports/engine/Report.h"

#include <vector>

namespace reports::PaperModes {

namespace {
const QString section = QStringLiteral("Form12");
constexpr double twipsPerCm = 567.0;

// Wraps a void assignment as a Step that returns true once the assignment returns, so a Step built
// here never reports false on its own.
Steps::Step step(std::function<void()> assignment)
{
    return [assignment = std::move(assignment)] {
        assignment();
        return true;
    };
}
} // namespace

QString setting(const QString &key)
{
    return ReadSetting(section, key, QString());
}

QString settingOr(const QString &key, const QString &defaultText)
{
    return ReadSetting(section, key, defaultText);
}

float margin(const QString &key, float currentTwips)
{
    // The default handed to ReadSetting is the current margin in centimetres, so a missing key
    // gives back about the same twips: 237 twips becomes 0.418 cm and then 237 again, while a
    // stored "1.5" gives 850.5 twips.
    return float(Vb::val(ReadSetting(section, key, double(currentTwips) / twipsPerCm)) * twipsPerCm);
}

float spacing(const QString &centimetres)
{
    // The text is parsed by Vb::val, so "0.5" gives 283.5 twips.
    return float(Vb::val(centimetres) * twipsPerCm);
}

bool isA4(const QString &paper)
{
    return paper == QLatin1String("A4 HVS") || paper == QLatin1String("A4 PVC");
}

void setUp(Report &report, Image &card, const QString &paper, const QString &side, const QString &cardSpacing,
           CardPrinterOrientation orientation)
{
    PageSettings &page = report.pageSettings();
    Section &d = report.detail();
    // This reads the page width and both margins as they stand when the step runs, so it has to
    // run after the left and right margins are set; run earlier, it would keep the old printable
    // width.
    auto printWidthFromPage = [&] {
        report.setPrintWidth(page.pageWidth() - (page.leftMargin() + page.rightMargin()));
    };

    if (isA4(paper)) {
        Steps::runEach({
            step([&] { d.setColumnCount(side == QLatin1String("Depan Belakang") ? 1 : 2); }),
            step([&] { page.setPaperSize(PageSettings::A4); }),
            step([&] { page.setTopMargin(200); }),
            step([&] { page.setBottomMargin(0); }),
            step([&] { page.setLeftMargin(margin(QStringLiteral("textleft"), page.leftMargin())); }),
            step([&] { page.setRightMargin(margin(QStringLiteral("textright"), page.rightMargin())); }),
            step(printWidthFromPage),
            step([&] { card.setWidth(4950); }),
            step([&] { card.setHeight(3199); }),
        });
    } else if (paper == QLatin1String("Tray ID Card")) {
        // The order matters here. The Detail height reads the card height set just before it, and
        // the page height reads the Detail height and the top margin. With a card height of 3050,
        // a spacing of "0.5" (283.5 twips) and a top margin of 567, the Detail is 3333.5 high and
        // the page is 2 x 3333.5 + 567 + 567 = 7801 twips.
        Steps::runEach({
            step([&] { page.setPaperSize(PageSettings::Custom); }),
            step([&] { page.setPageWidth(11907); }),
            step([&] { d.setColumnCount(1); }),
            step([&] { page.setTopMargin(margin(QStringLiteral("texttop"), page.topMargin())); }),
            step([&] { page.setBottomMargin(0); }),
            step([&] { page.setLeftMargin(margin(QStringLiteral("textleft"), page.leftMargin())); }),
            step([&] { page.setRightMargin(margin(QStringLiteral("textright"), page.rightMargin())); }),
            step(printWidthFromPage),
            step([&] { card.setWidth(4870); }),
            step([&] { card.setHeight(3050); }),
            step([&] { d.setHeight(card.height() + spacing(cardSpacing)); }),
            step([&] { page.setPageHeight(d.height() + d.height() + page.topMargin() + 567); }),
        });
    } else if (paper == QLatin1String("ID Card CR80i")) {
        const bool portrait = orientation == SetPortrait;
        // A vector is used here, not a braced list, so that the two portrait steps can be left out
        // for KeepOrientation while the other steps keep their order.
        std::vector<Steps::Step> steps;
        steps.push_back(step([&] { page.setPaperSize(PageSettings::Custom); }));
        if (portrait)
            steps.push_back(step([&] { page.setOrientation(PageSettings::Portrait); }));
        steps.push_back(step([&] { page.setPageWidth(4870); }));
        steps.push_back(step([&] { page.setPageHeight(3060); }));
        if (portrait)
            steps.push_back(step([&] { report.printer().setOrientation(PageSettings::Portrait); }));
        // These assignments are the same for both orientations. The Detail is 3060 twips high, 10
        // more than the 3050 card.
        for (auto assignment : std::initializer_list<std::function<void()>>{
                 [&] { d.setColumnCount(1); },
                 [&] { page.setLeftMargin(0); },
                 [&] { page.setRightMargin(0); },
                 [&] { page.setTopMargin(0); },
                 [&] { page.setBottomMargin(0); },
                 [&] { report.setPrintWidth(4870); },
                 [&] { d.setHeight(3060); },
                 [&] { card.setWidth(4870); },
                 [&] { card.setHeight(3050); },
             })
            steps.push_back(step(assignment));
        Steps::runEach(steps);
    }
}

// Matches the CR80 branch of setUp without any orientation change, except that the card background
// is 3060 high, the page's full height, instead of 3050.
void setUpCardPrinter(Report &report, Image &card)
{
    PageSettings &page = report.pageSettings();
    Section &d = report.detail();
    Steps::runEach({
        step([&] { page.setPaperSize(PageSettings::Custom); }),
        step([&] { page.setPageWidth(4870); }),
        step([&] { page.setPageHeight(3060); }),
        step([&] { d.setColumnCount(1); }),
        step([&] { page.setLeftMargin(0); }),
        step([&] { page.setRightMargin(0); }),
        step([&] { page.setTopMargin(0); }),
        step([&] { page.setBottomMargin(0); }),
        step([&] { report.setPrintWidth(4870); }),
        step([&] { d.setHeight(3060); }),
        step([&] { card.setWidth(4870); }),
        step([&] { card.setHeight(3060); }),
    });
}

} // namespace reports::PaperModes
