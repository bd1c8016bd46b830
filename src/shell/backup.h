#pragma once

#include "data/Value.h"

#include <QDate>
#include <QString>

class QWidget;

// The backup window's folder picker and copy routines, and the copies the
// restore makes. They report what failed; the windows decide what to show.
namespace backup {

// Asks for a folder with the given title: its path, or "" when cancelled.
QString BrowseBackupFolder(QWidget *owner, const QString &title);

// "Backup - yyyy.MM.dd".
QString datedFolderName(const QDate &date);

// Makes destination + "Backup - <date>" (an existing one is used as it is) and
// puts a consistent, checked copy of the database file `source` into it under the
// source's file name. `destination` ends with "/".
Result<bool> CopyToDatedBackup(const QString &source, const QString &destination, const QDate &date);

// Copies the folder `from` with all its files and sub-folders to `to`, making
// folders as needed and replacing files already there. A missing `from` fails. A
// sub-folder of `from` that holds `to` is left out, so a copy into its own source
// does not chase itself.
Result<bool> copyFolderTree(const QString &from, const QString &to);

// Copies the files directly inside `from` whose names match the wildcard
// `pattern` (case ignored) into `to`, replacing files of the same name. Fails
// when `from` is missing or holds no matching file; returns the number copied.
Result<int> copyMatchingFiles(const QString &from, const QString &pattern, const QString &to);

// Copies one file over another through a temporary file, so a failed copy leaves
// the old target whole. A target of the same size and modification time is taken
// as already copied.
Result<bool> copyFile(const QString &from, const QString &to);

} // namespace backup
