#pragma once

#include <QHash>
#include <QImage>
#include <QObject>

#include <functional>

namespace imaging {

// Picture loads that never wait for the metafile helper on the thread that asks (a window's
// thread). A load runs at once and gives what it can: everything but a metafile whose
// drawing is not kept yet. Such drawings are made on a worker thread; the load then runs
// again on this object's thread, now from the kept drawings, and its picture is handed over.
//
// Loads are known by a key (a window's picture slot): starting another load under a key
// forgets the one before, whose picture then never comes. Nothing comes after this object
// is gone. It must live in the program's main thread.
class PictureLoads : public QObject
{
    Q_OBJECT
public:
    using Load = std::function<QImage()>;
    using Deliver = std::function<void(const QImage &)>;

    explicit PictureLoads(QObject *parent = nullptr);
    ~PictureLoads() override;

    // What `load` gives now. When it needs drawings not made yet, `later` gets what `load`
    // gives once they are (also when it then gives nothing: the helper refused them).
    QImage start(int key, Load load, Deliver later);
    // True while the load under `key` waits for drawings.
    bool waiting(int key) const { return m_loads.contains(key); }
    void forget(int key) { m_loads.remove(key); }
    void forgetAll() { m_loads.clear(); }

signals:
    // The drawings a load under `key` waited for have come back to this thread: its picture
    // has been handed over now, or dropped, the load having been forgotten or replaced.
    void drawingsBack(int key);

private:
    struct Pending
    {
        quint64 generation = 0;
        int rounds = 0;
        Load load;
        Deliver later;
    };

    QImage run(int key);
    void drawn(int key, quint64 generation);

    QHash<int, Pending> m_loads;
    quint64 m_generation = 0;
};

} // namespace imaging
