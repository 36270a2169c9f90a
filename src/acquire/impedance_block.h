#pragma once

#include <cstdint>
#include <vector>

namespace kvn {

// The waveform block of the point being measured and where the collector stands in it. The
// group sum and the raw trace position are the acquisition's (AcquireState), which every
// handler shares.
struct ImpedanceBlock {
    static constexpr std::int32_t kSize = 100001;
    std::vector<float> mWaveBlock = std::vector<float>(kSize, 0.0f); // sample k at index k (A)
    std::int32_t mWaveIndex = 0;      // next block sample
    std::int32_t mWaveGroupCount = 0; // readings summed into it, modulo NumOverSample
    // Set by phase 3 for the point.
    std::int32_t mBlockSamples = 0;    // samples the evaluation needs
    std::int32_t mPointsPerPeriod = 0; // samples per excitation period
};

} // namespace kvn
