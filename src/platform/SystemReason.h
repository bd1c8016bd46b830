#pragma once

#include <QImageReader>
#include <QImageWriter>
#include <QString>

// Turns what the system says about a failed file or database step into the
// words a clerk reads: the Indonesian reason first, the system's own text after
// it only as a detail, e.g. "Disk penuh (No space left on device)". Every
// message built from a system error goes through here, so the same cause reads
// the same everywhere. The database's own codes are read in data/SqliteReason.h.
namespace SystemReason {

enum class Cause {
    Other,        // none of the causes below: the system's text is shown as it is
    DiskFull,     // no space left (or the quota is used up)
    NoPermission, // the user may not read or write there
    NotFound,     // the file or a folder on its path does not exist
    ReadOnly,     // the file system (or the database file) cannot be written
    InUse,        // another program holds the file (locked, busy)
    IoError,      // the disk (or the medium) failed to read or write
    NotAFile,     // a folder, a pipe (FIFO), a device or a socket where a file was expected
    TooLarge,     // the file would grow past the size this process may write (EFBIG)
    LinkLoop,     // a symbolic link that leads, link after link, back to itself (ELOOP)
    NameTooLong,  // a file name or a path longer than the system takes
    TooManyOpen,  // the program (or the whole system) holds as many files open as it may
    OutOfMemory,  // the system had no memory for the step
    Exists,       // a file or a folder of that name is there already (or a folder is not empty)
    NotSupported, // the file system cannot do the step (a link, a lock, a flush, a rename)
    Unavailable,  // the disk or the network folder is gone (unplugged, disconnected)
    NotADatabase, // a file that holds no database at all (SQLite's NOTADB)
    Damaged,      // a database whose pages are damaged inside (SQLite's CORRUPT)
};

// What openRegular() gives for a pipe (FIFO), a device or a socket: the system has no errno
// of its own for it, so this code, outside errno's range, travels in its place. A folder
// gives EISDIR.
constexpr int NotARegularFile = 0x10000;

Cause causeOfErrno(int error);
// The Indonesian reason of a cause, "" for Cause::Other.
QString causeText(Cause cause);

// "<Indonesian reason> (<detail>)", or the detail alone when the cause is none
// of the common ones, or the reason alone when there is no detail. A detail that
// already begins with the reason comes back as it is.
QString describe(Cause cause, const QString &detail);

// The C library's own text of an errno (strerror, in the language it speaks now); for
// NotARegularFile, what the file is instead. The detail after a reason.
QString systemText(int error);

// The detail is systemText(error).
QString fromErrno(int error);

// The Indonesian reason of an errno alone, for a message that names the file itself: the C
// library has no Indonesian words, and its English after the reason would only repeat it. What
// the file is stays said (a pipe, a folder). An errno of no common cause keeps the system's
// text, as fromErrno gives it.
QString reasonOf(int error);

// Opens an existing file to read without waiting on it and only when it is a regular file:
// a pipe (FIFO) would wait for a writer for ever, a device may never end and a folder has no
// bytes. The descriptor (blocking again, close-on-exec), or -1 with *error set: errno, or
// NotARegularFile. Every file the program reads from a user's choice is opened through here.
int openRegular(const QString &path, int *error);
// The same for the file `name` directly inside the folder open at `folder`, never through a
// symbolic link: a link under that name, wherever it leads, is not opened (ELOOP). What a
// restore reads of a backup is opened so, each name relative to the backup's own folders.
int openRegularAt(int folder, const QString &name, int *error);
// The folder `name` inside the folder open at `folder` (AT_FDCWD: the working folder), opened
// to look into, never through a symbolic link (ELOOP); ENOTDIR when it is no folder.
int openFolderAt(int folder, const QString &name, int *error);

// What a picture reader or writer could not do, from its own code.
QString fromImageReader(QImageReader::ImageReaderError error);
QString fromImageWriter(QImageWriter::ImageWriterError error);

} // namespace SystemReason
