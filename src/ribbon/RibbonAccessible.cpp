#include "ribbon/RibbonAccessible.h"

#include "platform/Twips.h"
#include "ribbon/ACPRibbon.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

namespace {

enum class Kind { Tab, Button, Launcher };

QString oneLine(const QString &caption)
{
    return caption.simplified();
}

// Categories of the band that have a launcher, as band positions.
QList<int> launchers(const ACPRibbon &ribbon)
{
    QList<int> positions;
    const auto &categories = ribbon.band().categories;
    for (int k = 0; k < categories.size(); ++k)
        if (ribbon.model().categories().at(categories.at(k).category).DlgButton)
            positions.append(k);
    return positions;
}

// One tab, button or launcher. `index` is the tab index, the button element
// (from 1) or the launcher's band position.
class ItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    ItemAccessible(ACPRibbon *ribbon, Kind kind, int index) : m_ribbon(ribbon), m_kind(kind), m_index(index) {}

    bool isValid() const override
    {
        if (!m_ribbon)
            return false;
        switch (m_kind) {
        case Kind::Tab: return m_index >= 0 && m_index < m_ribbon->model().TabCount();
        case Kind::Button: return m_index >= 1 && m_index <= m_ribbon->band().buttons.size();
        case Kind::Launcher: return launchers(*m_ribbon).contains(m_index);
        }
        return false;
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_ribbon ? m_ribbon->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_ribbon.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        const RibbonModel &model = m_ribbon->model();
        switch (m_kind) {
        case Kind::Tab: return t == QAccessible::Name ? oneLine(model.tabs().at(m_index).Caption) : QString();
        case Kind::Button: {
            const RibbonButton &b = model.buttons().at(m_ribbon->band().buttons.at(m_index - 1).button);
            if (t == QAccessible::Name)
                return oneLine(b.Caption);
            return t == QAccessible::Description ? b.ToolTip : QString();
        }
        case Kind::Launcher: {
            if (t != QAccessible::Name)
                return QString();
            // A category without caption is named by its tab.
            const RibbonCategory &c = model.categories().at(m_ribbon->band().categories.at(m_index).category);
            if (!c.Caption.trimmed().isEmpty())
                return oneLine(c.Caption);
            for (const RibbonTab &tab : model.tabs())
                if (tab.ID == c.Tab)
                    return oneLine(tab.Caption);
            return QString();
        }
        }
        return QString();
    }

    QAccessible::Role role() const override { return m_kind == Kind::Tab ? QAccessible::PageTab : QAccessible::Button; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.invisible = !m_ribbon->isVisible();
        if (m_kind == Kind::Tab) {
            s.selectable = true;
            s.selected = m_ribbon->state().tabs().value(m_index).selected;
        }
        return s;
    }

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        QRect twips;
        switch (m_kind) {
        case Kind::Tab:
            if (const PlacedPiece *p = m_ribbon->piece(RibbonPiece::TabMouse, m_index))
                twips = p->rect;
            break;
        case Kind::Button: twips = m_ribbon->band().buttons.at(m_index - 1).mouse; break;
        case Kind::Launcher: twips = m_ribbon->band().categories.at(m_index).dlg; break;
        }
        const QRect pixels(Twips::toPixels(twips.left()), Twips::toPixels(twips.top()), Twips::toPixels(twips.width()),
                           Twips::toPixels(twips.height()));
        return pixels.translated(m_ribbon->mapToGlobal(QPoint(0, 0)));
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    void doAction(const QString &action) override
    {
        if (action != pressAction() || !isValid())
            return;
        switch (m_kind) {
        case Kind::Tab: m_ribbon->pressTab(m_index); break;
        case Kind::Button: m_ribbon->pressButton(m_index); break;
        case Kind::Launcher: m_ribbon->pressLauncher(m_index); break;
        }
    }

    Kind kind() const { return m_kind; }
    int index() const { return m_index; }

private:
    QPointer<ACPRibbon> m_ribbon;
    Kind m_kind;
    int m_index;
};

// The bar: its children are the tabs, then the band's buttons, then its launchers.
class BarAccessible : public QAccessibleWidget
{
public:
    explicit BarAccessible(ACPRibbon *ribbon) : QAccessibleWidget(ribbon, QAccessible::ToolBar) {}
    ~BarAccessible() override { forgetItems(); }

    int childCount() const override
    {
        const ACPRibbon *r = ribbon();
        return r->model().TabCount() + int(r->band().buttons.size()) + int(launchers(*r).size());
    }

    QAccessibleInterface *child(int i) const override
    {
        const ACPRibbon *r = ribbon();
        const int tabs = r->model().TabCount();
        const int buttons = int(r->band().buttons.size());
        const QList<int> dlgs = launchers(*r);
        if (i < 0)
            return nullptr;
        if (i < tabs)
            return item(Kind::Tab, i);
        if (i < tabs + buttons)
            return item(Kind::Button, i - tabs + 1);
        if (i < tabs + buttons + dlgs.size())
            return item(Kind::Launcher, dlgs.at(i - tabs - buttons));
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int i = 0, n = childCount(); i < n; ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (int i = 0, n = childCount(); i < n; ++i)
            if (QAccessibleInterface *c = child(i); c->rect().contains(x, y))
                return c;
        return nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty())
            return QStringLiteral("Ribbon");
        return own;
    }

    void forgetItems()
    {
        for (QAccessible::Id id : std::as_const(m_items))
            QAccessible::deleteAccessibleInterface(id);
        m_items.clear();
    }

private:
    ACPRibbon *ribbon() const { return static_cast<ACPRibbon *>(widget()); }

    QAccessibleInterface *item(Kind kind, int index) const
    {
        const quint64 key = (quint64(kind) << 32) | quint32(index);
        const auto it = m_items.constFind(key);
        if (it != m_items.constEnd())
            if (QAccessibleInterface *known = QAccessible::accessibleInterface(*it))
                return known;
        auto *made = new ItemAccessible(ribbon(), kind, index);
        m_items.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    mutable QHash<quint64, QAccessible::Id> m_items;
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("ACPRibbon") && object && object->isWidgetType())
        return new BarAccessible(static_cast<ACPRibbon *>(object));
    return nullptr;
}

} // namespace

namespace RibbonAccessible {

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void bandChanged(ACPRibbon *ribbon)
{
    // Items are positions in the band and read it afresh; a listener re-reads the children.
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(ribbon, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}

} // namespace RibbonAccessible
