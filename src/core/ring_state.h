#pragma once

#include <array>
#include <cstdint>

namespace kvn {

inline constexpr std::int32_t kRingSegSlots = 6; // mRingSegStart(0 .. mRingSegCount), count <= 5

// The endless-cycle ring of the cyclic voltammetry: the work arrays hold the last few
// cycles, which the acquisition overwrites lap after lap. The sweep phase lays it out at
// the start of a run, the store step wraps the write index at mRingLength, the live plot
// follows the blocks and counts the cycles, and the unroll puts the samples back in time
// order. RunState::mRingMode switches it on. A block is one cycle of two segments.
struct RingState {
    std::int32_t mRingSegCount = 5;                         // blocks in the ring
    std::array<std::int32_t, kRingSegSlots> mRingSegStart{}; // start of block b; [count] = end
    std::int32_t mRingLength = 0;
    std::int32_t mRingSegsDone = 0; // block changes seen, one per cycle
    bool mRingWrapped = false;      // the last block was reached: older data follows the current
    std::int32_t mRingSeg = 0;      // block being written
    std::int32_t mRingLastBlock = 0; // block seen by the previous plot call
    std::int32_t mRingLastWrite = 0; // write index seen by the previous plot call
    float ringPrevX = 0, ringPrevY = 0; // the last point the ring plot drew
    float mRingCycleTime = 0;           // s of one cycle
};

} // namespace kvn
