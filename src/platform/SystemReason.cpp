/*
 * Maps an errno to one of a fixed set of causes, and each cause to its Indonesian reason;
 * describe() joins that reason with the system's own text as a detail in parentheses, and
 * fromErrno() and reasonOf() are built from these steps. The open helpers open without waiting,
 * check with fstat what they got, make the descriptor blocking again and close it on any refusal.
 * Picture reader and writer codes get fixed texts of their own.
 */
#include "platform/SystemReason.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SystemReason {

// Several codes fold into one cause; for example ENOSPC and EDQUOT both read as DiskFull. Any code
// not listed, 0 included, gives Other, whose text is empty.
Cause causeOfErrno(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return Cause::DiskFull;
    case EACCES:
    case EPERM: return Cause::NoPermission;
    case ENOENT:
    case ENOTDIR: return Cause::NotFound;
    case EROFS: return Cause::ReadOnly;
    case EBUSY:
    case ETXTBSY:
    case EAGAIN: return Cause::InUse;
    case EIO: return Cause::IoError;
    case EISDIR:
    case ENXIO: // what opening a socket (or a device with nothing behind it) gives
    case NotARegularFile: return Cause::NotAFile;
    case EFBIG: return Cause::TooLarge;
    case ELOOP: return Cause::LinkLoop;
    case ENAMETOOLONG: return Cause::NameTooLong;
    case EMFILE:
    case ENFILE: return Cause::TooManyOpen;
    case ENOMEM: return Cause::OutOfMemory;
    case EEXIST:
    case ENOTEMPTY: return Cause::Exists;
    case EOPNOTSUPP: // ENOTSUP too: the same number on Linux
    case ENOSYS:
    case EXDEV:
    case EMLINK:
    case EINVAL: return Cause::NotSupported;
    case ENODEV:
    case ENOMEDIUM:
    case ESTALE:
    case ENOTCONN:
    case ETIMEDOUT:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ECONNRESET:
    case ECONNABORTED: return Cause::Unavailable;
    default: return Cause::Other;
    }
}

QString causeText(Cause cause)
{
    switch (cause) {
    case Cause::DiskFull: return QStringLiteral("Disk penuh");
    case Cause::NoPermission: return QStringLiteral("Tidak ada izin akses");
    case Cause::NotFound: return QStringLiteral("File atau folder tidak ditemukan");
    case Cause::ReadOnly: return QStringLiteral("Tempat penyimpanan hanya dapat dibaca");
    case Cause::InUse: return QStringLiteral("File sedang dipakai program lain");
    case Cause::IoError: return QStringLiteral("Disk gagal membaca atau menulis data");
    case Cause::NotAFile: return QStringLiteral("Bukan file biasa");
    case Cause::TooLarge: return QStringLiteral("File melebihi batas ukuran yang boleh ditulis");
    case Cause::LinkLoop: return QStringLiteral("Tautan simbolik berputar tanpa ujung");
    case Cause::NameTooLong: return QStringLiteral("Nama file atau folder terlalu panjang");
    case Cause::TooManyOpen: return QStringLiteral("Terlalu banyak file yang sedang dibuka");
    case Cause::OutOfMemory: return QStringLiteral("Memori tidak cukup");
    case Cause::Exists: return QStringLiteral("Sudah ada file atau folder dengan nama itu");
    case Cause::NotSupported: return QStringLiteral("Disk atau sistem file ini tidak mendukung langkah itu");
    case Cause::Unavailable: return QStringLiteral("Disk atau folder jaringan tidak tersedia lagi");
    case Cause::NotADatabase: return QStringLiteral("Bukan file database");
    case Cause::Damaged: return QStringLiteral("File database rusak");
    case Cause::Other: break;
    }
    // Other gives "", which describe() takes as "no common cause" and answers with the detail
    // alone.
    return QString();
}

// For example, DiskFull with "No space left on device" gives "Disk penuh (No space left on
// device)". The same cause with " disk penuh " gives "Disk penuh" alone, since the trimmed detail
// matches the reason whatever its case.
QString describe(Cause cause, const QString &detail)
{
    const QString reason = causeText(cause);
    const QString shown = detail.trimmed();
    if (reason.isEmpty())
        return shown;
    if (shown.isEmpty() || shown.compare(reason, Qt::CaseInsensitive) == 0)
        return reason;
    // Already said once (a text that went through here before): not again.
    if (shown.startsWith(reason + QStringLiteral(" ("), Qt::CaseInsensitive))
        return shown;
    // A detail is shown after the reason only when it adds something: it is not empty, does not
    // equal the reason, and does not already start with "reason (".
    return QStringLiteral("%1 (%2)").arg(reason, shown);
}

