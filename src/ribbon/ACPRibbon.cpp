/*
 * The ribbon widget that the host fills through AddTab, AddCat and AddButton, which only change
 * m_model, and then lays out with Refresh. BuildTabs and BuildCategories turn the model into tab
 * and band geometry in twips and reset the RibbonState of hover and press. restack then merges
 * geometry and state into m_pieces, one flat list of placed pieces. Painting, hit testing, the
 * key-focus frame and tooltips all read m_pieces, so restack must follow every change to the tabs,
 * the band or the state. Theme art lives in three Art copies: the template and the copies the tabs
 * and the band took when they were last built.
 */
#include "ribbon/ACPRibbon.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QToolTip>

#include <cmath>

#include "platform/OleColor.h"
#include "platform/Twips.h"
#include "ribbon/ImageList.h"
#include "ribbon/PropertyBag.h"
#include "ribbon/RibbonAccessible.h"
#include "ribbon/RibbonKeyboard.h"
#include "ribbon/RibbonTheme.h"
#include "ribbon/ThemeArt.h"

namespace {

using Twips::toPixels;

// Verdana 9.75 pt and 6.75 pt at 96 dots per inch, in pixels so that the
// twips layout does not depend on the screen's resolution.
constexpr int CaptionPixelSize = 13;
constexpr int ButtonCaptionPixelSize = 9;
constexpr int CaptionLineTwips = 240;
constexpr int ButtonCaptionLineTwips = 180;

constexpr quint32 DefaultBackColor = 0x00464646;
constexpr quint32 DefaultForeColor = 0x00FFFFFF;

QFont captionFont(int pixelSize)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(pixelSize);
    return font;
}

