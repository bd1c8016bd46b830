/*
 * Carries out the header's file and folder replacements with the system's own calls, so each
 * failure can report its errno. A file is written in full under a hidden name in the target's
 * folder, flushed, renamed over the target, and then the folder is flushed; copies take the same
 * route through stageCopy. A folder is swapped with an exchanging rename where the file system has
 * one; otherwise it is set aside and the new one renamed in. repairFolder, finish and undo pick up
 * from whatever names a replacement that was cut short left behind. When a write or copy fails,
 * its hidden file is removed before the failure naming the path is returned.
 */
#include "data/SafeReplace.h"

#include "data/Files.h"
#include "platform/SystemFile.h"
#include "platform/SystemReason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SafeReplace {

namespace {

// One mebibyte. stageCopy moves the source in pieces of this size, so a large file never sits in
// memory whole.
constexpr qint64 kChunk = 1 << 20;

// One write through the process's write call, which SystemFile keeps for every
// file the program writes with the system's own calls.
qint64 writeSome(int fd, const char *data, qint64 size)
{
    return SystemFile::writeSome(fd, data, size);
}

// Every byte, or false with errno set.
bool writeAll(int fd, const char *data, qint64 size)
{
    // A short write is normal for write(), so the loop goes on from the first byte not yet
    // written. A write interrupted by a signal is retried. One that returns 0 would loop for ever,
    // so it is reported as EIO.
    for (qint64 done = 0; done < size;) {
        const qint64 put = writeSome(fd, data + done, size - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (put == 0)
                errno = EIO;
            return false;
        }
        done += put;
    }
    return true;
}

// Closes its descriptor on every return path. close() sets fd to -1, so a second close (an
// explicit one and then the destructor) does nothing and returns 0.
struct FileDescriptor
{
    explicit FileDescriptor(int f) : fd(f) {}
    ~FileDescriptor() { close(); }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int close()
    {
        const int result = fd >= 0 ? ::close(fd) : 0;
        fd = -1;
        return result;
    }
    int fd;
};

// Paths reach the system calls in the file system's 8-bit encoding; QFile::decodeName turns them
// back.
QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// The path and the system's own words; the errno is the failure's code, and what
// the user reads is made from it (Result::reason()).
Result<bool> failure(const QString &path, int error)
{
    return Result<bool>::systemFailure(
        QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), SystemReason::systemText(error)), error);
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

} // namespace

// Example: "/data/a.ini" with ".part" gives "/data/.a.ini.part". Staying in the same folder keeps
// the later rename on one file system.
QString hiddenBeside(const QString &path, const QString &suffix)
{
    const QFileInfo info(path);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + suffix;
}

void setWriteCall(WriteCall call)
{
    SystemFile::setWriteCall(std::move(call));
}

Result<QString> writeBeside(const QString &target, const QByteArray &bytes)
{
    // A dot name that no reader of the folder looks for.
    QByteArray name = encoded(hiddenBeside(target, QStringLiteral(".XXXXXX")));
    // mkostemp replaces the XXXXXX in `name` in place and creates the file exclusively. That is
    // why `name` is a writable copy and the path is decoded only afterwards.
    FileDescriptor file(::mkostemp(name.data(), O_CLOEXEC));
    if (file.fd < 0)
        return Result<QString>::failure(failure(target, errno));
    const QString path = QFile::decodeName(name);
    // The order matters. The bytes reach the disk through fsync before the file is renamed
    // anywhere. The mode is widened to 0644 from the owner-only mode mkostemp gives. close() is
    // checked because a late write error can show up there.
    if (!writeAll(file.fd, bytes.constData(), bytes.size()) || ::fsync(file.fd) != 0 || ::fchmod(file.fd, 0644) != 0 ||
        file.close() != 0) {
        // errno is saved before close() and unlink() can overwrite it. The failure names the
        // target, not the hidden file.
        const int error = errno;
        file.close();
        ::unlink(name.constData());
        return Result<QString>::failure(failure(target, error));
    }
    return path;
}

Result<bool> writeWhole(const QString &target, const QByteArray &bytes)
{
    const Result<QString> written = writeBeside(target, bytes);
    if (!written)
        return Result<bool>::failure(written);
    return renameOver(*written, target);
}

Result<bool> renameOver(const QString &from, const QString &to)
{
    // On a failed rename the staged file is removed, so no hidden file stays beside the target.
    // errno is saved first because the removal may change it.
    if (!renamed(from, to)) {
        const int error = errno;
        QFile::remove(from);
        return failure(to, error);
    }
    // The folder is flushed only after success, so the new name itself survives a power cut.
    syncFolder(folderOf(to));
    return true;
}

