/*
 * Asks the Dialogs layer for a folder and tidies the returned path.
 */
#include "platform/FolderPicker.h"

#include "platform/Dialogs.h"

#include <QDir>

QString SelectDirectory(QWidget *owner)
{
    QString path = Dialogs::instance().folderDialog(owner, QStringLiteral("Select Directory"), QString());
    if (path.isEmpty())
        return QString();
    path = QDir::cleanPath(path);
    // The size check keeps a root's lone "/", so "/" stays while "/home/" becomes "/home".
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}
