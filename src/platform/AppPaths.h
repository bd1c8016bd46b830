#pragma once

#include <QString>

// The program folder: the folder of the executable, where the database,
// settings file, pictures and photos live. Tests point it at a temporary folder.
class AppPaths
{
public:
    static QString programFolder();
    static void setProgramFolder(const QString &folder); // empty: back to the executable's folder

    // A path inside the program folder, e.g. file("database/base.db").
    static QString file(const QString &relative);

    static QString databasePath() { return file(QStringLiteral("database/base.db")); }
    static QString settingsPath() { return file(QStringLiteral("setting.ini")); }
    static QString imagesFolder() { return file(QStringLiteral("images")); }
    static QString photosFolder() { return file(QStringLiteral("photos")); }
    static QString backgroundFolder() { return file(QStringLiteral("background")); }
};
