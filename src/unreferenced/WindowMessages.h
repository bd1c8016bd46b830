#pragma once

#include <QEvent>
#include <QtGlobal>

#include <optional>

class QComboBox;
class QObject;

// Window messages by their Win32 numbers, so hooks and their tables read as the
// control's message handling was written. Qt events map onto them (messageFor).
namespace WindowMessage {
enum : qint32 {
    AllMessages = -1,
    WM_DESTROY = 2,
    WM_ACTIVATE = 6,
    WM_PAINT = 15,
    WM_COMMAND = 273,
    WM_TIMER = 275,
    WM_MOUSEMOVE = 512,
    WM_LBUTTONDOWN = 513,
    WM_LBUTTONUP = 514,
    WM_LBUTTONDBLCLK = 515,
    WM_RBUTTONDOWN = 516,
    WM_RBUTTONUP = 517,
    WM_THEMECHANGED = 794,
    // A Qt event with no Win32 counterpart reaches "all messages" hooks as this base + its type.
    QtEventBase = 0x10000
};

// Combo box notification codes carried in the high word of WM_COMMAND's wParam.
enum : qint32 { CBN_SELCHANGE = 1, CBN_EDITCHANGE = 5, CBN_DROPDOWN = 7, CBN_CLOSEUP = 8 };

struct Message
{
    qint32 msg = 0;
    quintptr wParam = 0;
    qintptr lParam = 0;
};

// The message a Qt event stands for; none for events no Win32 window would see.
std::optional<Message> messageFor(const QEvent *event);

// The number a hook registered for "all messages" sees for an unmapped Qt event.
qint32 anyEventNumber(const QEvent *event);

// A message made up by the program (WM_COMMAND notifications, messages sent by tests),
// delivered to a window as a Qt event of its own type.
class MessageEvent : public QEvent
{
public:
    explicit MessageEvent(const Message &message);
    static QEvent::Type eventType();
    Message message;
    qintptr result = 0; // the answer of the window's layers
};

// A combo box tells its parent about selection, edit, drop-down and close-up through
// WM_COMMAND (lParam = the combo, wParam = code << 16), as a Win32 combo does.
// Idempotent: a combo gets one notifier.
void ensureComboNotifications(QComboBox *combo);
} // namespace WindowMessage
