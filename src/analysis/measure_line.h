#pragma once

// The measurement line of the selected table entry: the baseline of a peak or the fitted
// line of a Tafel branch, which the graph draws while "显示测量线" is ticked.

#include <cstdint>
#include <span>

namespace kvn {
struct PeakTable;
struct MeasureLine;
} // namespace kvn

namespace kvn::analysis {

// `Let_mXm`: the line of entry mPj from its start to its end on the curve (x, y, count
// samples). The half-peak method extends the baseline from the start through the point
// below the top to the end's X; the other methods join the curve's values at both ends.
// A value whose sample lies outside the curve (or the entry outside the table) keeps its
// previous value, as does the end height when the top stands at the start's X.
void Let_mXm(const PeakTable& table, std::int32_t mPj, std::span<const float> x, std::span<const float> y,
             std::int32_t count, MeasureLine& line);

} // namespace kvn::analysis
