#include "acquire/sweep_handlers.h"

#include "acquire/sample_frame.h"
#include "core/number_text.h"
#include "link/stream_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kvn {

namespace {

constexpr std::int32_t kWatchdogTicks = 100;
constexpr int kTraceInGroup = 9;
constexpr int kTraceStored = 12;
// Auto-ranging thresholds in converter counts: 8 % and 90 % of the half scale.
constexpr std::int32_t kRangeDownBelow = 2621;  // CLng(32768 x 0.08)
constexpr std::int32_t kRangeUpAbove = 29491;   // CLng(32768 x 0.9)
constexpr std::int16_t kTurnFlag = 7;           // status nibble above: the instrument turned

// The number of readings of the tick the arrays can hold.
int readingsOf(std::int16_t count) { return std::clamp<int>(count, 0, kReadingSlots); }

bool inside(const std::vector<float>& a, std::int64_t i)
{
    return i >= 0 && i < static_cast<std::int64_t>(a.size());
}

// A reading unit value of a scaled one, for the trace; unscaled when there is no scale.
float unscaled(float v, float scale)
{
    const float u = v / scale;
    return std::isfinite(u) ? u : v;
}

// Current density; a zero area (never accepted by the dialogs) leaves the current.
float perArea(float v, float area) { return area != 0 ? v / area : v; }

// Adaptive run view of 11-13 on the group average a1, while the view follows the data
// (全图显示 or the run's display setting; a zoom stops it). The redraw waits for the end of
// the call, so that the plot is drawn once, in the last view.
void adaptiveView(SampleContext& c, float a1, bool& redraw)
{
    auto& acq = c.acq;
    ViewWindow& v = c.view;
    if (v.mf_AutoFit == 0) {
        acq.mViewStarted = false;
        return;
    }
    auto rescale = [&] {
        v.mDataYMax = v.mLiveYMax;
        v.mDataYMin = v.mLiveYMin;
        v.mDataYRange = v.mLiveYMax - v.mLiveYMin;
        v.mDataYMid = (v.mLiveYMax + v.mLiveYMin) / 2;
        v.mDispYCenter = v.mDataYMid;
        v.mDispYScale = v.mDataYRange;
        redraw = true;
    };
    if (!acq.mViewStarted) {
        rescale();
        acq.mViewStarted = true;
    }
    if (v.mLiveYMax < a1) {
        v.mLiveYMax = static_cast<float>(a1 * 1.1);
        rescale();
    }
    if (v.mLiveYMin > a1) {
        v.mLiveYMin = static_cast<float>(a1 * 1.1);
        rescale();
    }
}

// The technique checks of data mode 17 on the sample just stored at plptwork.
void techniqueChecks(SampleContext& c, float a1, bool& redraw)
{
    auto& p = c.para;
    float& y = c.work.gWorkY[static_cast<std::size_t>(p.plptwork)];
    switch (p.plnumtechnic) {
    case 15:
        y = perArea(y, p.piMultiArer);
        if (!c.acq.mReversed) {
            if (y > p.Condition1Value && p.NumCondition1En == 1)
                c.acq.mDataEnd = true;
        } else if (y < p.Condition2Value && p.NumCondition2En == 1) {
            c.acq.mDataEnd = true;
        }
        break;
    case 101:
        y = perArea(y, p.piMultiArer); // Tafel plot in current density
        break;
    case 106:
        if (std::fabs(perArea(y, p.piMultiArer)) > p.Condition1Value && p.NumCondition1En == 1)
            c.acq.mDataEnd = true;
        break;
    default:
        if (p.plnumtechnic <= 13)
            adaptiveView(c, a1, redraw);
        break;
    }
}

// Automatic current ranging on the group average a1 (frame mode 4): one range switch per
// decision, then 200 readings and the instrument's settling before the next.
void autoRange(SampleContext& c, float a1)
{
    auto& rd = c.readings;
    auto& acq = c.acq;
    if (rd.mRangeHoldoff != 0 || !rd.mf_RangeSettled)
        return;
    // The counts are those of the range the readings came in; the step goes from the
    // host's own index, and SetCurrentRange alone moves the run's range.
    const float range = rd.mRangeScale[static_cast<std::size_t>(rd.mRangeTag & 0x0F)];
    const double q = static_cast<double>(a1) / c.run.mScale1 / range;
    if (!std::isfinite(q))
        return;
    const std::int32_t counts = std::abs(roundToInt32(q));
    acq.mRangeIndex = std::clamp(acq.mRangeIndex, std::int32_t{0}, kMaxRangeIndex);
    auto switchTo = [&](std::int32_t index) {
        acq.mRangeIndex = index;
        if (c.host.SetCurrentRange)
            c.host.SetCurrentRange(index);
        rd.mf_RangeSettled = false;
    };
    if (counts < kRangeDownBelow) {
        if (!acq.mAllowRangeDown)
            return;
        rd.mRangeHoldoff = kRangeHoldReadings;
        if (acq.mRangeIndex < kMaxRangeIndex)
            switchTo(acq.mRangeIndex + 1);
    } else if (counts > kRangeUpAbove) {
        rd.mRangeHoldoff = kRangeHoldReadings;
        if (acq.mRangeIndex > 0)
            switchTo(acq.mRangeIndex - 1);
    }
}

// The capacity path: the end of the data with the lead samples repaired.
template <bool kTwo>
void capacityReached(SampleContext& c)
{
    c.acq.mDataEnd = true;
    c.run.gMacroBusy = 0;
    FixLeadSamples(c);
    if constexpr (kTwo)
        FixLeadSamples2(c);
}

// The store step of a completed group; true when the sample went below the capacity.
template <bool kTwo>
bool storeGroup(SampleContext& c, float a1, float a2, bool& redraw)
{
    auto& acq = c.acq;
    auto& p = c.para;
    auto& w = c.work;
    if (acq.mRawIndex == acq.mStartIndex) {
        ResetRunningAverage(acq, a1);
        if constexpr (kTwo)
            ResetRunningAverage2(acq, a2);
        // The first group belongs at mStartIndex - mHalfWindow like every later one; at 0
        // it would leave the first real sample after a lead-in unwritten when there is no
        // running average.
        if (acq.mRawIndex > acq.mHalfWindow)
            p.plptwork = acq.mRawIndex - acq.mHalfWindow;
    }
    // An index beyond the arrays ends the data like the capacity: nothing is written there.
    if (!inside(w.gWorkY, p.plptwork) || (kTwo && !inside(w.gWorkY2, p.plptwork))) {
        capacityReached<kTwo>(c);
        return false;
    }
    const auto at = static_cast<std::size_t>(p.plptwork);
    w.gWorkY[at] = PushRunningAverage(acq, a1);
    if constexpr (kTwo)
        w.gWorkY2[at] = PushRunningAverage2(acq, a2);
    if (p.plptwork >= p.NumSaInCurve) {
        capacityReached<kTwo>(c);
        return false;
    }
    if constexpr (kTwo) {
        if (p.plnumtechnic <= 13)
            adaptiveView(c, a1, redraw);
    } else {
        techniqueChecks(c, a1, redraw);
    }
    ++acq.mRawIndex;
    if (acq.mRawIndex > acq.mHalfWindow)
        p.plptwork = acq.mRawIndex - acq.mHalfWindow;
    if (c.run.mRingMode && p.plptwork == acq.mRingLength) {
        p.plptwork = 0;
        acq.mRawIndex = acq.mHalfWindow;
    }
    if constexpr (!kTwo)
        if (c.run.mTMode == kFrameMode4)
            autoRange(c, a1);
    return true;
}

// Technique 15 before the turn: at the anodic limit the host turns the scan back, or the
// instrument reports that it turned; either way the X axis of the return is mirrored and
// the curve's length becomes 2 x plptwork + 3.
void turnBack(SampleContext& c, int i)
{
    auto& p = c.para;
    auto& x = c.work.gWorkX;
    const std::int32_t pt = p.plptwork;
    bool mirror = false;
    if (pt > 1 && inside(c.work.gWorkY, pt - 1) &&
        c.work.gWorkY[static_cast<std::size_t>(pt - 1)] > p.Condition1Value) {
        if (c.host.SendScanDirection)
            c.host.SendScanDirection(0);
        mirror = true;
    }
    // The decoder writes the status nibbles only in frame mode 14 from the normal converter;
    // elsewhere the array holds older records and says nothing about this one.
    if (c.run.mTMode == kFrameMode14 && !c.readings.mf_FastAdc &&
        c.readings.mTags[static_cast<std::size_t>(i)] > kTurnFlag)
        mirror = true;
    if (mirror) {
        if (inside(x, pt + 1)) {
            const float top = x[static_cast<std::size_t>(pt + 1)];
            for (std::int64_t j = 0; j <= pt + 1; ++j) {
                const std::int64_t k = pt + 1 + j;
                if (!inside(x, k))
                    break;
                x[static_cast<std::size_t>(k)] =
                    static_cast<float>(top - static_cast<double>(p.piEvIncrement) * j);
            }
        }
        p.NumSaInCurve = 2 * pt + 3;
        c.acq.mReversed = true;
    }
    if (p.NumSaInCurve / 2 < p.plptwork)
        c.acq.mReversed = true;
}

template <bool kTwo>
void takeSweep(SampleContext& c, std::int16_t& count)
{
    auto& acq = c.acq;
    auto& p = c.para;
    auto& rd = c.readings;
    c.run.mTimer10S = kWatchdogTicks;
    const std::int32_t group = atLeastOne(p.NumOverSample);
    bool redraw = false;
    const int n = readingsOf(count);
    for (int i = 0; i < n; ++i) {
        const float r1 = rd.mReading1[static_cast<std::size_t>(i)];
        float traceValue = r1;
        int colour = kTraceInGroup;
        acq.mGroupSum1 += r1;
        if constexpr (kTwo)
            acq.mGroupSum2 += rd.mReading2[static_cast<std::size_t>(i)];
        acq.mGroupCount = (acq.mGroupCount + 1) % group;
        if (acq.mGroupCount == 0) {
            const float a1 = static_cast<float>(acq.mGroupSum1 * c.run.mScale1 / double(group));
            const float a2 = static_cast<float>(acq.mGroupSum2 * c.run.mScale2 / double(group));
            acq.mGroupSum1 = 0;
            acq.mGroupSum2 = 0;
            if (acq.mDropGroup) {
                acq.mDropGroup = false; // the first group after the start is never stored
            } else if (storeGroup<kTwo>(c, a1, a2, redraw)) {
                colour = kTraceStored;
                traceValue = unscaled(a1, c.run.mScale1);
            }
        }
        tracePoint(c, traceValue, colour);
        if constexpr (!kTwo)
            if (p.plnumtechnic == 15 && !acq.mReversed)
                turnBack(c, i);
        if (acq.mDataEnd) {
            // The rest of the batch is dropped.
            p.NumSaInCurve = p.plptwork;
            PackWorkYY(c);
            c.run.mRTScanStatus = ScanDataComplete;
            break;
        }
    }
    if (redraw && c.host.ReDrawCurve)
        c.host.ReDrawCurve();
    showProgress(c);
}

} // namespace

