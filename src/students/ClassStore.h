#pragma once

#include "data/Value.h"
#include "students/StoreOutcome.h"

#include <QStringList>

class Connection;

// The class names (`t_kelas`) the register offers, without any window. Names
// are stored exactly as given (no trimming, no case change). Works on the
// shared connection, taken afresh for each call, or on the connection given.
class ClassStore
{
public:
    ClassStore() = default;
    explicit ClassStore(Connection &db) : m_db(&db) {}

    // One name per stored row, ordered by name; rows without a name are left out.
    Result<QStringList> list() const;
    // Every name once, ordered: what a class choice offers.
    Result<QStringList> distinctNames() const;

    // Incomplete for an empty name; NameTaken when the table holds it already,
    // or when that cannot be looked up (better refuse than store a doubtful name).
    StoreOutcome add(const QString &name) const;
    // Deletes every row of that name. Incomplete for an empty name, NotFound
    // when no row had it.
    StoreOutcome remove(const QString &name) const;

private:
    Connection &db() const;

    Connection *m_db = nullptr;
};
