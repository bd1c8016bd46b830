#pragma once

#include <QRectF>

namespace reports {

class Report;

// The page arithmetic of a run, in twips, frozen when the first Detail is placed.
struct PageGeometry
{
    double pageWidth = 0;
    double pageHeight = 0;
    double leftMargin = 0;
    double topMargin = 0;
    double rightMargin = 0;
    double bottomMargin = 0;
    double printWidth = 0;
    double headerHeight = 0;
    double footerHeight = 0;
    int columns = 1;
    double detailHeight = 0;

    static PageGeometry of(const Report &report);

    double usableTop() const { return topMargin + headerHeight; }
    double usableBottom() const { return pageHeight - bottomMargin - footerHeight; }
    double columnWidth() const { return printWidth / columns; }
    // Whether a row of `height` starting at y ends inside the usable area; one that ends
    // within a thousandth of its height below it still fits (a 3060 card on a 3060 page).
    bool fits(double y, double height) const;
};

struct Cell
{
    int page = 0;
    QRectF rect; // twips on the page
};

// Hands out the cells of successive Details: across the columns, then down the
// rows, then onto a new page. A Detail that grew (one holding sub-reports) moves
// the next row below its end.
class DetailFlow
{
public:
    explicit DetailFlow(const PageGeometry &geometry, int startPage = 0, double startY = -1);

    Cell next();
    void continueBelow(int page, double y);
    // Page and y where the laid-out Details end.
    int endPage() const { return m_page; }
    double endY() const { return m_column == 0 ? m_rowY : m_rowY + m_geometry.detailHeight; }

private:
    PageGeometry m_geometry;
    int m_page;
    double m_rowY;
    int m_column = 0;
};

} // namespace reports