void TakeSamples17(SampleContext& c, std::int16_t& count) { takeSweep<false>(c, count); }

void TakeSamples8209(SampleContext& c, std::int16_t& count) { takeSweep<true>(c, count); }

void TakeSamples24(SampleContext& c, std::int16_t& count)
{
    auto& acq = c.acq;
    auto& p = c.para;
    c.run.mTimer10S = kWatchdogTicks;
    if (p.plptwork == acq.mStartIndex)
        acq.mModEnd = false;
    const std::int32_t group = atLeastOne(acq.mModGroup);
    const std::int32_t len = atLeastOne(acq.mModLen);
    if (acq.mModBuf.size() < static_cast<std::size_t>(len))
        acq.mModBuf.resize(static_cast<std::size_t>(len), 0.0f);
    if (acq.mModPos < 0 || acq.mModPos >= len)
        acq.mModPos = 0;
    const int n = readingsOf(count);
    for (int i = 0; i < n; ++i) {
        const float r = c.readings.mReading1[static_cast<std::size_t>(i)];
        float traceValue = r;
        int colour = kTraceInGroup;
        acq.mGroupSum1 += r;
        acq.mGroupCount = (acq.mGroupCount + 1) % group;
        if (acq.mGroupCount == 0) {
            const float a = static_cast<float>(acq.mGroupSum1 * c.run.mScale1 / double(group));
            acq.mGroupSum1 = 0;
            if (acq.mDropGroup) {
                acq.mDropGroup = false;
            } else {
                acq.mModBuf[static_cast<std::size_t>(acq.mModPos)] = a;
                acq.mModPos = (acq.mModPos + 1) % len;
                if (acq.mModPos == 0) {
                    if (p.plptwork < p.plnumsegment && inside(c.work.gWorkY, p.plptwork)) {
                        const auto first = acq.mModBuf.begin();
                        const auto [lo, hi] = std::minmax_element(first, first + len);
                        c.work.gWorkY[static_cast<std::size_t>(p.plptwork)] = *hi - *lo;
                        ++p.plptwork;
                        colour = kTraceStored;
                        traceValue = unscaled(a, c.run.mScale1);
                    } else {
                        acq.mModEnd = true;
                        c.run.gMacroBusy = 0;
                    }
                }
            }
        }
        tracePoint(c, traceValue, colour);
        if (acq.mModEnd) {
            p.NumSaInCurve = p.plptwork;
            c.run.mRTScanStatus = ScanDataComplete;
            break;
        }
    }
    showProgress(c);
}

} // namespace kvn
