#pragma once

#include "data/Value.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

class Connection;
class ConnectionHandle;

// The whole result of one query, held in memory: it stays readable after the
// connection that made it is replaced or closed. Starts on its first row.
// A recordset over one table (without DISTINCT) can also append and edit rows.
class Recordset
{
public:
    Recordset() = default;

    int fieldCount() const { return int(m_names.size()); }
    QString fieldName(int ordinal) const { return m_names.value(ordinal); }
    QString declaredType(int ordinal) const { return m_declTypes.value(ordinal); }
    int ordinal(const QString &name) const; // -1 when there is no such column (case-blind)
    int recordCount() const { return int(m_rows.size()); }

    bool eof() const { return m_pos >= int(m_rows.size()); }
    void moveFirst();
    void moveNext();

    // A field of the current row: its value (NULL included), or a failure when
    // there is no such column or no current row.
    Result<Value> field(const QString &name) const;
    Result<Value> field(int ordinal) const;

    bool isUpdatable() const { return !m_table.isEmpty() && m_connection != nullptr; }
    // Appends an empty row and makes it current; stored by update().
    Result<bool> addNew();
    // Assigns a field of the current (or appended) row; stored by update().
    Result<bool> setField(const QString &name, const Value &value);
    // Stores the appended or edited current row. On failure nothing of the row is stored.
    Result<bool> update();

private:
    friend class Connection;

    QStringList m_names;
    QStringList m_declTypes;
    std::vector<std::vector<Value>> m_rows;
    std::vector<qint64> m_rowIds; // row ids when updatable
    int m_pos = 0;

    // Editing state.
    QString m_table;
    QStringList m_originNames;
    std::shared_ptr<ConnectionHandle> m_connection;
    bool m_adding = false;
    std::vector<Value> m_pending;
    std::vector<bool> m_touched;
};
