#pragma once

#include <QString>

class QWidget;

// What a window does for those who work it with the keyboard or a screen
// reader, beyond Qt's own handling.
namespace WindowKeys {

// For the push and tool buttons `window` holds when called: Enter on a
// focused button presses it, as Space does (a button the window makes its
// default keeps answering Enter pressed elsewhere, and no other button
// becomes one by taking the focus). The focus frame shows from the
// window's first showing, so the control it opens on is marked. A screen
// reader's press of a tool button returns before the button's work runs,
// as a push button's does: a command that opens a modal window does not
// hold up the reader.
void serve(QWidget *window);

} // namespace WindowKeys
