#pragma once

#include "TestMain.h"
#include "platform/OffThread.h"

#include <atomic>
#include <semaphore>

// Holds every worker of OffThread until opened, so that work a window starts meanwhile waits
// for a worker: the test then sees the window as it is before the work's result comes, and
// makes it answer, however fast or loaded the machine is. The busy cursor shows while the
// workers are held.
class WorkerGate
{
public:
    WorkerGate()
    {
        for (int i = 0; i < OffThread::MaxWorkers; ++i)
            m_holders.start<int>(
                i,
                [this] {
                    ++m_held;
                    m_open.acquire();
                    return 0;
                },
                [](int) {});
    }
    ~WorkerGate()
    {
        open();
        // The holders are waited for: they still touch this gate as they leave.
        (void)testmain::waitFor([this] { return !m_holders.running(); });
    }

    // True once every worker is held.
    [[nodiscard]] bool closed()
    {
        return testmain::waitFor([this] { return m_held.load() == OffThread::MaxWorkers; });
    }
    void open()
    {
        if (!m_opened)
            m_open.release(OffThread::MaxWorkers);
        m_opened = true;
    }

private:
    OffThread m_holders;
    std::counting_semaphore<OffThread::MaxWorkers> m_open{0};
    std::atomic<int> m_held{0};
    bool m_opened = false;
};
