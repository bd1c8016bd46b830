/*
 * Builds the numbered run-time error and rounds doubles to 32-bit integers, throwing error 6
 * outside that range.
 */
#include "imaging/RuntimeError.h"

#include "imaging/standin/Win32Math.h"

#include <string>

namespace imaging {

RuntimeError::RuntimeError(int number)
    : std::runtime_error("run-time error " + std::to_string(number)), m_number(number)
{
}

qint32 toLong(double value)
{
    const double r = standin::roundHalfEven(value);
    // Negated so that NaN, which fails both comparisons, also throws error 6.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        throw RuntimeError(6);
    return qint32(r);
}

} // namespace imaging
