#pragma once

#include <stdexcept>

namespace reports {

// Anything the report layer refuses. Setters throw before they change anything,
// so a refused value leaves the property as it was.
class Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A value outside what the property takes (alignment 3, column count 0, a NaN position...).
class ValueRefused : public Error
{
public:
    using Error::Error;
};

// A control looked up by a name that its section does not hold, or of another kind.
class NoSuchControl : public Error
{
public:
    using Error::Error;
};

} // namespace reports
