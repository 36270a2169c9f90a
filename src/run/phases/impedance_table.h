#pragma once

// The frequency points of an impedance spectrum run, in sweep order, and the blending of
// the averaging-count steps of a descending sweep.

#include "technique/ac_frequency_grid.h"

#include <array>
#include <cstdint>

namespace kvn::run {

constexpr int kImpeTableSize = 361;

struct FrequencyPointTable {
    std::array<std::int32_t, kImpeTableSize> mFreqPtBand{};
    std::array<std::int32_t, kImpeTableSize> mFreqPtPoint{};
    std::int32_t mLastPoint = -1; // index of the last entry (count - 1)
    // Descending sweeps: 1 at the first entry (in sweep order) of a run of points whose
    // averaging count differs from the lower frequencies', and each entry's blending weight.
    std::array<std::int32_t, kImpeTableSize> mCountStepFlag{};
    std::array<float, kImpeTableSize> mCountStepWeight{};

    std::int32_t count() const { return mLastPoint + 1; }
};

// Builds the table from FreqInit to FreqFinal over the current grid and band point counts;
// the sweep starts at FreqInit. Returns the entry count (NumSaInCurve).
std::int32_t MakeFrequencyTable(FrequencyPointTable& table, float freqInit, float freqFinal,
                                const std::array<std::int32_t, 15>& bandPoints);

// The blending flags and weights of a descending table from the averaging count of each
// entry (gAcCount of its node); entries 0 .. mLastPoint - 1 are written.
void MakeCountStepFlags(FrequencyPointTable& table, const std::int32_t* counts);

} // namespace kvn::run