QString systemText(int error)
{
    // strerror has no text for this code, because it lies outside errno's range.
    if (error == NotARegularFile)
        return QStringLiteral("pipa, perangkat atau soket");
    return QString::fromLocal8Bit(std::strerror(error));
}

QString fromErrno(int error)
{
    return describe(causeOfErrno(error), systemText(error));
}

QString reasonOf(int error)
{
    const Cause cause = causeOfErrno(error);
    // An errno with no common cause has no Indonesian words, so the system's text is kept as the
    // message.
    if (cause == Cause::Other)
        return fromErrno(error);
    // Only the codes that say what the path is get a detail. Any other known cause gives the
    // reason alone; for example, EACCES gives "Tidak ada izin akses".
    switch (error) {
    case NotARegularFile: return describe(cause, systemText(error));
    case EISDIR: return describe(cause, QStringLiteral("folder"));
    case ENXIO: return describe(cause, QStringLiteral("soket atau perangkat"));
    default: return causeText(cause);
    }
}

namespace {

int openRegularWith(int folder, const QByteArray &name, int flags, int *error)
{
    *error = 0;
    // O_NONBLOCK makes opening a FIFO that has no writer return at once instead of waiting for
    // one.
    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | flags);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    struct stat info
    {
    };
    // Clearing O_NONBLOCK again means later reads wait for data as usual.
    const int status = ::fcntl(fd, F_GETFL);
    // A failure of fstat or fcntl is reported ahead of the file's kind, because the kind cannot be
    // trusted then.
    if (::fstat(fd, &info) != 0 || status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
        *error = errno;
    else if (S_ISDIR(info.st_mode))
        *error = EISDIR;
    else if (!S_ISREG(info.st_mode))
        *error = NotARegularFile;
    // On any refusal the descriptor is closed here, so the caller owns a descriptor only when one
    // is returned.
    if (*error == 0)
        return fd;
    ::close(fd);
    return -1;
}

} // namespace

int openRegular(const QString &path, int *error)
{
    // The path is relative to the working folder, and symbolic links are followed.
    return openRegularWith(AT_FDCWD, QFile::encodeName(path), 0, error);
}

int openRegularAt(int folder, const QString &name, int *error)
{
    // With O_NOFOLLOW, a symbolic link as the last name fails to open with ELOOP.
    return openRegularWith(folder, QFile::encodeName(name), O_NOFOLLOW, error);
}

int openFolderAt(int folder, const QString &name, int *error)
{
    *error = 0;
    const int fd = ::openat(folder, QFile::encodeName(name).constData(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *error = errno;
        // O_DIRECTORY is looked at before O_NOFOLLOW: a link says "no folder".
        struct stat info
        {
        };
        // fstatat without following links tells a link apart from a real non-folder, which keeps
        // ENOTDIR. The return value is the descriptor, or -1.
        if (*error == ENOTDIR &&
            ::fstatat(folder, QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(info.st_mode))
            *error = ELOOP;
    }
    return fd;
}

QString fromImageReader(QImageReader::ImageReaderError error)
{
    switch (error) {
    // A missing picture file reads the same as any other missing file.
    case QImageReader::FileNotFoundError: return causeText(Cause::NotFound);
    case QImageReader::DeviceError: return QStringLiteral("File gambar tidak dapat dibaca");
    case QImageReader::UnsupportedFormatError: return QStringLiteral("Format gambar tidak dikenali");
    case QImageReader::InvalidDataError: return QStringLiteral("File gambar rusak");
    case QImageReader::UnknownError: break;
    }
    // UnknownError, and any code not listed above, gets the general text.
    return QStringLiteral("Gambar tidak dapat dibaca");
}

QString fromImageWriter(QImageWriter::ImageWriterError error)
{
    switch (error) {
    case QImageWriter::DeviceError: return QStringLiteral("Gambar tidak dapat ditulis");
    case QImageWriter::UnsupportedFormatError: return QStringLiteral("Format gambar tidak didukung");
    case QImageWriter::InvalidImageError: return QStringLiteral("Gambar kosong atau tidak sah");
    case QImageWriter::UnknownError: break;
    }
    return QStringLiteral("Gambar tidak dapat dibuat");
}

} // namespace SystemReason
