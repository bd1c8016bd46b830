#include "shell/backup.h"

#include "data/DatabaseFile.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace backup {

namespace {
constexpr qint64 kChunk = 1 << 20;

WriteCall &writeCall()
{
    static WriteCall call;
    return call;
}

qint64 write(int fd, const char *data, qint64 size)
{
    if (writeCall())
        return writeCall()(fd, data, size);
    return ::write(fd, data, size_t(size));
}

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

bool isSameOrInside(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

Result<bool> copyTree(const QString &from, const QString &to, const QString &targetRoot)
{
    if (!QDir().mkpath(to))
        return Result<bool>::failure(QStringLiteral("Could not create folder '%1'.").arg(to));
    const QDir source(from);
    const QFileInfoList entries =
        source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir()) {
            if (entry.isSymLink() || isSameOrInside(targetRoot, entry.canonicalFilePath()))
                continue;
            const Result<bool> copied = copyTree(entry.absoluteFilePath(), target, targetRoot);
            if (!copied)
                return copied;
        } else {
            const Result<bool> copied = copyFile(entry.absoluteFilePath(), target);
            if (!copied)
                return copied;
        }
    }
    return true;
}
} // namespace

QString BrowseBackupFolder(QWidget *owner, const QString &title)
{
    return Dialogs::instance().folderDialog(owner, title, QString());
}

QString datedFolderName(const QDate &date)
{
    return QStringLiteral("Backup - ") + date.toString(QStringLiteral("yyyy.MM.dd"));
}

Result<bool> CopyToDatedBackup(const QString &source, const QString &destination, const QDate &date)
{
    const QString folder = destination + datedFolderName(date);
    if (!QDir().mkpath(folder))
        return Result<bool>::failure(QStringLiteral("Could not create folder '%1'.").arg(folder));
    return DatabaseFile::copyTo(source, folder + QLatin1Char('/') + QFileInfo(source).fileName());
}

Result<bool> copyFolderTree(const QString &from, const QString &to)
{
    if (!QFileInfo(from).isDir())
        return Result<bool>::failure(QStringLiteral("Path not found: %1").arg(from));
    if (!QDir().mkpath(to))
        return Result<bool>::failure(QStringLiteral("Could not create folder '%1'.").arg(to));
    return copyTree(from, to, QFileInfo(to).canonicalFilePath());
}

bool CopyReport::diskFull() const
{
    return errorNumber == ENOSPC || errorNumber == EDQUOT;
}

CopyReport copyMatchingFiles(const QString &from, const QString &pattern, const QString &to)
{
    CopyReport report;
    if (!QFileInfo(from).isDir()) {
        report.error = QStringLiteral("Path not found: %1").arg(from);
        return report;
    }
    QDir source(from);
    source.setNameFilters({pattern});
    source.setFilter(QDir::Files);
    const QFileInfoList files = source.entryInfoList(QDir::Files, QDir::Name);
    report.matched = int(files.size());
    if (files.isEmpty())
        return report;
    if (!QDir().mkpath(to)) {
        report.error = QStringLiteral("Could not create folder '%1'.").arg(to);
        return report;
    }
    for (const QFileInfo &file : files) {
        const Result<bool> one = copyFile(file.absoluteFilePath(), to + QLatin1Char('/') + file.fileName());
        if (one) {
            ++report.copied;
            continue;
        }
        if (report.error.isEmpty()) {
            report.error = one.error();
            report.errorNumber = one.code();
        }
        if (one.code() == ENOSPC || one.code() == EDQUOT)
            break; // nothing more fits
    }
    return report;
}

void setWriteCall(WriteCall call)
{
    writeCall() = std::move(call);
}

Result<bool> copyFile(const QString &from, const QString &to)
{
    const QFileInfo source(from);
    const QFileInfo target(to);
    if (target.isFile() && target.size() == source.size() && target.lastModified() == source.lastModified())
        return true;

    auto failure = [](const QString &what, const QString &path, int error) {
        return Result<bool>::failure(
            QStringLiteral("Could not %1 '%2': %3").arg(what, path, QString::fromLocal8Bit(strerror(error))), error);
    };
    const FileDescriptor in(::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0)
        return failure(QStringLiteral("read"), from, errno);

    // The temporary name is hidden beside the target, so the rename stays on one file system.
    const QString part = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part");
    const QByteArray partName = QFile::encodeName(part);
    ::unlink(partName.constData());
    FileDescriptor out(::open(partName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (out.fd < 0)
        return failure(QStringLiteral("write"), to, errno);
    auto writeFailure = [&](int error) {
        out.close();
        ::unlink(partName.constData());
        return failure(QStringLiteral("write"), to, error);
    };

    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(in.fd, buffer.data(), size_t(buffer.size()));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            out.close();
            ::unlink(partName.constData());
            return failure(QStringLiteral("read"), from, error);
        }
        if (got == 0)
            break;
        for (qint64 done = 0; done < got;) {
            const qint64 put = write(out.fd, buffer.constData() + done, got - done);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return writeFailure(put < 0 ? errno : EIO);
            done += put;
        }
    }
    if (::fsync(out.fd) != 0)
        return writeFailure(errno);
    if (out.close() != 0) {
        const int error = errno;
        ::unlink(partName.constData());
        return failure(QStringLiteral("write"), to, error);
    }
    if (std::rename(partName.constData(), QFile::encodeName(to).constData()) != 0) {
        const int error = errno;
        ::unlink(partName.constData());
        return failure(QStringLiteral("write"), to, error);
    }
    QFile written(to);
    if (written.open(QIODevice::ReadOnly))
        written.setFileTime(source.lastModified(), QFileDevice::FileModificationTime);
    return true;
}

} // namespace backup
