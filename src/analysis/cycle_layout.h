#pragma once

// The cycles of the cyclic sweeps 13, 23 and 33: cycle c (from 1) of N samples a segment
// runs from sample (2c - 2) N to 2c N, the first sample of the next cycle closing it, its
// forward half ending at (2c - 1) N - 1.

#include <QString>

#include <cstdint>

namespace kvn::analysis {

struct CycleRange {
    std::int64_t first = 0;       // first sample
    std::int64_t forwardLast = 0; // last sample of the forward half
    std::int64_t closing = 0;     // the sample that closes the cycle
};

// The cycles of a curve of count samples: (count + 2N - 10) / 2N, at least 1.
std::int32_t cycleCount(std::int32_t count, std::int32_t samplesPerSegment);
CycleRange cycleRange(std::int32_t cycle, std::int32_t samplesPerSegment);
// A cycle typed by the user, held to 1 .. count (a text without a number is cycle 1).
std::int32_t typedCycle(const QString& text, std::int32_t count);

} // namespace kvn::analysis
