#pragma once

// The measurement marks and result texts of the repaint, and the ranges of the corrected
// curve and the current cycle, as plain functions of the state they show. Each drawing step
// yields the figures it draws; the repaint puts them on the plot.

#include "plot/plot_results.h"
#include "plot/plot_state.h"
#include "experiment/view_window.h"

#include <QtCore/QString>

#include <cstdint>
#include <vector>

namespace kvn {

struct Mark {
    enum Kind { Line, Box, Circle } kind = Line;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0; // a circle: centre (x0, y0), radius x1
    Colour c = 0;
    bool operator==(const Mark&) const = default;
};
using Marks = std::vector<Mark>;

// Samples per sweep segment from the sweep parameters, both written as 7-digit decimal text
// and read back before the division (0.6 / 0.001 gives 600, not 599). False when the
// increment is 0 or the count is beyond the 32-bit range.
bool samplesPerSegment(float piEvInit, float piEvFinal, float piEvIncrement, std::int32_t& out);

// The samples first..last of cycle `cycle` (from 1) of two segments of n samples each, cut
// at the last acquired sample. False when nothing is to be drawn (no cycle chosen, no
// segment length, the cycle not yet acquired).
bool cycleRange(std::int32_t cycle, std::int32_t n, std::int32_t plptwork, std::int32_t& first,
                std::int32_t& last);

// Techniques whose measured cycle can be drawn on its own.
bool drawsCurrentCycle(int technique);

// One shade step on the shade c of a capacitance area; i is the counter of the area loop.
int shadeStep(int c, bool timeAxis, const FloatArray* X, std::int64_t i);

// Step A: the lines of the capacitance areas (none unless the mode is above 0 and the area
// box is ticked). Mode 1 writes the first sample of the next cycle into the areas.
Marks capacitanceAreaMarks(MeasureResults& r, std::int32_t mode, std::int32_t NumSaPerSegment,
                           const FloatArray* X, const FloatArray* Y, bool timeAxis);

// Step B: the result text of the peak table.
QString resultText(const MeasureResults& r, const TechnicPara& p, const FloatArray* X);

// Step C: the marks of every entry in use, in black.
Marks peakMarks(const MeasureResults& r, const FloatArray* X, const FloatArray* Y, bool swapped);

// Step D: the marks of the entry being measured (none unless its gPeakOn is above 0 and the
// tool is active).
Marks measuredEntryMarks(const MeasureResults& r, const FloatArray* X, const FloatArray* Y,
                         const ViewWindow& view, bool swapped);

// The two transition lines of the tin coating of technique 86 (none unless the results are
// valid).
Marks tinMarks(const MeasureResults& r, int technique, const FloatArray* X, const ViewWindow& view);

} // namespace kvn
