/*
 * Makes a temporary program folder with a database subfolder, points AppPaths at it while the
 * object lives and clears it on destruction; the raw database helpers all act on database/base.db
 * through DbFiles.
 */
#include "TestFolder.h"

#include "DbFiles.h"
#include "platform/AppPaths.h"

#include <QDir>

TestFolder::TestFolder()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("database"));
    AppPaths::setProgramFolder(m_dir.path());
}

TestFolder::~TestFolder()
{
    AppPaths::setProgramFolder(QString());
}

QString TestFolder::schemaFile()
{
    return QStringLiteral(ZELVANO_SCHEMA_FILE);
}

bool TestFolder::createDatabase(const QString &extraSql)
{
    return DbFiles::createFromSchema(file(QStringLiteral("database/base.db")), extraSql);
}

bool TestFolder::execRaw(const QString &sql)
{
    return DbFiles::exec(file(QStringLiteral("database/base.db")), sql);
}

QString TestFolder::queryRaw(const QString &sql)
{
    return DbFiles::query(file(QStringLiteral("database/base.db")), sql);
}
