#include "platform/SystemReason.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SystemReason {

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
    case Cause::Other: break;
    }
    return QString();
}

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
    return QStringLiteral("%1 (%2)").arg(reason, shown);
}

QString systemText(int error)
{
    if (error == NotARegularFile)
        return QStringLiteral("pipa, perangkat atau soket");
    return QString::fromLocal8Bit(std::strerror(error));
}

QString fromErrno(int error)
{
    return describe(causeOfErrno(error), systemText(error));
}

int openRegular(const QString &path, int *error)
{
    *error = 0;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    struct stat info
    {
    };
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        *error = errno;
    else if (S_ISDIR(info.st_mode))
        *error = EISDIR;
    else if (!S_ISREG(info.st_mode))
        *error = NotARegularFile;
    if (*error == 0)
        return fd;
    ::close(fd);
    return -1;
}

QString fromImageReader(QImageReader::ImageReaderError error)
{
    switch (error) {
    case QImageReader::FileNotFoundError: return causeText(Cause::NotFound);
    case QImageReader::DeviceError: return QStringLiteral("File gambar tidak dapat dibaca");
    case QImageReader::UnsupportedFormatError: return QStringLiteral("Format gambar tidak dikenali");
    case QImageReader::InvalidDataError: return QStringLiteral("File gambar rusak");
    case QImageReader::UnknownError: break;
    }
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
