/*
 * Opens one recordset through the shared connection and reads its fields by name or ordinal,
 * converting them with the Vb helpers. A failure to open, read or convert a value, or a value out
 * of range, throws ReadFailed with a message; the layout procedures stop on it or count it as a
 * failed step.
 */
#include "reports/LayoutRow.h"

#include "data/BukaData.h"
#include "data/Vb.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace reports {

namespace {
// Turns a failed Result into a throw that carries its message.
template <class T> T checked(const Result<T> &r)
{
    if (!r)
        throw ReadFailed(r.message().toStdString());
    return r.value();
}
} // namespace

LayoutRow::LayoutRow(const QString &sql)
{
    auto rs = BukaData::db().openRecordset(sql);
    if (!rs)
        throw ReadFailed(rs.message().toStdString());
    m_rs = std::move(rs.value());
}

Value LayoutRow::value(const QString &name) const
{
    return checked(m_rs.field(name));
}

Value LayoutRow::value(int ordinal) const
{
    return checked(m_rs.field(ordinal));
}

bool LayoutRow::flag(const QString &name) const
{
    return checked(Vb::toBool(value(name)));
}

QString LayoutRow::text(const QString &name) const
{
    return checked(Vb::toText(value(name)));
}

QString LayoutRow::text(int ordinal) const
{
    return checked(Vb::toText(value(ordinal)));
}

float LayoutRow::single(const QString &name) const
{
    const double v = checked(Vb::toSingle(value(name)));
    // Converted through double, so a value past the float range, such as 1e39, throws instead of
    // becoming infinity.
    if (!std::isfinite(v) || std::fabs(v) > FLT_MAX)
        throw ReadFailed("the value is out of the single-precision range");
    return float(v);
}

qint32 LayoutRow::whole(const QString &name) const
{
    const qint64 v = checked(Vb::toLong(value(name)));
    // A value such as 3000000000 throws instead of wrapping to a negative number.
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        throw ReadFailed("the value is out of the 32-bit range");
    return qint32(v);
}

float singleSum(float a, float b)
{
    // 3e38 + 3e38 overflows to infinity and so throws.
    const float r = a + b;
    if (!std::isfinite(r))
        throw ReadFailed("the sum is out of the single-precision range");
    return r;
}

} // namespace reports
