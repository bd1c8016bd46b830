#include "TestFolder.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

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
    QFile f(schemaFile());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString sql = QString::fromUtf8(f.readAll()) + QLatin1Char('\n') + extraSql;
    return execRaw(sql);
}

bool TestFolder::execRaw(const QString &sql)
{
    sqlite3 *db = nullptr;
    const QByteArray path = file(QStringLiteral("database/base.db")).toUtf8();
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    char *err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (err) {
        qWarning("TestFolder: %s", err);
        sqlite3_free(err);
    }
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

QString TestFolder::queryRaw(const QString &sql)
{
    sqlite3 *db = nullptr;
    const QByteArray path = file(QStringLiteral("database/base.db")).toUtf8();
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return QStringLiteral("<error>");
    }
    sqlite3_stmt *st = nullptr;
    QString out = QStringLiteral("<error>");
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            if (sqlite3_column_type(st, 0) == SQLITE_NULL)
                out = QStringLiteral("<null>");
            else
                out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        } else if (rc == SQLITE_DONE) {
            out = QStringLiteral("<none>");
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}
