#pragma once

#include "shell/backup.h"

// One whole pass of a backup, as the backup window makes it: the database file, then the
// two folders; the first failure ends it.
inline std::optional<backup::Failure> backupPass(const QString &database, const QString &photos, const QString &images,
                                                 const QString &destination, const QDate &date)
{
    if (const auto failed = backup::writeDatabase(database, destination, date))
        return failed;
    return backup::writeFolders(photos, images, destination, date);
}
