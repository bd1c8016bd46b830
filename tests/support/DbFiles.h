#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct sqlite3;

// Database files anywhere on disk, for tests that handle whole files (backups,
// restores): made and read directly through SQLite, bypassing the program.
namespace DbFiles {
// Runs SQL on the file, creating it when missing; false on failure.
bool exec(const QString &path, const QString &sql);
// A new database file at `path` from the shipped schema plus `extraSql`.
bool createFromSchema(const QString &path, const QString &extraSql = QString());
// SQL that adds `rows` students whose name is `tag` (NIS tag1, tag2, …), each with an
// address of 300 characters, so that a file of them spans several pages.
QString fillStudents(const QString &tag, int rows);
// First column of the first row ("<null>", "<none>", "<error>" as TestFolder::queryRaw).
QString query(const QString &path, const QString &sql);
// Every row's first column joined with ",".
QString column(const QString &path, const QString &sql);

// One connection to a database file, for several looks at it in a row.
class Reader
{
public:
    // Read-only, or read-write (creating a missing file) as the program's start opens it.
    explicit Reader(const QString &path, bool writable = false);
    ~Reader();
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;
    bool isOpen() const { return m_open; }
    // Every row's first column ("<null>" for a null); nothing when the file did not open
    // or the statement fails.
    std::optional<QStringList> rows(const char *sql) const;
    // Those joined with ","; "<error>" when there are none to give.
    QString column(const char *sql) const;

private:
    sqlite3 *m_db = nullptr;
    bool m_open = false;
};
// What a look at the database file `path` depends on: its bytes and those of each
// companion SQLite leaves beside it (journal, write-ahead log, its index), by name.
// Two looks through a read-only connection at files with the same key see the same.
QByteArray contentKey(const QString &path);
// Every row of a table in stored order, each the table's columns written out
// with their types (NULL, 12, 1.5, 'text', x'0aff'); "<error>" alone when the
// table cannot be read.
QStringList tableRows(const QString &path, const QString &table);
// The same for several tables, through one connection.
QList<QStringList> tableRows(const QString &path, const QStringList &tables);
} // namespace DbFiles
