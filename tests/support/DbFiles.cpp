/*
 * Builds and inspects SQLite database files for tests by calling SQLite directly instead of going
 * through the program. exec opens a file, creating it if missing, and runs one SQL batch on it.
 * createFromSchema either copies a cached in-memory image of the schema into a new file, or runs
 * the schema SQL when no image exists or the file is already there, then applies the extra SQL in
 * one transaction. Reader keeps one connection open for repeated first-column queries, and query
 * and column wrap it for one-off reads. tableRows writes whole tables out as typed text, and
 * contentKey fingerprints a file together with its SQLite companions.
 */
#include "DbFiles.h"

#include "TestFolder.h"

#include <QFile>
#include <QStringList>

#include <sqlite3.h>

namespace DbFiles {

bool exec(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can return a handle even when it fails, and that handle must still be
        // closed; closing a null handle does nothing.
        sqlite3_close(db);
        return false;
    }
    // Test files need no protection against power cuts: no waiting for the disk.
    sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    char *err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    // err is set only when a statement failed. SQLite allocated the message, so it is freed with
    // sqlite3_free.
    if (err) {
        qWarning("DbFiles: %s", err);
        sqlite3_free(err);
    }
    sqlite3_close(db);
    // sqlite3_exec stops at the first failing statement. A batch that began with BEGIN and failed
    // before COMMIT is rolled back when the connection closes.
    return rc == SQLITE_OK;
}

namespace {
QByteArray schemaSql()
{
    QFile f(TestFolder::schemaFile());
    // An empty array means the schema file could not be read, and every caller treats empty as
    // failure.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file the schema alone makes, built once a process in memory. The suite makes
// about a thousand test databases, and copying these bytes is far cheaper than running
// the schema each time. Empty when it cannot be built.
const QByteArray &schemaImage()
{
    // The function-local static is built once, and C++ initialises it safely even when several
    // threads call at once. Running the schema inside one transaction gives a single commit.
    // sqlite3_serialize with flags 0 returns a copy that is freed once it has been copied into the
    // QByteArray.
    static const QByteArray image = [] {
        const QByteArray sql = schemaSql();
        sqlite3 *db = nullptr;
        QByteArray bytes;
        // The checks short-circuit: empty SQL, a failed open or a failed exec leaves bytes empty.
        // db may be null here, and it is closed afterwards either way.
        if (!sql.isEmpty() && sqlite3_open(":memory:", &db) == SQLITE_OK &&
            sqlite3_exec(db, ("BEGIN;\n" + sql + "\nCOMMIT;").constData(), nullptr, nullptr, nullptr) == SQLITE_OK) {
            sqlite3_int64 size = 0;
            if (unsigned char *data = sqlite3_serialize(db, "main", &size, 0)) {
                bytes = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
                sqlite3_free(data);
            }
        }
        sqlite3_close(db);
        return bytes;
    }();
    return image;
}
} // namespace

bool createFromSchema(const QString &path, const QString &extraSql)
{
    // The extra SQL may end without a semicolon; an empty statement after it is harmless.
    const QString extra = QLatin1Char('\n') + extraSql + QStringLiteral("\n;\nCOMMIT;");
    const QByteArray &image = schemaImage();
    // An existing file cannot take the copied image, because the NewOnly open refuses it. In that
    // case the schema and extra SQL run into that file as one transaction instead.
    if (image.isEmpty() || QFile::exists(path)) {
        const QByteArray sql = schemaSql();
        return !sql.isEmpty() && exec(path, QStringLiteral("BEGIN;\n") + QString::fromUtf8(sql) + extra);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(image) != image.size() || !file.flush())
        return false;
    file.close();
    // When extraSql is blank, the copied image is the whole result. Otherwise only the extra SQL
    // runs, in its own transaction.
    return extraSql.trimmed().isEmpty() || exec(path, QStringLiteral("BEGIN;") + extra);
}

Reader::Reader(const QString &path, bool writable)
{
    const int flags = writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    // m_db may be set even when the open fails, so the destructor closes it in every case.
    m_open = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr) == SQLITE_OK;
}

Reader::~Reader()
{
    sqlite3_close(m_db);
}

std::optional<QStringList> Reader::rows(const char *sql) const
{
    if (!m_open)
        return std::nullopt;
    sqlite3_stmt *st = nullptr;
    QStringList out;
    // rc starts as an error so that a failed prepare gives nullopt. Only a fully stepped statement
    // leaves rc at SQLITE_DONE, and finalizing a null statement is harmless.
    int rc = SQLITE_ERROR;
    if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            out.append(sqlite3_column_type(st, 0) == SQLITE_NULL
                           ? QStringLiteral("<null>")
                           : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))));
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return std::nullopt;
    return out;
}

