/*
 * Helpers for file names and folders: the text after a dot, a student's photo file from the NIS, a
 * stored name resolved inside a folder, and flushing a folder's entries to disk. The photo helpers
 * build on one another, so the name photoFileName writes is the one findPhotoFile looks for.
 */
#include "data/Files.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

QString FileExtension(const QString &text)
{
    // Starting at 1 means a leading dot is never taken, so ".a.b" gives "b".
    for (int i = 1; i < text.size(); ++i)
        if (text.at(i) == QLatin1Char('.'))
            return text.mid(i + 1);
    return QString();
}

QString photoFileName(const QString &nis)
{
    QString name = nis.trimmed();
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return name + QStringLiteral(".jpg");
}

QString photoFilePath(const QString &nis)
{
    return AppPaths::photosFolder() + QLatin1Char('/') + photoFileName(nis);
}

QString findPhotoFile(const QString &nis)
{
    const QString exact = photoFilePath(nis);
    // The exact name is tried first, so the folder is listed only when that misses.
    if (QFileInfo(exact).isFile())
        return exact;
    const QString wanted = photoFileName(nis);
    const QDir dir(AppPaths::photosFolder());
    const QStringList names = dir.entryList(QDir::Files);
    // The first name in listing order that matches without regard to case is returned.
    for (const QString &name : names)
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return QString();
}

QString fileInFolder(const QString &folder, const QString &storedName)
{
    const QString name = storedName.trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || QDir::isAbsolutePath(name))
        return QString();
    return QDir(folder).filePath(name);
}

void syncFolder(const QString &folder)
{
    // O_DIRECTORY makes a path that is not a folder fail to open; a folder that cannot be opened
    // is passed over with no report.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
