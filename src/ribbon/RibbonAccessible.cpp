/*
 * Exposes ACPRibbon to screen readers through Qt's accessibility framework. install() registers a
 * factory once; Qt then asks it for the ribbon widget's interface and receives a BarAccessible,
 * whose children are the ribbon's current items in order. Each child is an ItemAccessible made on
 * first use, registered with QAccessible and cached under its kind and identity. It looks its item
 * up again on every query, so it reports itself invalid while its item is not on show. bandChanged
 * and focusMoved notify listeners when the items change or the key focus moves.
 */
#include "ribbon/RibbonAccessible.h"

#include "platform/Twips.h"
#include "ribbon/ACPRibbon.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

namespace {

using Kind = RibbonItem::Kind;

QString oneLine(const QString &caption)
{
    // simplified() turns runs of whitespace, line breaks included, into single spaces and trims
    // both ends.
    return caption.simplified();
}

// One tab, button or launcher of the model, wherever the bar shows it: each
// has its own object, so a screen reader that keeps the names it was told
// hears the right one when another tab's band puts a button at the same place.
class ItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // The identity is used as an index into the model's tab, button or category list for the given
    // kind.
    ItemAccessible(ACPRibbon *ribbon, RibbonItem::Kind kind, int identity)
        : m_ribbon(ribbon), m_kind(kind), m_identity(identity)
    {
    }

    // Where the bar shows it now; none while another tab is selected.
    RibbonItem item() const { return m_ribbon ? m_ribbon->itemWithIdentity(m_kind, m_identity) : RibbonItem{}; }
    bool isValid() const override { return !item().isNone(); }
    QObject *object() const override { return nullptr; }
    // If the ribbon has been destroyed, the QPointer is null and no window is reported.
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
        case Kind::Tab: return t == QAccessible::Name ? oneLine(model.tabs().at(m_identity).Caption) : QString();
        case Kind::Button: {
            const RibbonButton &b = model.buttons().at(m_identity);
            if (t == QAccessible::Name)
                return oneLine(b.Caption);
            return t == QAccessible::Description ? b.ToolTip : QString();
        }
        case Kind::Launcher: {
            if (t != QAccessible::Name)
                return QString();
            // A category without caption is named by its tab.
            const RibbonCategory &c = model.categories().at(m_identity);
            // A caption made only of spaces counts as missing. The first tab whose ID equals the
            // category's Tab then supplies the name; if there is none, the name is empty.
            if (!c.Caption.trimmed().isEmpty())
                return oneLine(c.Caption);
            for (const RibbonTab &tab : model.tabs())
                if (tab.ID == c.Tab)
                    return oneLine(tab.Caption);
            return QString();
        }
        case Kind::None: break;
        }
        return QString();
    }

    QAccessible::Role role() const override { return m_kind == Kind::Tab ? QAccessible::PageTab : QAccessible::Button; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        const RibbonItem at = item();
        if (at.isNone()) {
            s.invalid = true;
            return s;
        }
        s.invisible = !m_ribbon->isVisible();
        s.focusable = true;
        // The item is focused when it equals the ribbon's key item.
        s.focused = m_ribbon->keyItem() == at;
        if (m_kind == Kind::Tab) {
            s.selectable = true;
            // value() rather than at(), so an index outside the list gives a default-constructed
            // entry instead of reading out of range.
            s.selected = m_ribbon->state().tabs().value(at.index).selected;
        }
        return s;
    }

    QRect rect() const override
    {
        const RibbonItem at = item();
        if (at.isNone())
            return QRect();
        // Each coordinate and size of the ribbon-local rectangle goes through Twips::toPixels. The
        // result is then moved to screen coordinates by the ribbon's global origin.
        const QRect twips = m_ribbon->itemRect(at);
        const QRect pixels(Twips::toPixels(twips.left()), Twips::toPixels(twips.top()), Twips::toPixels(twips.width()),
                           Twips::toPixels(twips.height()));
        return pixels.translated(m_ribbon->mapToGlobal(QPoint(0, 0)));
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the action interface is offered; every other type yields null.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    void doAction(const QString &action) override
    {
        // Queued: the caller (a screen reader waiting on the bus) has its answer
        // before a command opens its modal window.
        if (const RibbonItem at = item(); action == pressAction() && !at.isNone())
            m_ribbon->pressLater(at);
    }

private:
    // The QPointer becomes null when the ribbon is destroyed, so item() then returns none and the
    // interface reports itself invalid.
    QPointer<ACPRibbon> m_ribbon;
    RibbonItem::Kind m_kind;
    int m_identity;
};

// The bar: its children are the tabs, then the band's buttons, then its acting launchers.
class BarAccessible : public QAccessibleWidget
{
public:
    explicit BarAccessible(ACPRibbon *ribbon) : QAccessibleWidget(ribbon, QAccessible::ToolBar) {}
    ~BarAccessible() override { forgetItems(); }

    int childCount() const override { return int(ribbon()->items().size()); }

    QAccessibleInterface *child(int i) const override
    {
        const QList<RibbonItem> all = ribbon()->items();
        return i >= 0 && i < all.size() ? item(all.at(i)) : nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        const RibbonItem focused = ribbon()->keyItem();
        return focused.isNone() ? nullptr : item(focused);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Comparing pointers works because item() returns the same cached interface for the same
        // kind and identity.
        for (int i = 0, n = childCount(); i < n; ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Both the point and each child's rect() are in screen coordinates.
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
        // Deleting each registered interface also removes it from QAccessible's registry.
        for (QAccessible::Id id : std::as_const(m_items))
            QAccessible::deleteAccessibleInterface(id);
        m_items.clear();
    }

private:
    ACPRibbon *ribbon() const { return static_cast<ACPRibbon *>(widget()); }

    QAccessibleInterface *item(RibbonItem which) const
    {
        const int identity = ribbon()->itemIdentity(which);
        // The kind goes in the high 32 bits and the identity in the low 32 bits, so equal
        // identities of different kinds get different keys.
        const quint64 key = (quint64(which.kind) << 32) | quint32(identity);
        const auto it = m_items.constFind(key);
        // A cached Id that no longer resolves falls through, and a fresh interface replaces the
        // entry.
        if (it != m_items.constEnd())
            if (QAccessibleInterface *known = QAccessible::accessibleInterface(*it))
                return known;
        auto *made = new ItemAccessible(ribbon(), which.kind, identity);
        m_items.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    // mutable because the const item() fills the cache.
    mutable QHash<quint64, QAccessible::Id> m_items;
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    // Only widget objects reported under the class name ACPRibbon get the bar interface.
    if (className == QLatin1String("ACPRibbon") && object && object->isWidgetType())
        return new BarAccessible(static_cast<ACPRibbon *>(object));
    return nullptr;
}

} // namespace

namespace RibbonAccessible {

void install()
{
    // A function-local static is initialised once, so repeated calls register the factory only
    // once.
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

void RibbonAccessible::focusMoved(ACPRibbon *ribbon)
{
    if (!QAccessible::isActive())
        return;
    // This is the key item's position among the bar's children, in the order child(i) uses, so the
    // Focus event names the matching child. If there is no key item, or it is not listed, nothing
    // is sent.
    const int index = int(ribbon->items().indexOf(ribbon->keyItem()));
    if (index < 0)
        return;
    QAccessibleEvent event(ribbon, QAccessible::Focus);
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
}
