// Replaces a database file by another once, and stops for good at a chosen point of the
// work, so that the test can kill it exactly there. Usage:
//   restorecrash_helper restore program-folder source.db STOP   (restores over database/base.db)
//   restorecrash_helper backup target.db source.db STOP          (backs up over target.db)
//
// The points, counted from 0: the start of the work, every write into a file, every
// rename and link, whoever makes them (the program's code, SQLite, Qt), and its end.
// At point number STOP the helper prints "stopped <n> <what>" and waits to be killed,
// with the write or rename of that point not made yet; when the work ends first it
// prints "finished <points>" and exits with 0, or with 1 and the error on stderr.
//
// A kill loses nothing the kernel was given, so the helper's syncs (fsync, fdatasync)
// return at once: the points, not the disk, set how long a run takes.
//
// With RESTORECRASH_NON_ATOMIC=1 in its environment, every rename instead copies the
// file over its destination in place, 16 KB at a time, each piece a point: the torn
// replacement the test exists to catch. Nothing but this helper reads that variable.
#include "data/BukaData.h"
#include "data/DatabaseFile.h"
#include "data/DatabaseRestore.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool g_counting = false; // only the work itself has points
long g_next = 0;         // the number the next point gets
long g_stop = -1;
bool g_nonAtomic = false;

// Straight to the kernel: the helper's own output is no point and must not become one.
void say(const char *text)
{
    const size_t length = std::strlen(text);
    size_t done = 0;
    while (done < length) {
        const long n = syscall(SYS_write, 1, text + done, length - done);
        if (n <= 0 && errno != EINTR)
            return;
        if (n > 0)
            done += size_t(n);
    }
}

void point(const char *what)
{
    if (!g_counting)
        return;
    const long n = g_next++;
    if (n != g_stop)
        return;
    char line[96];
    std::snprintf(line, sizeof line, "stopped %ld %s\n", n, what);
    say(line);
    alarm(600); // should the test itself be gone
    for (;;)
        pause(); // until the test's SIGKILL
}

bool isFile(int fd)
{
    struct stat st
    {
    };
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

ssize_t rawWrite(int fd, const void *data, size_t size)
{
    return ssize_t(syscall(SYS_write, fd, data, size));
}

// The torn replacement: the destination overwritten where it lies, piece by piece.
int copyInPlace(const char *from, const char *to)
{
    const int in = open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return -1;
    const int out = open(to, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (out < 0) {
        close(in);
        return -1;
    }
    static char piece[16 * 1024];
    off_t written = 0;
    ssize_t n;
    bool ok = true;
    while (ok && (n = read(in, piece, sizeof piece)) > 0) {
        ok = write(out, piece, size_t(n)) == n; // a point, as every write into a file
        written += n;
    }
    ok = ok && n == 0 && ftruncate(out, written) == 0;
    close(in);
    close(out);
    if (!ok)
        return -1;
    return unlink(from);
}

} // namespace

// Every write, rename and link of the process passes through these, so the points lie
// inside the work itself (SQLite's writes included), not around it. They take the C
// library's names under names of their own, whatever its headers make of the originals.
extern "C" {
ssize_t helperWrite(int fd, const void *data, size_t size) __asm__("write");
ssize_t helperPwrite64(int fd, const void *data, size_t size, off64_t offset) __asm__("pwrite64");
ssize_t helperPwrite(int fd, const void *data, size_t size, off64_t offset) __asm__("pwrite");
int helperRename(const char *from, const char *to) __asm__("rename");
int helperLink(const char *from, const char *to) __asm__("link");
int helperFsync(int fd) __asm__("fsync");
int helperFdatasync(int fd) __asm__("fdatasync");

ssize_t helperWrite(int fd, const void *data, size_t size)
{
    if (g_counting && isFile(fd))
        point("write");
    return rawWrite(fd, data, size);
}

ssize_t helperPwrite64(int fd, const void *data, size_t size, off64_t offset)
{
    if (g_counting && isFile(fd))
        point("write");
    return ssize_t(syscall(SYS_pwrite64, fd, data, size, offset));
}

ssize_t helperPwrite(int fd, const void *data, size_t size, off64_t offset)
{
    return helperPwrite64(fd, data, size, offset);
}

int helperRename(const char *from, const char *to)
{
    point("rename");
    if (g_counting && g_nonAtomic)
        return copyInPlace(from, to);
    return renameat(AT_FDCWD, from, AT_FDCWD, to);
}

int helperLink(const char *from, const char *to)
{
    point("link");
    return linkat(AT_FDCWD, from, AT_FDCWD, to, 0);
}

int helperFsync(int)
{
    return 0;
}

int helperFdatasync(int)
{
    return 0;
}
} // extern "C"

int main(int argc, char *argv[])
{
    prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlives the test that waits for it
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool stopOk = false;
    if (args.size() != 5 || (g_stop = args.at(4).toLong(&stopOk), !stopOk))
        return 2;
    g_nonAtomic = qEnvironmentVariableIntValue("RESTORECRASH_NON_ATOMIC") == 1;
    const bool restore = args.at(1) == QLatin1String("restore");
    if (restore) {
        AppPaths::setProgramFolder(args.at(2));
        if (!BukaData::OpenDatabaseFile())
            return 1;
    }

    g_counting = true;
    point("start");
    const Result<bool> done =
        restore ? DatabaseRestore::restoreDatabase(args.at(3)) : DatabaseFile::copyTo(args.at(3), args.at(2));
    point("end");
    g_counting = false;
    if (!done) {
        std::fprintf(stderr, "%s\n", qPrintable(done.error()));
        return 1;
    }
    char line[64];
    std::snprintf(line, sizeof line, "finished %ld\n", g_next);
    say(line);
    return 0;
}
