#pragma once

#include "ribbon/RibbonItem.h"

#include <QObject>
#include <QPointer>

class ACPRibbon;
class QKeyEvent;
class QWidget;

// The ribbon's keyboard: F10 or Alt (pressed and let go alone) anywhere in the
// ribbon's window or in the program's other ordinary windows (the entry form,
// the student list; not while a modal window is open), or Tab, gives the
// ribbon the focus on its selected tab; Left/Right move along the tabs
// (selecting them) or along the band's buttons, Down goes from the tabs to the
// band and Up back, Home/End go to the row's ends, Enter or Space presses, and
// Esc, F10 or Alt give the focus back to where it came from, in whichever
// window that is (F10 and Alt, with nowhere to give it back to, go to the
// selected tab instead). The bar may hold the window's focus unshown (it is the first
// control a window gives the focus to); F10 and Alt then show it.
class RibbonKeyboard : public QObject
{
public:
    explicit RibbonKeyboard(ACPRibbon *ribbon);
    ~RibbonKeyboard() override;

    // What the keyboard is on (none while the ribbon has no focus).
    RibbonItem current() const;
    // Whether the focused item is drawn framed: after the keyboard brought the
    // focus or moved it, not after a click.
    bool showsFocus() const;
    void enter();
    void leave();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // F10 and Alt alone: into the ribbon, or out of it when it shows the focus.
    void toggle();
    // Whether F10 and Alt aimed at `target` are the ribbon's.
    bool reaches(const QWidget *target) const;
    bool windowKey(QWidget *target, QKeyEvent *key);
    bool ribbonKey(QKeyEvent *key);
    void moveTo(RibbonItem item);
    void move(int step);
    // The items of the row the keyboard is on: the tabs, or the band's buttons
    // and launchers in the order they are drawn.
    QList<RibbonItem> row() const;
    RibbonItem selectedTab() const;

    ACPRibbon *m_ribbon;
    RibbonItem m_item;
    QPointer<QWidget> m_cameFrom;
    bool m_showFocus = false;
    bool m_altAlone = false;
};
