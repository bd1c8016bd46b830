#pragma once

// Work run in a forked child of the test, and what it cost the child's whole process: its own
// peak resident size (VmHWM, reset at the fork, so the parent's past peaks are not the
// child's) and its processor time since the fork, both read by the child at its end. A bound
// on memory is asserted on this peak, never on a count kept by the code under test.
//
// A child is forked only from a process of one thread (Qt's pool is let go first; QtTest's
// idle watchdog aside): a lock another thread held at the fork would stay held in the child
// for good. Every child is waited for with a limit, and stopped there. A program is started by
// its path with everything prepared before the fork, so that the child only calls execve.
#include "platform/Threads.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QThreadPool>
#include <QtGlobal>

#include <chrono>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace ForkedCost {

struct Cost
{
    bool ran = false;     // the child ran to its end and reported
    int code = -1;        // what the work returned
    qint64 peakKb = -1;   // VmHWM at the end
    qint64 userMs = -1;   // processor time in the child's own code
    qint64 systemMs = -1; // and in the kernel for it
    QByteArray said;      // runSaying: the words the work returned
    int status = -1;      // how the child ended, as waitpid gives it (-1: no child was forked)
    bool stopped = false; // still running at the limit, and stopped there

    // "ended with code 3", "ended by signal 25 (File size limit exceeded)": for a failure's message.
    QByteArray ending() const
    {
        if (status < 0)
            return "not forked";
        if (stopped)
            return "stopped at the limit";
        if (WIFSIGNALED(status))
            return "ended by signal " + QByteArray::number(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
        return "ended with code " + QByteArray::number(WEXITSTATUS(status));
    }
};

inline qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Lets Qt's pool go (its threads end) and says whether this process then runs no thread but the
// caller and threads known to hold nothing at this point: QtTest's watchdog (asleep while a
// test function runs), Qt's idle pooled threads (of Qt's own pools, which smooth scaling
// uses: the caller, the only other thread, has waited for every task it handed them) and the
// program's own idle workers (OffThread's, waiting for work), each asleep. Prints the others when there are any.
// Bytes this process has read through the system's calls so far (rchar of /proc/self/io);
// -1 where the kernel does not say.
inline qint64 bytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

inline QByteArray threadsInTheWay()
{
    const QString self = QString::number(gettid());
    QByteArray others;
    for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (task == self)
            continue;
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(task));
        const QByteArray name = comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : QByteArray("?");
        const QByteArray state = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
        const bool asleep = state.mid(state.lastIndexOf(')') + 2, 1) == "S";
        if (!asleep || (name != "QtTest Watchdog" && name != "Thread (pooled)" && name != "Worker (pooled)"))
            others += ' ' + name;
    }
    return others;
}

inline bool readyToFork()
{
    QThreadPool::globalInstance()->waitForDone();
    if (singleThreaded())
        return true;
    // A pooled thread that has just handed back its task's result is asleep a moment later.
    QByteArray others = threadsInTheWay();
    for (int waited = 0; !others.isEmpty() && waited < 5000; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        others = threadsInTheWay();
    }
    if (others.isEmpty())
        return true;
    std::fprintf(stderr, "ForkedCost: not forked, the process runs other threads:%s\n", others.constData());
    return false;
}

// How long a forked child may take when its caller names no limit: far above any child's work
// (a 200 MP decode under the address checker takes seconds), below QtTest's own limit for one
// test function (5 minutes), so that a child that hangs is named by the test that forked it.
constexpr unsigned DefaultLimitSeconds = 240;

