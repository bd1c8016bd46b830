/*
 * Makes writes into one folder fail with a chosen errno by installing replacement write functions.
 * One goes in through SafeReplace's write hook, and three replace the write, pwrite and pwrite64
 * system calls of SQLite's default VFS. Each replacement asks hits, which resolves the
 * descriptor's path through /proc/self/fd. For paths under the folder, hits counts the refusal,
 * sets errno and makes the write return -1; other writes go to the saved originals. The state
 * lives in file-scope globals, and the destructor restores the hook and the calls.
 */
#include "FailingWrites.h"

#include "data/SafeReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <sys/types.h>
#include <unistd.h>

namespace {

// The trailing "/" keeps /tmp/a from matching /tmp/ab.
QByteArray failingFolder; // canonical, ending with "/"
int failingError = 0;
int refusedWrites = 0;

using WriteFn = ssize_t (*)(int, const void *, size_t);
using PwriteFn = ssize_t (*)(int, const void *, size_t, off_t);
using Pwrite64Fn = ssize_t (*)(int, const void *, size_t, off64_t);
WriteFn sqliteWrite = nullptr;
PwriteFn sqlitePwrite = nullptr;
Pwrite64Fn sqlitePwrite64 = nullptr;

bool hits(int fd)
{
    char path[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    // readlink does not terminate the string, so only n bytes are compared.
    const ssize_t n = ::readlink(link.constData(), path, sizeof path - 1);
    if (n <= 0 || !QByteArray(path, n).startsWith(failingFolder))
        return false;
    ++refusedWrites;
    errno = failingError;
    return true;
}

ssize_t failingWrite(int fd, const void *data, size_t size)
{
    return hits(fd) ? -1 : sqliteWrite(fd, data, size);
}
ssize_t failingPwrite(int fd, const void *data, size_t size, off_t at)
{
    return hits(fd) ? -1 : sqlitePwrite(fd, data, size, at);
}
ssize_t failingPwrite64(int fd, const void *data, size_t size, off64_t at)
{
    return hits(fd) ? -1 : sqlitePwrite64(fd, data, size, at);
}

template <typename Fn> void replaceCall(sqlite3_vfs *vfs, const char *name, Fn &original, Fn replacement)
{
    // The call is replaced only when the VFS knows the name; otherwise original stays null.
    original = reinterpret_cast<Fn>(vfs->xGetSystemCall(vfs, name));
    if (original)
        vfs->xSetSystemCall(vfs, name, reinterpret_cast<sqlite3_syscall_ptr>(replacement));
}

} // namespace

FailingWrites::FailingWrites(const QString &folder, int error)
{
    failingFolder = QFile::encodeName(QFileInfo(folder).canonicalFilePath()) + '/';
    failingError = error;
    refusedWrites = 0;
    SafeReplace::setWriteCall([](int fd, const char *data, qint64 size) -> qint64 {
        return hits(fd) ? -1 : ::write(fd, data, size_t(size));
    });
    sqlite3_initialize();
    sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    replaceCall(vfs, "write", sqliteWrite, &failingWrite);
    replaceCall(vfs, "pwrite", sqlitePwrite, &failingPwrite);
    replaceCall(vfs, "pwrite64", sqlitePwrite64, &failingPwrite64);
}

FailingWrites::~FailingWrites()
{
    SafeReplace::setWriteCall({});
    sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    for (const char *name : {"write", "pwrite", "pwrite64"})
        vfs->xSetSystemCall(vfs, name, nullptr); // SQLite's own call again
    failingFolder.clear();
}

int FailingWrites::refused() const
{
    return refusedWrites;
}
