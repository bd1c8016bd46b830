#include "platform/DialogFocus.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {
bool canTakeFocus(const QWidget *control, const QWidget *window)
{
    return control && control->window() == window && control->isVisible() && control->isEnabled() &&
           control->focusPolicy() != Qt::NoFocus;
}
} // namespace

DialogFocus::DialogFocus(QWidget *owner)
{
    m_control = QApplication::focusWidget();
    if (!m_control && owner)
        m_control = owner->window()->focusWidget();
    m_window = m_control ? m_control->window() : owner ? owner->window() : QApplication::activeWindow();
    m_modal = QApplication::activeModalWidget();
}

DialogFocus::~DialogFocus()
{
    QWidget *window = m_window;
    if (!window || !window->isVisible())
        return;
    // A window that opened since (a box shown from the dialog's own answer) keeps the keyboard.
    if (QApplication::activeModalWidget() != m_modal)
        return;
    window->raise();
    window->activateWindow();
    if (canTakeFocus(m_control, window))
        m_control->setFocus(Qt::ActiveWindowFocusReason);
    // The window system may yet take the activation away while the dialog's windows
    // go; the window's focus, as the caller leaves it, comes back with the activation.
    QTimer::singleShot(0, window, [window, modal = m_modal] {
        if (!QApplication::activeWindow() && window->isVisible() && QApplication::activeModalWidget() == modal)
            window->activateWindow();
    });
}
