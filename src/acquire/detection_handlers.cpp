/*
 * Turns the reading stream of two pulsed detection modes into one point per pulse period.
 * TakeSamples54 averages groups of readings, adds each mean to at most one of four window sums and
 * stores the result at the period boundary through storeDetection; TakeSamples55 sums a single
 * window and stores its mean itself. Sums and positions live in AcquireState, so a period may span
 * several ticks. Both finish through endOfData, after which mDetectDone turns further batches away
 * until plptwork is back at 0.
 */
#include "acquire/detection_handlers.h"

#include "acquire/sample_frame.h"

#include <algorithm>

namespace kvn {

namespace {

constexpr int kTraceOutside = 9;
constexpr int kTraceWindowA = 12; // windows 1, 2 (54) and the integration window (55)
constexpr int kTraceWindowB = 13; // windows 3, 4 and the lead-in (54)
constexpr int kTraceBlack = 0;
constexpr int kTraceBaseColour = 8;
constexpr std::int16_t kTraceWidth = 1000;

// The raw trace of these handlers: two base lines at every new sweep of the picture.
void detectionTrace(SampleContext& c, float raw, int colour, int advance)
{
    auto& h = c.host;
    auto& x = c.acq.mTraceX;
    if (x < 0 || x >= kTraceWidth)
        x = 0;
    if (x == 0) {
        if (h.traceClear)
            h.traceClear();
        if (h.traceLine) {
            h.traceLine(0, 0, 800, 0, kTraceBaseColour);
            h.traceLine(0, 400, 800, 400, kTraceBaseColour);
        }
    }
    // Zero counts lie at y = 200 and 256 counts make one unit, so a raw value of 25600 is drawn at
    // y = 100.
    if (h.tracePoint)
        h.tracePoint(x, 200.0 - raw / 256.0, colour);
    x = static_cast<std::int16_t>((x + advance) % kTraceWidth);
}

bool holds(const std::vector<float>& a, std::int32_t i)
{
    return i >= 0 && static_cast<std::size_t>(i) < a.size();
}

// Reached both by a full curve and by arrays too short for the next point; in the second case the
// run completes with the points it already has.
void endOfData(SampleContext& c)
{
    PackWorkYY(c);
    c.acq.mDetectDone = true;
    c.run.mRTScanStatus = ScanDataComplete;
    c.run.gMacroBusy = 0;
}

// The sums of one whole period into point plptwork; false when the arrays cannot hold it.
bool storeDetection(SampleContext& c)
{
    auto& acq = c.acq;
    auto& w = c.work;
    const std::int32_t at = c.para.plptwork;
    // All three arrays are checked before anything is written, so a refused point leaves the sums
    // and plptwork unchanged.
    if (!holds(w.gWorkY, at) || !holds(w.gWorkY2, at) || at >= static_cast<std::int32_t>(w.gPulseYY.size()))
        return false;
    // One divisor serves all four windows, so the columns are true means only if each window spans
    // piperiods groups, such as positions 10 to 14 for piperiods 5.
    const float n = static_cast<float>(atLeastOne(static_cast<std::int32_t>(c.para.piperiods)));
    auto& row = w.gPulseYY[static_cast<std::size_t>(at)];
    row[1] = acq.mDetSum1 / n;
    row[2] = acq.mDetSum2 / n;
    row[3] = acq.mDetSum3 / n;
    row[4] = acq.mDetSum4 / n;
    acq.mDetSum1 = acq.mDetSum2 = acq.mDetSum3 = acq.mDetSum4 = 0;
    w.gWorkY[static_cast<std::size_t>(at)] = row[2] - row[1];
    w.gWorkY2[static_cast<std::size_t>(at)] = row[4] - row[3];
    ++c.para.plptwork;
    return true;
}

} // namespace

void TakeSamples54(SampleContext& c, std::int16_t& count)
{
    auto& acq = c.acq;
    auto& p = c.para;
    c.run.mTimer10S = c.run.mWatchdogReload;
    if (p.plptwork == 0)
        acq.mDetectDone = false;
    if (acq.mDetectDone)
        return;
    const std::int32_t group = atLeastOne(p.NumOverSample);
    const std::int32_t period = atLeastOne(acq.mDetPeriod);
    const int n = std::clamp<int>(count, 0, kReadingSlots);
    for (int i = 0; i < n; ++i) {
        acq.mGroupSum1 += c.readings.mReading1[static_cast<std::size_t>(i)];
        acq.mGroupCount = (acq.mGroupCount + 1) % group;
        if (acq.mGroupCount != 0)
            continue;
        const float raw = acq.mGroupSum1 / static_cast<float>(group);
        const float v = c.run.mScale1 * acq.mGroupSum1 / static_cast<float>(group);
        acq.mGroupSum1 = 0;
        int colour = kTraceOutside;
        if (acq.mDetSkip != 0) {
            // The lead-in: the period position waits at 0.
            --acq.mDetSkip;
            colour = kTraceWindowB;
        } else {
            const std::int32_t h = acq.mDetPos;
            // Position 0 is tested before the windows, so the boundary group enters no sum, even
            // when a window starts at 0.
            if (h == 0) {
                if (acq.mDropGroup) {
                    acq.mDropGroup = false;
                } else if (!storeDetection(c)) {
                    endOfData(c);
                    break;
                }
            } else if (acq.mDetFrom1 <= h && h <= acq.mDetTo1) {
                acq.mDetSum1 += v;
                colour = kTraceWindowA;
            } else if (acq.mDetFrom2 <= h && h <= acq.mDetTo2) {
                acq.mDetSum2 += v;
                colour = kTraceWindowA;
            } else if (acq.mDetFrom3 <= h && h <= acq.mDetTo3) {
                acq.mDetSum3 += v;
                colour = kTraceWindowB;
            } else if (acq.mDetFrom4 <= h && h <= acq.mDetTo4) {
                acq.mDetSum4 += v;
                colour = kTraceWindowB;
            }
            acq.mDetPos = (h + 1) % period;
            // Tested right after a store: with plnumsegment 3 the third store makes plptwork 3 and
            // ends the data, and the rest of the batch is dropped.
            if (p.plptwork == p.plnumsegment) {
                endOfData(c);
                break;
            }
        }
        detectionTrace(c, raw, colour, 2);
    }
    showProgress(c);
}

void TakeSamples55(SampleContext& c, std::int16_t& count)
{
    auto& acq = c.acq;
    auto& p = c.para;
    auto& w = c.work;
    c.run.mTimer10S = c.run.mWatchdogReload;
    if (p.plptwork == 0)
        acq.mDetectDone = false;
    if (acq.mDetectDone)
        return;
    const std::int32_t period = atLeastOne(p.NumSaPerSegment);
    const std::int32_t width = atLeastOne(acq.mIntTo - acq.mIntFrom);
    const int n = std::clamp<int>(count, 0, kReadingSlots);
    for (int i = 0; i < n; ++i) {
        const float r = c.readings.mReading1[static_cast<std::size_t>(i)];
        // The count moves before the test, so the last reading of a period has position 0. With
        // mIntFrom 10 and mIntTo 30, positions 10 to 29 are summed and the reading at 30 only
        // triggers the store of sum / 20.
        acq.mGroupCount = (acq.mGroupCount + 1) % period;
        const bool inside = acq.mIntFrom <= acq.mGroupCount && acq.mGroupCount < acq.mIntTo;
        if (inside)
            acq.mGroupSum1 += r;
        detectionTrace(c, r, inside ? kTraceWindowA : kTraceBlack, 1);
        // mIntTo must be below the period length, because the count never reaches a larger value
        // and no point would be stored.
        if (acq.mGroupCount != acq.mIntTo)
            continue;
        if (!holds(w.gWorkY, p.plptwork)) {
            endOfData(c);
            break;
        }
        w.gWorkY[static_cast<std::size_t>(p.plptwork)] = acq.mGroupSum1 / static_cast<float>(width) * c.run.mScale1;
        acq.mGroupSum1 = 0;
        ++p.plptwork;
        if (p.plptwork == p.plnumsegment + 1) {
            endOfData(c);
            break;
        }
    }
    showProgress(c);
}

} // namespace kvn
