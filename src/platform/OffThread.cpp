#include "platform/OffThread.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QThreadPool>

namespace {

// The workers, owned by the application so that its end waits for work under way. They live on
// the application's thread: results come back there through them, whether or not their asker is
// still there, and the busy cursor is counted there.
class Workers : public QObject
{
public:
    explicit Workers(QObject *parent) : QObject(parent) { m_pool.setMaxThreadCount(OffThread::MaxWorkers); }
    ~Workers() override
    {
        m_pool.waitForDone();
        while (m_busy > 0)
            ended();
    }
    QThreadPool &pool() { return m_pool; }

    void began()
    {
        if (m_busy++ == 0 && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    }
    void ended()
    {
        if (--m_busy == 0 && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }

private:
    QThreadPool m_pool;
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
    Workers *threads = workers();
    if (!threads) { // no application to come back to: done here
        arrived(key, generation, work());
        return;
    }
    threads->began();
    const QPointer<OffThread> self(this);
    threads->pool().start([work = std::move(work), threads, self, key, generation]() mutable {
        Delivery delivery;
        try {
            delivery = work();
        } catch (...) {
            // The work's own failures are its result; anything else ends it with none.
        }
        QMetaObject::invokeMethod(
            threads,
            [threads, self, key, generation, delivery = std::move(delivery)] {
                threads->ended();
                if (self)
                    self->arrived(key, generation, delivery);
            },
            Qt::QueuedConnection);
    });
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
