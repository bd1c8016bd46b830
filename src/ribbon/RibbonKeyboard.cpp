#include "ribbon/RibbonKeyboard.h"

#include "ribbon/ACPRibbon.h"
#include "ribbon/RibbonAccessible.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

RibbonKeyboard::RibbonKeyboard(ACPRibbon *ribbon) : QObject(ribbon), m_ribbon(ribbon)
{
    // F10 and Alt work wherever the focus is in the ribbon's window, so the
    // keys are seen before any control of the window takes them.
    qApp->installEventFilter(this);
}

RibbonKeyboard::~RibbonKeyboard()
{
    qApp->removeEventFilter(this);
}

RibbonItem RibbonKeyboard::current() const
{
    if (!m_ribbon->hasFocus() || !m_ribbon->isPressable(m_item))
        return {};
    return m_item;
}

bool RibbonKeyboard::showsFocus() const
{
    return m_showFocus && !current().isNone();
}

RibbonItem RibbonKeyboard::selectedTab() const
{
    const auto &tabs = m_ribbon->state().tabs();
    for (int i = 0; i < tabs.size(); ++i)
        if (tabs.at(i).selected)
            return {RibbonItem::Kind::Tab, i};
    return m_ribbon->model().TabCount() > 0 ? RibbonItem{RibbonItem::Kind::Tab, 0} : RibbonItem{};
}

void RibbonKeyboard::enter()
{
    if (!m_ribbon->isVisible() || !m_ribbon->isEnabled())
        return;
    QWidget *from = QApplication::focusWidget();
    if (from != m_ribbon)
        m_cameFrom = from;
    m_showFocus = true;
    m_item = selectedTab();
    // From another window the ribbon's window takes the keyboard first; the
    // ribbon then gets the focus as that window becomes active.
    if (QWidget *window = m_ribbon->window(); !window->isActiveWindow())
        window->activateWindow();
    m_ribbon->setFocus(Qt::ShortcutFocusReason);
    m_ribbon->update();
    RibbonAccessible::focusMoved(m_ribbon);
}

void RibbonKeyboard::leave()
{
    m_showFocus = false;
    m_item = {};
    if (m_cameFrom && m_cameFrom->isVisible() && m_cameFrom->isEnabled()) {
        if (QWidget *window = m_cameFrom->window(); window != m_ribbon->window())
            window->activateWindow();
        m_cameFrom->setFocus(Qt::ShortcutFocusReason);
    } else {
        m_ribbon->clearFocus();
    }
    m_cameFrom = nullptr;
    m_ribbon->update();
}

QList<RibbonItem> RibbonKeyboard::row() const
{
    if (m_item.kind == RibbonItem::Kind::Tab) {
        QList<RibbonItem> tabs;
        for (int i = 0; i < m_ribbon->model().TabCount(); ++i)
            tabs.append({RibbonItem::Kind::Tab, i});
        return tabs;
    }
    return m_ribbon->bandRow();
}

void RibbonKeyboard::moveTo(RibbonItem item)
{
    if (!m_ribbon->isPressable(item))
        return;
    m_item = item;
    m_showFocus = true;
    // The band follows the tab the keyboard is on, as it follows a click.
    if (item.kind == RibbonItem::Kind::Tab && !m_ribbon->state().tabs().value(item.index).selected)
        m_ribbon->pressTab(item.index);
    m_ribbon->update();
    RibbonAccessible::focusMoved(m_ribbon);
}

void RibbonKeyboard::move(int step)
{
    const QList<RibbonItem> items = row();
    if (items.isEmpty())
        return;
    const int at = int(items.indexOf(m_item));
    const int n = int(items.size());
    moveTo(items.at(at < 0 ? 0 : ((at + step) % n + n) % n));
}

