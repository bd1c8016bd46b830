#include "data/DatabaseRestore.h"

#include "data/BukaData.h"
#include "data/Connection.h"
#include "data/DatabaseFile.h"
#include "data/SchemaUpgrade.h"
#include "platform/AppPaths.h"

namespace DatabaseRestore {

Result<bool> restoreDatabase(const QString &source, bool *oldKept)
{
    if (oldKept)
        *oldKept = true;
    const Result<bool> valid = DatabaseFile::check(source);
    if (!valid)
        return valid;

    // The file is replaced, not written through: nothing may hold the old one open.
    BukaData::closeDatabase();
    const Result<bool> replaced = DatabaseFile::replace(AppPaths::databasePath(), source);
    if (oldKept)
        *oldKept = !replaced;

    QString openError;
    const bool opened = BukaData::OpenDatabaseFile(&openError);
    if (opened) {
        SchemaUpgrade::TambahField(BukaData::db());
        SchemaUpgrade::TambahField2(BukaData::db());
    }
    if (!replaced)
        return replaced;
    if (!opened)
        return Result<bool>::failure(openError);
    return true;
}

} // namespace DatabaseRestore
