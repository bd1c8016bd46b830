/*
 * Freezes the page arithmetic of a Report once, then hands out the rectangle of each Detail.
 * DetailFlow fills the columns left to right and steps down by the detail height. It starts a new
 * page when a row no longer fits, and continueBelow lets a grown Detail push later rows further
 * down.
 */
#include "reports/engine/Placement.h"

#include "reports/engine/Report.h"

#include <algorithm>

namespace reports {

namespace {
constexpr double rowTolerance = 1e-3; // of the row height
constexpr double onTop = 1e-3;        // twips: a row this close to the usable top is at the top
} // namespace

PageGeometry PageGeometry::of(const Report &report)
{
    PageGeometry g;
    const PageSettings &page = report.pageSettings();
    g.pageWidth = page.pageWidth();
    g.pageHeight = page.pageHeight();
    g.leftMargin = page.leftMargin();
    g.topMargin = page.topMargin();
    g.rightMargin = page.rightMargin();
    g.bottomMargin = page.bottomMargin();
    g.printWidth = report.printWidth();
    g.headerHeight = report.pageHeader().height();
    g.footerHeight = report.pageFooter().height();
    g.columns = report.detail().columnCount();
    g.detailHeight = report.detail().height();
    return g;
}

bool PageGeometry::fits(double y, double height) const
{
    // A row of zero or negative height fits only at the top, so such rows go one per page.
    if (height <= 0)
        return y <= usableTop() + onTop;
    // The allowance scales with the row: a 3060-twip row may overrun the bottom by 3.06 twips.
    return y + height <= usableBottom() + rowTolerance * height;
}

DetailFlow::DetailFlow(const PageGeometry &geometry, int startPage, double startY)
    : m_geometry(geometry), m_page(startPage), m_rowY(startY < 0 ? geometry.usableTop() : startY)
{
}

Cell DetailFlow::next()
{
    const PageGeometry &g = m_geometry;
    // A break happens only at the start of a row and never when the row is already at the top. A
    // row taller than the usable area is therefore placed there rather than breaking page after
    // page.
    if (m_column == 0 && !g.fits(m_rowY, g.detailHeight) && m_rowY > g.usableTop() + onTop) {
        ++m_page;
        m_rowY = g.usableTop();
    }
    const double width = g.columnWidth();
    const double x = g.leftMargin + m_column * width;
    Cell cell{m_page, QRectF(x, m_rowY, width, g.detailHeight)};
    if (++m_column >= g.columns) {
        m_column = 0;
        m_rowY += std::max(0.0, g.detailHeight);
        // Puts the next row below the usable bottom, so it always breaks to a new page.
        if (g.detailHeight <= 0) // one row per page
            m_rowY = g.usableBottom() + 1;
    }
    return cell;
}

void DetailFlow::continueBelow(int page, double y)
{
    const int currentPage = m_page;
    const double currentY = endY();
    m_column = 0;
    // Only moves forward: a position before the flow's current end is ignored. The column resets,
    // so the next Detail starts a new row.
    if (page > currentPage || (page == currentPage && y > currentY)) {
        m_page = page;
        m_rowY = y;
    } else {
        m_page = currentPage;
        m_rowY = currentY;
    }
}

} // namespace reports
