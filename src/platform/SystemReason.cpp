#include "platform/SystemReason.h"

#include <cerrno>
#include <cstring>
#include <initializer_list>

namespace SystemReason {

namespace {

// The C library's own text of an errno, in the language it speaks now.
QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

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
    default: return Cause::Other;
    }
}

Cause causeOfFileError(QFileDevice::FileError error, const QString &errorString)
{
    if (error == QFileDevice::NoError)
        return Cause::Other;
    // QFile keeps no errno, only its text: find the errno whose text it is, in
    // the language the system speaks now.
    if (!errorString.isEmpty()) {
        for (const int candidate :
             {ENOSPC, EDQUOT, EACCES, EPERM, ENOENT, ENOTDIR, EROFS, EBUSY, ETXTBSY, EAGAIN, EIO}) {
            // Qt words a few errors itself; the rest, and other callers, use the C library's text.
            if (errorString.contains(qt_error_string(candidate), Qt::CaseInsensitive) ||
                errorString.contains(systemText(candidate), Qt::CaseInsensitive))
                return causeOfErrno(candidate);
        }
    }
    if (error == QFileDevice::PermissionsError)
        return Cause::NoPermission;
    return Cause::Other;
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

QString fromErrno(int error)
{
    return describe(causeOfErrno(error), systemText(error));
}

QString fromFileError(QFileDevice::FileError error, const QString &errorString)
{
    return describe(causeOfFileError(error, errorString), errorString);
}

QString fromFile(const QFileDevice &file)
{
    return fromFileError(file.error(), file.errorString());
}

} // namespace SystemReason
