/*
 * Turns batches of AC readings into one lock-in amplitude per potential point. TakeSamples177 puts
 * each reading on the raw trace and adds scaled values into gAcvWave, slot by slot along the
 * excitation period. Once the set number of periods lies on top of one another, endOfPoint
 * correlates the buffer with mDftA and mDftB, stores the result and zeroes the buffer. The
 * position in period, point and output is kept in AcquireState, so a point may span several calls.
 * MakeDftTables has to fill the references for the same gSlice before a point closes.
 */
#include "acquire/ac_handlers.h"

#include "acquire/sample_frame.h"
#include "technique/technic_para.h"

#include <algorithm>
#include <cmath>

namespace kvn {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr std::int32_t kAcWatchdog = 100;
constexpr std::int32_t kTraceSpan = 1100;
constexpr std::int32_t kTraceRing = 10;
constexpr std::int32_t kSlowTraceSlice = 1000; // a period this long moves the trace every tenth reading
constexpr int kTraceGrid = 8;
constexpr int kTracePoint = 4;

// The vertical scale puts r = 0 at y = 200; the guide lines at 36 and 364 correspond to readings
// of +32800 and -32800.
void acTrace(SampleContext& c, float r)
{
    auto& acq = c.acq;
    auto& h = c.host;
    if (acq.mAcTracePos < 0 || acq.mAcTracePos >= kTraceSpan)
        acq.mAcTracePos = 0;
    if (acq.mAcTracePos == 0) {
        if (h.traceClear)
            h.traceClear();
        if (h.traceLine)
            for (double y : {36.0, 200.0, 364.0})
                h.traceLine(0, y, 1000, y, kTraceGrid);
    }
    if (h.tracePoint)
        h.tracePoint(acq.mAcTracePos, 200.0 - r / 200.0, kTracePoint);
    if (gSlice != kSlowTraceSlice || acq.mAcRing == 0)
        acq.mAcTracePos = (acq.mAcTracePos + 1) % kTraceSpan;
}

// The end of a point: its mean period to gSliceData, its amplitude to gWorkY.
void endOfPoint(SampleContext& c, std::int32_t n, std::int32_t periods)
{
    auto& acq = c.acq;
    auto& p = c.para;
    auto& wave = acq.gAcvWave;
    // The skipped point stores nothing and leaves plptwork alone, but its sums must be cleared or
    // they would add to the next point.
    if (acq.mSkipFirstPoint) {
        acq.mSkipFirstPoint = false;
        std::fill(wave.begin(), wave.end(), 0.0f);
        return;
    }
    // The buffer may be longer than n after a run with longer periods, hence the cut;
    // TakeSamples177 has made it at least n long.
    const auto span = std::span<const float>(wave).first(static_cast<std::size_t>(n));
    const LockInSums s = lockInSums(span, acq.mDftA, acq.mDftB);
    auto& slices = c.work.gSliceData;
    for (std::int32_t l = 0; l < n; ++l) {
        auto& v = wave[static_cast<std::size_t>(l)];
        if (acq.mSliceWrite >= 0 && static_cast<std::size_t>(acq.mSliceWrite) < slices.size())
            slices[static_cast<std::size_t>(acq.mSliceWrite)] = v / static_cast<float>(periods);
        // Advances even when gSliceData is full, so the index still counts the samples of all
        // stored points.
        ++acq.mSliceWrite;
        v = 0;
    }
    auto& y = c.work.gWorkY;
    if (p.plptwork < 0 || static_cast<std::size_t>(p.plptwork) >= y.size()) {
        acq.mAcDone = true; // nowhere to store more: the data end here
        return;
    }
    y[static_cast<std::size_t>(p.plptwork)] = lockInAmplitude(s, acq.gLockInScale, n, periods);
    ++p.plptwork;
    if (p.plptwork == p.NumSaInCurve)
        acq.mAcDone = true;
}

} // namespace

