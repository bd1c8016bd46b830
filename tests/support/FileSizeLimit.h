#pragma once

#include <QtGlobal>

#include <sys/resource.h>

// Holds this process (a forked test child) to files of at most `bytes` bytes, as `prlimit
// --fsize` or a service's limit would: its soft limit, the hard one as it is. False when the
// limit cannot be set.
inline bool holdFileSizeTo(qint64 bytes)
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(bytes);
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}
