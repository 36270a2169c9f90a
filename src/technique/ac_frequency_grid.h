#pragma once

// The impedance frequency grid: which frequencies the instrument makes, and how its
// sample clock is divided, averaged and summed for each.

#include "technique/technic_para.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kvn {

// The instrument's base sample clock (Hz).
constexpr double kAcBaseClock = 5529600.0;

// Nominal frequency of a node: 10^(decade-6) x 10^(point/24), as a 32-bit float (the
// floors of the grid are taken from this rounded value).
float AcNominalFrequency(int decade, int point);

// Whether the instrument can make the node (samples per period and divider set).
bool AcNodeDefined(int decade, int point);

// The frequency a defined node really produces (Hz), as recorded by a run; 0 for a node
// that is not defined.
float AcRealFrequency(int decade, int point);

// Rebuilds gAcCount, gAcDivisor, gAcPointsPerPeriod and gAcSlice from the grid's rules.
// Returns the largest divider computed; above 65535 the instrument cannot divide by it.
std::int32_t BuildAcFrequencyGrid();

struct AcNode {
    int band = 0;
    int point = 0;
    friend bool operator==(const AcNode&, const AcNode&) = default;
};

// The nodes a spectrum between two frequencies measures, in ascending frequency: per band
// 0-11 the points 0, s, 2s ... (s = 24 \ points of the band) whose realised frequency lies
// within [low, high], then 921600 Hz (11, 22) and 1382400 Hz (11, 18) when high reaches
// them. Those two are taken only at the end, so a band-11 step that lands on them does
// not list them twice; a point count outside 1..24 is taken as the nearest of those, and
// nodes the instrument cannot make are skipped.
std::vector<AcNode> AcFrequencyNodes(float low, float high, const std::array<std::int32_t, 15>& bandPoints);

} // namespace kvn
