#include "unreferenced/SignatureImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace SignatureImport {
namespace {

constexpr QFileDevice::Permissions ordinary =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// Copies through a temporary file renamed into place, so a failed copy never leaves half a picture.
bool copyOne(const QFileInfo &source, const QString &target, QString *error)
{
    const QFileInfo existing(target);
    if (existing.isSymLink() || (existing.exists() && !existing.isFile())) {
        *error = QStringLiteral("the target is not a regular file");
        return false; // never write through a link or over a folder
    }
    QFile in(source.filePath());
    if (!in.open(QIODevice::ReadOnly)) {
        *error = in.errorString();
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = out.errorString();
        return false;
    }
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            *error = in.errorString();
            out.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
        if (out.write(buffer, n) != n) {
            *error = out.errorString();
            out.cancelWriting();
            return false;
        }
    }
    if (!out.commit()) {
        *error = out.errorString();
        return false;
    }
    QFile::setPermissions(target, ordinary);
    return true;
}

} // namespace

bool matches(const QString &fileName)
{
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
