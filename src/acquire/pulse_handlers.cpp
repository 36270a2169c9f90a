#include "acquire/pulse_handlers.h"

#include "acquire/sample_frame.h"
#include "core/number_text.h"

#include <algorithm>

namespace kvn {

namespace {

constexpr int kTraceOutside = 9;
constexpr int kTraceWindow = 12;
constexpr int kTraceWindow1Of35 = 10;
constexpr int kTraceBaseColour = 8;
constexpr std::int16_t kTraceWidth = 800;

// What differs between the five handlers; the frame around them is one.
struct PulseKind {
    bool twoParts;       // a period is part 1 then part 2 (34, 8226, 35), else part 2 only
    bool secondChannel;  // 8225, 8226
    bool clearsFlag2;    // every window start clears both flags (not 33, not 35)
    bool flags;          // the window flags are kept at all (not 35)
    bool storeAfterEnd;  // 35: stores NumSaInCurve + 1 samples, completes one period later
    int traceOffset;     // x of the raw trace: mTraceX + offset
    bool packs;          // gWorkYY takes the finished curve (not 8226: its modes keep it)
};

constexpr PulseKind k33{false, false, false, true, false, 10, true};
constexpr PulseKind k8225{false, true, true, true, false, 10, true};
constexpr PulseKind k34{true, false, true, true, false, 0, true};
constexpr PulseKind k8226{true, true, true, true, false, 0, false};
constexpr PulseKind k35{true, false, false, false, true, 0, true};

bool holds(const std::vector<float>& a, std::int32_t i)
{
    return i >= 0 && static_cast<std::size_t>(i) < a.size();
}

// Every array a handler writes must hold the position; one that does not ends the data.
bool writable(const SampleContext& c, const PulseKind& k, std::int32_t at)
{
    const auto& w = c.work;
    if (!holds(w.gWorkY, at))
        return false;
    if (!k.twoParts)
        return !k.secondChannel || holds(w.gWorkY2, at);
    if (k.storeAfterEnd)
        return true;
    if (!holds(w.gWorkY3, at))
        return false;
    if (!k.secondChannel)
        return true;
    return holds(w.gWorkY2, at) && (c.para.NumE2Mode == 1 || holds(w.gWorkY4, at));
}

// The stored values of one period: a1/a2 the part-2 window averages (back), the fronts
// from part 1 in AcquireState.
void storePeriod(SampleContext& c, const PulseKind& k, float back1, float back2)
{
    auto& w = c.work;
    auto& p = c.para;
    const auto at = static_cast<std::size_t>(p.plptwork);
    const float b1 = back1 * c.run.mScale1;
    if (!k.twoParts) {
        w.gWorkY[at] = b1;
        if (k.secondChannel)
            w.gWorkY2[at] = back2 * c.run.mScale2;
        return;
    }
    const float f1 = c.acq.mFront1 * c.run.mScale1;
    if (c.host.showPulseCurrents)
        c.host.showPulseCurrents(plainNumberText(f1), plainNumberText(b1));
    if (k.storeAfterEnd) {
        w.gWorkY[at] = b1;
        return;
    }
    w.gWorkY[at] = b1 - f1;
    w.gWorkY3[at] = f1;
    if (!k.secondChannel)
        return;
    const float f2 = c.acq.mFront2 * c.run.mScale2;
    const float b2 = back2 * c.run.mScale2;
    if (p.NumE2Mode == 1) {
        w.gWorkY2[at] = b2;
    } else {
        w.gWorkY2[at] = b2 - f2;
        w.gWorkY4[at] = f2;
    }
}

// The end of pulse part 2: one sample, and the end of the data at the capacity.
void endOfPeriod(SampleContext& c, const PulseKind& k, float back1, float back2)
{
    auto& p = c.para;
    auto& acq = c.acq;
    if (k.storeAfterEnd && p.plptwork > p.NumSaInCurve) {
        acq.mPulseDone = true;
        c.run.gMacroBusy = 0;
        return;
    }
    if (!k.storeAfterEnd && p.plptwork > p.NumSaInCurve)
        return;
    if (!writable(c, k, p.plptwork)) {
        acq.mPulseDone = true;
        c.run.gMacroBusy = 0;
        return;
    }
    storePeriod(c, k, back1, back2);
    ++p.plptwork;
    if (!k.storeAfterEnd && p.plptwork == p.NumSaInCurve && !acq.mPulseDone) {
        acq.mPulseDone = true;
        c.run.gMacroBusy = 0;
    }
}

void pulseTrace(SampleContext& c, const PulseKind& k, float r1, int colour)
{
    auto& h = c.host;
    auto& x = c.acq.mTraceX;
    if (x < 0 || x >= kTraceWidth)
        x = 0;
    if (x == 0) {
        if (h.traceClear)
            h.traceClear();
        if (h.traceLine)
            h.traceLine(0, 200, kTraceWidth, 200, kTraceBaseColour);
    }
    if (h.tracePoint)
        h.tracePoint(x + k.traceOffset, 200.0 - r1 / 256.0, colour);
    x = static_cast<std::int16_t>((x + 1) % kTraceWidth);
}

// The window step of reading i in the part being received; the colour of its trace point.
int windowStep(SampleContext& c, const PulseKind& k, int i, float r1, float r2)
{
    auto& acq = c.acq;
    auto& rd = c.readings;
    const bool part1 = k.twoParts && acq.mStageIndex == 1;
    const std::int32_t len = part1 ? acq.mPulse1Len : acq.mPulse2Len;
    const std::int32_t lead = part1 ? acq.mPulse1Lead : acq.mPulse2Lead;
    const std::int32_t p = acq.mGroupCount;
    int colour = kTraceOutside;
    if (k.flags && p == lead) {
        rd.mf_WindowOverflow1 = false;
        if (k.clearsFlag2)
            rd.mf_WindowOverflow2 = false;
    }
    if (p >= lead) {
        acq.mGroupSum1 += r1;
        if (k.secondChannel)
            acq.mGroupSum2 += r2;
        if (k.flags) {
            const auto at = static_cast<std::size_t>(i);
            if (rd.mOverflow1[at])
                rd.mf_WindowOverflow1 = true;
            if (k.secondChannel && rd.mOverflow2[at])
                rd.mf_WindowOverflow2 = true;
        }
        colour = !k.flags && part1 ? kTraceWindow1Of35 : kTraceWindow;
    }
    if (p < len - 1) {
        acq.mGroupCount = p + 1;
        return colour;
    }
    const float window = static_cast<float>(atLeastOne(acq.mPulseWindow));
    const float a1 = acq.mGroupSum1 / window;
    const float a2 = acq.mGroupSum2 / window;
    acq.mGroupSum1 = 0;
    acq.mGroupSum2 = 0;
    acq.mGroupCount = 0;
    if (part1) {
        acq.mFront1 = a1;
        acq.mFront2 = a2;
        acq.mStageIndex = 2;
    } else {
        if (k.twoParts)
            acq.mStageIndex = 1;
        endOfPeriod(c, k, a1, a2);
    }
    return colour;
}

void takePulses(SampleContext& c, std::int16_t& count, const PulseKind& k)
{
    auto& acq = c.acq;
    auto& p = c.para;
    c.run.mTimer10S = c.run.mWatchdogReload;
    if (p.plptwork == 0)
        acq.mPulseDone = false;
    const int n = std::clamp<int>(count, 0, kReadingSlots);
    for (int i = 0; i < n; ++i) {
        const float r1 = c.readings.mReading1[static_cast<std::size_t>(i)];
        const float r2 = c.readings.mReading2[static_cast<std::size_t>(i)];
        int colour = kTraceOutside;
        // A part of no conversions is not streamed: its window is empty.
        if (k.twoParts && acq.mStageIndex == 1 && acq.mPulse1Len < 1) {
            acq.mFront1 = acq.mFront2 = 0;
            acq.mStageIndex = 2;
        }
        if (!k.twoParts || acq.mStageIndex == 1 || acq.mStageIndex == 2)
            colour = windowStep(c, k, i, r1, r2);
        pulseTrace(c, k, r1, colour);
        if (acq.mPulseDone)
            break; // the rest of the batch is dropped
    }
    if (acq.mPulseDone) {
        if (k.packs)
            PackWorkYY(c);
        c.run.mRTScanStatus = ScanDataComplete;
    }
    showProgress(c);
}

} // namespace

void TakeSamples33(SampleContext& c, std::int16_t& count) { takePulses(c, count, k33); }
void TakeSamples8225(SampleContext& c, std::int16_t& count) { takePulses(c, count, k8225); }
void TakeSamples34(SampleContext& c, std::int16_t& count) { takePulses(c, count, k34); }
void TakeSamples8226(SampleContext& c, std::int16_t& count) { takePulses(c, count, k8226); }
void TakeSamples35(SampleContext& c, std::int16_t& count) { takePulses(c, count, k35); }

} // namespace kvn
