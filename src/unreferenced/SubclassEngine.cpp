/*
 * Lets a SubclassHook intercept a window's messages by stacking layers over it. SubclassEngine
 * keeps a table of entries, each holding a window, a program-wide unique layer id and the before
 * and after message tables. StartSubclass registers the layer with the single SubclassDispatcher,
 * which filters the window's events, maps each to a Message and, when some layer wants it,
 * recurses from the newest layer down to the window's own event handling. The engine answers
 * through layerWants and callHook, looked up by layer id, so a stopped layer simply stops
 * matching.
 */
#include "unreferenced/SubclassEngine.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>

#include <algorithm>
#include <stdexcept>

using WindowMessage::Message;

namespace {
// Incremented before use, so 0 never names a live layer; freeEntry resets an entry's layer to 0.
quint64 nextLayerId = 0;
}

// One event filter for every subclassed window. It keeps each window's layers in the
// order they were started and runs a message through them, newest first: a layer's
// before-calls, then the layers beneath and the window's own handling, then its after-calls.
class SubclassDispatcher : public QObject
{
public:
    struct Layer
    {
        // A guarded pointer: once the engine is deleted, its layer stays in the chain but neither
        // wants nor handles anything.
        QPointer<SubclassEngine> engine;
        quint64 id = 0;
    };

    static SubclassDispatcher &instance()
    {
        // Created lazily as a child of the application object; if that object deletes it, the
        // QPointer clears and the next call makes a new one.
        static QPointer<SubclassDispatcher> dispatcher;
        if (!dispatcher)
            dispatcher = new SubclassDispatcher(QCoreApplication::instance());
        return *dispatcher;
    }

    void addLayer(QObject *window, SubclassEngine *engine, quint64 id)
    {
        auto &chain = m_chains[window];
        // The filter and the destroyed connection are installed only with a window's first layer,
        // so each window has one of each however many layers it holds.
        if (chain.empty()) {
            window->installEventFilter(this);
            m_destroyed.insert(window,
                               connect(window, &QObject::destroyed, this, [this, window] { windowDestroyed(window); }));
        }
        chain.push_back(Layer{engine, id});
    }

    void removeLayer(QObject *window, quint64 id)
    {
        const auto it = m_chains.find(window);
        if (it == m_chains.end())
            return;
        auto &chain = it.value();
        chain.erase(std::remove_if(chain.begin(), chain.end(), [id](const Layer &l) { return l.id == id; }),
                    chain.end());
        if (chain.empty())
            forget(window);
    }

    // Runs the message through the window's layers; `event` (may be null) is what the
    // window's own handling receives. False when no layer registered the message.
    bool dispatch(QObject *window, QEvent *event, const Message &message, qintptr &answer)
    {
        const auto it = m_chains.constFind(window);
        if (it == m_chains.constEnd())
            return false;
        const std::vector<Layer> chain = it.value(); // hooks may start and stop layers meanwhile
        // When no layer has registered the message, this returns false and Qt delivers the event
        // normally.
        const bool wanted = std::any_of(chain.begin(), chain.end(), [&](const Layer &l) {
            return l.engine && l.engine->layerWants(window, l.id, message.msg);
        });
        if (!wanted)
            return false;
        // No guard for a window already in its destructor: a new guard would outlive it.
        QPointer<QObject> alive;
        if (event)
            alive = window;
        answer = runLayer(chain, int(chain.size()) - 1, window, alive, event, window, message);
        return true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        Message message;
        if (const auto mapped = WindowMessage::messageFor(event))
            message = *mapped;
        else
            message.msg = WindowMessage::anyEventNumber(event);
        qintptr answer = 0;
        if (!dispatch(watched, event, message, answer))
            return false;
        // Only a MessageEvent, as sent by SendMessage, carries the answer back to its sender.
        if (event->type() == WindowMessage::MessageEvent::eventType())
            static_cast<WindowMessage::MessageEvent *>(event)->result = answer;
        return true; // the window's own handling ran inside the dispatch
    }

private:
    qintptr runLayer(const std::vector<Layer> &chain, int k, QObject *window, const QPointer<QObject> &alive,
                     QEvent *event, QObject *hWnd, Message message)
    {
        if (k < 0) {
            // The window's own handling. None for a window that is going away (no event).
            if (!event || !alive)
                return 0;
            // Called directly rather than through sendEvent, so this filter does not run a second
            // time on the same event.
            return alive->event(event) ? 1 : 0;
        }
        const Layer &layer = chain[std::size_t(k)];
        bool handled = false;
        qintptr answer = 0;
        if (layer.engine)
            layer.engine->callHook(window, layer.id, true, handled, answer, hWnd, message);
        // A before-hook that handles the message returns its answer at once, skipping the lower
        // layers, the window and this layer's own after-hook.
        if (handled)
            return answer;
        // Reaching here means handled is false; the after-hook receives the answer from below and
        // may replace it.
        answer = runLayer(chain, k - 1, window, alive, event, hWnd, message);
        if (layer.engine)
            layer.engine->callHook(window, layer.id, false, handled, answer, hWnd, message);
        return answer;
    }