// "\r\n" is listed first so a CRLF counts as one break, not two with an empty line between; an
// empty text still gives one empty line.
QStringList captionLines(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

// The width is the widest line in pixels, turned into twips; the height is a fixed line height
// times the line count, not the font's own height. A two-line button caption is 2 × 180 = 360
// twips tall.
QSize measureCaption(const QString &text, const QFont &font, int lineTwips)
{
    const QFontMetrics metrics(font);
    const QStringList lines = captionLines(text);
    int width = 0;
    for (const QString &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return {Twips::fromPixels(width), lineTwips * int(lines.size())};
}

// The right and bottom edges are converted rather than the width and height, so two rects that
// meet in twips still meet in pixels, with no gap or overlap, whatever rounding toPixels does.
QRect toPixelRect(const QRect &twips)
{
    const int left = toPixels(twips.left());
    const int top = toPixels(twips.top());
    return QRect(left, top, toPixels(twips.left() + twips.width()) - left,
                 toPixels(twips.top() + twips.height()) - top);
}

// Gives the theme picture id for each drawn role; captions, hit areas and other roles get 0.
int pictureId(RibbonPiece piece)
{
    using P = RibbonPiece;
    switch (piece) {
    case P::Barra2: return 101;
    case P::BarraLeft: return 102;
    case P::BarraRight: return 103;
    case P::Cat_Dlg: return 118;
    case P::Cat_Dlg_on: return 119;
    case P::Cat_Dlg_over: return 120;
    case P::Cat_Left_off: return 121;
    case P::Cat_Center_off: return 122;
    case P::Cat_Right_off: return 123;
    case P::Cat_Left_on: return 124;
    case P::Cat_Center_on: return 125;
    case P::Cat_Right_on: return 126;
    case P::Tab_left: return 127;
    case P::Tab_center: return 128;
    case P::Tab_right: return 129;
    case P::Tab_left_over: return 130;
    case P::Tab_center_over: return 131;
    case P::Tab_right_over: return 132;
    case P::Glip_off: return 133;
    case P::Glip_on: return 134;
    case P::Button_left_over: return 135;
    case P::Button_center_over: return 136;
    case P::Button_right_over: return 137;
    case P::Button_left: return 138;
    case P::Button_center: return 139;
    case P::Button_right: return 140;
    default: return 0;
    }
}

// Relies on the enum order: every tab-family role lies between Tab_left and TabMouse. Reordering
// RibbonPiece changes which art a piece takes.
bool isTabPiece(RibbonPiece piece)
{
    return piece >= RibbonPiece::Tab_left && piece <= RibbonPiece::TabMouse;
}

} // namespace

// The keyboard helper is made before restack runs, and restack gives paint and hit tests an empty
// scene to work on. No picture is loaded here; ApplyTheme, run by setTheme, fills the template.
ACPRibbon::ACPRibbon(QWidget *parent) : QWidget(parent), m_backColor(DefaultBackColor), m_foreColor(DefaultForeColor)
{
    RibbonAccessible::install();
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tab reaches the bar; a click does not take the focus from where the user types.
    setFocusPolicy(Qt::TabFocus);
    m_keyboard = new RibbonKeyboard(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Resize();
    InitProperties();
    restack();
}

ACPRibbon::~ACPRibbon() = default;

void ACPRibbon::Resize()
{
    // The bar is one fixed height whatever the host asks for.
    setFixedHeight(toPixels(FixedHeightTwips));
}

// Add* calls change only the model; nothing new is drawn until this runs. Tabs come first because
// BuildTabs settles which tab is selected before the band is built.
void ACPRibbon::Refresh()
{
    Resize();
    BuildTabs();
    BuildCategories();
    update();
}

RibbonStatus ACPRibbon::AddTab(const QString &zID, const QString &zCaption)
{
    return m_model.AddTab(zID, zCaption);
}

RibbonStatus ACPRibbon::AddCat(const QString &zID, const QString &zTab, const QString &zCaption, bool zDlgButton)
{
    return m_model.AddCat(zID, zTab, zCaption, zDlgButton);
}

RibbonStatus ACPRibbon::AddButton(const QString &zID, const QString &zSubCat, const QString &zCaption, int zPicture,
                                  bool zMore, const QString &zToolTip)
{
    // m_imageList.data() is null when no list was set or the set list has been destroyed, since it
    // is a QPointer.
    return m_model.AddButton(zID, zSubCat, zCaption, m_imageList.data(), zPicture, zMore, zToolTip);
}

// The clamped value is stored and announced before the art is reloaded.
void ACPRibbon::setTheme(int New_Theme)
{
    m_theme = RibbonTheme::clamp(New_Theme);
    emit propertyChanged(QStringLiteral("Theme"));
    ApplyTheme();
}

void ACPRibbon::setButtonCenter(bool New_BC)
{
    // The buttons move at the next layout, not now.
    m_buttonCenter = New_BC;
    emit propertyChanged(QStringLiteral("ButtonCenter"));
}

QPixmap ACPRibbon::LoadBackground() const
{
    const QString name = RibbonTheme::name(m_theme);
    return name.isEmpty() ? QPixmap() : LoadThemePicture(ThemeArt::Background, name);
}

void ACPRibbon::setImageList(ImageList *zImageList)
{
    m_imageList = zImageList;
}

QColor ACPRibbon::BackColor() const
{
    return OleColor::toColor(m_backColor);
}

QColor ACPRibbon::ForeColor() const
{
    return OleColor::toColor(m_foreColor);
}

// Only the theme and centring are reset; the colours keep their values.
void ACPRibbon::InitProperties()
{
    m_theme = 0;
    m_buttonCenter = false;
}

void ACPRibbon::ReadProperties(const PropertyBag &bag)
{
    // A stored theme number is taken as it is; only writing the property clamps it.
    m_theme = bag.ReadProperty(QStringLiteral("Theme"), 0).toInt();
    m_buttonCenter = bag.ReadProperty(QStringLiteral("ButtonCenter"), false).toBool();
}

void ACPRibbon::WriteProperties(PropertyBag &bag) const
{
    bag.WriteProperty(QStringLiteral("Theme"), m_theme, 0);
    bag.WriteProperty(QStringLiteral("ButtonCenter"), m_buttonCenter, false);
    bag.WriteProperty(QStringLiteral("BackColor"), QVariant::fromValue<uint>(m_backColor),
                      QVariant::fromValue<uint>(DefaultBackColor));
    bag.WriteProperty(QStringLiteral("ForeColor"), QVariant::fromValue<uint>(m_foreColor),
                      QVariant::fromValue<uint>(DefaultForeColor));
}

QPixmap ACPRibbon::LoadThemePicture(int id, const QString &type)
{
    return QPixmap::fromImage(ThemeArt::picture(type, id));
}

// Only the template changes. Tab and band elements above 0 keep the art they copied until
// BuildTabs or BuildCategories copies it again, and the per-tab caption colours keep their old
// values until BuildTabs or selectTab recolours them. insert replaces the pictures of the same ids
// and leaves other ids in place.
void ACPRibbon::ApplyTheme()
{
    const QString name = RibbonTheme::name(m_theme);
    const RibbonThemeColors colors = RibbonTheme::colors(m_theme);
    m_template.categoryCaption = OleColor::toColor(colors.categoryCaption);
    m_template.buttonCaption = OleColor::toColor(colors.buttonCaption);
    m_tabCaptionColor = OleColor::toColor(colors.tabCaption);
    m_selectedTabCaptionColor = OleColor::toColor(colors.selectedTabCaption);
    m_backColor = colors.backColor;
    m_foreColor = colors.foreColor;
    for (int id : ThemeArt::pieceIds())
        m_template.pictures.insert(id, LoadThemePicture(id, name));
    update();
}

// Tab and category captions share one font and line height. The lambdas capture nothing and build
// the font on each call.
RibbonLayout::CaptionMeasure ACPRibbon::measure() const
{
    RibbonLayout::CaptionMeasure m;
    m.tabCaption = [](const QString &text) {
        return measureCaption(text, captionFont(CaptionPixelSize), CaptionLineTwips);
    };
    m.categoryCaption = m.tabCaption;
    m.buttonCaption = [](const QString &text) {
        return measureCaption(text, captionFont(ButtonCaptionPixelSize), ButtonCaptionLineTwips);
    };
    return m;
}

void ACPRibbon::BuildTabs()
{
    m_tabs = RibbonLayout::BuildTabs(m_model.tabs(), measure());
    // The tab drawn selected is the one whose categories the band shows;
    // before any tab is current that is the first.
    int selected = m_tabs.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_model.TabCount(); ++i) {
        if (!m_model.CurrentTab().isEmpty() && m_model.tabs().at(i).ID == m_model.CurrentTab()) {
            selected = i;
            break;
        }
    }
    m_state.resetTabs(int(m_tabs.size()), selected);
    m_tabCaptionColors = QList<QColor>(m_tabs.size(), m_tabCaptionColor);
    if (selected >= 0)
        m_tabCaptionColors[selected] = m_selectedTabCaptionColor;
    m_tabArt = m_template;
    restack();
}

// Band buttons are numbered from 1: element e stands for m_band.buttons[e - 1], which is why the
// state list starts with a template entry. Each category's hasDlg comes from the model category it
// shows.
void ACPRibbon::BuildCategories()
{
    m_band = RibbonLayout::BuildCategories(m_model, m_buttonCenter, measure());
    QList<RibbonState::Category> categories;
    for (const auto &g : m_band.categories) {
        RibbonState::Category c;
        c.hasDlg = m_model.categories().at(g.category).DlgButton;
        categories.append(c);
    }
    QList<RibbonState::Button> buttons(1); // element 0 is the template, never shown
    for (const auto &g : m_band.buttons) {
        RibbonState::Button b;
        b.categoryElement = g.categoryElement;
        b.more = m_model.buttons().at(g.button).More;
        buttons.append(b);
    }
    m_state.resetBand(categories, buttons);
    m_bandArt = m_template;
    restack();
    RibbonAccessible::bandChanged(this);
}

// The model's current tab is set before BuildCategories, so the band shows the new tab's
// categories. The signal is sent last, so a handler already sees the new band. The tab geometry is
// not rebuilt.
void ACPRibbon::selectTab(int i)
{
    if (i < 0 || i >= m_model.TabCount())
        return;
    m_state.selectTab(i);
    for (int j = 0; j < m_tabCaptionColors.size(); ++j)
        m_tabCaptionColors[j] = j == i ? m_selectedTabCaptionColor : m_tabCaptionColor;
    const RibbonTab tab = m_model.tabs().at(i);
    m_model.setCurrentTab(tab.ID);
    BuildCategories();
    update();
    emit TabClick(tab.ID, tab.Caption);
}

// Every PlacedPiece pointer from piece() or hitTest points into m_pieces and is no longer valid
// after this runs.
void ACPRibbon::restack()
{
    m_pieces = RibbonScene::stack(m_tabs, m_band, m_state);
}

// A linear search that returns the first piece with this role and element.
const PlacedPiece *ACPRibbon::piece(RibbonPiece role, int element) const
{
    for (const PlacedPiece &p : m_pieces) {
        if (p.piece == role && p.element == element)
            return &p;
    }
    return nullptr;
}

QColor ACPRibbon::tabCaptionColor(int tab) const
{
    return tab >= 0 && tab < m_tabCaptionColors.size() ? m_tabCaptionColors.at(tab) : QColor();
}

// Roles up to BarraRight in the enum, the bar itself, always use the template.
const ACPRibbon::Art &ACPRibbon::artFor(RibbonPiece role, int element) const
{
    // Element 0 of a family shows what the theme puts into it now; every
    // other element keeps the copy it took when it was built.
    if (element == 0 || role <= RibbonPiece::BarraRight)
        return m_template;
    return isTabPiece(role) ? m_tabArt : m_bandArt;
}

// A button icon comes from the model button that band element e stands for; out of range gives a
// null pixmap.
QPixmap ACPRibbon::piecePicture(RibbonPiece role, int element) const
{
    if (role == RibbonPiece::Button_Icon) {
        if (element < 1 || element > m_band.buttons.size())
            return {};
        return m_model.buttons().at(m_band.buttons.at(element - 1).button).Picture;
    }
    return artFor(role, element).pictures.value(pictureId(role));
}

// Pixel 10.7 becomes 10 × perPixel + perPixel / 2, the twip in the middle of pixel 10.
QPoint ACPRibbon::toTwips(const QPointF &pixels) const
{
    // The middle of the pixel, so that the pointer hits what is drawn there.
    auto middle = [](qreal v) { return int(std::floor(v)) * Twips::perPixel + Twips::perPixel / 2; };
    return QPoint(middle(pixels.x()), middle(pixels.y()));
}

// The whole rect is filled because the widget is marked opaque and Qt does not clear it first.
// Pieces are drawn in list order, so later pieces cover earlier ones.
void ACPRibbon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), BackColor());
    const QFont caption = captionFont(CaptionPixelSize);
    const QFont buttonCaption = captionFont(ButtonCaptionPixelSize);
    const QColor defaultText = palette().color(QPalette::WindowText);

    for (const PlacedPiece &p : m_pieces) {
        if (!p.visible)
            continue;
        const QRect target = toPixelRect(p.rect);
        switch (p.piece) {
        case RibbonPiece::TabMouse:
        case RibbonPiece::CatMouse:
        case RibbonPiece::ButMouse: break; // hit areas draw nothing
        case RibbonPiece::Tab_caption:
        case RibbonPiece::Cat_Caption:
        case RibbonPiece::Button_Caption: {
            QString text;
            QColor color;
            int lineTwips = CaptionLineTwips;
            int align = Qt::AlignLeft;
            // Tab captions index the model's tabs directly, category captions go through
            // m_band.categories, and button captions use the band's numbering from 1.
            if (p.piece == RibbonPiece::Tab_caption) {
                text = m_model.tabs().at(p.element).Caption;
                color = tabCaptionColor(p.element);
                painter.setFont(caption);
            } else if (p.piece == RibbonPiece::Cat_Caption) {
                text = m_model.categories().at(m_band.categories.at(p.element).category).Caption;
                color = artFor(p.piece, p.element).categoryCaption;
                painter.setFont(caption);
            } else {
                text = m_model.buttons().at(m_band.buttons.at(p.element - 1).button).Caption;
                color = artFor(p.piece, p.element).buttonCaption;
                lineTwips = ButtonCaptionLineTwips;
                align = Qt::AlignHCenter;
                painter.setFont(buttonCaption);
            }
            painter.setPen(color.isValid() ? color : defaultText);
            const QStringList lines = captionLines(text);
            const int lineHeight = toPixels(lineTwips);
            for (int i = 0; i < lines.size(); ++i) {
                const QRect line(target.left(), target.top() + i * lineHeight, target.width(), lineHeight);
                // TextDontClip lets a caption run past its rect rather than be cut off.
                painter.drawText(line, align | Qt::AlignVCenter | Qt::TextDontClip, lines.at(i));
            }
            break;
        }
        default: {
            const QPixmap picture = piecePicture(p.piece, p.element);
            if (picture.isNull())
                break;
            // Stretched pieces are scaled to fill their rect; the others are drawn at their own
            // size from the top-left corner.
            if (RibbonScene::isStretched(p.piece))
                painter.drawPixmap(target, picture);
            else
                painter.drawPixmap(target.topLeft(), picture);
            break;
        }
        }
    }
    if (showsKeyFocus()) {
        // The focused item framed in the highlight colour, two pixels wide, inside its hit area.
        const QRect framed = toPixelRect(itemRect(keyItem())).adjusted(1, 1, -1, -1);
        if (!framed.isEmpty()) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(framed);
        }
    }
}

