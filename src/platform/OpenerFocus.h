#pragma once

// Gives the keyboard back to the control that opened a window of the program
// when that window closes: every window, dialog and message box, the program's
// own and Qt's, and the only thing in the program that does so. Without a
// window manager nothing else does: closing a window leaves no window active
// and no control focused, and keys then go unseen; with one, its choice of
// window may not be the opener's.
//
// Each window (plain or dialog; not popups, tool windows or tooltips) notes,
// when it is shown, the control that has the focus then (when none has, the
// focus of the window it was opened over), that control's window, and what
// that window noted in turn. When it is hidden by the program while it held
// the keyboard, the nearest of those windows still shown is raised and
// activated and its control takes the focus; once more from the event loop
// when by then no window is active. A window closed while another one is
// active, or while a modal window stays open over the opener, leaves the
// keyboard where it is.
//
// Qt's widgets can also lose their active window while the window system keeps
// a window of the program focused (a file dialog accepted by Enter in its open
// completion list leaves none active): whenever the focus goes to nothing, that
// window is made the active one again.
namespace OpenerFocus {
// Starts following the windows of the application; once is enough, and the
// dialog layer calls it before each dialog it opens.
void follow();
} // namespace OpenerFocus
