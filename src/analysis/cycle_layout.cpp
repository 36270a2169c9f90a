/*
 * Converts between sample counts and cycle numbers, in 64 bits where the products could overflow.
 */
#include "analysis/cycle_layout.h"

#include "core/number_text.h"

#include <algorithm>
#include <cmath>

namespace kvn::analysis {

std::int32_t cycleCount(std::int32_t count, std::int32_t n)
{
    if (n <= 0)
        return 1;
    // With n = 100, 209 samples give 399 / 200 = 1 cycle and 210 give 400 / 200 = 2: a started
    // cycle counts from its tenth sample.
    const std::int64_t cycles = (static_cast<std::int64_t>(count) + 2LL * n - 10) / (2LL * n);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(cycles, 1, INT32_MAX));
}

CycleRange cycleRange(std::int32_t cycle, std::int32_t n)
{
    const std::int64_t c = std::max(cycle, 1), N = n;
    return {(2 * c - 2) * N, (2 * c - 1) * N - 1, 2 * c * N};
}

std::int32_t typedCycle(const QString& text, std::int32_t count)
{
    const double v = std::round(readValueText(text));
    return static_cast<std::int32_t>(std::clamp(v, 1.0, static_cast<double>(std::max(count, 1))));
}

} // namespace kvn::analysis
