#include "platform/WindowKeys.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace {

// Marks the tool buttons whose accessible press is queued.
const char *const pressLaterProperty = "zelvanoPressLater";

// Watches a window and its buttons: Enter or keypad Enter on a button presses
// it, and the window draws the keyboard focus from its showing on.
class KeyboardHelp : public QObject
{
public:
    explicit KeyboardHelp(QWidget *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window) {
            // Qt draws the focus frame of buttons and lists only once the keyboard
            // has moved the focus, and showing a window forgets that it did.
            if (event->type() == QEvent::Show)
                m_window->setAttribute(Qt::WA_KeyboardFocusChange);
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *button = static_cast<QAbstractButton *>(watched);
        if (!key->isAutoRepeat() && button->isEnabled())
            button->click();
        return true;
    }

private:
    QWidget *m_window;
};

// A tool button as assistive technology sees it, but for its press, which
// runs once the caller has its answer (as QPushButton's accessible press
// does through animateClick).
class ToolButtonAccessible : public QAccessibleWidget
{
public:
    explicit ToolButtonAccessible(QToolButton *button) : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty()) {
            text = button()->text();
            text.remove(QLatin1Char('&'));
            if (text.isEmpty())
                text = button()->toolTip();
        }
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = button()->isDown();
        s.checkable = button()->isCheckable();
        s.checked = button()->isChecked();
        return s;
    }

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString &action) override
    {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (button()->isEnabled())
            button()->animateClick();
    }

private:
    QToolButton *button() const { return static_cast<QToolButton *>(widget()); }
};

QAccessibleInterface *toolButtonFactory(const QString &className, QObject *object)
{
    if (className != QLatin1String("QToolButton") || !object || !object->property(pressLaterProperty).toBool())
        return nullptr;
    auto *button = static_cast<QToolButton *>(object);
    return button->menu() ? nullptr : new ToolButtonAccessible(button);
}

void installToolButtonFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(toolButtonFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

namespace WindowKeys {

void serve(QWidget *window)
{
    installToolButtonFactory();
    auto *help = new KeyboardHelp(window);
    window->installEventFilter(help);
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (auto *push = qobject_cast<QPushButton *>(button)) {
            push->setAutoDefault(false);
        } else if (qobject_cast<QToolButton *>(button)) {
            button->setProperty(pressLaterProperty, true);
            // Setting a caption made Qt's own interface already; the next asking makes ours.
            QAccessibleInterface *made = QAccessible::queryAccessibleInterface(button);
            if (made && !dynamic_cast<ToolButtonAccessible *>(made))
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
        } else {
            continue; // check boxes and option buttons take no Enter
        }
        button->installEventFilter(help);
    }
}

} // namespace WindowKeys
