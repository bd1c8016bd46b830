#pragma once

// Keys pressed on a display as a keyboard presses them (the XTest extension),
// going to whatever window has the keyboard there, and the windows a process
// shows on that display. Its own unit: Xlib's names (None, Bool, Status...)
// stay out of the tests' sources.

#include <QString>

#include <memory>

namespace atspi {

class DisplayInput
{
public:
    DisplayInput();
    ~DisplayInput();
    DisplayInput(const DisplayInput &) = delete;
    DisplayInput &operator=(const DisplayInput &) = delete;

    // Connects to the display (":N"); the reason when it cannot, or empty.
    QString open(const QString &displayName);

    // Presses and releases a key by its name ("Tab", "Return", "F10", "Down"),
    // with modifiers held around it ("alt+s", "shift+Tab"); the reason when a
    // name has no key on the display's keyboard, or empty.
    QString press(const QString &keys);

    // Types the text, each character on its key, Shift held where the
    // keyboard has it on the shifted level; the reason when a character has
    // no key, or empty.
    QString type(const QString &text);

    // How many windows of the process `pid` (_NET_WM_PID) the display shows.
    int shownWindows(qint64 pid);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace atspi
