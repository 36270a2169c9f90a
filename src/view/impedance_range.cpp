/*
 * Scans one curve and turns it into axis extents for a display mode. The sample count is first
 * clamped to the shortest array, then modes 5 and 6 take X and Y from paired components and return
 * early. The other accepted modes take X from the end frequencies and Y from a scan of their own,
 * or from constants in mode 7. X and Y are written independently, so one pair can change while the
 * other keeps the caller's values.
 */
#include "view/impedance_range.h"

#include "plot/plot_math.h"

#include <algorithm>
#include <cmath>

namespace kvn {

namespace {

// Extremes by strict comparison from the first finite value on.
struct Extremes {
    float lo = 0, hi = 0;
    bool any = false;
    void add(float v)
    {
        // A NaN taken as the first value would stay for good, since every later comparison with it
        // is false.
        if (!std::isfinite(v))
            return;
        if (!any) {
            lo = hi = v;
            any = true;
            return;
        }
        if (v > hi)
            hi = v;
        if (v < lo)
            lo = v;
    }
};

constexpr double kPi = 3.14159265358979;

// Origin rule of the complex planes: an axis wholly on one side of zero is stretched to it.
void includeOrigin(float& lo, float& hi)
{
    // For example 2..5 becomes 0..5 and -5..-2 becomes -5..0, while -1..3 stays as it is.
    if (hi > 0 && lo > 0)
        lo = 0;
    if (hi < 0 && lo < 0)
        hi = 0;
}

} // namespace

void FindImpedanceRange(std::span<const float> freq, std::span<const float> modulus,
                        std::span<const float> phase, std::int32_t count, std::int32_t dispMode,
                        bool autoFit, bool running, float& xMin, float& xMax, float& yMin,
                        float& yMax)
{
    // A count beyond the arrays reads only what they hold.
    const std::int64_t n = std::min<std::int64_t>(
        {static_cast<std::int64_t>(count), static_cast<std::int64_t>(freq.size()),
         static_cast<std::int64_t>(modulus.size()), static_cast<std::int64_t>(phase.size())});
    if (n <= 0)
        return;
    const float* f = freq.data();
    const float* m = modulus.data();
    const float* p = phase.data();

    if (dispMode == 5 || dispMode == 6) {
        Extremes re, im;
        for (std::int64_t i = 0; i < n; ++i) {
            const float c = std::cos(p[i]), s = std::sin(p[i]);
            // Mode 5 divides by the modulus, mode 6 multiplies: modulus 0.01 at phase 0 gives 100
            // or 0.01.
            const float a = dispMode == 5 ? c / m[i] : m[i] * c;
            const float b = dispMode == 5 ? s / m[i] : m[i] * s;
            if (!std::isfinite(a) || !std::isfinite(b))
                continue; // both components of a sample, or neither
            re.add(a);
            im.add(b);
        }
        if (!re.any)
            return;
        xMin = re.lo;
        xMax = re.hi;
        yMin = im.lo;
        yMax = im.hi;
        if (!(autoFit && !running)) {
            includeOrigin(yMin, yMax);
            includeOrigin(xMin, xMax);
        }
        return;
    }
    if (dispMode < 0 || dispMode > 7 || dispMode == 5 || dispMode == 6)
        return;

    // Frequency axis from the end samples only (the nearest finite one at each end).
    std::int64_t first = 0, last = n - 1;
    while (first < n && !std::isfinite(f[first]))
        ++first;
    while (last >= 0 && !std::isfinite(f[last]))
        --last;
    // A finite value found from the front also stops the backward scan, so last is a valid index
    // here.
    if (first < n) {
        float lo = f[first], hi = f[last];
        // A sweep may run from high to low frequency.
        if (lo > hi)
            std::swap(lo, hi);
        xMax = plotmath::Log10Floor(hi);
        xMin = plotmath::Log10Floor(lo);
    }

    Extremes y;
    switch (dispMode) {
    case 0:
    case 1:
        // Inversion swaps the extremes: moduli 0.001 and 0.1 give about 1000 and 10. The logarithm
        // is taken of the two results only.
        for (std::int64_t i = 0; i < n; ++i)
            y.add(1.0f / m[i]);
        if (y.any) {
            y.lo = plotmath::Log10Floor(y.lo);
            y.hi = plotmath::Log10Floor(y.hi);
        }
        break;
    case 2:
        for (std::int64_t i = 0; i < n; ++i)
            y.add(p[i]);
        if (y.any) {
            y.lo = static_cast<float>(static_cast<double>(y.lo) * 180 / kPi);
            y.hi = static_cast<float>(static_cast<double>(y.hi) * 180 / kPi);
        }
        break;
    case 3:
        // Both passes feed the same extremes, so Y spans the two components together.
        for (std::int64_t i = 0; i < n; ++i)
            y.add(std::sin(p[i]) / m[i]);
        for (std::int64_t i = 0; i < n; ++i)
            y.add(std::cos(p[i]) / m[i]);
        break;
    case 4:
        for (std::int64_t i = 0; i < n; ++i)
            y.add(m[i] * std::sin(p[i]));
        for (std::int64_t i = 0; i < n; ++i)
            y.add(m[i] * std::cos(p[i]));
        break;
    case 7:
        // Fixed limits, independent of the samples; setting any lets them through the final write.
        y.lo = -10;
        y.hi = 110;
        y.any = true;
        break;
    default:
        break;
    }
    if (y.any) {
        yMax = y.hi;
        yMin = y.lo;
    }
}

} // namespace kvn