    void windowDestroyed(QObject *window)
    {
        qintptr answer = 0;
        // With a null event the layers see WM_DESTROY, but nothing is passed to the window's own
        // handling.
        dispatch(window, nullptr, Message{WindowMessage::WM_DESTROY, 0, 0}, answer);
        // Layers left on a window that no longer exists are freed with it.
        const auto it = m_chains.find(window);
        if (it == m_chains.end())
            return;
        const std::vector<Layer> chain = it.value();
        for (const Layer &layer : chain)
            if (layer.engine)
                layer.engine->windowGone(window);
        forget(window);
    }

    void forget(QObject *window)
    {
        m_chains.remove(window);
        disconnect(m_destroyed.take(window));
        window->removeEventFilter(this);
    }

    using QObject::QObject;
    QHash<QObject *, std::vector<Layer>> m_chains;
    QHash<QObject *, QMetaObject::Connection> m_destroyed;
};

SubclassEngine::SubclassEngine(SubclassHook &owner, QObject *parent) : QObject(parent), m_owner(owner) {}

SubclassEngine::~SubclassEngine()
{
    StopAllSubclasses();
}

int SubclassEngine::StartSubclass(QObject *window)
{
    if (!window)
        throw std::invalid_argument("StartSubclass: no window");
    // Reuses the highest-index free entry before growing the table, so indices handed out earlier
    // stay valid.
    int i = FindSubclassIndex(nullptr, true);
    if (i < 0) {
        m_table.emplace_back();
        i = int(m_table.size()) - 1;
    }
    Entry &entry = m_table[std::size_t(i)];
    entry = Entry{};
    entry.window = window;
    // The counter is shared by every engine, so layers of different engines never share an id.
    entry.layer = ++nextLayerId;
    SubclassDispatcher::instance().addLayer(window, this, entry.layer);
    return i;
}

void SubclassEngine::AddSubclassMessage(QObject *window, qint32 message, int when)
{
    const int i = window ? FindSubclassIndex(window, false) : -1;
    if (i < 0)
        throw std::out_of_range("AddSubclassMessage: window is not subclassed");
    Entry &entry = m_table[std::size_t(i)];
    // Before and After are separate bits, so BeforeAndAfter (3) registers the message in both
    // tables.
    if (when & Before)
        AddMessageToTable(message, entry.beforeTable, entry.beforeCount);
    if (when & After)
        AddMessageToTable(message, entry.afterTable, entry.afterCount);
}

void SubclassEngine::AddMessageToTable(qint32 message, QList<qint32> &table, qint32 &count)
{
    if (message == WindowMessage::AllMessages) {
        // -1 marks the table as taking every message; entries already listed are kept but no
        // longer consulted.
        count = -1;
        return;
    }
    if (count < 0)
        return; // every message is taken already
    // A zero entry is reused as a free slot, and a message already present is not added twice.
    // Example: table {5, 0} with count 2, adding 7, gives {5, 7}.
    for (qint32 k = 0; k < count; ++k) {
        if (table[k] == 0) {
            table[k] = message;
            return;
        }
        if (table[k] == message)
            return;
    }
    ++count;
    table.resize(count);
    table[count - 1] = message;
}

