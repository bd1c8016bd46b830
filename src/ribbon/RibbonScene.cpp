/*
 * Stacks every ribbon piece, bottom to top, as a flat list with its rectangle and a visibility
 * flag taken from RibbonState. The position in the list is the drawing order and also the hit
 * priority. Hidden pieces stay in the list, and hitTest skips them while scanning from the top
 * down. isStretched returns true for Barra2 and for the tab, category and button center pieces.
 */
#include "ribbon/RibbonScene.h"

#include "ribbon/RibbonState.h"

namespace RibbonScene {

QList<PlacedPiece> stack(const QList<RibbonLayout::TabGeometry> &tabs, const RibbonLayout::BandLayout &band,
                         const RibbonState &state)
{
    using P = RibbonPiece;
    QList<PlacedPiece> pieces;
    // The bar pieces come first, so they lie lowest and are always visible.
    pieces.append({P::Barra2, 0, Barra2Rect, true});
    pieces.append({P::BarraLeft, 0, BarraLeftRect, true});
    pieces.append({P::BarraRight, 0, BarraRightRect, true});

    // Per tab: the selected look lowest, the hovered look over it, then the
    // caption, and the hit area on top.
    for (int i = 0; i < tabs.size() && i < state.tabs().size(); ++i) {
        const auto &g = tabs.at(i);
        const auto &s = state.tabs().at(i);
        pieces.append({P::Tab_center, i, g.center, s.selected});
        pieces.append({P::Tab_left, i, g.left, s.selected});
        pieces.append({P::Tab_right, i, g.right, s.selected});
        pieces.append({P::Tab_center_over, i, g.overCenter, s.hover});
        pieces.append({P::Tab_left_over, i, g.overLeft, s.hover});
        pieces.append({P::Tab_right_over, i, g.overRight, s.hover});
        pieces.append({P::Tab_caption, i, g.caption, true});
        // The tab's hit area is appended last and always visible, so a point inside a tab finds
        // TabMouse before the caption or the looks.
        pieces.append({P::TabMouse, i, g.mouse, true});
    }

    // Per category: frame, hovered frame, caption, hit area, then the
    // launcher above its category's hit area.
    for (int k = 0; k < band.categories.size() && k < state.categories().size(); ++k) {
        const auto &g = band.categories.at(k);
        const auto &s = state.categories().at(k);
        pieces.append({P::Cat_Center_off, k, g.center, true});
        pieces.append({P::Cat_Left_off, k, g.left, true});
        pieces.append({P::Cat_Right_off, k, g.right, true});
        pieces.append({P::Cat_Center_on, k, g.center, s.on});
        pieces.append({P::Cat_Left_on, k, g.left, s.on});
        pieces.append({P::Cat_Right_on, k, g.right, s.on});
        pieces.append({P::Cat_Caption, k, g.caption, true});
        pieces.append({P::CatMouse, k, g.mouse, true});
        // The launcher's three looks share one rectangle and come after CatMouse, so a visible
        // launcher is hit before its category; the state flags choose which look shows.
        pieces.append({P::Cat_Dlg, k, g.dlg, s.hasDlg});
        pieces.append({P::Cat_Dlg_on, k, g.dlg, s.dlgOn});
        pieces.append({P::Cat_Dlg_over, k, g.dlg, s.dlgOver});
    }

    // Every button lies above every category, each above the one before.
    for (int b = 0; b < band.buttons.size(); ++b) {
        // The state is indexed by button element e = b + 1, so the loop stops at the first element
        // the state does not hold.
        const int e = b + 1;
        if (e >= state.buttons().size())
            break;
        const auto &g = band.buttons.at(b);
        const auto &s = state.buttons().at(e);
        // The hover flag shows the plain background pieces, and the pressed flag shows the _over
        // pieces stacked on them.
        pieces.append({P::Button_left, e, g.left, s.hover});
        pieces.append({P::Button_right, e, g.right, s.hover});
        pieces.append({P::Button_center, e, g.center, s.hover});
        pieces.append({P::Button_left_over, e, g.left, s.pressed});
        pieces.append({P::Button_right_over, e, g.right, s.pressed});
        pieces.append({P::Button_center_over, e, g.center, s.pressed});
        pieces.append({P::Button_Icon, e, g.icon, true});
        pieces.append({P::Button_Caption, e, g.caption, true});
        pieces.append({P::Glip_off, e, g.glyph, s.more});
        pieces.append({P::Glip_on, e, g.glyph, s.glipOn});
        // ButMouse is always visible and tops each button, so a hit inside a button returns it
        // rather than its icon or caption.
        pieces.append({P::ButMouse, e, g.mouse, true});
    }
    return pieces;
}

const PlacedPiece *hitTest(const QList<PlacedPiece> &pieces, QPoint twips)
{
    // Scanning from the end finds the topmost visible piece containing the point; the pointer
    // refers into the list and stays valid only while that list is unchanged.
    for (auto it = pieces.crbegin(); it != pieces.crend(); ++it) {
        if (it->visible && it->rect.contains(twips))
            return &*it;
    }
    return nullptr;
}

bool isStretched(RibbonPiece piece)
{
    switch (piece) {
    case RibbonPiece::Barra2:
    case RibbonPiece::Tab_center:
    case RibbonPiece::Tab_center_over:
    case RibbonPiece::Cat_Center_off:
    case RibbonPiece::Cat_Center_on:
    case RibbonPiece::Button_center:
    case RibbonPiece::Button_center_over: return true;
    default: return false;
    }
}

} // namespace RibbonScene
