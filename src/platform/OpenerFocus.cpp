#include "platform/OpenerFocus.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

struct Opener
{
    QPointer<QWidget> control;
    QPointer<QWidget> window;
};

bool followed(const QWidget *w)
{
    const Qt::WindowType type = w->windowType();
    return (type == Qt::Window || type == Qt::Dialog) && !w->testAttribute(Qt::WA_DontShowOnScreen) &&
           !(w->windowFlags() & Qt::WindowDoesNotAcceptFocus);
}

bool canTakeTheKeyboard(const QWidget *control, const QWidget *window)
{
    return control && control->window() == window && control->isVisible() && control->isEnabled() &&
           control->focusPolicy() != Qt::NoFocus;
}

class Watch : public QObject
{
public:
    explicit Watch(QObject *parent) : QObject(parent)
    {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            if (!now)
                QTimer::singleShot(0, this, &Watch::keepActiveWindowInStep);
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow() && followed(w)) {
                if (event->type() == QEvent::Show)
                    opened(w);
                else if (!event->spontaneous()) // a window the user minimised
                    closed(w);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void opened(QWidget *w)
    {
        QWidget *control = QApplication::focusWidget();
        if (!control)
            if (QWidget *active = QApplication::activeWindow())
                control = active->focusWidget() ? active->focusWidget() : active;
        // Shown while the focus is on its way back from another window.
        if (!control)
            control = m_returning;
        // Shown while no window has the keyboard: the window it was opened over.
        if (!control)
            if (QWidget *parent = w->parentWidget()) {
                QWidget *window = parent->window();
                control = window->focusWidget() ? window->focusWidget() : window;
            }
        if (!control || control->window() == w)
            return;
        QList<Opener> chain{{control, control->window()}};
        chain += m_openers.value(control->window());
        m_openers.insert(w, chain);
        if (!m_known.contains(w)) {
            m_known.insert(w);
            connect(w, &QObject::destroyed, this, [this, w] {
                m_known.remove(w);
                m_openers.remove(w);
            });
        }
    }

    void closed(QWidget *w)
    {
        const QList<Opener> chain = m_openers.value(w);
        if (chain.isEmpty())
            return;
        QWidget *active = QApplication::activeWindow();
        if (active && active != w && active->isVisible())
            return;
        for (const Opener &opener : chain) {
            QWidget *window = opener.window;
            if (!window || !window->isVisible())
                continue;
            // A modal window still open over the opener keeps the keyboard; the
            // event loop's own activation finds it.
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal != w && modal != window && modal->isVisible())
                return;
            giveBack(window, opener.control);
            return;
        }
    }

    void giveBack(QWidget *window, QWidget *control)
    {
        m_returning = canTakeTheKeyboard(control, window) ? control : window->focusWidget();
        window->raise();
        window->activateWindow();
        if (canTakeTheKeyboard(control, window))
            control->setFocus(Qt::ActiveWindowFocusReason);
        // The window system may yet take the activation away while the closed
        // window goes; the window's focus comes back with the activation, unless
        // another modal window has opened meanwhile (the opener may be modal itself).
        QTimer::singleShot(0, window, [this, window, modal = QPointer<QWidget>(QApplication::activeModalWidget())] {
            m_returning = nullptr;
            if (!QApplication::activeWindow() && window->isVisible() && QApplication::activeModalWidget() == modal)
                window->activateWindow();
        });
    }

    // Qt's widgets can lose their active window while the window system keeps a window of
    // the program focused: the completion list of a file dialog, closed by the Enter that
    // accepts the dialog, goes after the dialog and takes the widgets' activation with it.
    // No window event follows (the window system's focus did not change), so whenever the
    // focus goes to nothing, the widgets' active window is put back in step with the
    // window system's.
    static void keepActiveWindowInStep()
    {
        QWindow *focused = QGuiApplication::focusWindow();
        if (QApplication::activeWindow() || !focused)
            return;
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows)
            if (window->isVisible() && window->windowHandle() == focused) {
                QApplication::setActiveWindow(window);
                return;
            }
    }

    QHash<const QWidget *, QList<Opener>> m_openers;
    QSet<const QWidget *> m_known;
    QPointer<QWidget> m_returning;
};

} // namespace

namespace OpenerFocus {

void follow()
{
    static QPointer<Watch> watch;
    if (watch || !qApp)
        return;
    watch = new Watch(qApp);
    qApp->installEventFilter(watch);
}

} // namespace OpenerFocus
