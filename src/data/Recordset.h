#pragma once

#include "data/Value.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

class Connection;
class ConnectionHandle;
enum class DataFault;
struct SqlError;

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

    bool isUpdatable() const { return m_connection != nullptr; }
    // Appends an empty row and makes it current; stored by update().
    Result<bool> addNew();
    // Assigns a field of the current (or appended) row; stored by update().
    Result<bool> setField(const QString &name, const Value &value);
    // Stores the appended or edited current row. On failure nothing of the row is stored.
    Result<bool> update();

private:
    friend class Connection;

    // Finds the table row behind the current row; -1 when it is gone.
    Result<qint64> currentRowId();
    // Reads the stored row back as a fresh query would give it.
    Result<std::vector<Value>> readBack(qint64 rowId, std::vector<Value> *raw) const;
    // A fault of this result, in words that name its tables, its database and `column`.
    SqlError fault(DataFault kind, const QString &column = QString(), int ordinal = 0) const;

    QStringList m_names;
    QStringList m_declTypes;
    QStringList m_sourceTables; // the tables its columns come from, for the messages
    QString m_database;         // the database file, as the messages name it
    std::vector<bool> m_bits;   // columns declared bit, read as booleans
    std::vector<std::vector<Value>> m_rows;
    int m_pos = 0;

    bool hasBitColumns() const { return std::find(m_bits.begin(), m_bits.end(), true) != m_bits.end(); }

    // Editing state: the table behind every column, each column's name there, and
    // how a row is found again. With the table's row id among the columns
    // (m_rowIdColumn) that value finds it; otherwise the row's values as stored do
    // (flags as stored are kept in m_rawBits), and the row id is remembered once known.
    QString m_table;
    QStringList m_originNames;
    int m_rowIdColumn = -1;
    std::vector<qint64> m_rowIds;              // -1 until known
    std::vector<std::vector<Value>> m_rawBits; // per row, the stored values of the bit columns
    std::shared_ptr<ConnectionHandle> m_connection;
    bool m_adding = false;
    std::vector<Value> m_pending;
    std::vector<bool> m_touched;
};
