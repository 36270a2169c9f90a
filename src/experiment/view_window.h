#pragma once

#include <cstdint>

namespace kvn {

// The shown window onto the data: a centre and a whole span on each axis (the axes show
// centre +- span/1.8), and the extents of the data it was last fitted to.
struct ViewWindow {
    float mDispXCenter = 0;
    float mDispXScale = 1;
    float mDispYCenter = 0;
    float mDispYScale = 1;

    float mDataXMin = 0, mDataXMax = 0, mDataXMid = 0, mDataXRange = 0;
    float mDataYMin = 0, mDataYMax = 0, mDataYMid = 0, mDataYRange = 0;

    std::int16_t mf_AutoFit = 0; // -1 the window follows the data
    float mLiveYMax = 0, mLiveYMin = 0;

    // Some writers set only mid and range; the repaint brings min and max in line.
    void makeExtentsConsistent();
};

} // namespace kvn
