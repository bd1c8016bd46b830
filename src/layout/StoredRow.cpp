/*
 * StoredRow opens its query on the shared database once, at construction. Each accessor then reads
 * one field and converts it with the Vb helpers. Any failure (open, field or conversion) gives an
 * empty optional, except flag, which treats an unreadable field as set. RowWriter opens its query
 * on a given connection and appends a row when the query finds none. It assigns fields one by one
 * and writes them with store.
 */
#include "layout/StoredRow.h"

#include "data/BukaData.h"
#include "data/Vb.h"

StoredRow::StoredRow(const QString &sql, const QList<Value> &params) : m_rs(BukaData::db().openRecordset(sql, params))
{
}

std::optional<Value> StoredRow::read(const QString &column) const
{
    // When the query failed to open, every column reads as nothing.
    if (!m_rs)
        return std::nullopt;
    const Result<Value> v = m_rs->field(column);
    if (!v)
        return std::nullopt;
    return *v;
}

std::optional<Value> StoredRow::read(int position) const
{
    if (!m_rs)
        return std::nullopt;
    const Result<Value> v = m_rs->field(position);
    if (!v)
        return std::nullopt;
    return *v;
}

// An unreadable column counts as set. A boolean counts as its own value, and an integer or real
// only when it is -1, so 1 is not set. Null, text and other types count as not set.
bool StoredRow::flag(const QString &column) const
{
    const std::optional<Value> v = read(column);
    if (!v)
        return true;
    switch (v->type()) {
    case Value::Type::Boolean: return v->boolean();
    case Value::Type::Integer: return v->integer() == -1;
    case Value::Type::Real: return v->real() == -1.0;
    default: return false;
    }
}

std::optional<float> StoredRow::single(const QString &column) const
{
    const std::optional<Value> v = read(column);
    if (!v)
        return std::nullopt;
    const Result<double> d = Vb::toSingle(*v);
    if (!d)
        return std::nullopt;
    return float(*d);
}

std::optional<qint64> StoredRow::whole(const QString &column, qint64 min, qint64 max) const
{
    const std::optional<Value> v = read(column);
    if (!v)
        return std::nullopt;
    const Result<qint64> n = Vb::toLong(*v);
    // Both bounds are inclusive: whole(c, 0, 255) gives nothing for 300 and 255 for 255.
    if (!n || *n < min || *n > max)
        return std::nullopt;
    return *n;
}

std::optional<bool> StoredRow::boolean(const QString &column) const
{
    const std::optional<Value> v = read(column);
    if (!v)
        return std::nullopt;
    const Result<bool> b = Vb::toBool(*v);
    if (!b)
        return std::nullopt;
    return *b;
}

namespace {
std::optional<QString> asText(const std::optional<Value> &v)
{
    if (!v)
        return std::nullopt;
    const Result<QString> t = Vb::toText(*v);
    if (!t)
        return std::nullopt;
    return *t;
}
} // namespace

std::optional<QString> StoredRow::text(const QString &column) const
{
    return asText(read(column));
}

std::optional<QString> StoredRow::text(int position) const
{
    return asText(read(position));
}

RowWriter::RowWriter(Connection &db, const QString &sql, const QList<Value> &params)
    : m_rs(db.openRecordset(sql, params))
{
    // eof right after opening means the query found no row. m_added records whether appending one
    // worked, and setWhenAdded relies on it.
    if (m_rs && m_rs->eof())
        m_added = m_rs->addNew().ok();
}

QString RowWriter::columnAt(int position) const
{
    return m_rs ? m_rs->fieldName(position) : QString();
}

bool RowWriter::set(const QString &column, const Value &value)
{
    // An empty name, as columnAt gives for a missing position, is refused without asking the
    // recordset.
    return m_rs && !column.isEmpty() && m_rs->setField(column, value).ok();
}

void RowWriter::setWhenAdded(const QString &column, const Value &value)
{
    if (m_added)
        set(column, value);
}

Result<bool> RowWriter::store()
{
    // Passes on the reason the query failed to open.
    if (!m_rs)
        return Result<bool>::failure(m_rs);
    return m_rs->update();
}
