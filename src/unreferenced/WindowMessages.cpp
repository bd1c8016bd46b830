/*
 * Turns Qt events into Win32-style messages so hooks can be written against message numbers. Mouse
 * events are packed as a Win32 message would be: the low word of lParam holds x, the high word
 * holds y, and wParam holds the held-button flags. A combo's signals, and the showing and hiding
 * of its popup, are turned into WM_COMMAND by a ComboNotifier child object and sent at once to the
 * combo's parent. Messages that the program makes up itself travel as a MessageEvent, whose event
 * type is registered once.
 */
#include "unreferenced/WindowMessages.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimerEvent>

namespace WindowMessage {

namespace {
// Each coordinate is cut to a signed 16-bit value and packed as x in the low word, y in the high
// word. For example, (-1, 2) gives 0xFFFF | 0x20000 = 0x0002FFFF.
qintptr pointParam(const QPointF &p)
{
    const auto x = quint16(qint16(p.x()));
    const auto y = quint16(qint16(p.y()));
    return qintptr(quint32(x) | (quint32(y) << 16));
}

quintptr buttonFlags(const QMouseEvent *e)
{
    quintptr flags = 0;
    // buttons() gives the buttons held when the event happens, so on a release the released button
    // is no longer in the flags.
    if (e->buttons() & Qt::LeftButton)
        flags |= 0x0001; // MK_LBUTTON
    if (e->buttons() & Qt::RightButton)
        flags |= 0x0002; // MK_RBUTTON
    return flags;
}

std::optional<Message> mouseMessage(const QMouseEvent *e, qint32 left, qint32 right)
{
    if (e->button() == Qt::LeftButton)
        return Message{left, buttonFlags(e), pointParam(e->position())};
    // A right click gives no message when the caller passes 0 for it, as the double-click case
    // does, and a middle click never gives one.
    if (e->button() == Qt::RightButton && right != 0)
        return Message{right, buttonFlags(e), pointParam(e->position())};
    return std::nullopt;
}

// Sends the combo's notifications to its parent window.
class ComboNotifier : public QObject
{
public:
    explicit ComboNotifier(QComboBox *combo) : QObject(combo), m_combo(combo)
    {
        setObjectName(QStringLiteral("ComboNotifier"));
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { notify(CBN_SELCHANGE); });
        connect(combo, &QComboBox::editTextChanged, this, [this] { notify(CBN_EDITCHANGE); });
        // The drop-down list lives in a popup container; its showing and hiding are
        // the drop-down and close-up notifications.
        if (QWidget *container = combo->view()->window(); container && container != combo->window())
            container->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            notify(CBN_DROPDOWN);
        else if (event->type() == QEvent::Hide)
            notify(CBN_CLOSEUP);
        // Returns false so the popup still gets its own show and hide handling.
        return false;
    }

private:
    void notify(qint32 code)
    {
        QWidget *parent = m_combo->parentWidget();
        if (!parent)
            return;
        // wParam has the code in its high word and 0 in its low word, and lParam is the combo's
        // address. sendEvent delivers it before notify returns.
        MessageEvent event(Message{WM_COMMAND, quintptr(quint32(code) << 16), qintptr(m_combo)});
        QCoreApplication::sendEvent(parent, &event);
    }

    QComboBox *m_combo;
};
} // namespace

std::optional<Message> messageFor(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::Paint: return Message{WM_PAINT, 0, 0};
    case QEvent::MouseMove: {
        const auto *e = static_cast<const QMouseEvent *>(event);
        return Message{WM_MOUSEMOVE, buttonFlags(e), pointParam(e->position())};
    }
    case QEvent::MouseButtonPress:
        return mouseMessage(static_cast<const QMouseEvent *>(event), WM_LBUTTONDOWN, WM_RBUTTONDOWN);
    case QEvent::MouseButtonRelease:
        return mouseMessage(static_cast<const QMouseEvent *>(event), WM_LBUTTONUP, WM_RBUTTONUP);
    // Only the left button has a double-click message. Any other double click maps to nothing.
    case QEvent::MouseButtonDblClick: return mouseMessage(static_cast<const QMouseEvent *>(event), WM_LBUTTONDBLCLK, 0);
    // The timer id goes in wParam, so a hook can tell its own timer apart from others.
    case QEvent::Timer: return Message{WM_TIMER, quintptr(static_cast<const QTimerEvent *>(event)->timerId()), 0};
    case QEvent::WindowActivate: return Message{WM_ACTIVATE, 1, 0};
    case QEvent::WindowDeactivate: return Message{WM_ACTIVATE, 0, 0};
    case QEvent::StyleChange:
    // A style change and a theme change both reach hooks as the same theme message.
    case QEvent::ThemeChange: return Message{WM_THEMECHANGED, 0, 0};
    default:
        if (event->type() == MessageEvent::eventType())
            return static_cast<const MessageEvent *>(event)->message;
        return std::nullopt;
    }
}

qint32 anyEventNumber(const QEvent *event)
{
    // For example, a Qt event of type 17 becomes 0x10000 + 17 = 0x10011, which lies above every
    // Win32 number listed here.
    return QtEventBase + qint32(event->type());
}

MessageEvent::MessageEvent(const Message &m) : QEvent(eventType()), message(m) {}

QEvent::Type MessageEvent::eventType()
{
    // The function-local static registers the type on the first call only, and every later call
    // returns the same number.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void ensureComboNotifications(QComboBox *combo)
{
    // The notifier is found by its object name among the combo's direct children. A null combo is
    // ignored. Because the notifier is parented to the combo, it is deleted along with it.
    if (combo && !combo->findChild<QObject *>(QStringLiteral("ComboNotifier"), Qt::FindDirectChildrenOnly))
        new ComboNotifier(combo);
}

} // namespace WindowMessage
