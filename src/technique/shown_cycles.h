#pragma once

#include <cstdint>

namespace kvn {

// The cycles of 143, 153 and 161 that the graph shows: the acquisition advances the cycle
// being acquired and moves the window to its last cycles, the cycle views and a reopened
// file set it, the plot, the live fit and the panel read it.
struct ShownCycles {
    std::int32_t mPt当前循环 = 0; // the cycle being acquired
    std::int32_t mPt起始循环 = 0; // the first cycle shown
    std::int32_t m显示循环数 = 2; // the cycles shown
};

} // namespace kvn
