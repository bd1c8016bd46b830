#include "data/DatabaseRestore.h"

#include "data/BukaData.h"
#include "data/Connection.h"
#include "data/DatabaseFile.h"
#include "data/SchemaUpgrade.h"
#include "platform/AppPaths.h"

#include <QDir>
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

QString removeLeftovers()
{
    const QString target = AppPaths::databasePath();
    const DatabaseFile::BroughtBack back =
        DatabaseFile::removeLeftovers(target, QStringLiteral("base-before-restore-*.db"));
    const QString cutShort =
        QStringLiteral("Pemulihan database yang lalu terhenti sebelum selesai, dan file database %1 tidak ada.\n")
            .arg(QDir::toNativeSeparators(target));
    switch (back.from) {
    case DatabaseFile::BroughtBack::From::Nothing: break;
    case DatabaseFile::BroughtBack::From::Incoming:
        return cutShort +
               QStringLiteral("Database dari cadangan yang sedang dipulihkan sudah utuh dan telah dipasang.");
    case DatabaseFile::BroughtBack::From::Kept:
        return cutShort + QStringLiteral("Database lama yang disimpan sebelum pemulihan itu telah dipasang kembali "
                                         "(disalin dari %1).")
                              .arg(QDir::toNativeSeparators(back.kept));
    }
    return QString();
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
