#pragma once

#include "technique/entry_check.h"

#include <cmath>

namespace kvn::plotmath {

// The technique subsystem's decimal logarithm of the magnitude (floored at 1e-15), taking
// any value (not only a variable of the caller).
inline float Log10Floor(float v) { return kvn::Log10Floor(v); }

// The technique subsystem's decimal logarithm of a positive value; false (out untouched)
// when v has none, so that a mapping skips the point instead of drawing a NaN.
inline bool Log10Plain(float v, float& out)
{
    if (!(v > 0) || !std::isfinite(v))
        return false;
    out = kvn::Log10Plain(v);
    return true;
}

inline int signOf(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

} // namespace kvn::plotmath
