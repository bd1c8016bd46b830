#pragma once

#include <functional>
#include <memory>

// A few threads of the program's own that run work handed to them, one piece at a time each, in
// the order it came. Unlike a pool that starts its threads and trusts them to run, the crew knows
// when the system gave it no thread (memory or the process's threads exhausted): post() then
// refuses the work, and the caller runs it itself rather than waiting for a thread that never
// started. A thread idle for a while ends; the crew starts another when work comes.
//
// The crew's threads do not hold the program's end: work still running when the crew is gone
// runs to its end on a thread of its own (or, if it never ends, to the process's end).
class WorkerCrew
{
public:
    explicit WorkerCrew(int most);
    ~WorkerCrew(); // idle threads end; running work is not waited for (waitForIdle() is)
    WorkerCrew(const WorkerCrew &) = delete;
    WorkerCrew &operator=(const WorkerCrew &) = delete;

    // Hands `work` to a thread of the crew: false, and `work` not taken, when it needed a thread
    // more and none could be started.
    bool post(const std::function<void()> &work);
    // Waits until no work is queued or running.
    void waitForIdle();

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
};
