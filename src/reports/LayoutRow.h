#pragma once

#include "data/Connection.h"

#include <QString>

#include <stdexcept>

namespace reports {

// A failed read or conversion inside a card layout procedure.
class ReadFailed : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The first row of a query on the shared connection, read by column name or
// position with the stored data's conversions. Every failure (no table, no row,
// no column, NULL, a text that is no number, a number out of range) throws
// ReadFailed, so a procedure that stops at its first failure is plain code.
class LayoutRow
{
public:
    explicit LayoutRow(const QString &sql);

    Value value(const QString &name) const;
    Value value(int ordinal) const;

    bool flag(const QString &name) const;
    QString text(const QString &name) const;
    QString text(int ordinal) const;
    // Single precision, as the layouts were stored.
    float single(const QString &name) const;
    // A 32-bit signed whole number (colours, codes).
    qint32 whole(const QString &name) const;

private:
    Recordset m_rs;
};

// a + b in single precision; a result out of its range throws ReadFailed.
float singleSum(float a, float b);

} // namespace reports