// For n = 4, h = 1 the tables are A = -1, 0, 1, 0 and B = 0, -1, 0, 1 (to rounding). With n <= 0
// both come out empty and the division by n is never reached.
void MakeDftTables(std::int32_t n, std::int32_t h, std::vector<float>& a, std::vector<float>& b)
{
    const auto size = static_cast<std::size_t>(std::max(n, 0));
    a.assign(size, 0.0f);
    b.assign(size, 0.0f);
    for (std::int32_t i = 0; i < n; ++i) {
        const double x = 2 * kPi * h * i / n;
        a[static_cast<std::size_t>(i)] = static_cast<float>(-std::cos(x));
        b[static_cast<std::size_t>(i)] = static_cast<float>(-std::sin(x));
    }
}

LockInSums lockInSums(std::span<const float> wave, std::span<const float> a, std::span<const float> b)
{
    LockInSums s;
    // The shortest span sets the length, so empty reference tables give sums of 0 instead of a
    // read past their end.
    const std::size_t n = std::min({wave.size(), a.size(), b.size()});
    for (std::size_t l = 0; l < n; ++l) {
        s.re += static_cast<double>(wave[l]) * a[l];
        s.im += static_cast<double>(wave[l]) * b[l];
    }
    return s;
}

float lockInAmplitude(const LockInSums& s, float scale, std::int32_t samples, std::int32_t periods)
{
    // A cosine of height 1 over one period sums to n / 2 in size, so scale 2 would return 1; the
    // references' minus signs vanish in the squares.
    return static_cast<float>(scale * std::sqrt(s.re * s.re + s.im * s.im) / atLeastOne(samples) /
                              atLeastOne(periods));
}

void TakeSamples177(SampleContext& c, std::int16_t& count)
{
    auto& acq = c.acq;
    auto& p = c.para;
    c.run.mTimer10S = kAcWatchdog;
    // mAcDone outlives the call; it is released only while no point of the new run has been
    // stored.
    if (p.plptwork == acq.mStartIndex)
        acq.mAcDone = false;
    const std::int32_t n = atLeastOne(gSlice);
    const std::int32_t periods = atLeastOne(gWavesPerPoint);
    const std::int32_t group = atLeastOne(p.NumOverSample);
    if (acq.gAcvWave.size() < static_cast<std::size_t>(n))
        acq.gAcvWave.resize(static_cast<std::size_t>(n), 0.0f);
    const int readings = std::clamp<int>(count, 0, kReadingSlots);
    for (int i = 0; i < readings && !acq.mAcDone; ++i) {
        const float r = c.readings.mReading1[static_cast<std::size_t>(i)];
        acTrace(c, r);
        acq.mAcRing = (acq.mAcRing + 1) % kTraceRing;
        acq.mGroupSum1 += r;
        acq.mGroupCount = (acq.mGroupCount + 1) % group;
        if (acq.mGroupCount == 0) {
            if (acq.mSkipFirstGroup) {
                acq.mSkipFirstGroup = false;
            } else {
                if (acq.mSliceIndex < 0 || acq.mSliceIndex >= n)
                    acq.mSliceIndex = 0;
                acq.gAcvWave[static_cast<std::size_t>(acq.mSliceIndex)] +=
                    acq.mGroupSum1 * c.run.mScale1 / static_cast<float>(group);
                acq.mSliceIndex = (acq.mSliceIndex + 1) % n;
                // A wrap to 0 ends a period. With n = 100 and periods = 4, endOfPoint runs after
                // 400 added values.
                if (acq.mSliceIndex == 0) {
                    acq.mPeriodIndex = (acq.mPeriodIndex + 1) % periods;
                    if (acq.mPeriodIndex == 0)
                        endOfPoint(c, n, periods);
                }
            }
        }
        acq.mGroupSum1 = 0;
    }
    // The status changes here, so PackWorkYY is not repeated by later calls that still find
    // mAcDone set.
    if (acq.mAcDone && c.run.mRTScanStatus == ScanAcquiring) {
        PackWorkYY(c);
        c.run.mRTScanStatus = ScanDataComplete;
    }
    if (c.host.setPanel2)
        c.host.setPanel2(QStringLiteral("扫描") +
                         QString::number(p.plptwork / atLeastOne(p.NumSaPerSegment) + 1));
    showProgress(c);
}

} // namespace kvn
