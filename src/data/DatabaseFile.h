#pragma once

#include "data/Value.h"

class HeldFile;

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
// tables. The error names what is wrong, in Indonesian (SQLite's own words never).
Result<bool> check(const QString &path);
// The same of the file held open.
Result<bool> check(const HeldFile &file);

// The rows a card is laid out and printed from: the one row of each layout table
// (ukuran, ukuran2, ukuran3 with idukuran 1), of the card texts (templete,
// templete2) and of the separators (tblspasi). A file that passes check() but
// lacks any of them fails here, and the error names the tables (in Indonesian:
// the user reads it). The file is opened read-only, as by check().
Result<bool> checkCardLayout(const HeldFile &file);

// A consistent copy of `source` (which the program may hold open) at `target`,
// made through SQLite's online backup into a file beside the target, checked
// (integrity and the row count of every table) and then renamed over the target,
// so an earlier file at `target` stays whole until the copy is complete. A
// failure's code is SQLite's; when the rename failed, `renameError` gets its errno.
Result<bool> copyTo(const QString &source, const QString &target, int *renameError = nullptr);

// Replaces the database file `target` by a copy of the database held open as `source`
// (read through its handle, never by a name): the copy is written and checked beside
// the target, then renamed over it in one step.
// Whatever happens, `target` afterwards is either the old file or the full copy.
// With `keepOldAs`, the old file also stays under that new name (which must not
// exist yet) before it is replaced; when it cannot be kept, nothing is replaced.
// No connection may have `target` open.
Result<bool> replace(const QString &target, const HeldFile &source, const QString &keepOldAs = QString());

// What removeLeftovers() put under the name of a missing target.
struct BroughtBack
{
    enum class From {
        Nothing,  // the target was there, or nothing could be brought back
        Incoming, // the copy a replace() was putting in place, whole
        Kept      // a copy of the newest kept file (`kept`)
    };
    From from = From::Nothing;
    QString kept;
};

// Removes what a replace() of `target` that was killed before it finished left
// in the target's folder: the incoming copy with its journal, and a half-written
// copy of the old file that was being kept under a name `keptPattern` (a
// wildcard such as "base-before-restore-*.db") matches. The target itself, kept
// files and folders are never touched. No replace() of `target` may be running.
// When the target is missing while such leftovers show a replace() was under
// way, a whole database is first put back under its name: the incoming copy
// when it passes check(), else a copy of the kept file made last that does. When
// neither can be, nothing at all is removed.
BroughtBack removeLeftovers(const QString &target, const QString &keptPattern);

} // namespace DatabaseFile
