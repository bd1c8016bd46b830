#pragma once

#include "unreferenced/WindowMessages.h"

#include <QList>
#include <QObject>

#include <vector>

// What the engine calls for a registered message: before the window's own handling
// (bBefore true) or after it. A before-call that sets bHandled skips the window's own
// handling and this layer's after-calls; lReturn is what the dispatch answers. Changes to
// lhWnd, uMsg, wParam and lParam reach the calls that follow within the same dispatch.
class SubclassHook
{
public:
    virtual ~SubclassHook() = default;
    virtual void Subclass_WndProc(bool bBefore, bool &bHandled, qintptr &lReturn, QObject *&lhWnd, qint32 &uMsg,
                                  quintptr &wParam, qintptr &lParam) = 0;
};

// Watches the messages of windows its owner does not own. Each StartSubclass adds one
// layer over the window; a layer calls the owner's hook before and/or after the layers
// beneath it and the window's own handling, for the messages registered on it. Layers are
// event filters of one shared dispatcher, so layers of several engines on one window nest
// in the order they were started.
class SubclassEngine : public QObject
{
    Q_OBJECT

public:
    enum When { After = 1, Before = 2, BeforeAndAfter = 3 };

    struct Entry
    {
        QObject *window = nullptr; // nullptr: free entry
        quint64 layer = 0;         // start order of this layer, unique for the program's life
        qint32 afterCount = 0;     // -1: every message
        qint32 beforeCount = 0;
        QList<qint32> afterTable; // the table's entries 1..n at positions 0..n-1
        QList<qint32> beforeTable;
    };

    explicit SubclassEngine(SubclassHook &owner, QObject *parent = nullptr);
    ~SubclassEngine() override;

    // Index of the entry now in use for the window: the free entry with the highest index,
    // else a new one at the end. A null window is refused (std::invalid_argument).
    int StartSubclass(QObject *window);
    // Registers a message (or AllMessages) on the window's newest entry; `when` is a When.
    // A window without an entry: std::out_of_range, nothing changed.
    void AddSubclassMessage(QObject *window, qint32 message, int when);
    // Takes the window's newest layer off. Safe from inside a hook of that very layer: the
    // rest of that dispatch calls no hook of it. Unknown window: std::out_of_range.
    void StopSubclass(QObject *window);
    // Stops every entry in use, highest index first (a window's newest layer first).
    void StopAllSubclasses();
    // Highest index first: the window's entry, or with wantFree the first free entry; -1 when none.
    int FindSubclassIndex(QObject *window, bool wantFree) const;

    const std::vector<Entry> &SubclassTable() const { return m_table; }
    // The owner's end empties the table once every layer is stopped.
    void clearTable();

    // Delivers a message that has no Qt event behind it through the window's layers;
    // returns the answer (0 when no hook sets one).
    static qintptr SendMessage(QObject *window, const WindowMessage::Message &message);

private:
    friend class SubclassDispatcher;

    static void AddMessageToTable(qint32 message, QList<qint32> &table, qint32 &count);
    // Index of the entry still holding this layer of the window, or -1 once it was stopped.
    int entryOfLayer(const QObject *window, quint64 layer) const;
    // Runs the owner's hook when the layer's table for this phase holds the message.
    void callHook(const QObject *target, quint64 layer, bool before, bool &handled, qintptr &lReturn, QObject *&hWnd,
                  WindowMessage::Message &message);
    bool layerWants(const QObject *target, quint64 layer, qint32 msg) const;
    void freeEntry(int index);
    void windowGone(QObject *window);

    SubclassHook &m_owner;
    std::vector<Entry> m_table;
};
