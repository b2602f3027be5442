#pragma once
// Conversions of the data library between doubles and stored integers.

#include <cmath>
#include <limits>

// v truncated toward zero into T; values beyond T's range end at its limits
// and NaN gives 0, where a plain conversion would be undefined.
template <class T>
T TruncateTo(double v)
{
    if (std::isnan(v))
        return T(0);
    const double t = std::trunc(v);
    if (t <= double(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (t >= double(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return T(t);
}
