/*
 * A front report whose page follows the Form12 settings through PaperModes::setUp, setting
 * portrait for the CR80 paper. After each run it turns the page and the printer back to landscape.
 */
#include "reports/aclapTemp.h"

#include "platform/Steps.h"
#include "reports/PaperModes.h"
#include "reports/engine/Image.h"

namespace reports {

aclapTemp::aclapTemp()
{
    setStoredA4Page(16833);
}

void aclapTemp::setUpPage()
{
    // The spacing's default is the still empty text, so a missing key gives "".
    setCardSpacing(PaperModes::settingOr(QStringLiteral("textspasi"), cardSpacing()));
    const QString paper = PaperModes::setting(QStringLiteral("cmbkertas"));
    PaperModes::setUp(*this, detail().image(QStringLiteral("front")), paper, side(), cardSpacing(),
                      PaperModes::SetPortrait);
}

void aclapTemp::reportEnd()
{
    FrontReport::reportEnd();
    // This undoes the portrait that setUp sets for "ID Card CR80i", so the page and the printer
    // end up landscape whatever paper ran.
    Steps::runEach({
        [&] { return pageSettings().setOrientation(PageSettings::Landscape), true; },
        [&] { return printer().setOrientation(PageSettings::Landscape), true; },
    });
}

} // namespace reports
