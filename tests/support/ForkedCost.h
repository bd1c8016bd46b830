#pragma once

// Work run in a forked child of the test, and what it cost the child's whole process: its own
// peak resident size (VmHWM, reset at the fork, so the parent's past peaks are not the
// child's) and its processor time since the fork, both read by the child at its end. A bound
// on memory is asserted on this peak, never on a count kept by the code under test.
#include <QFile>
#include <QtGlobal>

#include <functional>
#include <vector>

#include <cerrno>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ForkedCost {

struct Cost
{
    bool ran = false;     // the child ran to its end and reported
    int code = -1;        // what the work returned
    qint64 peakKb = -1;   // VmHWM at the end
    qint64 userMs = -1;   // processor time in the child's own code
    qint64 systemMs = -1; // and in the kernel for it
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

// Runs `work` (its result the child's exit code, 0 for success) in a forked child.
inline Cost run(const std::function<int()> &work)
{
    Cost cost;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return cost;
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // The peak from here on: a forked child starts with its parent's.
        if (FILE *refs = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", refs);
            std::fclose(refs);
        }
        Cost own;
        own.code = work();
        own.peakKb = statusKb("VmHWM:");
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        auto ms = [](const timeval &t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
        own.userMs = ms(usage.ru_utime);
        own.systemMs = ms(usage.ru_stime);
        own.ran = true;
        const bool written = ::write(pipeEnds[1], &own, sizeof own) == ssize_t(sizeof own);
        _exit(written ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    if (child < 0) {
        ::close(pipeEnds[0]);
        return cost;
    }
    Cost reported;
    const bool read = ::read(pipeEnds[0], &reported, sizeof reported) == ssize_t(sizeof reported);
    ::close(pipeEnds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (read && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        cost = reported;
    return cost;
}

// This program run again with `arguments` (its own path first), and what that whole process
// cost as the kernel counts it at its end: processor time and peak resident size. Prints
// them on one line after `label`; false when it did not end with status 0.
inline bool runAgain(const std::vector<QByteArray> &arguments, const char *label = "")
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char *> argv;
        for (const QByteArray &argument : arguments)
            argv.push_back(const_cast<char *>(argument.constData()));
        argv.push_back(nullptr);
        execv(argv.front(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return false;
    const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    std::printf("%s%7.1f ms processor time, max resident %4ld MB\n", label, cpu, usage.ru_maxrss / 1024);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace ForkedCost
