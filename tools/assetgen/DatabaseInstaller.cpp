#include "DatabaseInstaller.h"

#include "GeneratedFiles.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <memory>
#include <system_error>

#include <sqlite3.h>

namespace {

struct DbClose
{
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, DbClose>;

QString schemaKey(const QString &key)
{
    return QStringLiteral("schema:") + key;
}

} // namespace

bool DatabaseInstaller::build(const QByteArray &schemaSql, const QString &path, QString *error)
{
    QFile::remove(path);
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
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
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db.get(), "select count(*) from tblanggota", -1, &st, nullptr) != SQLITE_OK)
        return -1;
    qint64 count = -1;
    if (sqlite3_step(st) == SQLITE_ROW)
        count = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return count;
}

DatabaseInstaller::Result DatabaseInstaller::install(const QByteArray &schemaSql, const QString &target,
                                                     const QString &key, GeneratedFiles &record)
{
    const QByteArray schemaHash = GeneratedFiles::hashOf(schemaSql);
    const bool exists = QFileInfo::exists(target);
    if (exists && record.recordedHash(schemaKey(key)) == schemaHash)
        return {Outcome::UpToDate, QString()};

    const QString fresh = target + QStringLiteral(".new");
    QString error;
    if (!build(schemaSql, fresh, &error))
        return {Outcome::Failed, error};

    if (exists) {
        const qint64 students = studentCount(target);
        if (students != 0) {
            const QString why = students < 0
                ? QStringLiteral("it cannot be read as a Zelvano database")
                : QStringLiteral("it holds %1 student(s)").arg(students);
            return {Outcome::Kept,
                    QStringLiteral("kept %1 because %2; the database made from the changed schema is %3")
                        .arg(key, why, key + QStringLiteral(".new"))};
        }
    }

    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(fresh).toStdString(), QFile::encodeName(target).toStdString(), ec);
    if (ec)
        return {Outcome::Failed, QStringLiteral("cannot put %1 in place: %2").arg(target, QString::fromStdString(ec.message()))};
    record.record(schemaKey(key), schemaHash);
    return {exists ? Outcome::Replaced : Outcome::Created, QString()};
}
