#pragma once

#include <QPointer>

class QWidget;

// Gives the keyboard back to the control that opened a dialog. Made just before
// a dialog opens, it remembers the control that has the focus (or, when none
// has, the focus of `owner`'s window) and that control's window; when it goes,
// the dialog has closed: the window is raised and activated and the control
// takes the focus again, whatever the window system did with the activation
// meanwhile. (Qt's file dialog accepted by Enter while its completion list is
// open leaves no window active at all: keys still reach the window's focus, but
// nothing draws it and no screen reader hears it.) Once more from the event
// loop when by then no window is active, unless another modal window has opened;
// and from the first dialog on, whenever the focus goes to nothing while the
// window system has a window of the program focused, that window is made the
// active one again.
class DialogFocus
{
public:
    explicit DialogFocus(QWidget *owner);
    ~DialogFocus();
    DialogFocus(const DialogFocus &) = delete;
    DialogFocus &operator=(const DialogFocus &) = delete;

private:
    QPointer<QWidget> m_control;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_modal; // the modal window on top before the dialog opened
};
