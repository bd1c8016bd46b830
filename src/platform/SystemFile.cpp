/*
 * A QIODevice over a raw POSIX file descriptor, without buffering, used in three ways. It reads a
 * path that must be a regular file. It writes a new version of a file under a hidden staged name
 * beside it, then renames that over the target in commit(). It also makes temporary files that
 * have no name or remove their own. The first error is kept in m_error, and commit() refuses when
 * any write failed. close() removes a staged file that was not committed. The write system call
 * can be replaced for the whole process through setWriteCall.
 */
#include "platform/SystemFile.h"

#include "platform/SystemReason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One slot shared by every SystemFile in the process; when it is empty, the real write() is used.
SystemFile::WriteCall &writeCall()
{
    static SystemFile::WriteCall call;
    return call;
}

} // namespace

SystemFile::~SystemFile()
{
    close();
}

void SystemFile::setWriteCall(WriteCall call)
{
    writeCall() = std::move(call);
}

qint64 SystemFile::writeSome(int fd, const char *data, qint64 size)
{
    if (writeCall())
        return writeCall()(fd, data, size);
    return ::write(fd, data, size_t(size));
}

bool SystemFile::failed(int error)
{
    // Only the first error is kept, so commit() sees the error that first made the file
    // incomplete. The error string always shows the latest error.
    if (m_error == 0)
        m_error = error;
    // SystemReason::NotARegularFile takes its text from SystemReason rather than from strerror.
    setErrorString(error == SystemReason::NotARegularFile ? SystemReason::fromErrno(error)
                                                          : QString::fromLocal8Bit(std::strerror(error)));
    return false;
}

bool SystemFile::opened(int fd, OpenMode mode)
{
    if (fd < 0)
        return failed(errno);
    m_fd = fd;
    // Unbuffered, so that every read and write goes straight to readData and writeData.
    return QIODevice::open(mode | QIODevice::Unbuffered);
}

bool SystemFile::openToRead(const QString &path)
{
    close();
    m_path = path;
    int error = 0;
    const int fd = SystemReason::openRegular(path, &error);
    if (fd < 0)
        return failed(error);
    return opened(fd, QIODevice::ReadOnly);
}

bool SystemFile::openBeside(const QString &target)
{
    close();
    const QFileInfo info(target);
    m_path = target;
    // The staged name sits in the target's folder so that rename() stays on one file system. For
    // example, /d/a.txt is staged as /d/.a.txt.XXXXXX, and mkostemp replaces the X's.
    m_staged =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(m_staged.data(), O_CLOEXEC);
    if (fd < 0)
        m_staged.clear();
    return opened(fd, QIODevice::ReadWrite);
}

bool SystemFile::openTemporary(const QString &pattern)
{
    close();
    m_path.clear();
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    if (!pattern.isEmpty()) {
        QByteArray name = folder + '/' + QFile::encodeName(pattern);
        // Counts the characters after the XXXXXX, which mkostemps keeps as a fixed suffix:
        // "shot-XXXXXX.png" gives 4.
        const int suffix = int(name.size() - name.lastIndexOf("XXXXXX") - 6);
        const int fd = ::mkostemps(name.data(), suffix, O_CLOEXEC);
        if (fd >= 0) {
            m_staged = name; // removed at close; never committed
            m_path = QFile::decodeName(name);
        }
        return opened(fd, QIODevice::ReadWrite);
    }
    // O_TMPFILE makes a file with no name at all, which disappears when its descriptor closes.
    int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // A file system without nameless files: a named one, its name removed at once.
        QByteArray name = folder + "/zelvano-XXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0)
            ::unlink(name.constData());
    }
    return opened(fd, QIODevice::ReadWrite);
}

bool SystemFile::commit()
{
    // Only a file opened by openBeside can be committed. openTemporary sets m_path to the staged
    // name itself, and openToRead has no staged name.
    if (m_fd < 0 || m_staged.isEmpty() || m_staged == QFile::encodeName(m_path))
        return failed(EBADF);
    if (m_error != 0)
        return false; // a write failed: the file is not whole
    // The data is synced before the rename, so the new name never points at data not yet on disk.
    // 0644 replaces the 0600 that mkostemp creates files with.
    if (::fsync(m_fd) != 0 || ::fchmod(m_fd, 0644) != 0) {
        const int error = errno;
        // close() also removes the staged file.
        close();
        return failed(error);
    }
    QIODevice::close();
    const int closed = ::close(m_fd);
    m_fd = -1;
    // On a failed close or rename, the staged file is removed and the target keeps its old
    // contents.
    if (closed != 0 || ::rename(m_staged.constData(), QFile::encodeName(m_path).constData()) != 0) {
        const int error = errno;
        ::unlink(m_staged.constData());
        m_staged.clear();
        return failed(error);
    }
    m_staged.clear();
    const int folder =
        ::open(QFile::encodeName(QFileInfo(m_path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder); // the new name reaches the disk
        ::close(folder);
    }
    return true;
}

void SystemFile::close()
{
    if (isOpen())
        QIODevice::close();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_staged.isEmpty())
        ::unlink(m_staged.constData());
    m_staged.clear();
}

// Returns zero when no file is open or fstat fails.
qint64 SystemFile::size() const
{
    struct stat status
    {
    };
    if (m_fd < 0 || ::fstat(m_fd, &status) != 0)
        return 0;
    return status.st_size;
}

bool SystemFile::seek(qint64 position)
{
    // QIODevice::seek moves the device's own position first; only then is the descriptor moved.
    if (m_fd < 0 || !QIODevice::seek(position))
        return false;
    if (::lseek(m_fd, off_t(position), SEEK_SET) < 0)
        return failed(errno);
    return true;
}

qint64 SystemFile::readData(char *data, qint64 maxSize)
{
    for (;;) {
        // A read interrupted by a signal is retried; a result of 0 means end of file.
        const ssize_t got = ::read(m_fd, data, size_t(maxSize));
        if (got >= 0)
            return got;
        if (errno != EINTR) {
            failed(errno);
            return -1;
        }
    }
}

qint64 SystemFile::writeData(const char *data, qint64 size)
{
    // write() may put fewer bytes than asked, so the loop carries on from where it stopped until
    // everything is written. An EINTR is retried.
    for (qint64 done = 0; done < size;) {
        const qint64 put = writeSome(m_fd, data + done, size - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            // A write of zero bytes sets no errno, so EIO is recorded instead.
            failed(put == 0 ? EIO : errno);
            return -1;
        }
        done += put;
    }
    return size;
}
