/*
 * A back report whose setup always applies the fixed CR80 card-printer page.
 */
#include "reports/card_belakangTempIdCard.h"

#include "reports/PaperModes.h"
#include "reports/engine/Image.h"

namespace reports {

void card_belakangTempIdCard::setUpPage()
{
    PaperModes::setUpCardPrinter(*this, detail().image(QStringLiteral("front")));
}

} // namespace reports
