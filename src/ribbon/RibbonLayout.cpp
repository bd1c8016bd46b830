/*
 * Turns the model's tabs, the current tab's categories and their buttons into rectangles in twips,
 * using the caption sizes that the CaptionMeasure functions report. BuildTabs places the tabs end
 * to end along the top strip. BuildCategories walks the current tab's categories from left to
 * right and calls LayoutButtons for each one. LayoutButtons appends that category's buttons to the
 * shared band.buttons list, so button elements are numbered across the whole band in category
 * order. A category's frame is as wide as its caption (plus the launcher) or as its button row,
 * whichever is wider.
 */
#include "ribbon/RibbonLayout.h"

#include "platform/Twips.h"
#include "ribbon/RibbonModel.h"

namespace RibbonLayout {

QList<TabGeometry> BuildTabs(const QList<RibbonTab> &tabs, const CaptionMeasure &measure)
{
    QList<TabGeometry> result;
    for (int i = 0; i < tabs.size(); ++i) {
        TabGeometry g;
        // Tabs touch: each starts where the previous one's right end ends.
        const int left = i == 0 ? FirstTabLeft : result.last().right.left() + TabEdgeWidth;
        const QSize caption = measure.tabCaption(tabs.at(i).Caption);
        g.left = QRect(left, 0, TabEdgeWidth, TabHeight);
        g.center = QRect(left + TabEdgeWidth, 0, caption.width(), TabHeight);
        g.right = QRect(g.center.left() + caption.width(), 0, TabEdgeWidth, TabHeight);
        // The hovered pieces are copies of the selected pieces' rectangles, so both looks cover
        // the same area.
        g.overLeft = g.left;
        g.overCenter = g.center;
        g.overRight = g.right;
        g.caption = QRect(g.center.left(), TabCaptionTop, caption.width(), caption.height());
        // The hit area spans both end pieces and the caption, at the full tab height.
        g.mouse = QRect(left, 0, 2 * TabEdgeWidth + caption.width(), TabHeight);
        result.append(g);
    }
    return result;
}

BandLayout BuildCategories(const RibbonModel &model, bool buttonCenter, const CaptionMeasure &measure)
{
    BandLayout band;
    // Only the current tab's categories are laid out, in the order they were added; an empty
    // current tab yields an empty band.
    const QList<int> selected = model.categoriesOfTab(model.CurrentTab());
    int left = FirstCategoryLeft;
    for (int k = 0; k < selected.size(); ++k) {
        const RibbonCategory &category = model.categories().at(selected.at(k));
        CategoryGeometry g;
        g.category = selected.at(k);
        const QSize caption = measure.categoryCaption(category.Caption);
        const int centerLeft = left + CatLeftWidth;
        // The buttons are laid out before the frame is sized, because the row width they return
        // can widen the frame; k tags each button with its category's band position.
        const int row = LayoutButtons(model, category.ID, centerLeft, k, buttonCenter, measure, band.buttons);

        int centerWidth = caption.width() + (category.DlgButton ? DlgWidth : 0);
        int captionLeft = centerLeft;
        // Only a row wider than the caption widens the frame; the caption is
        // then centred over the whole middle, the launcher's span included.
        if (centerWidth < row) {
            // Example: a caption 500 wide with a launcher gives 725; a row of 900 makes the middle
            // 900 wide and puts the caption at centerLeft + 200.
            centerWidth = row;
            captionLeft = centerLeft + (centerWidth - caption.width()) / 2;
        }
        const int rightLeft = centerLeft + centerWidth;
        g.left = QRect(left, CatFrameTop, CatLeftWidth, CatFrameHeight);
        g.center = QRect(centerLeft, CatFrameTop, centerWidth, CatFrameHeight);
        g.right = QRect(rightLeft, CatFrameTop, CatRightWidth, CatFrameHeight);
        g.caption = QRect(captionLeft, CatCaptionTop, caption.width(), caption.height());
        g.mouse = QRect(left, CatFrameTop, CatLeftWidth + CatRightWidth + centerWidth, CatMouseHeight);
        // The launcher sits 60 above the frame's bottom and reaches 15 into
        // the right end piece.
        g.dlg = QRect(rightLeft - DlgWidth + 15, CatFrameTop + CatFrameHeight - (DlgHeight + 60), DlgWidth, DlgHeight);
        band.categories.append(g);
        // The next category starts right after this one's right end piece, with no gap.
        left = rightLeft + CatRightWidth;
    }
    return band;
}

int LayoutButtons(const RibbonModel &model, const QString &categoryId, int left, int categoryElement, bool buttonCenter,
                  const CaptionMeasure &measure, QList<ButtonGeometry> &buttons)
{
    int row = 0;
    int mouseLeft = left;
    for (int index : model.buttonsOfCategory(categoryId)) {
        const RibbonButton &button = model.buttons().at(index);
        ButtonGeometry g;
        g.button = index;
        g.categoryElement = categoryElement;

        // A picture's size is multiplied by Twips::perPixel; a button without a picture keeps the
        // fixed empty size.
        const QSize icon = button.Picture.isNull() ? EmptyIconSize : button.Picture.size() * Twips::perPixel;
        const QSize caption = measure.buttonCaption(button.Caption);
        const int centerLeft = mouseLeft + ButtonEdgeWidth;

        // Without buttonCenter, the icon sits a fixed 90 below the button's top, whatever the
        // caption's height.
        int iconTop = ButtonTop + 90;
        if (buttonCenter) {
            // Example: with the empty icon (495 high) and a caption 200 high, spare is 295, so
            // iconTop is ButtonTop + 147, or ButtonTop + 97 with a drop glyph.
            const int spare = ButtonHeight - (icon.height() + caption.height());
            // A drop glyph takes half a caption line under the caption.
            iconTop = button.More ? ButtonTop + (spare - caption.height() / 2) / 2 : ButtonTop + spare / 2;
        }
        const int captionTop = iconTop + icon.height();
        // The glyph is centred vertically in one more caption-high line under the caption.
        const int glyphTop = captionTop + caption.height() + (caption.height() - GlyphHeight) / 2;

        int iconLeft, captionLeft, content;
        // The wider of the caption and the icon sets the content width, and the narrower one is
        // centred over it.
        if (caption.width() > icon.width()) {
            captionLeft = centerLeft;
            iconLeft = captionLeft + (caption.width() - icon.width()) / 2;
            content = caption.width();
        } else {
            iconLeft = centerLeft;
            captionLeft = iconLeft + (icon.width() - caption.width()) / 2;
            content = icon.width();
        }
        const int glyphLeft = captionLeft + (caption.width() - GlyphWidth) / 2;

        g.left = QRect(mouseLeft, ButtonTop, ButtonEdgeWidth, ButtonHeight);
        g.center = QRect(centerLeft, ButtonTop, content, ButtonHeight);
        g.right = QRect(centerLeft + content, ButtonTop, ButtonEdgeWidth, ButtonHeight);
        g.icon = QRect(QPoint(iconLeft, iconTop), icon);
        g.caption = QRect(QPoint(captionLeft, captionTop), caption);
        g.glyph = QRect(glyphLeft, glyphTop, GlyphWidth, GlyphHeight);
        g.mouse = QRect(mouseLeft, ButtonTop, 2 * ButtonEdgeWidth + content, ButtonHeight);
        buttons.append(g);

        row += g.mouse.width() + ButtonGap;
        mouseLeft += g.mouse.width() + ButtonGap;
    }
    // Each button adds its hit width plus a gap, and the trailing gap is taken off; mouse widths
    // 700 and 500 give 700 + 30 + 500 + 30 - 30 = 1230.
    return row - ButtonGap;
}

} // namespace RibbonLayout
