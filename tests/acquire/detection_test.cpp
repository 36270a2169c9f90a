#include "acquire_fixture.h"

#include "acquire/detection_handlers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kvn::test {
namespace {

using Handler = void (*)(SampleContext&, std::int16_t&);

struct DetectionRig : AcquireRig {
    DetectionRig()
    {
        host.tracePoint = [this](double, double, int colour) { colours.push_back(colour); };
    }
    // The acquisition as the phase starts it, for `points` pulse periods.
    void startDetection(std::int32_t technique, std::int32_t points)
    {
        start(points, 2, 1, 0, technique);
        para.plnumsegment = points;
        acq.mDropGroup = true;
        acq.mDetectDone = false;
        run.mWatchdogReload = 137;
        ReDimCurveArrays(work, points);
    }
    // Feeds the stream in batches while the acquisition runs, as the receive timer does.
    void feed(Handler h, const std::vector<float>& stream, std::size_t batch)
    {
        for (std::size_t at = 0; at < stream.size() && run.mRTScanStatus == ScanAcquiring; at += batch) {
            const std::size_t n = std::min(batch, stream.size() - at);
            tick(h, std::span(stream).subspan(at, n));
        }
    }
    std::vector<int> colours;
};

// 54 with groups of two readings, a lead-in of three groups and a period of ten groups:
// window 1 at positions 3-4, 2 at 5-6, 3 at 7-8, 4 at 8-9 (8 falls to window 3, tested
// first). Group h of period k reads 100 k + h; the lead-in reads 7777.
constexpr std::int32_t kSkip = 3, kPeriod = 10, kPoints = 3;

void setWindows(AcquireState& a)
{
    a.mDetFrom1 = 3, a.mDetTo1 = 4, a.mDetFrom2 = 5, a.mDetTo2 = 6;
    a.mDetFrom3 = 7, a.mDetTo3 = 8, a.mDetFrom4 = 8, a.mDetTo4 = 9;
    a.mDetPeriod = kPeriod;
    a.mDetPos = 0;
    a.mDetSkip = kSkip;
    a.mDetSum1 = a.mDetSum2 = a.mDetSum3 = a.mDetSum4 = 0;
}

std::vector<float> detectionStream(std::int32_t periods)
{
    std::vector<float> s(2 * kSkip, 7777);
    for (std::int32_t k = 0; k < periods; ++k)
        for (std::int32_t h = 0; h < kPeriod; ++h)
            s.insert(s.end(), 2, static_cast<float>(100 * k + h));
    return s;
}

TEST(DetectionHandlers, DifferentialPulseStoresTheWindowMeansOfEveryWholePeriod)
{
    std::vector<float> reference;
    const auto stream = detectionStream(kPoints + 2);
    for (std::size_t batch : {stream.size(), std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{20}}) {
        SCOPED_TRACE(batch);
        DetectionRig rig;
        rig.startDetection(71, kPoints);
        setWindows(rig.acq);
        rig.para.piperiods = 2;
        rig.feed(&TakeSamples54, stream, batch);
        EXPECT_EQ(rig.run.mRTScanStatus, ScanDataComplete);
        EXPECT_EQ(rig.para.plptwork, kPoints);
        EXPECT_EQ(rig.run.gMacroBusy, 0);
        EXPECT_EQ(rig.run.mTimer10S, 137);
        const auto& w = rig.work;
        std::vector<float> got;
        for (std::int32_t k = 0; k < kPoints + 1; ++k) {
            const auto i = static_cast<std::size_t>(k);
            got.insert(got.end(), w.gPulseYY[i].begin(), w.gPulseYY[i].end());
            got.push_back(w.gWorkY[i]);
            got.push_back(w.gWorkY2[i]);
        }
        if (reference.empty())
            reference = got;
        EXPECT_EQ(got, reference);

        // Point k holds period k, scaled by 0.5: the first boundary stored nothing.
        for (std::int32_t k = 0; k < kPoints; ++k) {
            const auto i = static_cast<std::size_t>(k);
            const float base = 100.0f * static_cast<float>(k);
            EXPECT_FLOAT_EQ(w.gPulseYY[i][1], 0.5f * (base + 3.5f)) << k;
            EXPECT_FLOAT_EQ(w.gPulseYY[i][2], 0.5f * (base + 5.5f)) << k;
            EXPECT_FLOAT_EQ(w.gPulseYY[i][3], 0.5f * (base + 7.5f)) << k;
            EXPECT_FLOAT_EQ(w.gPulseYY[i][4], 0.5f * (base + 9) / 2) << k;
            EXPECT_FLOAT_EQ(w.gWorkY[i], w.gPulseYY[i][2] - w.gPulseYY[i][1]) << k;
            EXPECT_FLOAT_EQ(w.gWorkY2[i], w.gPulseYY[i][4] - w.gPulseYY[i][3]) << k;
        }
        EXPECT_EQ(w.gPulseYY[kPoints], (std::array<float, 5>{})) << "no point beyond plnumsegment";
        EXPECT_EQ(w.gWorkYY.size(), static_cast<std::size_t>(kPoints) + 6);
        EXPECT_EQ(w.gWorkYY[1][3], w.gWorkY[1]);
        // One trace point a group up to the one that completed the data.
        EXPECT_EQ(rig.colours.size(), static_cast<std::size_t>(kSkip + kPeriod * kPoints));
    }
}

TEST(DetectionHandlers, TheLeadInHoldsThePeriodAtItsStart)
{
    DetectionRig rig;
    rig.startDetection(72, kPoints);
    setWindows(rig.acq);
    rig.para.piperiods = 2;
    const auto stream = detectionStream(1);
    // The lead-in and half a group: nothing moves.
    rig.tick(&TakeSamples54, std::span(stream).first(2 * kSkip + 1));
    EXPECT_EQ(rig.acq.mDetSkip, 0);
    EXPECT_EQ(rig.acq.mDetPos, 0);
    EXPECT_EQ(rig.colours, (std::vector<int>{13, 13, 13}));
    // The first boundary, then the windows by colour: 12 for A, 13 for B, 9 outside.
    rig.tick(&TakeSamples54, std::span(stream).subspan(2 * kSkip + 1, 2 * kPeriod - 1));
    EXPECT_EQ(rig.colours, (std::vector<int>{13, 13, 13, 9, 9, 9, 12, 12, 12, 12, 13, 13, 13}));
    EXPECT_EQ(rig.para.plptwork, 0);
    EXPECT_FALSE(rig.acq.mDropGroup);
}

// 55 with periods of 10 readings, the window at positions 2-5 closed by position 6. The
// reading n of the run reads n; its position is (n + 1) mod 10.
TEST(DetectionHandlers, IntegralPulseStoresOneMeanAPeriodFromTheFirst)
{
    std::vector<float> stream(60);
    for (std::size_t n = 0; n < stream.size(); ++n)
        stream[n] = static_cast<float>(n);
    std::vector<float> reference;
    for (std::size_t batch : {stream.size(), std::size_t{1}, std::size_t{4}, std::size_t{9}}) {
        SCOPED_TRACE(batch);
        DetectionRig rig;
        rig.startDetection(77, 2);
        rig.para.NumSaPerSegment = 10;
        rig.acq.mIntFrom = 2;
        rig.acq.mIntTo = 6;
        rig.acq.mGroupCount = 0;
        rig.feed(&TakeSamples55, stream, batch);
        EXPECT_EQ(rig.run.mRTScanStatus, ScanDataComplete);
        EXPECT_EQ(rig.para.plptwork, 3);
        std::vector<float> got(rig.work.gWorkY.begin(), rig.work.gWorkY.begin() + 4);
        // Readings 1-4 (not 5, which closes), 11-14, 21-24.
        EXPECT_EQ(got, (std::vector<float>{2.5f * 0.5f, 12.5f * 0.5f, 22.5f * 0.5f, 0}));
        EXPECT_EQ(rig.work.gWorkYY.size(), 3u + 6);
        // Every reading traced up to the one that completed the data: black outside.
        ASSERT_EQ(rig.colours.size(), 26u);
        EXPECT_EQ(rig.colours[0], 0);
        EXPECT_EQ(rig.colours[1], 12);
        EXPECT_EQ(rig.colours[5], 0);
        if (reference.empty())
            reference = got;
        EXPECT_EQ(got, reference);
    }
}

TEST(DetectionHandlers, ACompletedRunIgnoresFurtherBatches)
{
    for (Handler h : {&TakeSamples54, &TakeSamples55}) {
        DetectionRig rig;
        rig.startDetection(h == &TakeSamples54 ? 71 : 77, 1);
        setWindows(rig.acq);
        rig.para.piperiods = 2;
        rig.para.NumSaPerSegment = 10;
        rig.acq.mIntFrom = 2;
        rig.acq.mIntTo = 6;
        const auto stream = detectionStream(4);
        rig.feed(h, stream, stream.size());
        ASSERT_EQ(rig.run.mRTScanStatus, ScanDataComplete);
        const auto before = rig.work.gWorkY;
        const std::int32_t points = rig.para.plptwork;
        rig.panel3.clear();
        rig.tick(h, std::span(stream).first(40));
        EXPECT_EQ(rig.para.plptwork, points);
        EXPECT_EQ(rig.work.gWorkY, before);
        EXPECT_TRUE(rig.panel3.isEmpty()) << "no panel update after the end";
    }
}

} // namespace
} // namespace kvn::test
