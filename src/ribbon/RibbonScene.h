#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

#include "ribbon/RibbonLayout.h"

class RibbonState;

// The pieces the ribbon is drawn from, named as the bar's design names them.
enum class RibbonPiece {
    Barra2,
    BarraLeft,
    BarraRight,
    Tab_left,
    Tab_center,
    Tab_right,
    Tab_left_over,
    Tab_center_over,
    Tab_right_over,
    Tab_caption,
    TabMouse,
    Cat_Left_off,
    Cat_Center_off,
    Cat_Right_off,
    Cat_Left_on,
    Cat_Center_on,
    Cat_Right_on,
    Cat_Caption,
    CatMouse,
    Cat_Dlg,
    Cat_Dlg_on,
    Cat_Dlg_over,
    Button_left,
    Button_center,
    Button_right,
    Button_left_over,
    Button_center_over,
    Button_right_over,
    Button_Icon,
    Button_Caption,
    Glip_off,
    Glip_on,
    ButMouse,
};

struct PlacedPiece
{
    RibbonPiece piece;
    int element = 0; // tab index, category position or button element (from 1)
    QRect rect;      // twips
    bool visible = false;
};

// Stacks every piece that exists, back to front: the bar, the tab strip,
// each category of the band, then each button. Drawing walks the list
// forwards; the pointer goes to the frontmost visible piece under it.
namespace RibbonScene {

inline constexpr QRect Barra2Rect{0, -390, 30720, 2130};
inline constexpr QRect BarraLeftRect{0, -390, 105, 2130};
inline constexpr QRect BarraRightRect{480, -390, 105, 2130};

QList<PlacedPiece> stack(const QList<RibbonLayout::TabGeometry> &tabs, const RibbonLayout::BandLayout &band,
                         const RibbonState &state);

// The frontmost visible piece containing `twips`, or nullptr.
const PlacedPiece *hitTest(const QList<PlacedPiece> &pieces, QPoint twips);

// Whether a picture piece is stretched to its rectangle rather than drawn at its own size.
bool isStretched(RibbonPiece piece);

} // namespace RibbonScene