// With no hit, the hover state stays as it was. Comparing against a copy means that moving within
// one piece neither restacks nor repaints.
void ACPRibbon::pointerMoved(const PlacedPiece *hit)
{
    if (!hit)
        return;
    const RibbonState before = m_state;
    using P = RibbonPiece;
    switch (hit->piece) {
    case P::Barra2:
    case P::BarraLeft:
    case P::BarraRight:
        m_state.HoverTab(-1);
        m_state.HoverCategory(-1);
        m_state.HoverButton(-1);
        break;
    case P::TabMouse:
        m_state.HoverTab(hit->element);
        m_state.HoverCategory(-1);
        m_state.HoverButton(-1);
        break;
    case P::CatMouse:
    case P::Cat_Dlg:
    case P::Cat_Dlg_on:
        m_state.HoverTab(-1);
        m_state.HoverCategory(hit->element);
        m_state.HoverButton(-1);
        // Hovering the launcher brings up its Cat_Dlg_over piece, which is the piece a press has
        // to land on for a launcher click.
        if (hit->piece == P::Cat_Dlg_on)
            m_state.showLauncherOver(hit->element);
        break;
    case P::ButMouse:
        m_state.HoverTab(-1);
        // Hovering a button also highlights the category it belongs to.
        m_state.HoverCategory(m_state.buttons().at(hit->element).categoryElement);
        m_state.HoverButton(hit->element);
        break;
    default: break; // captions, pictures and frames lie under the hit areas
    }
    if (!(m_state == before)) {
        restack();
        update();
    }
}

