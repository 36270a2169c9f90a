#pragma once

#include <cstdint>
#include <vector>

namespace kvn {

// The waveform block of the point being measured and where the collector stands in it.
struct ImpedanceBlock {
    static constexpr std::int32_t kSize = 100001;
    std::vector<float> mWaveBlock = std::vector<float>(kSize, 0.0f); // sample k at index k (A)
    std::int32_t mWaveIndex = 0;      // next block sample
    std::int32_t mWaveGroupCount = 0; // readings summed into it, modulo NumOverSample
    float mGroupSum1 = 0;
    std::int32_t mTraceX = 0; // raw trace x, 0 .. 1599
    // Set by phase 3 for the point.
    std::int32_t mBlockSamples = 0;    // samples the evaluation needs
    std::int32_t mPointsPerPeriod = 0; // samples per excitation period

    // The counters phase 3 clears before it asks for a block.
    void startPoint()
    {
        mGroupSum1 = 0;
        mWaveGroupCount = 0;
        mWaveIndex = 0;
        mTraceX = 0;
    }
};

} // namespace kvn
