#pragma once

// Gives the keyboard back to the control that opened a window of the program
// when that window closes, as DialogFocus does after a dialog of the dialog
// layer. Without a window manager nothing else does: closing a window leaves
// no window active and no control focused, and keys then go unseen; with one,
// its choice of window may not be the opener's.
//
// Each window (plain or dialog; not popups, tool windows or tooltips) notes,
// when it is shown, the control that has the focus then, that control's window,
// and what that window noted in turn. When it is hidden by the program while it
// held the keyboard, the nearest of those windows still shown is raised and
// activated and its control takes the focus; once more from the event loop
// when by then no window is active. A window closed while another one is
// active leaves the keyboard where it is.
namespace OpenerFocus {
// Starts following the windows of the application; once is enough.
void follow();
} // namespace OpenerFocus
