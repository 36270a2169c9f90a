#pragma once

#include <cstdint>

namespace kvn {
struct PeakTable;
}

namespace kvn::process {

// The measurement results go once the curve they were measured on has changed: entries 1 to
// 8 of the peak table (on flag, start, end, top, window, height, area) and NumResult.
void ClearPeak(PeakTable& peaks, std::int32_t& NumResult);

} // namespace kvn::process
