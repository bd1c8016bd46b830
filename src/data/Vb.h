#pragma once

#include "data/Value.h"

// Conversions with the rules the stored data and the forms were made under:
// NULL fails where the original language failed, True as a number is -1,
// a text converts to a number only when it is one.
namespace Vb {
Result<bool> toBool(const Value &v);
Result<double> toSingle(const Value &v);
Result<qint64> toLong(const Value &v); // rounds half to even, like the original
Result<QString> toText(const Value &v);

// The leading number of a text ("12.5cm" -> 12.5, "abc" -> 0); "." is the decimal point.
double val(const QString &text);
// A number in the plain decimal form the original printed ("1440", "1.2", "-0.5").
QString numberText(double v);

// Text cleaning the entry form and the import apply before storing a value:
// "'" becomes "`" and line breaks go.
QString cleanText(const QString &text);
} // namespace Vb