void ACPRibbon::mouseMoveEvent(QMouseEvent *event)
{
    pointerMoved(RibbonScene::hitTest(m_pieces, toTwips(event->position())));
}

// The role and element are stored rather than the pointer, because a restack between press and
// release replaces m_pieces. A press on nothing clears m_pressActive, so its release does nothing.
const PlacedPiece *ACPRibbon::beginPress(QMouseEvent *event, bool clickAllowed)
{
    const PlacedPiece *hit = RibbonScene::hitTest(m_pieces, toTwips(event->position()));
    m_pressActive = hit != nullptr;
    if (!hit)
        return nullptr;
    m_pressedPiece = hit->piece;
    m_pressedElement = hit->element;
    m_clickAllowed = clickAllowed;
    return hit;
}

void ACPRibbon::mousePressEvent(QMouseEvent *event)
{
    const PlacedPiece *hit = beginPress(event, event->button() == Qt::LeftButton);
    if (!hit)
        return;
    // Any mouse button gives a button its pressed look; only a left press can click. Tabs and
    // launchers act only on release.
    if (hit->piece == RibbonPiece::ButMouse) {
        m_state.pressButton(hit->element);
        restack();
        update();
    }
}

void ACPRibbon::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is no new press and its release no
    // new click, so a double click runs a command once.
    beginPress(event, false);
}

