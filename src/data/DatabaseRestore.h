#pragma once

#include "data/Value.h"

#include <QDateTime>
#include <QString>

// Puts a database file from a backup in place of the program's database while
// the program runs.
namespace DatabaseRestore {

// Checks `source` (DatabaseFile::check, then checkCardLayout), closes the shared
// connection, keeps the current database/base.db under the name keptName() gives,
// replaces base.db by a copy of `source` in one step, opens it again as the shared
// connection and runs the start-up schema upgrade, so the next statement sees the
// restored data and an older file gains the columns added since. When the check or the replacement
// fails, the old file stays, is opened again and `oldKept` says so. `keptAs` gets
// the path of the kept database ("" when there was none to keep).
Result<bool> restoreDatabase(const QString &source, bool *oldKept = nullptr, QString *keptAs = nullptr);

// Removes what a restore killed before it finished left in the database folder
// (DatabaseFile::removeLeftovers). Run at start-up, before the database is opened,
// and at the start of every restore. When base.db was missing and a database was
// put back in its place, gives what the user is told about it (in Indonesian);
// else "".
QString removeLeftovers();

// database/base-before-restore-yyyyMMdd-HHmmss.db for `when`, with "-2", "-3"...
// before ".db" when that name is already taken.
QString keptName(const QDateTime &when);

} // namespace DatabaseRestore
