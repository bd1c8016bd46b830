#pragma once

// Processor time, for tests whose behaviour is a limit on work (a decoder that gives up
// on a bomb): unlike wall time it barely moves when other programs load the machine.
// Keep the limits wide: caches and the checkers' builds still change it several times over.
#include <QtGlobal>

#include <sys/resource.h>

namespace ProcessorTime {

// Processor time spent in this process's own code, its threads' and its finished,
// waited-for child processes', so far, in milliseconds. The decoders' work is all there.
// The kernel's time is left out: it is mostly the first touch of memory that the caps
// already bound, whose price a crowded machine multiplies (a refused 32 MB decode went
// from under 100 ms to 650 ms of it beside a full suite), while the work stays the same.
inline qint64 ms()
{
    rusage own{}, children{};
    getrusage(RUSAGE_SELF, &own);
    getrusage(RUSAGE_CHILDREN, &children);
    auto inMs = [](const timeval &t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    return inMs(own.ru_utime) + inMs(children.ru_utime);
}

// The processor time one picture from outside may cost, refused or drawn: a file that asks
// for more work than any camera writes is refused within it (a JPEG only after its first
// scans, the decoder's own count), where decoding it would cost seconds.
inline constexpr qint64 onePictureMs = 1000;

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