// The pressed look is undone wherever the release lands. A click also needs a left release over
// the same role and element as the press, checked against the scene as restacked.
void ACPRibbon::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressActive)
        return;
    m_pressActive = false;
    const RibbonPiece role = m_pressedPiece;
    const int element = m_pressedElement;
    if (role == RibbonPiece::ButMouse) {
        m_state.releaseButton(element);
        restack();
        update();
    }
    const PlacedPiece *hit = RibbonScene::hitTest(m_pieces, toTwips(event->position()));
    if (!m_clickAllowed || event->button() != Qt::LeftButton || !hit || hit->piece != role || hit->element != element)
        return;

    switch (role) {
    case RibbonPiece::TabMouse: pressTab(element); break;
    case RibbonPiece::Cat_Dlg_over: pressLauncher(element); break;
    case RibbonPiece::ButMouse: pressButton(element); break;
    default: break;
    }
}

void ACPRibbon::pressTab(int tab)
{
    selectTab(tab);
}

void ACPRibbon::pressButton(int element)
{
    if (element < 1 || element > m_band.buttons.size())
        return;
    const RibbonButton &button = m_model.buttons().at(m_band.buttons.at(element - 1).button);
    emit ButtonClick(button.ID, button.Caption);
}

// Nothing happens for a category without a launcher. Emitting CatClick with no receiver does
// nothing.
void ACPRibbon::pressLauncher(int categoryElement)
{
    if (categoryElement < 0 || categoryElement >= m_band.categories.size())
        return;
    const RibbonCategory &category = m_model.categories().at(m_band.categories.at(categoryElement).category);
    if (category.DlgButton)
        emit CatClick(category.ID, category.Caption);
}

