#pragma once

#include "data/Recordset.h"
#include "data/Value.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class RowCursor;

// A connection to the one database file. Opening never creates a file.
// Every value from outside goes in as a bound parameter (`?` in the text).
class Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    Result<bool> openDatabase(const QString &path);
    // A private database in memory (the start-up upgrade builds the shipped schema there).
    Result<bool> openMemory();
    bool isOpen() const;
    QString path() const { return m_path; }

    Result<Recordset> openRecordset(const QString &sql, const QList<Value> &params = {});
    // Runs a query and hands each row to `row` as it is stepped through,
    // keeping none: for large lists read once into storage of their own. The
    // value is the number of rows; a failure midway is reported as a failure.
    Result<int> forEachRow(const QString &sql, const QList<Value> &params,
                           const std::function<void(const RowCursor &)> &row);
    // Runs one statement; the value is the number of rows it changed.
    Result<int> execute(const QString &sql, const QList<Value> &params = {});
    // Runs a script of several statements, stopping at the first failure. Only for
    // the program's own scripts (the shipped schema), never for text from outside.
    Result<bool> executeScript(const QString &script);

    Result<bool> beginTrans();
    Result<bool> commitTrans();
    Result<bool> rollbackTrans();
    // True while a transaction is open (between BEGIN and its end).
    bool inTransaction() const;

    void close();

    // How long a statement waits for a database that another program holds, in
    // milliseconds (2000); one action waits at most about this long in all.
    static int busyWaitMs();
    // Tests that hold a database on purpose wait less.
    static void setBusyWaitMs(int ms);
    // What a change or a query that met such a database reports (its code stays
    // SQLite's busy or locked code).
    static QString busyMessage();
    static bool isBusyCode(int code);
    // What a change reports when the database file, or the folder that must
    // hold its journal, cannot be written (its code stays SQLite's read-only code).
    static QString readOnlyMessage(const QString &path);
    static bool isReadOnlyCode(int code);
    // What a change reports when the database file, or its journal beside it, would grow past
    // the size of file this process may write (a limit on the program, `ulimit -f`).
    static QString tooLargeMessage(const QString &path);
    // Whether a failed statement failed for the database as a whole (held by
    // another program, read-only, full, damaged, ...) rather than for the row
    // it wrote (a constraint, a value too large): every further change fails too.
    static bool failsEveryChange(int code);

private:
    std::shared_ptr<ConnectionHandle> m_handle;
    QString m_path;
};
