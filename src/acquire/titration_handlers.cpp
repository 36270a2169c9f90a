/*
 * Averages the channel 1 readings of successive ticks in groups and stores the scaled means in
 * gWorkY. Both data modes run through takeScan, where Scan selects the group length, the dropped
 * group and the end conditions. Sum, group counter and stop flag live in the SampleContext, so a
 * group may span several calls. Once mScanStop is set, a call just reloads the watchdog until
 * plptwork stands at mStartIndex again.
 */
#include "acquire/titration_handlers.h"

#include "acquire/sample_frame.h"

#include <algorithm>

namespace kvn {

namespace {

constexpr std::int32_t kWatchdogTicks = 100;
constexpr int kStoredColour = 12;
constexpr int kGroupColour = 9;

enum class Scan { Titration, CurrentScan };

bool beyondLimits(const SampleContext& c, float v)
{
    const auto& p = c.para;
    return (p.NumCondition0En != 0 && v < p.Condition0Value) || (p.NumCondition1En != 0 && v > p.Condition1Value);
}

void endScan(SampleContext& c, Scan kind)
{
    auto& p = c.para;
    // A titration shrinks its capacity to the samples held; a current scan leaves NumSaInCurve
    // alone.
    if (kind == Scan::Titration)
        p.NumSaInCurve = p.plptwork;
    PackWorkYY(c);
    c.run.mRTScanStatus = ScanDataComplete;
    c.run.gMacroBusy = 0;
}

void takeScan(SampleContext& c, std::int16_t& count, Scan kind)
{
    auto& p = c.para;
    auto& acq = c.acq;
    auto& y = c.work.gWorkY;
    c.run.mTimer10S = kWatchdogTicks;
    if (p.plptwork == acq.mStartIndex)
        acq.mScanStop = false;
    if (acq.mScanStop)
        return;
    const std::int32_t n = atLeastOne(kind == Scan::Titration ? p.NumSaPerStep : p.NumOverSample);
    const int readings = std::clamp<int>(count, 0, kReadingSlots);
    for (int i = 0; i < readings; ++i) {
        const float r = c.readings.mReading1[static_cast<std::size_t>(i)];
        acq.mGroupSum1 += r;
        // With n = 4 a batch of 6 completes one group, and its last 2 readings wait in mGroupSum1
        // for the next call.
        acq.mGroupCount = (acq.mGroupCount + 1) % n;
        bool stored = false;
        if (acq.mGroupCount == 0) {
            const float value = acq.mGroupSum1 * c.run.mScale1 / static_cast<float>(n);
            acq.mGroupSum1 = 0;
            if (kind == Scan::CurrentScan && acq.mDropGroup) {
                acq.mDropGroup = false;
            } else if (p.plptwork < p.NumSaInCurve && p.plptwork >= 0
                       && static_cast<std::size_t>(p.plptwork) < y.size()) {
                y[static_cast<std::size_t>(p.plptwork)] = value;
                ++p.plptwork;
                stored = true;
                // plptwork is already advanced, so the first sample tested is the tenth; the one
                // that breaks a limit stays in the curve.
                if (kind == Scan::CurrentScan && p.plptwork > kScanLimitLeadIn && beyondLimits(c, value))
                    acq.mScanStop = true;
                if (kind == Scan::Titration && c.run.mRingMode && p.plptwork >= acq.mRingLength)
                    p.plptwork = 0;
            } else {
                acq.mScanStop = true;
            }
        }
        tracePoint(c, r, stored ? kStoredColour : kGroupColour);
        if (acq.mScanStop) {
            endScan(c, kind);
            break; // the rest of the batch is dropped
        }
    }
    showProgress(c);
}

} // namespace

void TakeSamples22(SampleContext& c, std::int16_t& count) { takeScan(c, count, Scan::Titration); }
void TakeSamples170(SampleContext& c, std::int16_t& count) { takeScan(c, count, Scan::CurrentScan); }

} // namespace kvn
