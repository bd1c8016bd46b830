/*
 * A back report that sizes its page from the Form12 settings through PaperModes::setUp, keeping
 * the current orientation. After each run it sets the page and the printer to landscape.
 */
#include "reports/card_belakangTemp.h"

#include "platform/Steps.h"
#include "reports/PaperModes.h"
#include "reports/engine/Image.h"

namespace reports {

card_belakangTemp::card_belakangTemp() = default;

void card_belakangTemp::setUpPage()
{
    // Read without a default, so a missing spacing key gives "" and a spacing of 0 twips.
    const QString spacing = PaperModes::setting(QStringLiteral("textspasi"));
    const QString paper = PaperModes::setting(QStringLiteral("cmbkertas"));
    PaperModes::setUp(*this, detail().image(QStringLiteral("front")), paper, side(), spacing,
                      PaperModes::KeepOrientation);
}

void card_belakangTemp::reportEnd()
{
    BackReport::reportEnd();
    Steps::runEach({
        [&] { return pageSettings().setOrientation(PageSettings::Landscape), true; },
        [&] { return printer().setOrientation(PageSettings::Landscape), true; },
    });
}

} // namespace reports
