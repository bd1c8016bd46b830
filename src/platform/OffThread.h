#pragma once

#include <QHash>
#include <QObject>

#include <functional>
#include <memory>
#include <utility>

// Work a window asks for that can take longer than a tenth of a second (reading and decoding a
// picture, above all), run on a worker thread so that the window keeps answering. The work
// touches no widget and no state of the asker; its result comes back on the asker's thread, to
// `done`, unless meanwhile the asker is gone, the same key was started again or the key was
// cancelled: then it is dropped, and `done` never runs. While any work runs, the busy cursor
// shows over the program's windows.
//
// The workers belong to the application: at its end, work still under way is waited for, except
// work its asker gave up (abandon()).
//
//   m_reads.start<Picture>(PhotoSlot, [path] { return read(path); },
//                          [this](const Picture &p) { show(p); });
class OffThread : public QObject
{
    Q_OBJECT
public:
    explicit OffThread(QObject *parent = nullptr);
    ~OffThread() override;

    template <typename Result, typename Work, typename Done> void start(int key, Work work, Done done)
    {
        startErased(key, [work = std::move(work), done = std::move(done)]() mutable -> Delivery {
            auto result = std::make_shared<Result>(work());
            return [result, done = std::move(done)] { done(*result); };
        });
    }

    // Whether work under `key` (or any key) has been started and its result not yet come back.
    bool running(int key) const { return m_running.contains(key); }
    bool running() const { return !m_running.isEmpty(); }
    // The result of the work under `key` (of every key) is dropped when it comes.
    void cancel(int key) { m_running.remove(key); }
    void cancelAll() { m_running.clear(); }
    // As cancel(), for work that writes nothing and may never end (a read of a file on a disk or
    // a share that stopped answering): the busy cursor no longer shows for it, and the end of
    // the application does not wait for it.
    void abandon(int key);

    // Work a program may run at once: decoding a large picture holds much memory.
    static constexpr int MaxWorkers = 2;

    struct Task; // one work's share between its asker, its worker and the workers' end

signals:
    // The work under `key` has ended and its result has been handed to `done`.
    void delivered(int key);

private:
    using Delivery = std::function<void()>;
    void startErased(int key, std::function<Delivery()> work);
    void arrived(int key, quint64 generation, const Delivery &delivery);

    QHash<int, quint64> m_running;             // key -> generation of the work whose result is awaited
    QHash<int, std::shared_ptr<Task>> m_tasks; // key -> the work last started under it
    quint64 m_generation = 0;
};
