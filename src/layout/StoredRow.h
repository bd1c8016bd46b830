#pragma once

#include "data/Connection.h"
#include "data/Recordset.h"
#include "data/Value.h"

#include <QList>
#include <QString>

#include <optional>

// The one row of a layout or card-text table, read column by column: a column
// that cannot be read (no table, no row, no such column) gives nothing, and so
// does a NULL or a value that does not convert. Flags follow the designer's
// rule: set when the value equals True and when it cannot be read at all; NULL
// and anything else is not set.
class StoredRow
{
public:
    StoredRow(const QString &sql, const QList<Value> &params = {});

    std::optional<Value> read(const QString &column) const;
    std::optional<Value> read(int position) const;

    bool flag(const QString &column) const;
    std::optional<float> single(const QString &column) const;
    std::optional<qint64> whole(const QString &column, qint64 min, qint64 max) const;
    std::optional<bool> boolean(const QString &column) const;
    std::optional<QString> text(const QString &column) const;
    std::optional<QString> text(int position) const;

private:
    Result<Recordset> m_rs;
};

// The one row of a table opened for writing: the row the query finds, or a new
// row appended when it finds none. Each column is assigned on its own (a column
// the table lacks is skipped); store() writes the row in one statement.
class RowWriter
{
public:
    RowWriter(Connection &db, const QString &sql, const QList<Value> &params = {});

    bool opened() const { return m_rs.ok(); }
    // The table's own name of the column at a position of the query; empty when there is none.
    QString columnAt(int position) const;
    // False when the column could not be assigned (skipped).
    bool set(const QString &column, const Value &value);
    // Assigns the columns only a new row needs (its key), never an existing row's.
    void setWhenAdded(const QString &column, const Value &value);
    Result<bool> store();

private:
    Result<Recordset> m_rs;
    bool m_added = false;
};
