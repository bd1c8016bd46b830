#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class RibbonModel;
struct RibbonTab;

// Where the tab strip and the band of the current tab's categories and
// buttons go. Pure arithmetic in twips on the control's surface (x right of
// its left edge, y down from its top edge); nothing here draws.
namespace RibbonLayout {

// Sizes of the theme pieces in twips; the same in every theme.
inline constexpr int TabEdgeWidth = 150; // selected and hovered tab ends
inline constexpr int TabHeight = 360;
inline constexpr int TabCaptionTop = 60;
inline constexpr int FirstTabLeft = 90;
inline constexpr int CatLeftWidth = 60;
inline constexpr int CatRightWidth = 75;
inline constexpr int CatFrameTop = 360;
inline constexpr int CatFrameHeight = 1335;
inline constexpr int CatMouseHeight = 1350;
inline constexpr int CatCaptionTop = 1400;
inline constexpr int FirstCategoryLeft = 120;
inline constexpr int DlgWidth = 225;
inline constexpr int DlgHeight = 210;
inline constexpr int ButtonEdgeWidth = 45;
inline constexpr int ButtonHeight = 990;
inline constexpr int ButtonTop = CatFrameTop + 60;
inline constexpr int ButtonGap = 30;
inline constexpr int GlyphWidth = 75;
inline constexpr int GlyphHeight = 60;
inline constexpr QSize EmptyIconSize{615, 495}; // an icon piece without picture keeps this size

// Sizes, in twips, of caption labels sized to their text: the width of the
// longest line and the height of all lines.
struct CaptionMeasure
{
    std::function<QSize(const QString &)> tabCaption;
    std::function<QSize(const QString &)> categoryCaption;
    std::function<QSize(const QString &)> buttonCaption;
};

struct TabGeometry
{
    QRect left, center, right;             // selected look; the hovered look shares them
    QRect overLeft, overCenter, overRight; // hovered look
    QRect caption;
    QRect mouse;
};

struct CategoryGeometry
{
    int category = -1;         // index into the model's categories
    QRect left, center, right; // frame; the hovered frame shares it
    QRect caption;
    QRect mouse;
    QRect dlg; // the launcher's three looks share it
};

struct ButtonGeometry
{
    int button = -1;           // index into the model's buttons
    int categoryElement = 0;   // position of the category in the band
    QRect left, center, right; // hovered and pressed backgrounds share them
    QRect icon;
    QRect caption;
    QRect glyph;
    QRect mouse;
};

// The band under the tab strip. Button element e (from 1) is buttons[e - 1].
struct BandLayout
{
    QList<CategoryGeometry> categories;
    QList<ButtonGeometry> buttons;
};

QList<TabGeometry> BuildTabs(const QList<RibbonTab> &tabs, const CaptionMeasure &measure);

BandLayout BuildCategories(const RibbonModel &model, bool buttonCenter, const CaptionMeasure &measure);

// Lays out the buttons of one category as a row from `left`, appending them
// to `buttons`, and returns the row's width (-30 for a category without
// buttons).
int LayoutButtons(const RibbonModel &model, const QString &categoryId, int left, int categoryElement, bool buttonCenter,
                  const CaptionMeasure &measure, QList<ButtonGeometry> &buttons);

} // namespace RibbonLayout
