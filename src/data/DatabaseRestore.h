#pragma once

#include "data/Value.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class HeldFile;

// Puts a database file from a backup in place of the program's database while
// the program runs.
namespace DatabaseRestore {

// Checks the file held open as `source` (a regular file, not the program's database itself;
// DatabaseFile::check, then checkCardLayout), closes the shared connection, keeps the current
// database/base.db
// under the name keptName() gives, replaces base.db by a copy of `source` in one step (read
// through its handle: the file checked is the file copied),
// opens it again as the shared connection and runs the start-up schema upgrade, so the
// next statement sees the restored data and an older file gains the columns added
// since. When the check or the replacement fails, the old file stays, is opened again
// and `oldKept` says so. `keptAs` gets the path of the kept database ("" when there
// was none to keep).
Result<bool> restoreDatabase(const HeldFile &source, bool *oldKept = nullptr, QString *keptAs = nullptr);

// Removes what a restore killed before it finished left in the database folder
// (DatabaseFile::removeLeftovers). Run at start-up, before the database is opened,
// and at the start of every restore. When base.db is missing with no restore's
// leftovers beside it, a copy of the newest kept database that passes
// DatabaseFile::check is put in its place; nothing is deleted. When base.db was
// missing and a database was put back in its place, gives what the user is told
// about it (in Indonesian); else "".
QString removeLeftovers();

// Whether `path` is the program's database file itself, reached by its own name,
// another path, a symbolic or a hard link: the same file on the same device.
bool isDatabaseInUse(const QString &path);
// The same of a file held open.
bool isDatabaseInUse(const HeldFile &file);
// What the user is told when such a file is chosen to restore from (Indonesian).
QString inUseRefusal(const QString &path);

// The students of the program's database (read through the shared connection)
// whose photo is neither in the folder `backupPhotos` nor in photos/: how many,
// and the NIS of the first `named` of them in the order they were entered.
struct MissingPhotos
{
    int count = 0;
    QStringList firstNis;
};
Result<MissingPhotos> studentsWithoutPhoto(const QString &backupPhotos, int named = 5);

// database/base-before-restore-yyyyMMdd-HHmmss.db for `when`, with "-2", "-3"...
// before ".db" when that name is already taken.
QString keptName(const QDateTime &when);

} // namespace DatabaseRestore
