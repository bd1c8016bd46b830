#pragma once

#include "reports/engine/ReportErrors.h"

#include <cmath>

// Value checks shared by the setters of the report layer (not part of its interface).
namespace reports {

inline float checkFinite(float value)
{
    if (!std::isfinite(value))
        throw ValueRefused("the value is not a finite number");
    return value;
}

inline float checkNotNegative(float value)
{
    if (checkFinite(value) < 0.0f)
        throw ValueRefused("the value must not be negative");
    return value;
}

inline float checkPositive(float value)
{
    if (checkFinite(value) <= 0.0f)
        throw ValueRefused("the value must be above 0");
    return value;
}

inline int checkRange(int value, int lowest, int highest)
{
    if (value < lowest || value > highest)
        throw ValueRefused("the value is outside the range the property takes");
    return value;
}

} // namespace reports
