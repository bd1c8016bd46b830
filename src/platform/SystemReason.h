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
};

Cause causeOfErrno(int error);
// The Indonesian reason of a cause, "" for Cause::Other.
QString causeText(Cause cause);

// "<Indonesian reason> (<detail>)", or the detail alone when the cause is none
// of the common ones, or the reason alone when there is no detail. A detail that
// already begins with the reason comes back as it is.
QString describe(Cause cause, const QString &detail);

// The detail is the C library's text of the errno (strerror).
QString fromErrno(int error);

// What a picture reader or writer could not do, from its own code.
QString fromImageReader(QImageReader::ImageReaderError error);
QString fromImageWriter(QImageWriter::ImageWriterError error);

} // namespace SystemReason
