#pragma once

#include "data/Value.h"

#include <QList>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// The open SQLite handle, shared by a connection and the editable recordsets it made.
class ConnectionHandle
{
public:
    explicit ConnectionHandle(sqlite3 *db) : m_db(db) {}
    ~ConnectionHandle();
    ConnectionHandle(const ConnectionHandle &) = delete;
    ConnectionHandle &operator=(const ConnectionHandle &) = delete;

    sqlite3 *db() const { return m_db; }
    QString lastError() const;

    // Prepares exactly one statement with its parameters bound; null and an error text on failure.
    sqlite3_stmt *prepare(const QString &sql, const QList<Value> &params, QString *error) const;
    // Runs one statement to its end; rows changed, or -1 with the error.
    int run(const QString &sql, const QList<Value> &params, QString *error) const;

private:
    sqlite3 *m_db = nullptr;
};
