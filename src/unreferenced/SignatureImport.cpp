/*
 * Copies matching regular files from a source folder into a destination folder, one at a time in
 * name order. run checks that both folders exist, then skips links, folders and names that do not
 * match. It hands each remaining file to copyOne, which streams it into a temporary file beside
 * the target and commits it. run counts the copies, and at the first failed copy it records the
 * file name and the reason and returns at once.
 */
#include "unreferenced/SignatureImport.h"

#include "platform/SystemFile.h"
#include "platform/SystemReason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace SignatureImport {
namespace {

constexpr QFileDevice::Permissions ordinary =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// Copies through a temporary file renamed into place, so a failed copy never leaves
// half a picture. The system's own calls keep the errno, which names the reason.
bool copyOne(const QFileInfo &source, const QString &target, QString *error)
{
    const QFileInfo existing(target);
    if (existing.isSymLink() || (existing.exists() && !existing.isFile())) {
        *error = QStringLiteral("tujuan bukan file biasa");
        return false; // never write through a link or over a folder
    }
    SystemFile in;
    SystemFile out;
    const auto failed = [error](const SystemFile &file) {
        *error = SystemReason::fromErrno(file.systemError());
        return false;
    };
    if (!in.openToRead(source.filePath()))
        return failed(in);
    if (!out.openBeside(target))
        return failed(out);
    char buffer[64 * 1024];
    for (;;) {
        // A negative count is a read error and zero is the end of the source; a short write counts
        // as a failure.
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0)
            return failed(in); // the new file goes when `out` closes
        if (n == 0)
            break;
        if (out.write(buffer, n) != n)
            return failed(out);
    }
    if (!out.commit())
        return failed(out);
    // Applied after the commit, to the file now standing at the target name.
    QFile::setPermissions(target, ordinary);
    return true;
}

} // namespace

bool matches(const QString &fileName)
{
    // A substring test, so "x.GIF" and "a.gif.bak" both match, as "*.gif*" would.
    return fileName.contains(QLatin1String(".gif"), Qt::CaseInsensitive);
}

Outcome run(const QString &sourceFolder, const QString &destinationFolder)
{
    Outcome outcome;
    if (!QFileInfo(sourceFolder).isDir()) {
        outcome.status = Outcome::Status::SourceMissing;
        return outcome;
    }
    if (!QFileInfo(destinationFolder).isDir()) {
        outcome.status = Outcome::Status::DestinationMissing;
        return outcome;
    }
    const QFileInfoList entries =
        QDir(sourceFolder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    // Stays false when nothing matched, and only then does a run with no error become NoMatch;
    // copied is 0 in that case.
    bool any = false;
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink() || !entry.isFile() || !matches(entry.fileName()))
            continue;
        any = true;
        const QString target = QDir(destinationFolder).filePath(entry.fileName());
        if (!copyOne(entry, target, &outcome.error)) {
            outcome.status = Outcome::Status::CopyFailed;
            outcome.fileName = entry.fileName();
            return outcome;
        }
        ++outcome.copied;
    }
    if (!any)
        outcome.status = Outcome::Status::NoMatch;
    return outcome;
}

} // namespace SignatureImport
