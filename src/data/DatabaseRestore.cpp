#include "data/DatabaseRestore.h"

#include "data/BukaData.h"
#include "data/Connection.h"
#include "data/DatabaseFile.h"
#include "data/SchemaUpgrade.h"
#include "platform/AppPaths.h"

#include <QFileInfo>

namespace DatabaseRestore {

QString keptName(const QDateTime &when)
{
    const QString stem = AppPaths::file(QStringLiteral("database/base-before-restore-")) +
                         when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = stem + QStringLiteral(".db");
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stem + QStringLiteral("-%1.db").arg(n);
    return name;
}

void removeLeftovers()
{
    DatabaseFile::removeLeftovers(AppPaths::databasePath(), QStringLiteral("base-before-restore-*.db"));
}

Result<bool> restoreDatabase(const QString &source, bool *oldKept, QString *keptAs)
{
    if (oldKept)
        *oldKept = true;
    if (keptAs)
        keptAs->clear();
    removeLeftovers();
    const Result<bool> valid = DatabaseFile::check(source);
    if (!valid)
        return valid;
    // A backup without the card layout would restore in silence and print blank cards.
    const Result<bool> layout = DatabaseFile::checkCardLayout(source);
    if (!layout)
        return layout;

    // Another program holding the database: say so while the program's own
    // connection still works, and change nothing.
    if (BukaData::db().isOpen()) {
        const Result<int> locked = BukaData::db().execute(QStringLiteral("BEGIN EXCLUSIVE"));
        if (!locked && Connection::isBusyCode(locked.code()))
            return Result<bool>::failure(locked);
        if (locked)
            BukaData::db().rollbackTrans();
    }

    // The file is replaced, not written through: nothing may hold the old one open.
    BukaData::closeDatabase();
    const QString target = AppPaths::databasePath();
    const QString kept = QFileInfo(target).isFile() ? keptName(QDateTime::currentDateTime()) : QString();
    const Result<bool> replaced = DatabaseFile::replace(target, source, kept);
    if (oldKept)
        *oldKept = !replaced;
    if (replaced && keptAs)
        *keptAs = kept;

    QString openError;
    const bool opened = BukaData::OpenDatabaseFile(&openError);
    if (opened) {
        // As at start-up.
        SchemaUpgrade::TambahField(BukaData::db());
        SchemaUpgrade::TambahField2(BukaData::db());
        SchemaUpgrade::addMissingFromSchema(BukaData::db());
    }
    if (!replaced)
        return replaced;
    if (!opened)
        return Result<bool>::failure(openError);
    return true;
}

} // namespace DatabaseRestore
