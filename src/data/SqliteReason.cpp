#include "data/SqliteReason.h"

#include <sqlite3.h>

namespace SystemReason {

Cause causeOfSqlite(int code, int systemErrno)
{
    if (systemErrno != 0) {
        const Cause cause = causeOfErrno(systemErrno);
        if (cause != Cause::Other)
            return cause;
    }
    switch (code & 0xff) {
    case SQLITE_FULL: return Cause::DiskFull;
    case SQLITE_PERM:
    case SQLITE_AUTH: return Cause::NoPermission;
    case SQLITE_CANTOPEN: return Cause::NotFound;
    case SQLITE_READONLY: return Cause::ReadOnly;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Cause::InUse;
    case SQLITE_IOERR: return Cause::IoError;
    default: return Cause::Other;
    }
}

QString sqliteText(int code)
{
    return QString::fromUtf8(sqlite3_errstr(code));
}

QString fromSqlite(int code, const QString &message, int systemErrno)
{
    const QString detail = message.isEmpty() ? sqliteText(code) : message;
    return describe(causeOfSqlite(code, systemErrno), detail);
}

int systemErrnoOf(sqlite3 *db)
{
    if (!db)
        return 0;
    int error = sqlite3_system_errno(db);
    if (error == 0 && (sqlite3_extended_errcode(db) & 0xff) == SQLITE_IOERR &&
        sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &error) != SQLITE_OK)
        error = 0;
    return error;
}

} // namespace SystemReason
