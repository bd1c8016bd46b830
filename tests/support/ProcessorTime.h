#pragma once

// Processor time, for tests whose behaviour is a limit on work (a decoder that gives up
// on a bomb): unlike wall time it barely moves when other programs load the machine.
// Keep the limits wide: caches and the checkers' builds still change it several times over.
#include <QtGlobal>

#include <ctime>
#include <sys/resource.h>

namespace ProcessorTime {

// This process's threads and its finished, waited-for child processes so far, in milliseconds.
inline qint64 ms()
{
    timespec own{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &own);
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    auto inMs = [](const timeval &t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    return qint64(own.tv_sec) * 1000 + own.tv_nsec / 1000000 + inMs(children.ru_utime) + inMs(children.ru_stime);
}

// Processor time of a piece of work: ms() at its start, spent() at its end.
class Span
{
public:
    Span() : m_start(ms()) {}
    qint64 spent() const { return ms() - m_start; }

private:
    qint64 m_start;
};

} // namespace ProcessorTime
