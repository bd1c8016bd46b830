#pragma once

#include "data/Value.h"

#include <QString>
#include <QStringList>

// Whole-file operations on database files: checking a file, copying a database
// that may be open, and replacing one file by another. Nothing here goes through
// the shared connection; callers close or reopen it themselves.
namespace DatabaseFile {

// The tables the program cannot work without.
QStringList programTables();

// Opens the file read-only (triggers and views untrusted) and checks that it is
// an SQLite database that passes PRAGMA integrity_check and holds the program's
// tables. The error names what is wrong.
Result<bool> check(const QString &path);

// A consistent copy of `source` (which the program may hold open) at `target`,
// made through SQLite's online backup into a file beside the target, checked
// (integrity and the row count of every table) and then renamed over the target,
// so an earlier file at `target` stays whole until the copy is complete.
Result<bool> copyTo(const QString &source, const QString &target);

// Replaces the database file `target` by a copy of the database `source`: the copy
// is written and checked beside the target, then renamed over it in one step.
// Whatever happens, `target` afterwards is either the old file or the full copy.
// With `keepOldAs`, the old file also stays under that new name (which must not
// exist yet) before it is replaced; when it cannot be kept, nothing is replaced.
// No connection may have `target` open.
Result<bool> replace(const QString &target, const QString &source, const QString &keepOldAs = QString());

} // namespace DatabaseFile
