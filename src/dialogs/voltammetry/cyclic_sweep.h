#pragma once

// What the cyclic voltammetry dialog (13) and its luminescence variant (251) share: the field
// table, the points per segment, the segment limit and its cut-back, the run-time line, the
// second-vertex box and the cross-field tests of 确定.

#include "dialogs/param_dialog_desc.h"

#include <QString>

#include <array>
#include <cstdint>

namespace kvn::dialogs {

namespace cyclic {

inline constexpr std::int32_t kMaxSamples = 1280000;
inline constexpr std::int32_t kMaxSamplesEndless = 16777200;
// The segment limit under endless cycling is computed with a little less than the OK limit.
inline constexpr std::int32_t kMaxSamplesEndlessSegments = 16777000;
// Endless cycling streams every sample: at most this many per second.
inline constexpr float kMaxEndlessRate = 500;

// Field 6's floor.
void incrementFloor(ParamDialogModel& m);

// The fields in the order 确定 checks them; `segmentRule` is field 7's rule after rounding.
constexpr std::array<FieldDesc, 10> fields(void (*segmentRule)(ParamDialogModel&))
{
    using P = TechnicPara;
    using T = FieldTarget;
    FieldDesc increment =
        divisor(field(6, "采样间隔(V)", T::of(&P::piEvIncrement), "0.#######", 0.0000125f, 0.5f));
    increment.postRule = incrementFloor;
    FieldDesc segments = field(7, "扫描段数(N)", T::of(&P::plnumsegment), "0", 1.0f, 1000000.0f);
    segments.postRule = segmentRule;
    return {{
        field(100, "富集电位(V)", T::of(&P::piEvEnrich), "0.####", -12.8f, 12.8f),
        field(101, "富集时间(S)", T::of(&P::piTimeEnrich), "0", 0.0f, 1280000.0f),
        field(0, "静置电位(V)", T::of(&P::piEvQuiet), "0.####", -12.8f, 12.8f),
        field(1, "静置时间(S)", T::of(&P::pitimequiet), "0", 0.0f, 1280000.0f),
        field(2, "起始电位(V)", T::of(&P::piEvStart), "0.####", -12.8f, 12.8f),
        field(3, "第1折返电位(V)", T::of(&P::piEvFinal), "0.####", -12.8f, 12.8f),
        field(4, "第2折返电位(V)", T::of(&P::piEvInit), "0.####", -12.8f, 12.8f),
        divisor(field(5, "扫描速率(V/S)", T::of(&P::piRatioScan), "0.######", 0.000001f, 20000.0f)),
        increment,
        segments,
    }};
}

// Points per segment: |first vertex - second vertex| / increment through their decimal texts,
// cut to its whole part; 0 when the vertices are closer than one increment or the increment
// is not positive.
std::int32_t pointsPerSegment(const TechnicPara& p);
// The largest even segment count whose samples fit in `sampleLimit`. With no points per
// segment a segment is taken as one point, so the limit stays finite.
std::int32_t maxSegments(const TechnicPara& p, std::int32_t sampleLimit);
// Samples of the whole run, segments x points + 1, without the 32-bit cut.
std::int64_t samplesInRun(const TechnicPara& p);
// Scan rate over increment in single precision; above every limit when the increment is not
// positive.
float samplesPerSecond(const TechnicPara& p);

// ShowScanTime: NumSaInCurve, TimeAll and Label_扫描时间.
void showScanTime(ParamDialogModel& m);
// "HH:MM:SS" with at least two digits each.
QString hmsText(std::int64_t seconds);

// Check_CBE2 derived from the values (before every fill) and its click handler (install); the
// install also leaves Check_QuietE without a caption, a bare box beside T(0) as Check_CBE2 is
// beside T(4).
void fillSecondVertexBox(ParamDialogModel& m);
void installSecondVertexBox(ParamDialogModel& m);
// After every field check: the second vertex follows the start while Check_CBE2 is unticked.
void secondVertexFollows(ParamDialogModel& m);

// Change of T(7): the count taken from the field and cut back to `limit` segments with the
// message "最大扫描段数 = N" and `suffix`, then the run time.
void segmentChange(ParamDialogModel& m, std::int32_t sampleLimit, const QString& suffix);

// Steps of 确定 after the fill: vertex span, start against the vertices, sampling plan and
// sample limit (with its message `limitText`). False when refused, having said why.
bool deriveCyclic(std::int32_t sampleLimit, const QString& limitText);

} // namespace cyclic

} // namespace kvn::dialogs
