#pragma once

// The line measurement of the plot: a base line drawn (or an entry's ends dragged) over the
// main curve becomes entry mPj of the result table by the method in force, half-peak,
// Gaussian or three tangents. Each routine reads only samples inside the curve; a term that
// would fall outside is skipped.

#include <cstdint>
#include <functional>
#include <span>

namespace kvn {
struct MeasureLine;
struct PeakTable;
struct TechnicPara;
} // namespace kvn

namespace kvn::analysis {

inline constexpr std::int16_t kLineToolDraw = 1; // a base line drawn (mStatus 1)
inline constexpr std::int16_t kLineToolEdit = 2; // the ends of entry mPj dragged (mStatus 2)

// What the line measurement works on: the main curve (X potential, Y current, the first
// para.plptwork samples), the table, the entry mPj and the line's ends.
struct LineMeasure {
    const TechnicPara& para;
    std::span<const float> x, y;
    PeakTable& table;
    std::int32_t mPj;
    MeasureLine& line;

    std::int32_t count() const;
    // base(x): through (X[start], Y1) with the slope of the line.
    double base(double at) const;
};

// Moves the ends into the scan range (three tangents: 0.02 V inside; the other methods: an
// end more than 5 mV outside goes 5 mV inside).
void ClipLineToScanRange(MeasureLine& line, std::int32_t method, float evInit, float evFinal);

// The start sample (the first crossing of X1, in the line's direction, from the measured
// cycle on) and the end sample (the next crossing of X2); Y1 (and, but for the half-peak
// method, Y2) snapped onto the curve. False, with a message, when either is missing: against
// the scan direction the start becomes 0, without an end the entry stays as it was.
bool FindTangentStart(const LineMeasure& m);

// The top: the sample between start and end farthest from the middle of the two ends' Y.
void FindPeakTop(const LineMeasure& m);

// The charge between the curve and the base line over samples a .. b (0 when b < a).
float 计算峰面积(const LineMeasure& m, std::int32_t a, std::int32_t b);

// Slope of the three-point smoothed curve s at sample i (1e6 where it cannot be formed).
double SlopeAt(std::span<const float> x, std::span<const float> s, std::int32_t i);
// The sample of i1 .. i2 where s changes most; i1 on a flat stretch.
std::int32_t SteepestPoint(std::span<const float> s, std::int32_t i1, std::int32_t i2);
// The crossing of y = y1 + k1 (x - x1) and y = y2 + k2 (x - x2); (x1, y1) for equal slopes.
void IntersectLines(float x1, float y1, float k1, float x2, float y2, float k2, float& x, float& y);

// The three tangents of entry mPj: the steepest sample as its top, and the foot (ll) and the
// head (hh) of the wave where the tangents at start and end meet the steepest one.
void SeekLH(const LineMeasure& m, float& xll, float& yll, float& xhh, float& yhh);
// The half-wave sample: the last crossing of the middle level between start and end.
void SeekKw(const LineMeasure& m);

// Clips, finds the samples and computes the entry by the table's method; true when the
// entry was measured (the tool then edits it).
bool measureLine(const LineMeasure& m);

// The release of a line tool in mode 1 or 2: the ends of a dragged entry put back from the
// table when they were turned against it (Let_mXm), then the measurement. True when measured.
bool lineToolReleased(const LineMeasure& m, std::int16_t mode, const std::function<void()>& Let_mXm);

} // namespace kvn::analysis
