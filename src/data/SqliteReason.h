#pragma once

#include "platform/SystemReason.h"

struct sqlite3;

// The database's half of the reasons: SQLite's result codes read as the same
// causes the system's errors are, and worded in Indonesian from the code alone.
namespace SystemReason {

// A SQLite result code (primary or extended); `systemErrno` is sqlite3_system_errno
// where it is known, which names the cause of an I/O or open failure.
Cause causeOfSqlite(int code, int systemErrno = 0);
// What the clerk reads of a SQLite failure (a statement's, or a whole file's: opened, checked,
// copied), in Indonesian and from the code alone: the reason of its cause (the errno behind it first),
// else the code's own reason with its number.
QString reasonOfSqlite(int code, int systemErrno = 0);

// The errno behind the last failure on `db` (0 when none is known): sqlite3_system_errno, which
// keeps the errno of a failed journal write, or, for an I/O error it did not keep (the
// database file's own write, whose errno the rollback after it overwrote), the last errno of
// the database file.
int systemErrnoOf(sqlite3 *db);

} // namespace SystemReason