bool RibbonKeyboard::ribbonKey(QKeyEvent *key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (!m_ribbon->isPressable(m_item))
        m_item = selectedTab();
    switch (key->key()) {
    case Qt::Key_Left: move(-1); return true;
    case Qt::Key_Right: move(1); return true;
    case Qt::Key_Home: moveTo(row().value(0)); return true;
    case Qt::Key_End: moveTo(row().value(row().size() - 1)); return true;
    case Qt::Key_Down:
        if (m_item.kind == RibbonItem::Kind::Tab)
            moveTo(m_ribbon->bandRow().value(0));
        return true;
    case Qt::Key_Up:
        if (m_item.kind != RibbonItem::Kind::Tab)
            moveTo(selectedTab());
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (key->isAutoRepeat())
            return true;
        m_showFocus = true;
        if (m_item.kind == RibbonItem::Kind::Tab) {
            // A tab is chosen at once, and the keyboard goes on to its band.
            moveTo(m_item);
            moveTo(m_ribbon->bandRow().value(0));
        } else {
            m_ribbon->pressLater(m_item);
        }
        return true;
    case Qt::Key_Escape: leave(); return true;
    default: return false;
    }
}

void RibbonKeyboard::toggle()
{
    // With nowhere to give the focus back to (the main window as it opens shows
    // the focus on the bar), the keys go to the selected tab rather than nowhere.
    if (showsFocus() && m_cameFrom)
        leave();
    else
        enter();
}

bool RibbonKeyboard::reaches(const QWidget *target) const
{
    const QWidget *window = target->window();
    if (window == m_ribbon->window())
        return true;
    // The program's other ordinary windows (the entry form, the student list),
    // while no modal window holds the program; not dialogs, pop-ups or tool
    // windows, and not a window with a ribbon of its own.
    return window->windowType() == Qt::Window && !window->isModal() && !QApplication::activeModalWidget() &&
           !window->findChild<ACPRibbon *>();
}

bool RibbonKeyboard::windowKey(QWidget *target, QKeyEvent *key)
{
    if (!target || !m_ribbon->isVisible())
        return false;
    if (key->key() != Qt::Key_F10 && key->key() != Qt::Key_Alt) {
        if (key->type() == QEvent::KeyPress)
            m_altAlone = false; // Alt went with another key: a shortcut
        return false;
    }
    if (!reaches(target))
        return false;
    const bool alone = (key->modifiers() & ~(Qt::AltModifier | Qt::KeypadModifier)) == Qt::NoModifier;
    if (key->type() == QEvent::KeyPress) {
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier) {
            m_altAlone = false;
            toggle();
            return true;
        }
        // Alt alone, let go before any other key: like a menu bar's.
        m_altAlone = key->key() == Qt::Key_Alt && alone && (key->isAutoRepeat() ? m_altAlone : true);
        return false;
    }
    if (key->key() == Qt::Key_Alt && m_altAlone) {
        m_altAlone = false;
        toggle();
        return true;
    }
    return false;
}

bool RibbonKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // A key event travels up from the focus widget to the window: take it once, at its first stop.
        auto *key = static_cast<QKeyEvent *>(event);
        if (!watched->isWidgetType() || static_cast<QWidget *>(watched) != QApplication::focusWidget()) {
            if (watched->isWidgetType() && QApplication::focusWidget() == nullptr &&
                static_cast<QWidget *>(watched)->isWindow())
                return windowKey(static_cast<QWidget *>(watched), key);
            return false;
        }
        if (windowKey(static_cast<QWidget *>(watched), key))
            return true;
        if (watched == m_ribbon && key->type() == QEvent::KeyPress)
            return ribbonKey(key);
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate: m_altAlone = false; break;
    case QEvent::FocusIn:
        if (watched == m_ribbon) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
                m_showFocus = true;
            else if (reason == Qt::MouseFocusReason)
                m_showFocus = false;
            if (!m_ribbon->isPressable(m_item))
                m_item = selectedTab();
            // Qt tells of the bar itself taking the focus once this event is
            // over; the item is told after it, so a screen reader ends on the item.
            QMetaObject::invokeMethod(
                this, [this] { RibbonAccessible::focusMoved(m_ribbon); }, Qt::QueuedConnection);
        }
        break;
    default: break;
    }
    return false;
}
