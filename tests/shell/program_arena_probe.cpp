// Preloaded into the program by tst_program_arena. The program's main hands over to the event
// loop through QApplication::exec(); this library's function of that name is found first, so
// at that point, with everything main does before it done, it counts the malloc arenas the
// program then gives a few threads and sees whether a freed large block goes back to the
// system, writes both into the file ZELVANO_ARENA_PROBE names, then writes past a file size
// limit of a few bytes, as a save under `prlimit --fsize` does, and adds what that write did
// (a program that lets the signal end it ends there, by SIGXFSZ); then it ends the program.
#include "ArenaCount.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

class QApplication
{
public:
    static int exec();
};

namespace {

// What a write past a limit of 16 bytes did to a file beside `path`: "EFBIG" when it failed.
std::string writePastTheLimit(const char *path)
{
    const std::string scratch = std::string(path) + ".limit";
    const int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return "not opened";
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    small.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const char bytes[32] = {};
    const ssize_t first = ::write(fd, bytes, sizeof bytes); // cut at the limit
    const ssize_t second = ::write(fd, bytes, sizeof bytes);
    const int error = errno;
    ::setrlimit(RLIMIT_FSIZE, &previous);
    ::close(fd);
    ::unlink(scratch.c_str());
    if (first != 16 || second >= 0)
        return "written " + std::to_string(first) + " and " + std::to_string(second) + " bytes";
    return error == EFBIG ? "EFBIG" : std::strerror(error);
}

} // namespace

int QApplication::exec()
{
    const char *path = std::getenv("ZELVANO_ARENA_PROBE");
    FILE *out = path ? std::fopen(path, "w") : nullptr;
    if (!out)
        _exit(3);
    arenacount::describe(out);
    std::fclose(out);
    const std::string pastTheLimit = writePastTheLimit(path);
    out = std::fopen(path, "a");
    if (!out)
        _exit(3);
    std::fprintf(out, "a write past the file size limit: %s\n", pastTheLimit.c_str());
    std::fclose(out);
    _exit(0);
}
