/*
 * Maps SQLite result codes onto the shared causes, and words codes that fit no cause in
 * Indonesian. causeOfSqlite tries the errno first and then the primary code. reasonOfSqlite words
 * a known cause through causeText; otherwise it joins the code's own reason with its number.
 * systemErrnoOf recovers that errno from an open handle.
 */
#include "data/SqliteReason.h"

#include <sqlite3.h>

namespace SystemReason {

namespace {

// The reason of a code that names no cause the system's errors share.
QString reasonOfCode(int code)
{
    // Extended constraint codes are matched whole first, because masking would fold them into the
    // generic SQLITE_CONSTRAINT reason.
    switch (code) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY: return QStringLiteral("Data yang sama sudah ada di database");
    case SQLITE_CONSTRAINT_NOTNULL: return QStringLiteral("Kolom yang wajib diisi masih kosong");
    default: break;
    }
    // The low byte is the primary code, so any other extended code is worded by its primary family
    // here.
    switch (code & 0xff) {
    case SQLITE_ERROR: return QStringLiteral("Database tidak dapat menjalankan perintah");
    case SQLITE_ABORT: return QStringLiteral("Langkah database dibatalkan");
    case SQLITE_INTERRUPT: return QStringLiteral("Langkah database dihentikan");
    case SQLITE_PROTOCOL: return QStringLiteral("Penguncian file database gagal");
    case SQLITE_SCHEMA: return QStringLiteral("Susunan database berubah ketika dipakai");
    case SQLITE_TOOBIG: return QStringLiteral("Data terlalu besar untuk database");
    case SQLITE_CONSTRAINT: return QStringLiteral("Data melanggar aturan tabel database");
    case SQLITE_MISMATCH: return QStringLiteral("Jenis data tidak cocok dengan kolomnya");
    case SQLITE_NOLFS: return QStringLiteral("Sistem ini tidak dapat memakai file database sebesar itu");
    case SQLITE_INTERNAL:
    case SQLITE_MISUSE:
    case SQLITE_RANGE:
    case SQLITE_NOTFOUND:
    case SQLITE_FORMAT:
    case SQLITE_EMPTY: return QStringLiteral("Program memakai database dengan cara yang salah");
    default: return QStringLiteral("Database gagal menjalankan langkah itu");
    }
}

} // namespace

Cause causeOfSqlite(int code, int systemErrno)
{
    // An errno that names a cause wins over the SQLite code; one that maps to Other falls through
    // to the code.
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
    // An extended I/O code for a failed allocation still counts as out of memory, not as a disk
    // error.
    case SQLITE_IOERR: return code == SQLITE_IOERR_NOMEM ? Cause::OutOfMemory : Cause::IoError;
    case SQLITE_NOMEM: return Cause::OutOfMemory;
    case SQLITE_NOTADB: return Cause::NotADatabase;
    case SQLITE_CORRUPT: return Cause::Damaged;
    default: return Cause::Other;
    }
}

QString reasonOfSqlite(int code, int systemErrno)
{
    const Cause cause = causeOfSqlite(code, systemErrno);
    if (cause != Cause::Other)
        return causeText(cause);
    // The number tells one failure of this kind from another where the words cannot.
    return QStringLiteral("%1 (kode SQLite %2)").arg(reasonOfCode(code)).arg(code);
}

int systemErrnoOf(sqlite3 *db)
{
    if (!db)
        return 0;
    int error = sqlite3_system_errno(db);
    // When sqlite3_system_errno kept nothing and the last error was an I/O one, the main file's
    // last errno is asked for. If that query fails, 0 is reported rather than whatever it wrote.
    if (error == 0 && (sqlite3_extended_errcode(db) & 0xff) == SQLITE_IOERR &&
        sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &error) != SQLITE_OK)
        error = 0;
    return error;
}

} // namespace SystemReason
