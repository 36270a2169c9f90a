#pragma once

// The automatic peak measurement of the peak window: the peaks of the measured cycle of a
// voltammogram found and measured without the user, by the half-peak, Gaussian or three-tangent
// method, into entries 1 .. 8 of the result table (forward half first, then the return half).
// Every index is held inside the half-cycle being searched: a test that would read a sample
// outside it is not made, so no entry comes from samples that do not exist.

#include <cstdint>
#include <optional>
#include <span>

namespace kvn {
struct MeasureLine;
struct PeakTable;
struct TechnicPara;
} // namespace kvn

namespace kvn::analysis {

// Samples in 0.1, 0.05, 0.02 and 0.01 V at the potential step.
struct PeakWindows {
    std::int32_t pts100 = 0, pts50 = 0, pts20 = 0, pts10 = 0;
};
// None when 0.01 V holds no whole sample (a step above 0.02 V).
std::optional<PeakWindows> peakWindows(float evIncrement);

// What the measurement works on: the main curve (X potential, Y current, para.plptwork
// samples), the table with its method, the measurement line and the selected entry, which the
// measurement moves to each entry it stores. para.NumResult follows the entries stored.
struct AutoPeaks {
    TechnicPara& para;
    std::span<const float> x, y;
    PeakTable& table;
    MeasureLine& line;
    std::int16_t& mPj;
};

// The start of a peak found at the valley or flat foot at sample i: i + span / share, the
// sum rounded to the nearest whole sample, halves to the even one (span is top - start).
std::int64_t peakStartPast(std::int64_t i, std::int64_t span, int share);

// 半峰法高斯法自动测量: empties the table, then measures by table.gPeakMethod (0, 1 or 2)
// on cycle table.gPeakCycle. False, with the message "电位间隔太大", when the step is too large.
bool 半峰法高斯法自动测量(const AutoPeaks& a);

} // namespace kvn::analysis
