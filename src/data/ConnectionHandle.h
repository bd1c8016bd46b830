#pragma once

#include "data/Value.h"

#include <QList>
#include <QString>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// Owners of SQLite's C handles: a database closes, a statement finalizes, when its owner goes.
struct SqliteClose
{
    void operator()(sqlite3 *db) const;
};
struct SqliteFinalize
{
    void operator()(sqlite3_stmt *statement) const;
};
using DatabasePtr = std::unique_ptr<sqlite3, SqliteClose>;
using StatementPtr = std::unique_ptr<sqlite3_stmt, SqliteFinalize>;

// What SQLite said when a call failed: its message and its (extended) result code.
struct SqlError
{
    QString message;
    int code = 0;
    SystemReason::Cause cause = SystemReason::Cause::Other;
    bool told = false; // `message` is already the user's words (Result::told)

    template <typename T> Result<T> as() const
    {
        return told ? Result<T>::told(message, code, cause) : Result<T>::failure(message, code, cause);
    }
};

// The faults the database layer finds itself, beside the engine's own: each keeps the code
// its callers test (SQLITE_MISUSE, SQLITE_RANGE, or none), and its words are made in one place.
enum class DataFault {
    EmptyStatement,     // a text without a statement
    TextAfterStatement, // a second statement, or anything but blanks and ";" after the first
    WrongValueCount,    // not as many values as the statement has places for
    ChangeAsQuery,      // a change where only a query opens a recordset
    ChangeRowByRow,     // a change where only a query is read row by row
    NoSuchColumn,       // a column by a name the result does not have
    NoSuchOrdinal,      // a column by a position past the result's columns
    NoCurrentRow,       // a read before the first row or past the last
    NotUpdatable,       // a change to a result whose columns are not all straight from one table
    RowGone,            // the row to store was deleted or changed since it was read
};

// The open SQLite handle, shared by a connection and the editable recordsets it made.
class ConnectionHandle
{
public:
    // Installs the wait for a database that another program holds locked.
    explicit ConnectionHandle(DatabasePtr db);
    ConnectionHandle(const ConnectionHandle &) = delete;
    ConnectionHandle &operator=(const ConnectionHandle &) = delete;

    sqlite3 *db() const { return m_db.get(); }
    SqlError lastError() const;

    // Prepares exactly one statement with its parameters bound; null and the error on failure.
    StatementPtr prepare(const QString &sql, const QList<Value> &params, SqlError *error) const;
    // Runs one statement to its end; rows changed, or -1 with the error.
    int run(const QString &sql, const QList<Value> &params, SqlError *error) const;

    // How long a statement waits for another program's lock (milliseconds, steady clock).
    struct BusyWait
    {
        qint64 startedAt = 0;
        // After a statement gave up, the next ones give up at once until this time,
        // so one action of several statements waits only once.
        qint64 giveUpUntil = 0;
    };

private:
    bool bind(sqlite3_stmt *statement, const QList<Value> &params, SqlError *error) const;

    DatabasePtr m_db;
    BusyWait m_busy;
    // The statement run last, reset, kept for the same text run again at once (the
    // rows of an import): preparing it is most of the cost of a one-row insert.
    // Declared after the database so that it is finalized first.
    mutable QString m_keptSql;
    mutable StatementPtr m_kept;
};
