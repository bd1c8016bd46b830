/*
 * A front report for a card printer: at setup, the stored 4800 x 4980 page is replaced by the
 * fixed CR80 page.
 */
#include "reports/aclapTempIdCard.h"

#include "reports/PaperModes.h"
#include "reports/engine/Image.h"

namespace reports {

aclapTempIdCard::aclapTempIdCard()
{
    pageSettings().setPageWidth(4800);
    pageSettings().setPageHeight(4980);
}

void aclapTempIdCard::setUpPage()
{
    PaperModes::setUpCardPrinter(*this, detail().image(QStringLiteral("front")));
}

} // namespace reports