void SubclassEngine::StopSubclass(QObject *window)
{
    const int i = window ? FindSubclassIndex(window, false) : -1;
    if (i < 0)
        throw std::out_of_range("StopSubclass: window is not subclassed");
    const quint64 layer = m_table[std::size_t(i)].layer;
    freeEntry(i);
    SubclassDispatcher::instance().removeLayer(window, layer);
}

void SubclassEngine::StopAllSubclasses()
{
    for (int i = int(m_table.size()) - 1; i >= 0; --i) {
        if (i < int(m_table.size()) && m_table[std::size_t(i)].window)
            StopSubclass(m_table[std::size_t(i)].window);
    }
}

int SubclassEngine::FindSubclassIndex(QObject *window, bool wantFree) const
{
    for (int i = int(m_table.size()) - 1; i >= 0; --i) {
        const QObject *w = m_table[std::size_t(i)].window;
        if (wantFree ? w == nullptr : (w != nullptr && w == window))
            return i;
    }
    return -1;
}

void SubclassEngine::clearTable()
{
    StopAllSubclasses();
    m_table.clear();
}

qintptr SubclassEngine::SendMessage(QObject *window, const Message &message)
{
    if (!window)
        return 0;
    // Sent through sendEvent, so the dispatcher's filter sees the event and writes the answer into
    // result; when no layer wants it, result keeps the value it started with.
    WindowMessage::MessageEvent event(message);
    QCoreApplication::sendEvent(window, &event);
    return event.result;
}

int SubclassEngine::entryOfLayer(const QObject *window, quint64 layer) const
{
    // Matching both the window and the layer id means a freed entry reused for another layer no
    // longer answers for the old one.
    for (std::size_t i = 0; i < m_table.size(); ++i)
        if (m_table[i].layer == layer && m_table[i].window && m_table[i].window == window)
            return int(i);
    return -1;
}

bool SubclassEngine::layerWants(const QObject *target, quint64 layer, qint32 msg) const
{
    const int i = entryOfLayer(target, layer);
    if (i < 0)
        return false;
    const Entry &e = m_table[std::size_t(i)];
    auto wants = [msg](qint32 count, const QList<qint32> &table) {
        // Only the first count entries are searched: a count of 0 wants nothing and -1 wants
        // everything.
        return count < 0 || (count > 0 && table.mid(0, count).contains(msg));
    };
    return wants(e.beforeCount, e.beforeTable) || wants(e.afterCount, e.afterTable);
}

void SubclassEngine::callHook(const QObject *target, quint64 layer, bool before, bool &handled, qintptr &lReturn,
                              QObject *&hWnd, Message &message)
{
    const int i = entryOfLayer(target, layer);
    if (i < 0)
        return; // stopped meanwhile: its hook is called no more
    const Entry &e = m_table[std::size_t(i)];
    const qint32 count = before ? e.beforeCount : e.afterCount;
    if (count == 0)
        return;
    if (count > 0) {
        const QList<qint32> &table = before ? e.beforeTable : e.afterTable;
        if (!table.mid(0, count).contains(message.msg))
            return;
    }
    // The message is passed by reference, so a hook's changes reach the layers beneath and this
    // layer's after-call through runLayer.
    m_owner.Subclass_WndProc(before, handled, lReturn, hWnd, message.msg, message.wParam, message.lParam);
}

void SubclassEngine::freeEntry(int index)
{
    Entry &e = m_table[std::size_t(index)];
    e.afterCount = 0;
    e.beforeCount = 0;
    e.beforeTable.clear();
    e.afterTable.clear();
    e.window = nullptr;
    e.layer = 0;
}

void SubclassEngine::windowGone(QObject *window)
{
    // Frees every entry on the window, not just the newest, since the window no longer exists.
    for (std::size_t i = 0; i < m_table.size(); ++i)
        if (m_table[i].window == window)
            freeEntry(int(i));
}
