/*
 * Checks each page and printer setting before storing it, using the Checks helpers. The paper code
 * is never negative, each page side is positive and finite, margins are finite, and orientation
 * stays between Portrait and Landscape.
 */
#include "reports/engine/PageSettings.h"

#include "reports/engine/Checks.h"

namespace reports {

void PageSettings::setPaperSize(int code)
{
    if (code < 0)
        throw ValueRefused("paper size codes are not negative");
    m_paperSize = code;
}

void PageSettings::setPageWidth(float twips)
{
    m_width = checkPositive(twips);
}
void PageSettings::setPageHeight(float twips)
{
    m_height = checkPositive(twips);
}
void PageSettings::setOrientation(int code)
{
    m_orientation = checkRange(code, Portrait, Landscape);
}
void PageSettings::setLeftMargin(float twips)
{
    m_left = checkFinite(twips);
}
void PageSettings::setTopMargin(float twips)
{
    m_top = checkFinite(twips);
}
void PageSettings::setRightMargin(float twips)
{
    m_right = checkFinite(twips);
}
void PageSettings::setBottomMargin(float twips)
{
    m_bottom = checkFinite(twips);
}

// Uses PageSettings' bounds, so the printer and the page accept exactly the same orientation
// codes.
void PrinterSettings::setOrientation(int code)
{
    m_orientation = checkRange(code, PageSettings::Portrait, PageSettings::Landscape);
}

} // namespace reports
