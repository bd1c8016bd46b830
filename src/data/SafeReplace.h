#pragma once

#include "data/Value.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <functional>

// Replacing a file or a folder so that a kill or a power cut at any moment leaves
// under its name either the old one or the whole new one: the new one is written
// under a hidden name beside it (same folder, so the rename stays on one file
// system), flushed to the disk, renamed over it in one step, and the folder
// flushed. The old one can be kept under another name first. What a replacement
// cut short leaves is recognised by its hidden names, and the repair at the next
// start finishes or undoes it.
//
// A failure of the system names the path and gives the system's own words; its
// errno is the result's systemError(), and its cause the one that errno names
// (Result::message() is what a window shows).
namespace SafeReplace {

// "." + the file name of `path` + `suffix`, in the folder of `path`.
QString hiddenBeside(const QString &path, const QString &suffix);

// How bytes are written to a file: POSIX write() (bytes written, or -1 with
// errno set). Tests put a full disk in its place; an empty function restores write().
// The call is the one SystemFile writes through, so it covers both.
using WriteCall = std::function<qint64(int fd, const char *data, qint64 size)>;
void setWriteCall(WriteCall call);

// Writes `bytes` into a new file beside `target` named "." + the target's name +
// "." + six random letters and digits, flushed, readable by all. Gives its path.
Result<QString> writeBeside(const QString &target, const QByteArray &bytes);

// `target` holds `bytes`, whole or not at all: written beside it, then renamed over it.
Result<bool> writeWhole(const QString &target, const QByteArray &bytes);

// Gives the file `from` the name `to` in one step (a file there is replaced) and
// flushes the folder. On failure `from` is removed.
Result<bool> renameOver(const QString &from, const QString &to);

// The file `from` copied over `to`: written under the hidden name
// hiddenBeside(to, ".part"), flushed and renamed, so a failed copy leaves the old
// `to` whole and no temporary file behind. The copy keeps the source's
// modification time, and a target of the same size and modification time is
// taken as copied already. The folder of `to` is not flushed (the caller flushes
// it once for many files). On failure `failedPath`, when given, gets the path
// that could not be read or written.
Result<bool> copyFile(const QString &from, const QString &to, QString *failedPath = nullptr);

// The regular file open at `fd` (read from its start; named `shown` in the texts) copied
// under the hidden name hiddenBeside(to, ".part"), flushed and given the source's
// modification time, waiting for renamed() to give it the name `to`; `to` itself is not
// touched. Gives the staged path, or "" when `to` already is a file of the source's size
// and modification time (taken as copied: nothing is staged). On failure nothing is left
// beside `to`, and `failedPath`, when given, gets `shown` (the source could not be read)
// or the path that could not be written.
Result<QString> stageCopy(int fd, const QString &shown, const QString &to, QString *failedPath = nullptr);

// Puts the file `path` also under the new name `kept` (which must not exist yet),
// bytes as they are: a second link to the same file where the file system allows
// it, else a copy written in full under hiddenBeside(kept, ".part") before it
// takes its name.
Result<bool> keepAs(const QString &path, const QString &kept);

// The whole folder `incoming` takes the name `target` (same parent folder): when a
// folder `target` is there already, the two are exchanged in one step, and the
// old one, now under the name `incoming`, is removed. Where the file system cannot
// exchange names, the old folder is first set aside under `aside`, the new one
// renamed in, and the old one removed. repairFolder() finishes either when cut short.
Result<bool> replaceFolder(const QString &incoming, const QString &target, const QString &aside);

// What replaceFolder(incoming, target, aside) or the writing of `incoming` left
// when cut short: an old folder set aside goes once the new one has the name (the
// new one takes it first if it has not yet), and an unfinished `incoming` goes.
void repairFolder(const QString &incoming, const QString &target, const QString &aside);

// Removes a folder with everything inside it (links are removed, not followed).
// True when it is gone.
bool removeTree(const QString &path);

// A name that is there, as a file, a folder or a link (a dangling one too).
bool present(const QString &path);
// True when the file `path` is no longer there.
bool removed(const QString &path);
// rename(2), the folder not flushed.
bool renamed(const QString &from, const QString &to);

// One replacement by paths: the name the new file takes, the staged new file
// ("" when none), and where the old file waits ("" when it was not kept).
struct Move
{
    QString target;
    QString staged;
    QString kept;
};
// The new file in place and the old one gone. A staged file no longer there has
// taken its name already. True when done.
bool finish(const Move &m);
// The old file back and the new one gone. Without an old file kept, a staged file
// no longer there has taken the target's name, which then goes. True when done.
bool undo(const Move &m);

// Removes the files directly in `folder` whose names `hidden` matches: what
// replacements cut short before anything depended on them left.
void removeMatching(const QString &folder, const QRegularExpression &hidden);

} // namespace SafeReplace
