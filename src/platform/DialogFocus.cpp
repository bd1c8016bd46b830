#include "platform/DialogFocus.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {
// Qt's widgets can lose their active window while the window system keeps a
// window of the program focused: the completion list of a file dialog, closed
// by the Enter that accepts the dialog, goes after the dialog and takes the
// widgets' activation with it. No window event follows (the window system's
// focus did not change), so whenever the focus goes to nothing, the widgets'
// active window is put back in step with the window system's.
void keepActiveWindowInStep()
{
    static bool kept = false;
    if (kept || !qApp)
        return;
    kept = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *, QWidget *now) {
        if (now)
            return;
        QTimer::singleShot(0, qApp, [] {
            QWindow *focused = QGuiApplication::focusWindow();
            if (QApplication::activeWindow() || !focused)
                return;
            const QWidgetList windows = QApplication::topLevelWidgets();
            for (QWidget *window : windows)
                if (window->isVisible() && window->windowHandle() == focused) {
                    QApplication::setActiveWindow(window);
                    return;
                }
        });
    });
}

bool canTakeFocus(const QWidget *control, const QWidget *window)
{
    return control && control->window() == window && control->isVisible() && control->isEnabled() &&
           control->focusPolicy() != Qt::NoFocus;
}
} // namespace

DialogFocus::DialogFocus(QWidget *owner)
{
    keepActiveWindowInStep();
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
