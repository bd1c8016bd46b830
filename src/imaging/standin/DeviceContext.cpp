/*
 * Maps painters to 32-bit handles through one process-wide registry guarded by a mutex. Each
 * constructor registers its painter under a fresh number, the destructor removes that number, and
 * painter() looks a number up under the same lock.
 */
#include "imaging/standin/DeviceContext.h"

#include <QHash>

#include <mutex>

namespace imaging::standin {

namespace {

struct Registry
{
    std::mutex mutex;
    QHash<quint32, QPainter *> painters;
    quint32 next = 0x00D00000;
};

Registry &registry()
{
    static Registry r;
    return r;
}

} // namespace

DeviceContext::DeviceContext(QPainter *painter)
{
    if (!painter)
        return;
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    // Steps past numbers still in use and restarts at the base when the counter wraps, so a live
    // handle is never issued twice and never 0.
    do {
        ++r.next;
        if (r.next == 0)
            r.next = 0x00D00000;
    } while (r.painters.contains(r.next));
    m_handle = r.next;
    r.painters.insert(m_handle, painter);
}

DeviceContext::~DeviceContext()
{
    if (!m_handle)
        return;
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    r.painters.remove(m_handle);
}

QPainter *DeviceContext::painter(quint32 handle)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    return r.painters.value(handle, nullptr);
}

} // namespace imaging::standin
