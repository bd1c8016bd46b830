#include "imaging/PictureLoads.h"

#include "imaging/standin/MetafileHelper.h"
#include "platform/WorkerCrew.h"

#include <QCoreApplication>
#include <QPointer>

namespace imaging {

using standin::MetafileHelper;

namespace {

// A load asks for drawings at most this many times over (a first drawing, then a finer one
// for the screen): never in a loop, whatever the loader does.
constexpr int MaxRounds = 3;

// The threads that wait for helpers, owned by the application: at its end, helpers still
// running are ended and the threads are waited for.
class Workers : public QObject
{
public:
    explicit Workers(QObject *parent) : QObject(parent), m_crew(2) {}
    ~Workers() override
    {
        MetafileHelper::abandon();
        m_crew.waitForIdle();
    }
    WorkerCrew &crew() { return m_crew; }

private:
    WorkerCrew m_crew;
};

Workers *workers()
{
    static QPointer<Workers> made;
    if (!made && QCoreApplication::instance())
        made = new Workers(QCoreApplication::instance());
    return made;
}

} // namespace

PictureLoads::PictureLoads(QObject *parent) : QObject(parent) {}

PictureLoads::~PictureLoads() = default;

QImage PictureLoads::start(int key, Load load, Deliver later)
{
    m_loads.insert(key, Pending{++m_generation, 0, std::move(load), std::move(later)});
    return run(key);
}

QImage PictureLoads::run(int key)
{
    Pending &pending = m_loads[key];
    QList<MetafileHelper::Request> requests;
    QImage image;
    {
        MetafileHelper::Deferral deferral;
        image = pending.load();
        requests = deferral.requests();
    }
    Workers *threads = workers();
    if (requests.isEmpty() || pending.rounds >= MaxRounds || !threads) {
        m_loads.remove(key);
        return image;
    }
    ++pending.rounds;
    const quint64 generation = pending.generation;
    const QPointer<PictureLoads> self(this);
    const auto drawings = [requests, self, key, generation, threads] {
        for (const MetafileHelper::Request &r : requests)
            MetafileHelper::draw(r.metafile, r.pixels, r.view);
        // Back on the main thread; the crew belongs there and outlives this work.
        QMetaObject::invokeMethod(
            threads,
            [self, key, generation] {
                if (self)
                    self->drawn(key, generation);
            },
            Qt::QueuedConnection);
    };
    // No thread to be had: the drawings are made here (the helper's own limits bound them), and
    // the picture comes as it would, rather than never.
    if (!threads->crew().post(drawings))
        drawings();
    return image;
}

void PictureLoads::drawn(int key, quint64 generation)
{
    const auto it = m_loads.constFind(key);
    if (it == m_loads.cend() || it->generation != generation) {
        emit drawingsBack(key);
        return;
    }
    const Deliver later = it->later;
    const QImage image = run(key);
    const QPointer<PictureLoads> self(this);
    later(image);
    if (self)
        emit drawingsBack(key);
}

} // namespace imaging
