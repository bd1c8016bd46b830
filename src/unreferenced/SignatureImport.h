#pragma once

#include <QString>

// Copies signature pictures from a chosen folder into the program's ttd/ folder,
// without any window. Only regular files lying directly in the source folder
// whose name matches "*.gif*" (letters compared without regard to case) are
// copied: no links, no folders. Each lands under its own base name with ordinary
// permissions, replacing a file of that name. The copy stops at its first
// failure and keeps what it copied before.
namespace SignatureImport {

struct Outcome
{
    enum class Status { Copied, SourceMissing, DestinationMissing, NoMatch, CopyFailed };
    Status status = Status::Copied;
    int copied = 0;
    QString fileName; // the file that could not be copied
    QString error;
};

// True for the names the pattern "*.gif*" takes in.
bool matches(const QString &fileName);

// Both folders end in "/". The destination must exist; it is never created.
Outcome run(const QString &sourceFolder, const QString &destinationFolder);

} // namespace SignatureImport
