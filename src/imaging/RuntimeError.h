#pragma once

#include <QtGlobal>

#include <stdexcept>

namespace imaging {

// A run-time error with the number the original runtime gave it (5 invalid argument,
// 6 overflow, 9 subscript out of range, 380 invalid property value, 438 unsupported).
// The loader lets these reach its caller, which catches them before any slot returns.
class RuntimeError : public std::runtime_error
{
public:
    explicit RuntimeError(int number);
    int number() const { return m_number; }

private:
    int m_number;
};

// A number rounded to a 32-bit integer as the runtime converts (halves to the even
// neighbour); error 6 (overflow) outside the 32-bit range.
qint32 toLong(double value);

} // namespace imaging
