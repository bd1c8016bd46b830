#pragma once

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "ribbon/RibbonItem.h"
#include "ribbon/RibbonLayout.h"
#include "ribbon/RibbonModel.h"
#include "ribbon/RibbonScene.h"
#include "ribbon/RibbonState.h"

class ImageList;
class PropertyBag;
class RibbonKeyboard;

// The program's ribbon bar: a strip of tabs, under the selected tab its
// categories of buttons. It holds no command logic; the host adds tabs,
// categories and buttons, sets a theme and calls Refresh, and hears of
// clicks through TabClick, CatClick and ButtonClick.
class ACPRibbon : public QWidget
{
    Q_OBJECT
public:
    static constexpr int FixedHeightTwips = 1740;

    explicit ACPRibbon(QWidget *parent = nullptr);
    ~ACPRibbon() override;

    void Refresh();
    RibbonStatus AddTab(const QString &zID, const QString &zCaption);
    RibbonStatus AddCat(const QString &zID, const QString &zTab, const QString &zCaption, bool zDlgButton);
    RibbonStatus AddButton(const QString &zID, const QString &zSubCat, const QString &zCaption, int zPicture,
                           bool zMore = false, const QString &zToolTip = QString());

    int Theme() const { return m_theme; }
    void setTheme(int New_Theme);
    bool ButtonCenter() const { return m_buttonCenter; }
    void setButtonCenter(bool New_BC);
    // The current theme's background picture; null when the stored theme
    // number names no theme.
    QPixmap LoadBackground() const;
    void Resize();
    void setImageList(ImageList *zImageList);
    QColor BackColor() const;
    QColor ForeColor() const;

    // The host's property bag.
    void InitProperties();
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

    const RibbonModel &model() const { return m_model; }
    QString CurrentTab() const { return m_model.CurrentTab(); }
    QColor TabCaptionColor() const { return m_tabCaptionColor; }
    QColor SelectedTabCaptionColor() const { return m_selectedTabCaptionColor; }

    // What is laid out and shown, piece by piece, in twips.
    const QList<PlacedPiece> &pieces() const { return m_pieces; }
    const PlacedPiece *piece(RibbonPiece role, int element) const;
    QColor tabCaptionColor(int tab) const;
    // The picture a piece shows, as the theme last gave it to that piece.
    QPixmap piecePicture(RibbonPiece role, int element) const;

    static QPixmap LoadThemePicture(int id, const QString &type);

    // The band of the current tab and what is shown, for assistive technology.
    const RibbonLayout::BandLayout &band() const { return m_band; }
    const RibbonState &state() const { return m_state; }
    // What a click on a tab, a button (element from 1) or a category's launcher
    // does, for those that press without a pointer.
    void pressTab(int tab);
    void pressButton(int element);
    void pressLauncher(int categoryElement);

    // What can be pressed without a pointer: the tabs, the band's buttons, and
    // the launchers when they act (something listens for CatClick).
    QList<RibbonItem> items() const;
    // The band's buttons and acting launchers in the order they are drawn.
    QList<RibbonItem> bandRow() const;
    bool launchersAct() const;
    bool isPressable(RibbonItem item) const;
    // Where an item is drawn, in twips; empty for none.
    QRect itemRect(RibbonItem item) const;
    // What an item stands for in the model (the tab, the model's button or
    // category), to tell whether it still means the same; -1 for none.
    int itemIdentity(RibbonItem item) const;
    // Where the model's tab, button or category of `identity` is pressable now;
    // none when the current band does not show it.
    RibbonItem itemWithIdentity(RibbonItem::Kind kind, int identity) const;
    // Presses an item once the caller has returned, as a standard button does
    // for the keyboard and assistive technology: a command that opens a modal
    // window does not hold up whoever asked for the press. Nothing happens when
    // the item has come to mean something else in between.
    void pressLater(RibbonItem item);
    // The keyboard: the item it is on while the bar has the focus, and whether
    // that item is drawn framed.
    RibbonItem keyItem() const;
    bool showsKeyFocus() const;
    // F10: the bar takes the keyboard focus on its selected tab.
    void takeKeyboard();

signals:
    void TabClick(const QString &ID, const QString &Caption);
    void CatClick(const QString &ID, const QString &Caption);
    void ButtonClick(const QString &ID, const QString &Caption);
    // The host's design changed: a persisted property was written.
    void propertyChanged(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // The pictures and caption colours a piece takes from its template.
    struct Art
    {
        QHash<int, QPixmap> pictures;
        QColor categoryCaption;
        QColor buttonCaption;
    };

    void ApplyTheme();
    void BuildTabs();
    void BuildCategories();
    void selectTab(int i);
    void restack();
    void pointerMoved(const PlacedPiece *hit);
    // Remembers the piece a press lands on (it gets the release); null when none.
    const PlacedPiece *beginPress(QMouseEvent *event, bool clickAllowed);
    QPoint toTwips(const QPointF &pixels) const;
    const Art &artFor(RibbonPiece role, int element) const;
    RibbonLayout::CaptionMeasure measure() const;
    void press(RibbonItem item);

    RibbonModel m_model;
    QPointer<ImageList> m_imageList;
    int m_theme = 0;
    bool m_buttonCenter = false;
    quint32 m_backColor;
    quint32 m_foreColor;
    QColor m_tabCaptionColor;
    QColor m_selectedTabCaptionColor;

    Art m_template; // element 0 of every family, as the theme set it
    Art m_tabArt;   // copied into the tab elements above 0 when they were built
    Art m_bandArt;  // copied into the category and button elements above 0
    QList<QColor> m_tabCaptionColors;

    QList<RibbonLayout::TabGeometry> m_tabs;
    RibbonLayout::BandLayout m_band;
    RibbonState m_state;
    QList<PlacedPiece> m_pieces;

    // The piece a press landed on: it gets the release, and the click when
    // the release is over it too.
    RibbonPiece m_pressedPiece = RibbonPiece::Barra2;
    int m_pressedElement = -1;
    bool m_pressActive = false;
    bool m_clickAllowed = false;

    RibbonKeyboard *m_keyboard = nullptr;
};
