#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <utility>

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
    // The same columns by name in code; each stands at its place in columns().
    enum class Field { Nis, Nisn, Nama, Ttl, Agama, Kelamin, Alamat, Kelas, Data1, Kelas2, Status };
    // The position of a column in columns(); -1 for a name the table does not hold.
    static int columnIndex(const QString &name);

    QString value(const QString &column) const;
    // False (and nothing stored) for a name the table does not hold.
    bool setValue(const QString &column, const QString &value);
    const QString &value(Field field) const { return m_values[size_t(field)]; }
    void setValue(Field field, QString value) { m_values[size_t(field)] = std::move(value); }
    // By position in columns(), for loops over all of them.
    const QString &valueAt(int index) const { return m_values[size_t(index)]; }
    void setValueAt(int index, const QString &value) { m_values[size_t(index)] = value; }

    QString nis() const { return value(Field::Nis); }
    qint64 id() const { return m_id; }
    void setId(qint64 id) { m_id = id; }

    // The current row of a recordset over `tblanggota` (columns it lacks stay "").
    static Student fromRow(const Recordset &row);
    // Every row of the recordset from its current one on, in its order.
    static QList<Student> allRows(Recordset rows);

    bool operator==(const Student &other) const = default;

    static constexpr int columnCount = 11;
    static_assert(int(Field::Status) == columnCount - 1);

private:
    std::array<QString, columnCount> m_values;
    qint64 m_id = 0;
};
