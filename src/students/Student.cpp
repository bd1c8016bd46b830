/*
 * Builds Students from a recordset by mapping a fixed list of register columns to value slots,
 * looked up by name without regard to case or by position. Each recordset's column ordinals are
 * found once, then every row's fields fill the matching slots, with the integer "id" field kept
 * apart.
 */
#include "students/Student.h"

#include "data/Recordset.h"

const QStringList &Student::columns()
{
    // The order of these names fixes each value's slot in m_values, which columnIndex and Ordinals
    // both rely on.
    static const QStringList names{QStringLiteral("NIS"),    QStringLiteral("nisn"),  QStringLiteral("nama"),
                                   QStringLiteral("ttl"),    QStringLiteral("agama"), QStringLiteral("kelamin"),
                                   QStringLiteral("alamat"), QStringLiteral("kelas"), QStringLiteral("data1"),
                                   QStringLiteral("kelas2"), QStringLiteral("status")};
    return names;
}

int Student::columnIndex(const QString &name)
{
    const QStringList &names = columns();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// An unknown column reads as a null QString rather than failing.
QString Student::value(const QString &column) const
{
    const int i = columnIndex(column);
    return i < 0 ? QString() : m_values[size_t(i)];
}

// Returns false and stores nothing when the column name is unknown.
bool Student::setValue(const QString &column, const QString &value)
{
    const int i = columnIndex(column);
    if (i < 0)
        return false;
    m_values[size_t(i)] = value;
    return true;
}

namespace {
// Where each column stands in a recordset, looked up once for all its rows.
struct Ordinals
{
    explicit Ordinals(const Recordset &rows)
    {
        const QStringList &names = Student::columns();
        for (int i = 0; i < names.size(); ++i)
            at[size_t(i)] = rows.ordinal(names[i]);
        id = rows.ordinal(QStringLiteral("id"));
    }
    std::array<int, Student::columnCount> at{};
    int id = -1;
};

Student read(const Recordset &row, const Ordinals &ordinals)
{
    Student s;
    for (size_t i = 0; i < ordinals.at.size(); ++i) {
        // A column the recordset lacks, or a field that fails to read, leaves that slot at its
        // default.
        if (ordinals.at[i] < 0)
            continue;
        const Result<Value> v = row.field(ordinals.at[i]);
        if (v && v->type() == Value::Type::Text)
            s.setValueAt(int(i), v->text()); // nearly every cell: no conversion to make
        else if (v)
            s.setValueAt(int(i), v->displayText());
    }
    // The id is taken only when stored as an integer; otherwise the Student keeps its default id.
    if (ordinals.id >= 0) {
        const Result<Value> id = row.field(ordinals.id);
        if (id && id->type() == Value::Type::Integer)
            s.setId(id->integer());
    }
    return s;
}
} // namespace

Student Student::fromRow(const Recordset &row)
{
    return read(row, Ordinals(row));
}

// Reads from the current record to eof, looking ordinals up once for all rows, where fromRow looks
// them up for each call.
QList<Student> Student::allRows(Recordset rows)
{
    const Ordinals ordinals(rows);
    QList<Student> out;
    out.reserve(rows.recordCount());
    for (; !rows.eof(); rows.moveNext())
        out.append(read(rows, ordinals));
    return out;
}
