#include "reports/aclapTemp.h"

#include "data/Settings.h"
#include "data/Vb.h"
#include "platform/Steps.h"
#include "reports/engine/Image.h"

namespace reports {

namespace {
const QString section = QStringLiteral("Form12");

// A centimetre setting in twips; a missing key gives `currentTwips` back.
float twipsSetting(const QString &key, float currentTwips)
{
    return float(Vb::val(ReadSetting(section, key, double(currentTwips) / 567.0)) * 567.0);
}
} // namespace

aclapTemp::aclapTemp()
{
    pageSettings().setPaperSize(PageSettings::A4);
    pageSettings().setPageWidth(11904);
    pageSettings().setPageHeight(16833);
    pageSettings().setOrientation(PageSettings::Portrait);
    // Stored margins: 11904 - 2 x 237 = 11430, the stored printable width.
    pageSettings().setTopMargin(200);
    pageSettings().setBottomMargin(0);
    pageSettings().setLeftMargin(237);
    pageSettings().setRightMargin(237);
}

void aclapTemp::setUpPage()
{
    PageSettings &page = pageSettings();
    Section &d = detail();
    Image &front = d.image(QStringLiteral("front"));
    setCardSpacing(ReadSetting(section, QStringLiteral("textspasi"), cardSpacing()));
    const QString paper = ReadSetting(section, QStringLiteral("cmbkertas"), QString());

    if (paper == QLatin1String("A4 HVS") || paper == QLatin1String("A4 PVC")) {
        Steps::runEach({
            [&] { return d.setColumnCount(side() == QLatin1String("Depan Belakang") ? 1 : 2), true; },
            [&] { return page.setPaperSize(PageSettings::A4), true; },
            [&] { return page.setTopMargin(200), true; },
            [&] { return page.setBottomMargin(0), true; },
            [&] { return page.setLeftMargin(twipsSetting(QStringLiteral("textleft"), page.leftMargin())), true; },
            [&] { return page.setRightMargin(twipsSetting(QStringLiteral("textright"), page.rightMargin())), true; },
            [&] { return setPrintWidth(page.pageWidth() - (page.leftMargin() + page.rightMargin())), true; },
            [&] { return front.setWidth(4950), true; },
            [&] { return front.setHeight(3199), true; },
        });
    } else if (paper == QLatin1String("Tray ID Card")) {
        Steps::runEach({
            [&] { return page.setPaperSize(PageSettings::Custom), true; },
            [&] { return page.setPageWidth(11907), true; },
            [&] { return d.setColumnCount(1), true; },
            [&] { return page.setTopMargin(twipsSetting(QStringLiteral("texttop"), page.topMargin())), true; },
            [&] { return page.setBottomMargin(0), true; },
            [&] { return page.setLeftMargin(twipsSetting(QStringLiteral("textleft"), page.leftMargin())), true; },
            [&] { return page.setRightMargin(twipsSetting(QStringLiteral("textright"), page.rightMargin())), true; },
            [&] { return setPrintWidth(page.pageWidth() - (page.leftMargin() + page.rightMargin())), true; },
            [&] { return front.setWidth(4870), true; },
            [&] { return front.setHeight(3050), true; },
            [&] { return d.setHeight(front.height() + float(Vb::val(cardSpacing()) * 567.0)), true; },
            [&] { return page.setPageHeight(2 * d.height() + page.topMargin() + 567), true; },
        });
    } else if (paper == QLatin1String("ID Card CR80i")) {
        Steps::runEach({
            [&] { return page.setPaperSize(PageSettings::Custom), true; },
            [&] { return page.setOrientation(PageSettings::Portrait), true; },
            [&] { return page.setPageWidth(4870), true; },
            [&] { return page.setPageHeight(3060), true; },
            [&] { return printer().setOrientation(PageSettings::Portrait), true; },
            [&] { return d.setColumnCount(1), true; },
            [&] { return page.setLeftMargin(0), true; },
            [&] { return page.setRightMargin(0), true; },
            [&] { return page.setTopMargin(0), true; },
            [&] { return page.setBottomMargin(0), true; },
            [&] { return setPrintWidth(4870), true; },
            [&] { return d.setHeight(3060), true; },
            [&] { return front.setWidth(4870), true; },
            [&] { return front.setHeight(3050), true; },
        });
    }
}

void aclapTemp::reportEnd()
{
    FrontReport::reportEnd();
    Steps::runEach({
        [&] { return pageSettings().setOrientation(PageSettings::Landscape), true; },
        [&] { return printer().setOrientation(PageSettings::Landscape), true; },
    });
}

} // namespace reports
