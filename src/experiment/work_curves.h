#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace kvn {

// The work-curve arrays, allocated together.
struct WorkCurves {
    std::vector<float> gWorkXCurrent, gWorkTime, gWorkPotential, gWorkTemp;
    std::vector<float> gWorkX, gWorkY, gWorkY2, gWorkY3, gWorkY4;
    std::vector<std::array<float, 5>> gWorkYY; // sample index, column 0-4
    // Pulsed detection (71, 72): the pre- and post-pulse currents of every point, columns
    // 1-4. Apart from gWorkYY, whose packing before a processing step would overwrite them.
    std::vector<std::array<float, 5>> gPulseYY;
    // AC voltammetry: the mean excitation period of every point, gSlice values a point.
    // Sized by the run that fills it, not by ReDimCurveArrays.
    std::vector<float> gSliceData;
};

// Allocates every array anew with indices 0 to count + 9, all zero. A negative count
// gives the arrays of count 0.
void ReDimCurveArrays(WorkCurves& curves, std::int32_t count);

// gWorkYY := rows 0 .. count + 5, cleared; columns 3 and 4 of the first count rows take
// gWorkY and gWorkY2: the curve before processing, which a later restore brings back.
void PackWorkYY(WorkCurves& curves, std::int32_t count);

// The alternative X arrays that a technique's runs and files fill beside its curve: each
// sample's potential (the potential sweeps 11-13 and the luminescence sweep 251), its time
// (those and the current scan 181) and its excitation current (181). For every other
// technique they hold what ReDimCurveArrays left, zeros of the curve's length, so an axis
// choice that copied them onto X would wipe the curve.
bool keepsPotentialAxis(std::int32_t technic);
bool keepsTimeAxis(std::int32_t technic);
bool keepsCurrentAxis(std::int32_t technic);

} // namespace kvn