// The order is all tabs, then all buttons, then launchers, which is not the order they are drawn;
// bandRow gives that order.
QList<RibbonItem> ACPRibbon::items() const
{
    QList<RibbonItem> all;
    for (int i = 0; i < m_model.TabCount(); ++i)
        all.append({RibbonItem::Kind::Tab, i});
    for (int e = 1; e <= m_band.buttons.size(); ++e)
        all.append({RibbonItem::Kind::Button, e});
    if (launchersAct())
        for (int k = 0; k < m_band.categories.size(); ++k)
            if (m_model.categories().at(m_band.categories.at(k).category).DlgButton)
                all.append({RibbonItem::Kind::Launcher, k});
    return all;
}

// For each category, its buttons come first, then its launcher. With buttons 1 and 2 in category
// 0, button 3 in category 1 and a launcher on category 0, the row is Button 1, Button 2, Launcher
// 0, Button 3.
QList<RibbonItem> ACPRibbon::bandRow() const
{
    QList<RibbonItem> row;
    const bool withLaunchers = launchersAct();
    for (int k = 0; k < m_band.categories.size(); ++k) {
        for (int e = 1; e <= m_band.buttons.size(); ++e)
            if (m_band.buttons.at(e - 1).categoryElement == k)
                row.append({RibbonItem::Kind::Button, e});
        if (withLaunchers && m_model.categories().at(m_band.categories.at(k).category).DlgButton)
            row.append({RibbonItem::Kind::Launcher, k});
    }
    return row;
}

bool ACPRibbon::launchersAct() const
{
    // The launchers are drawn whatever the host does; they act only when it listens.
    static const QMetaMethod catClick = QMetaMethod::fromSignal(&ACPRibbon::CatClick);
    // The QMetaMethod is looked up once; whether anything is connected is checked on each call.
    return isSignalConnected(catClick);
}

