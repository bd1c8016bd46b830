#include "platform/WorkerCrew.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include <pthread.h>

namespace {

// As long as a pool's thread stays for more work.
constexpr std::chrono::seconds IdleEnd{30};

} // namespace

struct WorkerCrew::Shared
{
    std::mutex lock;
    std::condition_variable came;    // work queued, or the crew gone
    std::condition_variable settled; // a piece of work ended
    std::deque<std::function<void()>> queue;
    int most = 1;
    int threads = 0; // started and not ended
    int idle = 0;    // of them, waiting for work
    int running = 0; // pieces of work under way
    bool gone = false;
};

namespace {

using Shared = WorkerCrew::Shared;

void serve(const std::shared_ptr<Shared> &crew)
{
    // As tools that list a process's threads show it.
    ::pthread_setname_np(::pthread_self(), "Worker (pooled)");
    std::unique_lock<std::mutex> hold(crew->lock);
    while (true) {
        ++crew->idle;
        const bool came = crew->came.wait_for(hold, IdleEnd, [&] { return !crew->queue.empty() || crew->gone; });
        --crew->idle;
        if (!came || crew->queue.empty()) {
            --crew->threads;
            return;
        }
        std::function<void()> work = std::move(crew->queue.front());
        crew->queue.pop_front();
        ++crew->running;
        hold.unlock();
        try {
            work();
        } catch (...) {
            // The work's failures are its own to tell; the thread serves on.
        }
        work = nullptr; // what it holds goes here, not under the lock
        hold.lock();
        --crew->running;
        crew->settled.notify_all();
    }
}

} // namespace

WorkerCrew::WorkerCrew(int most) : m_shared(std::make_shared<Shared>())
{
    m_shared->most = most < 1 ? 1 : most;
}

WorkerCrew::~WorkerCrew()
{
    {
        const std::lock_guard<std::mutex> hold(m_shared->lock);
        m_shared->gone = true;
    }
    m_shared->came.notify_all();
}

bool WorkerCrew::post(const std::function<void()> &work)
{
    std::unique_lock<std::mutex> hold(m_shared->lock);
    // More work than idle threads, and room for a thread more: one is started, or the work is
    // refused, never left waiting for a thread that did not start.
    if (int(m_shared->queue.size()) >= m_shared->idle && m_shared->threads < m_shared->most) {
        try {
            std::thread(serve, m_shared).detach();
        } catch (const std::system_error &) {
            return false;
        } catch (const std::bad_alloc &) {
            return false;
        }
        ++m_shared->threads;
    }
    m_shared->queue.push_back(work);
    hold.unlock();
    m_shared->came.notify_one();
    return true;
}

void WorkerCrew::waitForIdle()
{
    std::unique_lock<std::mutex> hold(m_shared->lock);
    m_shared->settled.wait(hold, [this] { return m_shared->queue.empty() && m_shared->running == 0; });
}
