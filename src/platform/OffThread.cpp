#include "platform/OffThread.h"

#include "platform/WorkerCrew.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

struct OffThread::Task
{
    bool counted = false;   // the busy cursor counts it (touched on the application's thread only)
    bool abandoned = false; // under the board's lock
};

namespace {

using Task = OffThread::Task;

// What the workers share with the application's end: the work that still runs, and whether the
// end has come (work that ends after it hands nothing back).
struct Board
{
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::shared_ptr<Task>> live;
    bool closed = false;

    bool onlyAbandonedLive() const
    {
        return std::all_of(live.cbegin(), live.cend(), [](const std::shared_ptr<Task> &t) { return t->abandoned; });
    }
};

// The workers, owned by the application so that its end waits for work under way. They live on
// the application's thread: results come back there through them, whether or not their asker is
// still there, and the busy cursor is counted there.
class Workers : public QObject
{
public:
    explicit Workers(QObject *parent) : QObject(parent), m_crew(OffThread::MaxWorkers) {}
    ~Workers() override
    {
        {
            // Work given up, which may never end, is left to the process's end: it touches
            // nothing that goes before it.
            std::unique_lock<std::mutex> hold(m_board->lock);
            m_board->changed.wait(hold, [this] { return m_board->onlyAbandonedLive(); });
            m_board->closed = true;
        }
        while (m_busy > 0)
            idle();
    }
    WorkerCrew &crew() { return m_crew; }
    const std::shared_ptr<Board> &board() const { return m_board; }

    void began(Task &task)
    {
        task.counted = true;
        if (m_busy++ == 0 && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    }
    void ended(Task &task)
    {
        if (std::exchange(task.counted, false))
            idle();
    }
    void abandon(Task &task)
    {
        {
            const std::lock_guard<std::mutex> hold(m_board->lock);
            task.abandoned = true;
        }
        m_board->changed.notify_all();
        ended(task);
    }

private:
    void idle()
    {
        if (--m_busy == 0 && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }

    WorkerCrew m_crew;
    std::shared_ptr<Board> m_board = std::make_shared<Board>();
    int m_busy = 0;
};

Workers *workers()
{
    static QPointer<Workers> made;
    if (!made && QCoreApplication::instance())
        made = new Workers(QCoreApplication::instance());
    return made;
}

} // namespace

OffThread::OffThread(QObject *parent) : QObject(parent) {}

OffThread::~OffThread() = default;

void OffThread::startErased(int key, std::function<Delivery()> work)
{
    const quint64 generation = ++m_generation;
    m_running.insert(key, generation);
    const auto task = std::make_shared<Task>();
    m_tasks.insert(key, task);
    Workers *threads = workers();
    if (!threads) { // no application to come back to: done here
        arrived(key, generation, work());
        return;
    }
    threads->began(*task);
    const std::shared_ptr<Board> board = threads->board();
    {
        const std::lock_guard<std::mutex> hold(board->lock);
        board->live.push_back(task);
    }
    const QPointer<OffThread> self(this);
    const std::function<void()> job = [work = std::move(work), threads, board, task, self, key, generation] {
        bool givenUp = false;
        {
            const std::lock_guard<std::mutex> hold(board->lock);
            givenUp = task->abandoned;
        }
        Delivery delivery;
        try {
            if (!givenUp) // nobody waits for what it would give
                delivery = work();
        } catch (...) {
            // The work's own failures are its result; anything else ends it with none.
        }
        const std::lock_guard<std::mutex> hold(board->lock);
        board->live.erase(std::find(board->live.begin(), board->live.end(), task));
        board->changed.notify_all();
        if (board->closed)
            return; // the application has ended: nothing to come back to
        QMetaObject::invokeMethod(
            threads,
            [threads, self, task, key, generation, delivery = std::move(delivery)] {
                threads->ended(*task);
                if (self)
                    self->arrived(key, generation, delivery);
            },
            Qt::QueuedConnection);
    };
    // No thread to be had (memory short, or the process's threads): the work is done here, and
    // its result comes back as it would from a worker, not waited for from a thread never started.
    if (!threads->crew().post(job))
        job();
}

void OffThread::abandon(int key)
{
    const std::shared_ptr<Task> task = m_tasks.value(key);
    cancel(key);
    if (Workers *threads = workers(); task && threads)
        threads->abandon(*task);
}

void OffThread::arrived(int key, quint64 generation, const Delivery &delivery)
{
    const auto it = m_running.constFind(key);
    if (it == m_running.cend() || *it != generation)
        return; // started again, or cancelled
    m_running.erase(it);
    if (!delivery)
        return;
    const QPointer<OffThread> self(this);
    delivery();
    if (self)
        emit delivered(key);
}
