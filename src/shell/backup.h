#pragma once

#include "data/Value.h"

#include <QDate>
#include <QString>

#include <functional>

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

// What a copy of many files did: how many were to be copied, how many were, and
// the first failure ("" when every file was copied).
struct CopyReport
{
    int matched = 0;
    int copied = 0;
    QString error;
    int errorNumber = 0; // the OS error (errno) of that failure, 0 when it had none

    bool complete() const { return error.isEmpty(); }
    int notCopied() const { return matched - copied; }
    bool diskFull() const;
};

// Copies the files directly inside `from` whose names match the wildcard
// `pattern` (case ignored) into `to`, replacing files of the same name. A missing
// `from` fails; a folder without matching files copies nothing and is complete.
// A file that fails is counted and the next one is tried, except on a full disk,
// where the copy ends and the rest count as not copied.
CopyReport copyMatchingFiles(const QString &from, const QString &pattern, const QString &to);

// Copies one file over another through a temporary file, so a failed copy leaves
// the old target whole and no temporary file behind. A target of the same size
// and modification time is taken as already copied. A failure names the OS error
// (strerror) and carries its errno as the result's code.
Result<bool> copyFile(const QString &from, const QString &to);

// How the copies write bytes to a file: POSIX write() semantics (bytes written, or
// -1 with errno set). Tests put a full disk in its place; an empty function
// restores write().
using WriteCall = std::function<qint64(int fd, const char *data, qint64 size)>;
void setWriteCall(WriteCall call);

} // namespace backup