Result<QString> stageCopy(int fd, const QString &shown, const QString &to, QString *failedPath)
{
    // Every failure goes through here, so `failedPath` names the file at fault: `shown` when
    // reading the source failed, `to` when writing failed, even though the write was to the hidden
    // .part file.
    auto failed = [failedPath](const QString &path, int error) {
        if (failedPath)
            *failedPath = path;
        return Result<QString>::failure(failure(path, error));
    };
    struct stat source
    {
    };
    if (::fstat(fd, &source) != 0)
        return failed(shown, errno);
    struct stat target
    {
    };
    // A file counts as copied already when it is a regular file at `to` (stat follows a link) with
    // the same size and the same modification time to the nanosecond. The copy below stamps the
    // source's time on its result, so copying an unchanged source again stops here and gives "".
    if (::stat(encoded(to).constData(), &target) == 0 && S_ISREG(target.st_mode) && target.st_size == source.st_size &&
        target.st_mtim.tv_sec == source.st_mtim.tv_sec && target.st_mtim.tv_nsec == source.st_mtim.tv_nsec)
        return QString();

    const QString staged = hiddenBeside(to, QStringLiteral(".part"));
    const QByteArray part = encoded(staged);
    ::unlink(part.constData());
    // A .part left by an earlier copy that was cut short is unlinked just above, because O_EXCL
    // would refuse to open over it.
    FileDescriptor out(::open(part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (out.fd < 0)
        return failed(to, errno);
    // Closes before unlinking, so from here on a failure leaves nothing beside `to`.
    auto cleanUp = [&](const QString &path, int error) {
        out.close();
        ::unlink(part.constData());
        return failed(path, error);
    };

    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (off_t at = 0;;) {
        // pread reads at an explicit offset, so the copy starts at byte 0 wherever the
        // descriptor's position was, and that position is not moved.
        const ssize_t got = ::pread(fd, buffer.data(), size_t(buffer.size()), at);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return cleanUp(shown, errno);
        }
        if (got == 0)
            break;
        if (!writeAll(out.fd, buffer.constData(), got))
            return cleanUp(to, errno);
        at += got;
    }
    // UTIME_OMIT leaves the access time as it is. Only the modification time is set, to the
    // source's, which is what the check above compares.
    const timespec times[2] = {{0, UTIME_OMIT}, source.st_mtim};
    if (::futimens(out.fd, times) != 0 || ::fsync(out.fd) != 0)
        return cleanUp(to, errno);
    // Checked on its own: the descriptor is already closed here, so on failure only the name is
    // unlinked.
    if (out.close() != 0) {
        const int error = errno;
        ::unlink(part.constData());
        return failed(to, error);
    }
    return staged;
}

Result<bool> copyFile(const QString &from, const QString &to, QString *failedPath)
{
    // A pipe would wait for a writer for ever, a device may never end: only a regular file is copied.
    int notOpened = 0;
    // A negative descriptor means the source was not opened; the reason comes back in `notOpened`,
    // not in errno.
    const FileDescriptor in(SystemReason::openRegular(from, &notOpened));
    if (in.fd < 0) {
        if (failedPath)
            *failedPath = from;
        return failure(from, notOpened);
    }
    const Result<QString> staged = stageCopy(in.fd, from, to, failedPath);
    if (!staged)
        return Result<bool>::failure(staged);
    if (staged->isEmpty())
        return true; // there already
    // Unlike renameOver, the folder is not flushed here. On a failed rename the staged copy is
    // unlinked and `to` is left as it was.
    if (!renamed(*staged, to)) {
        const int error = errno;
        ::unlink(encoded(*staged).constData());
        if (failedPath)
            *failedPath = to;
        return failure(to, error);
    }
    return true;
}

Result<bool> keepAs(const QString &path, const QString &kept)
{
    // A hard link gives the same file a second name at once, with no bytes copied. The folder is
    // then flushed so the new name is kept.
    if (::link(encoded(path).constData(), encoded(kept).constData()) == 0) {
        syncFolder(folderOf(kept));
        return true;
    }
    const int linkError = errno;
    // EEXIST means `kept` already exists, and it is reported rather than replaced. Any other link
    // failure falls through to the copy.
    if (linkError == EEXIST)
        return failure(kept, linkError);
    // A file system without hard links: a copy does as well, complete before it
    // takes the name (copyFile writes it under hiddenBeside(kept, ".part")).
    const Result<bool> copied = copyFile(path, kept);
    if (!copied)
        return copied;
    syncFolder(folderOf(kept));
    return true;
}

bool present(const QString &path)
{
    struct stat st
    {
    };
    // lstat looks at the name itself, so a link that points nowhere still counts. An empty path is
    // never present.
    return !path.isEmpty() && ::lstat(encoded(path).constData(), &st) == 0;
}

bool removed(const QString &path)
{
    // ENOENT from unlink means the name vanished between the check and the call, which counts as
    // removed too.
    return !present(path) || ::unlink(encoded(path).constData()) == 0 || errno == ENOENT;
}

bool renamed(const QString &from, const QString &to)
{
    return ::rename(encoded(from).constData(), encoded(to).constData()) == 0;
}

bool removeTree(const QString &path)
{
    const QFileInfo info(path);
    if (!present(path))
        return true;
    // A link is removed as a link and never followed into the folder it names. Anything that is
    // not a folder takes a single unlink.
    if (info.isSymLink() || !info.isDir())
        return removed(path);
    const QFileInfoList entries =
        QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    bool all = true;
    // removeTree is called before `&& all`, so every entry is still tried after one has failed,
    // and the result still reports that failure.
    for (const QFileInfo &entry : entries)
        all = removeTree(entry.filePath()) && all;
    // rmdir succeeds only on an empty folder, so an entry that failed above also keeps its folder.
    return all && (::rmdir(encoded(path).constData()) == 0 || errno == ENOENT);
}

Result<bool> replaceFolder(const QString &incoming, const QString &target, const QString &aside)
{
    const QByteArray from = encoded(incoming);
    const QByteArray to = encoded(target);
    const QString parent = folderOf(target);
    // With nothing under `target`, a plain rename does the whole job.
    if (!present(target)) {
        if (::rename(from.constData(), to.constData()) != 0)
            return failure(target, errno);
        syncFolder(parent);
        return true;
    }
    // RENAME_EXCHANGE swaps the two names in one step, so `target` is never missing, and the old
    // folder ends up under `incoming`. The folder is flushed before the old tree is deleted, so
    // the swap is on disk first, and flushed again afterwards.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0) {
        syncFolder(parent);
        removeTree(incoming); // the old one
        syncFolder(parent);
        return true;
    }
    // Only the errors meaning that the exchange is unsupported lead to the fallback. Any other
    // error is returned with both folders under their own names.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return failure(target, errno);
    // No exchange here: the old folder waits aside while the new one takes the name.
    removeTree(aside);
    // Any stale `aside` was cleared just above, so this rename can take that name. Between this
    // rename and the next, `target` is absent; repairFolder finds `aside` and gives the name back.
    if (::rename(to.constData(), encoded(aside).constData()) != 0)
        return failure(target, errno);
    if (::rename(from.constData(), to.constData()) != 0) {
        const int error = errno;
        // The new folder could not take the name, so the old one is renamed back from `aside`.
        renamed(aside, target);
        syncFolder(parent);
        return failure(target, error);
    }
    syncFolder(parent);
    removeTree(aside);
    syncFolder(parent);
    return true;
}

