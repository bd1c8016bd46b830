/*
 * Resolves paths under the program folder: an override set by setProgramFolder when present,
 * otherwise the executable's folder.
 */
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString &overrideFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString AppPaths::programFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    return QCoreApplication::applicationDirPath();
}

void AppPaths::setProgramFolder(const QString &folder)
{
    // Stores a cleaned absolute path, resolved against the current directory when relative.
    overrideFolder() = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}

QString AppPaths::file(const QString &relative)
{
    return programFolder() + QLatin1Char('/') + relative;
}
