#pragma once

#include <cmath>

namespace kvn::plotmath {

// Decimal logarithm of the magnitude in single precision, magnitudes below 1e-15 taken as
// 1e-15 (so 0 gives -15). Never fails.
inline float Log10Floor(float v)
{
    float a = std::fabs(v);
    if (!(a >= 1e-15f))
        a = 1e-15f; // also catches NaN
    return static_cast<float>(std::log10(a));
}

// Decimal logarithm of a positive value; false when it has none.
inline bool Log10Plain(float v, float& out)
{
    if (!(v > 0) || !std::isfinite(v))
        return false;
    out = static_cast<float>(std::log10(v));
    return true;
}

inline int signOf(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

} // namespace kvn::plotmath