bool ACPRibbon::isPressable(RibbonItem item) const
{
    switch (item.kind) {
    case RibbonItem::Kind::Tab: return item.index >= 0 && item.index < m_model.TabCount();
    case RibbonItem::Kind::Button: return item.index >= 1 && item.index <= m_band.buttons.size();
    case RibbonItem::Kind::Launcher:
        return launchersAct() && item.index >= 0 && item.index < m_band.categories.size() &&
               m_model.categories().at(m_band.categories.at(item.index).category).DlgButton;
    case RibbonItem::Kind::None: break;
    }
    return false;
}

// A tab's rect is taken from its placed hit piece, while button and launcher rects come from the
// band layout; all are in twips.
QRect ACPRibbon::itemRect(RibbonItem item) const
{
    if (!isPressable(item))
        return QRect();
    switch (item.kind) {
    case RibbonItem::Kind::Tab: {
        const PlacedPiece *p = piece(RibbonPiece::TabMouse, item.index);
        return p ? p->rect : QRect();
    }
    case RibbonItem::Kind::Button: return m_band.buttons.at(item.index - 1).mouse;
    case RibbonItem::Kind::Launcher: return m_band.categories.at(item.index).dlg;
    case RibbonItem::Kind::None: break;
    }
    return QRect();
}

// A tab's index is already its model index. A button maps to its model button and a launcher to
// its model category, because band elements are renumbered on every rebuild.
int ACPRibbon::itemIdentity(RibbonItem item) const
{
    if (!isPressable(item))
        return -1;
    switch (item.kind) {
    case RibbonItem::Kind::Button: return m_band.buttons.at(item.index - 1).button;
    case RibbonItem::Kind::Launcher: return m_band.categories.at(item.index).category;
    default: return item.index;
    }
}

// Searches items(), so launchers are found only while launchersAct is true.
RibbonItem ACPRibbon::itemWithIdentity(RibbonItem::Kind kind, int identity) const
{
    for (const RibbonItem &item : items())
        if (item.kind == kind && itemIdentity(item) == identity)
            return item;
    return {};
}

void ACPRibbon::press(RibbonItem item)
{
    switch (item.kind) {
    case RibbonItem::Kind::Tab: pressTab(item.index); break;
    case RibbonItem::Kind::Button: pressButton(item.index); break;
    case RibbonItem::Kind::Launcher: pressLauncher(item.index); break;
    case RibbonItem::Kind::None: break;
    }
}

// The identity is taken now and checked again when the queued call runs. If band button 3 stood
// for model button 7 and a tab switch in between makes it model button 2, or nothing, no press
// happens.
void ACPRibbon::pressLater(RibbonItem item)
{
    const int identity = itemIdentity(item);
    if (identity < 0)
        return;
    QMetaObject::invokeMethod(
        this,
        [this, item, identity] {
            if (itemIdentity(item) == identity)
                press(item);
        },
        Qt::QueuedConnection);
}

RibbonItem ACPRibbon::keyItem() const
{
    return m_keyboard->current();
}

bool ACPRibbon::showsKeyFocus() const
{
    return m_keyboard->showsFocus();
}

void ACPRibbon::takeKeyboard()
{
    m_keyboard->enter();
}

// Repaints so the key-focus frame is drawn or removed as the focus comes and goes.
void ACPRibbon::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void ACPRibbon::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

// Only buttons show a tooltip; anywhere else any shown tooltip is hidden. true is returned in both
// cases, so QWidget's own tooltip handling never runs.
bool ACPRibbon::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const PlacedPiece *hit = RibbonScene::hitTest(m_pieces, toTwips(help->pos()));
        if (hit && hit->piece == RibbonPiece::ButMouse) {
            const RibbonButton &button = m_model.buttons().at(m_band.buttons.at(hit->element - 1).button);
            QToolTip::showText(help->globalPos(), button.ToolTip, this);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}