namespace detail {

struct Figures
{
    int code;
    qint64 peakKb, userMs, systemMs;
};

inline bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// Waits for `child` until `deadline`, then stops it (SIGKILL) and waits for its end: true when
// it ended by itself. `status` as waitpid gives it.
inline bool waitUntil(pid_t child, std::chrono::steady_clock::time_point deadline, int *status)
{
    while (true) {
        pid_t ended;
        while ((ended = waitpid(child, status, WNOHANG)) < 0 && errno == EINTR) {
        }
        if (ended != 0)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::kill(child, SIGKILL);
    while (waitpid(child, status, 0) < 0 && errno == EINTR) {
    }
    return false;
}

// The child runs `work` (its words into `said`, its result the code) and reports its figures
// and words through a pipe; the child ends with the test, or by SIGALRM after `limitSeconds`
// (DefaultLimitSeconds when 0: work that can wait for ever, such as an open that blocks), and
// is stopped then if it has not ended. With `asTheProgram`, a fatal signal ends the child as it
// would end the program (no checker's handler turns it into an exit).
inline Cost forked(const std::function<int(QByteArray *said)> &work, unsigned limitSeconds = 0,
                   bool asTheProgram = false)
{
    if (limitSeconds == 0)
        limitSeconds = DefaultLimitSeconds;
    Cost cost;
    int pipeEnds[2];
    if (!readyToFork() || pipe(pipeEnds) != 0)
        return cost;
    std::fflush(nullptr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        if (asTheProgram)
            for (int fatal : {SIGBUS, SIGSEGV, SIGABRT})
                std::signal(fatal, SIG_DFL);
        alarm(limitSeconds);
        // The peak from here on: a forked child starts with its parent's.
        if (FILE *refs = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", refs);
            std::fclose(refs);
        }
        Figures own{};
        QByteArray said;
        try {
            own.code = work(&said);
        } catch (...) {
            _exit(126);
        }
        own.peakKb = statusKb("VmHWM:");
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        auto ms = [](const timeval &t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
        own.userMs = ms(usage.ru_utime);
        own.systemMs = ms(usage.ru_stime);
        const bool written = writeAll(pipeEnds[1], reinterpret_cast<const char *>(&own), sizeof own) &&
                             writeAll(pipeEnds[1], said.constData(), said.size());
        _exit(written ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    if (child < 0) {
        ::close(pipeEnds[0]);
        return cost;
    }
    // What the child reports, read to its end (the pipe's) or to the limit.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds) + std::chrono::seconds(1);
    QByteArray reported;
    for (bool open = true; open;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd from{pipeEnds[0], POLLIN, 0};
        const int ready = left.count() > 0 ? ::poll(&from, 1, int(left.count())) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char chunk[4096];
        const ssize_t n = ::read(pipeEnds[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        open = n > 0;
        if (open)
            reported.append(chunk, n);
    }
    ::close(pipeEnds[0]);
    int status = 0;
    cost.stopped = !waitUntil(child, deadline, &status);
    cost.status = status;
    if (cost.stopped || reported.size() < qsizetype(sizeof(Figures)) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return cost;
    Figures figures;
    std::memcpy(&figures, reported.constData(), sizeof figures);
    cost.ran = true;
    cost.code = figures.code;
    cost.peakKb = figures.peakKb;
    cost.userMs = figures.userMs;
    cost.systemMs = figures.systemMs;
    cost.said = reported.mid(sizeof figures);
    return cost;
}

} // namespace detail

// Runs `work` (its result the child's exit code, 0 for success) in a forked child, ended by
// SIGALRM after `limitSeconds` (DefaultLimitSeconds when 0).
inline Cost run(const std::function<int()> &work, unsigned limitSeconds = 0)
{
    return detail::forked([&work](QByteArray *) { return work(); }, limitSeconds);
}

// How a child that ran `work` as the program would ended: the code `work` returned, or one of
// these when it did not return one.
constexpr int NotForked = -1000; // the test runs threads a fork would leave holding locks
constexpr int NotEnded = -1001;  // still running at the limit: stopped
constexpr int Signalled = -1002; // ended by a signal, as it would end the program
inline int ended(unsigned limitSeconds, const std::function<int()> &work)
{
    const Cost cost = detail::forked([&work](QByteArray *) { return work(); }, limitSeconds, true);
    if (cost.status < 0)
        return NotForked;
    if (cost.stopped)
        return NotEnded;
    if (WIFSIGNALED(cost.status))
        return Signalled;
    return cost.ran ? cost.code : -1;
}

// A child that runs `work` beside the test (a writer the test reads against) until it is
// stopped: forked from a process of one thread, and when stopped or let go, ended (SIGKILL)
// and waited for.
class Beside
{
public:
    explicit Beside(const std::function<void()> &work)
    {
        if (!readyToFork())
            return;
        std::fflush(nullptr);
        const pid_t parent = getpid();
        m_child = fork();
        if (m_child == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(127);
            work();
            _exit(0);
        }
    }
    ~Beside() { stop(); }
    Beside(const Beside &) = delete;
    Beside &operator=(const Beside &) = delete;
    bool started() const { return m_child > 0; }
    void stop()
    {
        if (m_child <= 0)
            return;
        int status = 0;
        detail::waitUntil(m_child, std::chrono::steady_clock::now(), &status);
        m_child = -1;
    }

private:
    pid_t m_child = -1;
};

// Runs `work` in a forked child; its words come back in `said`.
inline Cost runSaying(const std::function<QByteArray()> &work, unsigned limitSeconds = 0)
{
    return detail::forked(
        [&work](QByteArray *said) {
            *said = work();
            return 0;
        },
        limitSeconds);
}

// A program run to its end, or stopped, and what its whole process cost as the kernel counts
// it (wait4).
struct Ended
{
    bool waited = false; // the process was started and waited for
    int status = 0;      // as waitpid gives it
    double cpuMs = -1;   // processor time, user and system
    long peakMb = -1;    // peak resident size
    long faults = -1;    // page faults, minor and major: the memory it touched
    long preempted = -1; // switches forced by other processes: a run that shared the machine
    bool succeeded() const { return waited && WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

// Starts the program `arguments` names first, with `environment` ("NAME=value") over this
// process's own; when `stopAfterMs` is positive, stops it with SIGKILL after that long, and
// in any case by SIGALRM after DefaultLimitSeconds. The child only calls execve, so a fork
// from a process of several threads is safe here.
inline Ended runProgram(const std::vector<QByteArray> &arguments, const std::vector<QByteArray> &environment = {},
                        int stopAfterMs = 0)
{
    Ended ended;
    std::vector<char *> argv;
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (const QByteArray &variable : environment)
        envp.push_back(const_cast<char *>(variable.constData()));
    for (char **own = environ; *own; ++own) {
        const QByteArray own8(*own);
        const QByteArray name = own8.left(own8.indexOf('=') + 1);
        bool replaced = false;
        for (const QByteArray &variable : environment)
            replaced = replaced || variable.startsWith(name);
        if (!replaced)
            envp.push_back(*own);
    }
    envp.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // The alarm outlives execve: a program that hangs ends at the limit (SIGALRM's default).
        alarm(DefaultLimitSeconds);
        execve(argv.front(), argv.data(), envp.data());
        _exit(127);
    }
    if (child < 0)
        return ended;
    if (stopAfterMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(stopAfterMs));
        kill(child, SIGKILL);
    }
    rusage usage{};
    pid_t waited;
    while ((waited = wait4(child, &ended.status, 0, &usage)) < 0 && errno == EINTR) {
    }
    if (waited != child)
        return ended;
    ended.waited = true;
    ended.cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                  double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    ended.peakMb = usage.ru_maxrss / 1024;
    ended.faults = usage.ru_minflt + usage.ru_majflt;
    ended.preempted = usage.ru_nivcsw;
    return ended;
}

// This program run again with `arguments` (its own path first), and what that whole process
// cost. Prints it on one line after `label`; false when it did not end with status 0.
inline bool runAgain(const std::vector<QByteArray> &arguments, const char *label = "")
{
    const Ended ended = runProgram(arguments);
    if (!ended.waited)
        return false;
    std::printf("%s%7.1f ms processor time, max resident %4ld MB\n", label, ended.cpuMs, ended.peakMb);
    return ended.succeeded();
}

} // namespace ForkedCost
