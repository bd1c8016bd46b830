/*
 * Creates the SQLite database from a schema script and counts rows in an existing one. install()
 * does nothing when the target exists. Otherwise it has build() run the script into a
 * "<target>.new" file and renames that file into place, so the target path either holds a whole
 * database or nothing. Handles and statements are held in unique_ptrs with custom deleters, so
 * every return path closes them.
 */
#include "DatabaseInstaller.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <memory>
#include <system_error>

#include <sqlite3.h>

namespace {

// sqlite3_close accepts a null pointer, so an empty Db closes nothing.
struct DbClose
{
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, DbClose>;
struct StatementFinalize
{
    void operator()(sqlite3_stmt *st) const { sqlite3_finalize(st); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalize>;

} // namespace

bool DatabaseInstaller::build(const QByteArray &schemaSql, const QString &path, QString *error)
{
    // Removing any leftover file first means the script always runs into an empty database.
    QFile::remove(path);
    sqlite3 *raw = nullptr;
    const int rc =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The handle is taken into ownership before rc is checked, because sqlite3_open_v2 can hand
    // back a handle even when it fails, and that handle still has to be closed.
    Db db(raw);
    if (rc != SQLITE_OK) {
        if (error)
            *error = QStringLiteral("cannot create %1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(raw)));
        return false;
    }
    // One transaction: a script that fails half way leaves no half-made file behind.
    const QByteArray script = "BEGIN;\n" + schemaSql + "\nCOMMIT;";
    char *message = nullptr;
    if (sqlite3_exec(db.get(), script.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        if (error)
            *error = QStringLiteral("schema failed: %1").arg(QString::fromUtf8(message));
        sqlite3_free(message);
        // The connection is closed before the file is removed, so the removal does not act on a
        // file that is still open.
        db.reset();
        QFile::remove(path);
        return false;
    }
    db.reset();
    return true;
}

qint64 DatabaseInstaller::studentCount(const QString &path)
{
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK)
        return -1;
    sqlite3_stmt *raw_st = nullptr;
    const int prepared = sqlite3_prepare_v2(db.get(), "select count(*) from tblanggota", -1, &raw_st, nullptr);
    // Declared after db, so it is destroyed first: the statement is finalised before the
    // connection closes.
    const Statement st(raw_st);
    if (prepared != SQLITE_OK)
        return -1;
    qint64 count = -1;
    // count stays -1 if the step yields no row.
    if (sqlite3_step(st.get()) == SQLITE_ROW)
        count = sqlite3_column_int64(st.get(), 0);
    return count;
}

DatabaseInstaller::Result DatabaseInstaller::install(const QByteArray &schemaSql, const QString &target)
{
    // An existing target is reported as Kept without reading the schema.
    if (QFileInfo::exists(target))
        return {Outcome::Kept, QString()};

    // Made beside the target and moved into place, so an interrupted build leaves no half-made file.
    const QString fresh = target + QStringLiteral(".new");
    QString error;
    if (!build(schemaSql, fresh, &error))
        return {Outcome::Failed, error};
    std::error_code ec;
    // The rename replaces the target in one step. On error the .new file is removed, so nothing
    // stray is left beside the target.
    std::filesystem::rename(QFile::encodeName(fresh).toStdString(), QFile::encodeName(target).toStdString(), ec);
    if (ec) {
        QFile::remove(fresh);
        return {Outcome::Failed,
                QStringLiteral("cannot put %1 in place: %2").arg(target, QString::fromStdString(ec.message()))};
    }
    return {Outcome::Created, QString()};
}
