#pragma once

#include "data/Value.h"

#include <QByteArrayView>
#include <QStringList>

#include <vector>

struct sqlite3_stmt;

// The current row of a query being stepped through (Connection::forEachRow):
// valid only during the call that hands it over, and never copied out.
class RowCursor
{
public:
    int columnCount() const { return int(m_names.size()); }
    const QStringList &columnNames() const { return m_names; }
    // The position of a column by name (case-blind); -1 when there is none.
    int ordinal(const QString &name) const;

    // A text cell's bytes as stored (UTF-8), without making a QString; false
    // (and `utf8` untouched) for a cell of another type, NULL included.
    bool text(int column, QByteArrayView *utf8) const;
    // Any cell as a recordset reads it (columns declared bit as booleans).
    Value value(int column) const;

private:
    friend class Connection;
    sqlite3_stmt *m_statement = nullptr;
    QStringList m_names;
    std::vector<bool> m_bits;
};
