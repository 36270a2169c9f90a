/*
 * Rebuilds the ends of the measurement line from a table entry's stored sample numbers, reading
 * the curve through a bounds-checked lookup that yields no value, and so changes nothing, for a
 * sample outside it.
 */
#include "analysis/measure_line.h"

#include "plot/plot_results.h"

#include <algorithm>
#include <optional>

namespace kvn::analysis {

void Let_mXm(const PeakTable& t, std::int32_t mPj, std::span<const float> x, std::span<const float> y,
             std::int32_t count, MeasureLine& line)
{
    if (mPj < 0 || static_cast<std::size_t>(mPj) >= t.gPeakOn.size())
        return;
    const auto k = static_cast<std::size_t>(mPj);
    const auto n = static_cast<std::int64_t>(std::min<std::size_t>(std::max(count, 0), std::min(x.size(), y.size())));
    auto sample = [n](std::span<const float> v, std::int32_t i) -> std::optional<float> {
        if (i < 0 || i >= n)
            return std::nullopt;
        return v[static_cast<std::size_t>(i)];
    };
    auto set = [](float& to, std::optional<float> v) {
        if (v)
            to = *v;
    };
    set(line.mLineX1, sample(x, t.gPeakStart[k]));
    set(line.mLineY1, sample(y, t.gPeakStart[k]));
    set(line.mLineX2, sample(x, t.gPeakEnd[k]));
    if (t.gPeakMethod != 0) {
        set(line.mLineY2, sample(y, t.gPeakEnd[k]));
        return;
    }
    const std::optional<float> topX = sample(x, t.gPeakTop[k]);
    const std::optional<float> topY = sample(y, t.gPeakTop[k]);
    // A top at the start's X would make the divisor below zero.
    if (!topX || !topY || *topX == line.mLineX1)
        return;
    // With the start at (0, 1), the end at X 4 and a top of 5 at X 2 with height 3, base is 2 and
    // Y2 becomes 1 + 1 * 4 / 2 = 3.
    const float base = *topY - t.gPeakHeight[k];
    line.mLineY2 = line.mLineY1 + (base - line.mLineY1) * (line.mLineX2 - line.mLineX1) / (*topX - line.mLineX1);
}

} // namespace kvn::analysis
