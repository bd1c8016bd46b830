#pragma once

#include <QtGlobal>

#include <cmath>
#include <cstdlib>

namespace imaging::standin {

// MulDiv: a * b / c in 64 bits, rounded half away from zero; -1 when c is 0 or the
// result leaves the 32-bit range.
inline qint32 mulDiv(qint32 a, qint32 b, qint32 c)
{
    if (c == 0)
        return -1;
    const qint64 num = qint64(a) * qint64(b);
    const qint64 den = c;
    const bool negative = (num < 0) != (den < 0);
    const qint64 an = std::llabs(num), ad = std::llabs(den);
    const qint64 q = (an + ad / 2) / ad;
    const qint64 r = negative ? -q : q;
    if (r > INT32_MAX || r < INT32_MIN)
        return -1;
    return qint32(r);
}

// Conversion of a floating value to an integer the way the original's runtime does it:
// to the nearest integer, halves to the even neighbour.
inline double roundHalfEven(double v)
{
    return std::nearbyint(v); // the default floating-point rounding mode is to-nearest-even
}

} // namespace imaging::standin
