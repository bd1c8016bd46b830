#include "reports/aclapTempIdCard.h"

#include "platform/Steps.h"
#include "reports/engine/Image.h"

namespace reports {

aclapTempIdCard::aclapTempIdCard()
{
    pageSettings().setPageWidth(4800);
    pageSettings().setPageHeight(4980);
}

void aclapTempIdCard::setUpPage()
{
    PageSettings &page = pageSettings();
    Image &front = detail().image(QStringLiteral("front"));
    Steps::runEach({
        [&] { return page.setPaperSize(PageSettings::Custom), true; },
        [&] { return page.setPageWidth(4870), true; },
        [&] { return page.setPageHeight(3060), true; },
        [&] { return detail().setColumnCount(1), true; },
        [&] { return page.setLeftMargin(0), true; },
        [&] { return page.setRightMargin(0), true; },
        [&] { return page.setTopMargin(0), true; },
        [&] { return page.setBottomMargin(0), true; },
        [&] { return setPrintWidth(4870), true; },
        [&] { return detail().setHeight(3060), true; },
        [&] { return front.setWidth(4870), true; },
        [&] { return front.setHeight(3060), true; },
    });
}

} // namespace reports