QString Reader::column(const char *sql) const
{
    const std::optional<QStringList> r = rows(sql);
    // A query with no rows joins to "", which stays distinct from "<error>".
    return r ? r->join(QLatin1Char(',')) : QStringLiteral("<error>");
}

namespace {
QStringList rows(const QString &path, const QString &sql, bool *ok)
{
    // The temporary Reader opens the file read-only and closes it at the end of this statement.
    const std::optional<QStringList> r = Reader(path).rows(sql.toUtf8().constData());
    *ok = r.has_value();
    return r.value_or(QStringList());
}
} // namespace

QString query(const QString &path, const QString &sql)
{
    bool ok = false;
    const QStringList r = rows(path, sql, &ok);
    if (!ok)
        return QStringLiteral("<error>");
    return r.isEmpty() ? QStringLiteral("<none>") : r.first();
}

QString column(const QString &path, const QString &sql)
{
    bool ok = false;
    const QStringList r = rows(path, sql, &ok);
    return ok ? r.join(QLatin1Char(',')) : QStringLiteral("<error>");
}

namespace {
QStringList rowsOfTable(sqlite3 *db, const QString &table)
{
    const QStringList failed{QStringLiteral("<error>")};
    sqlite3_stmt *st = nullptr;
    QStringList out;
    int rc = SQLITE_ERROR;
    // The name is quoted as an identifier. A table without a rowid fails to prepare and comes back
    // as "<error>".
    const QByteArray sql = "select * from \"" + table.toUtf8() + "\" order by rowid";
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList cells;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_NULL: cells << QStringLiteral("NULL"); break;
                case SQLITE_INTEGER: cells << QString::number(sqlite3_column_int64(st, c)); break;
                // Seventeen significant digits let a double round-trip exactly; for example, 0.1
                // prints as 0.10000000000000001.
                case SQLITE_FLOAT: cells << QString::number(sqlite3_column_double(st, c), 'g', 17); break;
                case SQLITE_BLOB:
                    // A blob becomes a hex literal; for example, the bytes 0x0a 0xff give x'0aff'.
                    cells << QStringLiteral("x'%1'").arg(QString::fromLatin1(
                        QByteArray(static_cast<const char *>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c))
                            .toHex()));
                    break;
                // Text is read with its byte length, so embedded NUL bytes are kept.
                default:
                    cells << QLatin1Char('\'') +
                                 QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                                   sqlite3_column_bytes(st, c)) +
                                 QLatin1Char('\'');
                }
            }
            out << cells.join(QLatin1Char(','));
        }
    }
    sqlite3_finalize(st);
    // A failure partway through the table replaces every row collected so far with a single
    // "<error>".
    return rc == SQLITE_DONE ? out : failed;
}
} // namespace

QByteArray contentKey(const QString &path)
{
    QByteArray key;
    // Each part is tagged with its suffix and byte count, for example ":4096:" followed by the
    // main file's bytes, so part boundaries cannot blur. Companions that are missing are skipped.
    for (const char *suffix : {"", "-journal", "-wal", "-shm"}) {
        QFile file(path + QLatin1String(suffix));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        key.reserve(key.size() + bytes.size() + 32);
        key.append(suffix).append(':').append(QByteArray::number(bytes.size())).append(':').append(bytes);
    }
    return key;
}

QList<QStringList> tableRows(const QString &path, const QStringList &tables)
{
    QList<QStringList> out;
    sqlite3 *db = nullptr;
    const bool opened =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    // When the open fails, each table gets "<error>", so the result always has one entry per
    // requested table.
    for (const QString &table : tables)
        out << (opened ? rowsOfTable(db, table) : QStringList{QStringLiteral("<error>")});
    sqlite3_close(db);
    return out;
}

QStringList tableRows(const QString &path, const QString &table)
{
    return tableRows(path, QStringList{table}).first();
}

QString fillStudents(const QString &tag, int rows)
{
    // The recursive CTE counts from 1 to rows. With tag "a" and rows 3, NIS becomes a1, a2, a3,
    // and SQLite's printf repeats the tag's first character 300 times.
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                          "INSERT INTO tblanggota (NIS, nama, alamat, status) "
                          "SELECT '%1' || i, '%1', printf('%.300c', '%1'), '0' FROM n;")
        .arg(tag)
        .arg(rows);
}

} // namespace DbFiles