void repairFolder(const QString &incoming, const QString &target, const QString &aside)
{
    if (present(aside)) {
        // Set aside only once the new one was whole: it takes the name, if it has not yet.
        if (!present(target) && present(incoming))
            renamed(incoming, target);
        // If `incoming` could not take the name, the old folder gets it back, so `target` does not
        // stay empty.
        if (!present(target))
            renamed(aside, target);
    }
    // Whatever still carries the aside or incoming name is now surplus: the old folder once the
    // new one holds the name, or a partly written `incoming` when nothing was set aside.
    removeTree(aside);
    removeTree(incoming);
    syncFolder(folderOf(target));
}

bool finish(const Move &m)
{
    // A staged file that is gone is taken to have been renamed already, so finish can run again
    // after being cut short. Example: staged and kept both present means the staged file is
    // renamed over target, then kept is unlinked.
    if (present(m.staged) && !renamed(m.staged, m.target))
        return false;
    return m.kept.isEmpty() || removed(m.kept);
}

// Like finish, it can be repeated: each step checks that its name is still there before acting.
bool undo(const Move &m)
{
    if (!m.kept.isEmpty()) {
        // Two names of one file (the new file not placed yet): rename(2) leaves both.
        if (present(m.kept) && (!renamed(m.kept, m.target) || !removed(m.kept)))
            return false;
    } else if (!m.staged.isEmpty() && !present(m.staged) && !removed(m.target)) {
        return false;
    }
    // A staged file that is still present was never placed, so it is removed in every branch.
    return m.staged.isEmpty() || removed(m.staged);
}

void removeMatching(const QString &folder, const QRegularExpression &hidden)
{
    const QDir dir(folder);
    // QDir::Files lists non-folders only, hidden and system ones included, so folders inside
    // `folder` are left alone.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        if (hidden.match(name).hasMatch())
            removed(dir.filePath(name));
}

} // namespace SafeReplace
