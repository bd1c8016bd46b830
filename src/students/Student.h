#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class Recordset;

// One student as the register stores it: a row of `tblanggota`, every column
// read and written by its name (case-blind, as the database names it). All
// values are text; a NULL column reads as "". The row id is 0 for a student
// that is not stored yet.
class Student
{
public:
    // The stored columns in table order, the row id left out:
    // NIS nisn nama ttl agama kelamin alamat kelas data1 kelas2 status.
    static const QStringList &columns();
    // The position of a column in columns(); -1 for a name the table does not hold.
    static int columnIndex(const QString &name);

    QString value(const QString &column) const;
    // False (and nothing stored) for a name the table does not hold.
    bool setValue(const QString &column, const QString &value);
    // By position in columns(), for loops over all of them (the list's sub-items 1 to 10).
    const QString &valueAt(int index) const { return m_values[size_t(index)]; }
    void setValueAt(int index, const QString &value) { m_values[size_t(index)] = value; }

    QString nis() const { return m_values[0]; }
    qint64 id() const { return m_id; }
    void setId(qint64 id) { m_id = id; }

    // The current row of a recordset over `tblanggota` (columns it lacks stay "").
    static Student fromRow(const Recordset &row);
    // Every row of the recordset from its current one on, in its order.
    static QList<Student> allRows(Recordset rows);

    bool operator==(const Student &other) const = default;

    static constexpr int columnCount = 11;

private:
    std::array<QString, columnCount> m_values;
    qint64 m_id = 0;
};
