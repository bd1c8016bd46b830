#include "shell/backup.h"

#include "data/DatabaseFile.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace backup {

namespace {
constexpr qint64 kChunk = 1 << 20;

bool isSameOrInside(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

Result<bool> copyTree(const QString &from, const QString &to, const QString &targetRoot)
{
    if (!QDir().mkpath(to))
        return Result<bool>::failure(QStringLiteral("Could not create folder '%1'.").arg(to));
    const QDir source(from);
    const QFileInfoList entries =
        source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir()) {
            if (entry.isSymLink() || isSameOrInside(targetRoot, entry.canonicalFilePath()))
                continue;
            const Result<bool> copied = copyTree(entry.absoluteFilePath(), target, targetRoot);
            if (!copied)
                return copied;
        } else {
            const Result<bool> copied = copyFile(entry.absoluteFilePath(), target);
            if (!copied)
                return copied;
        }
    }
    return true;
}
} // namespace

QString BrowseBackupFolder(QWidget *owner, const QString &title)
{
    return Dialogs::instance().folderDialog(owner, title, QString());
}

QString datedFolderName(const QDate &date)
{
    return QStringLiteral("Backup - ") + date.toString(QStringLiteral("yyyy.MM.dd"));
}

Result<bool> CopyToDatedBackup(const QString &source, const QString &destination, const QDate &date)
{
    const QString folder = destination + datedFolderName(date);
    if (!QDir().mkpath(folder))
        return Result<bool>::failure(QStringLiteral("Could not create folder '%1'.").arg(folder));
    return DatabaseFile::copyTo(source, folder + QLatin1Char('/') + QFileInfo(source).fileName());
}

Result<bool> copyFolderTree(const QString &from, const QString &to)
{
    if (!QFileInfo(from).isDir())
        return Result<bool>::failure(QStringLiteral("Path not found: %1").arg(from));
    if (!QDir().mkpath(to))
        return Result<bool>::failure(QStringLiteral("Could not create folder '%1'.").arg(to));
    return copyTree(from, to, QFileInfo(to).canonicalFilePath());
}

Result<int> copyMatchingFiles(const QString &from, const QString &pattern, const QString &to)
{
    if (!QFileInfo(from).isDir())
        return Result<int>::failure(QStringLiteral("Path not found: %1").arg(from));
    QDir source(from);
    source.setNameFilters({pattern});
    source.setFilter(QDir::Files);
    const QFileInfoList files = source.entryInfoList(QDir::Files, QDir::Name);
    if (files.isEmpty())
        return Result<int>::failure(QStringLiteral("File not found: %1").arg(QDir(from).filePath(pattern)));
    if (!QDir().mkpath(to))
        return Result<int>::failure(QStringLiteral("Could not create folder '%1'.").arg(to));
    int copied = 0;
    for (const QFileInfo &file : files) {
        const Result<bool> one = copyFile(file.absoluteFilePath(), to + QLatin1Char('/') + file.fileName());
        if (!one)
            return Result<int>::failure(one.error());
        ++copied;
    }
    return copied;
}

Result<bool> copyFile(const QString &from, const QString &to)
{
    const QFileInfo source(from);
    const QFileInfo target(to);
    if (target.isFile() && target.size() == source.size() && target.lastModified() == source.lastModified())
        return true;

    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return Result<bool>::failure(QStringLiteral("Could not read '%1': %2").arg(from, in.errorString()));
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        return Result<bool>::failure(QStringLiteral("Could not write '%1': %2").arg(to, out.errorString()));
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return Result<bool>::failure(QStringLiteral("Could not read '%1': %2").arg(from, in.errorString()));
        if (out.write(chunk) != chunk.size())
            return Result<bool>::failure(QStringLiteral("Could not write '%1': %2").arg(to, out.errorString()));
    }
    if (!out.commit())
        return Result<bool>::failure(QStringLiteral("Could not write '%1': %2").arg(to, out.errorString()));
    QFile written(to);
    if (written.open(QIODevice::ReadOnly))
        written.setFileTime(source.lastModified(), QFileDevice::FileModificationTime);
    return true;
}

} // namespace backup
