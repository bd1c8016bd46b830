#include "imaging/MemoryRoom.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace imaging {

namespace {

// A small file of the system's, read whole into `out` (at most its size less one); false when
// it cannot be read.
bool readSmall(const char *path, char *out, size_t size)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done + 1 < size) {
        const ssize_t n = ::read(fd, out + done, size - 1 - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    ::close(fd);
    out[done] = '\0';
    return done > 0;
}

constexpr qint64 Unbounded = std::numeric_limits<qint64>::max();

// MemAvailable of /proc/meminfo.
qint64 machineAvailable()
{
    char text[4096];
    if (!readSmall("/proc/meminfo", text, sizeof text))
        return Unbounded;
    const char *line = std::strstr(text, "MemAvailable:");
    long long kib = 0;
    if (!line || std::sscanf(line, "MemAvailable: %lld kB", &kib) != 1)
        return Unbounded;
    return qint64(kib) * 1024;
}

// What the limit on the address space leaves of it.
qint64 addressSpaceLeft()
{
    struct rlimit limit;
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return Unbounded;
    char text[256];
    long long pages = 0;
    if (!readSmall("/proc/self/statm", text, sizeof text) || std::sscanf(text, "%lld", &pages) != 1)
        return Unbounded;
    const qint64 used = qint64(pages) * ::sysconf(_SC_PAGESIZE);
    const qint64 cap = limit.rlim_cur > rlim_t(Unbounded) ? Unbounded : qint64(limit.rlim_cur);
    return qMax<qint64>(0, cap - used);
}

// What the control group's memory limit leaves (cgroup v2).
qint64 groupLeft()
{
    char text[4096];
    if (!readSmall("/proc/self/cgroup", text, sizeof text) || std::strncmp(text, "0::", 3) != 0)
        return Unbounded;
    char *end = std::strchr(text, '\n');
    if (end)
        *end = '\0';
    char path[4096 + 64];
    char value[64];
    std::snprintf(path, sizeof path, "/sys/fs/cgroup%s/memory.max", text + 3);
    long long max = 0, current = 0;
    if (!readSmall(path, value, sizeof value) || std::sscanf(value, "%lld", &max) != 1)
        return Unbounded; // "max", or no limit to read
    std::snprintf(path, sizeof path, "/sys/fs/cgroup%s/memory.current", text + 3);
    if (!readSmall(path, value, sizeof value) || std::sscanf(value, "%lld", &current) != 1)
        return Unbounded;
    return qMax<qint64>(0, qint64(max) - qint64(current));
}

} // namespace

qint64 memoryRoom()
{
    return qMin(machineAvailable(), qMin(addressSpaceLeft(), groupLeft()));
}

bool roomFor(qint64 bytes)
{
    return bytes <= SmallRequest || bytes <= memoryRoom();
}

} // namespace imaging
