#pragma once

#include "data/Value.h"

#include <QString>

class Connection;

// One transaction on a connection: begun at construction, rolled back when the
// guard goes away unless commit() succeeded. A failed commit also rolls back.
class Transaction
{
public:
    explicit Transaction(Connection &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // False when BEGIN failed (no open database, a transaction already running); see error().
    bool began() const { return m_began; }
    QString error() const { return m_error; }

    Result<bool> commit();
    // Rolls back now instead of at destruction; true when nothing is left open.
    Result<bool> rollback();

private:
    Connection &m_db;
    bool m_began = false;
    bool m_open = false;
    QString m_error;
};
