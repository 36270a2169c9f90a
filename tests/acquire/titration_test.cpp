#include "acquire_fixture.h"

#include "acquire/titration_handlers.h"

#include <gtest/gtest.h>

#include <vector>

namespace kvn::test {
namespace {

using Handler = void (*)(SampleContext&, std::int16_t&);

// A scan as its phase 2 leaves it: `group` readings a sample, scale 0.5.
struct ScanRig : AcquireRig {
    void startScan(std::int32_t technique, std::int32_t capacity, std::int32_t group)
    {
        start(capacity, 1, 1, 0, technique);
        run.mMonit = technique == 166 ? 22 : 170;
        para.NumSaPerStep = technique == 166 ? group : 999;
        para.NumOverSample = technique == 166 ? 999 : group;
        run.mWatchdogReload = 55;
    }
    // Readings in batches of `batch`.
    void feed(Handler h, const std::vector<float>& readings, std::size_t batch)
    {
        for (std::size_t at = 0; at < readings.size(); at += batch) {
            const std::size_t n = std::min(batch, readings.size() - at);
            tick(h, std::span<const float>(readings.data() + at, n));
        }
    }
};

// 22 groups by the conversions of a point, whatever the split of the batches; the first
// group past the capacity ends the data with the samples stored as the curve's length.
TEST(TitrationHandlerTest, GroupsAcrossBatchesAndEndsPastTheCapacity)
{
    for (const std::size_t batch : {1u, 3u, 7u, 40u}) {
        ScanRig r;
        r.startScan(166, 4, 3);
        r.para.NumSaInCurve = 4;
        std::vector<float> readings;
        for (int k = 0; k < 18; ++k)
            readings.push_back(static_cast<float>(k));
        r.feed(&TakeSamples22, readings, batch);
        EXPECT_EQ(r.para.plptwork, 4) << batch;
        EXPECT_EQ(r.para.NumSaInCurve, 4) << batch;
        // (0 + 1 + 2) / 3 x 0.5, then (3 + 4 + 5) / 3 x 0.5 ...
        EXPECT_FLOAT_EQ(r.work.gWorkY[0], 0.5f) << batch;
        EXPECT_FLOAT_EQ(r.work.gWorkY[3], 5.0f) << batch;
        EXPECT_EQ(r.run.mRTScanStatus, ScanDataComplete) << batch;
        EXPECT_EQ(r.run.gMacroBusy, 0) << batch;
        EXPECT_EQ(r.run.mTimer10S, 100) << batch;
        ASSERT_GE(r.work.gWorkYY.size(), 4u);
        EXPECT_FLOAT_EQ(r.work.gWorkYY[3][3], 5.0f) << batch;
        EXPECT_EQ(r.panel3, QStringLiteral("样点:4")) << batch;
    }
}

// 22 ends only after a group beyond the capacity: with the curve full and the next group
// still incomplete the run goes on.
TEST(TitrationHandlerTest, FullCurveWaitsForTheNextGroup)
{
    ScanRig r;
    r.startScan(166, 2, 2);
    r.tick(&TakeSamples22, std::vector<float>{1, 1, 2, 2, 3});
    EXPECT_EQ(r.para.plptwork, 2);
    EXPECT_EQ(r.run.mRTScanStatus, ScanAcquiring);
    r.tick(&TakeSamples22, std::vector<float>{3});
    EXPECT_EQ(r.run.mRTScanStatus, ScanDataComplete);
    EXPECT_EQ(r.para.NumSaInCurve, 2);
    // A finished run takes no more readings until the next starts.
    r.tick(&TakeSamples22, std::vector<float>{9, 9});
    EXPECT_FLOAT_EQ(r.work.gWorkY[1], 1.0f);
    r.startScan(166, 2, 2);
    r.tick(&TakeSamples22, std::vector<float>{4, 4});
    EXPECT_EQ(r.para.plptwork, 1);
    EXPECT_FLOAT_EQ(r.work.gWorkY[0], 2.0f);
}

// 170 drops the first group of the run and keeps NumSaInCurve as planned at its end.
TEST(CurrentScanHandlerTest, DropsTheFirstGroupAndEndsAtTheCapacity)
{
    ScanRig r;
    r.startScan(181, 3, 2);
    r.tick(&TakeSamples170, std::vector<float>{100, 100, 2, 2, 4, 4, 6, 6, 8, 8, 10, 10});
    EXPECT_EQ(r.para.plptwork, 3);
    EXPECT_FLOAT_EQ(r.work.gWorkY[0], 1.0f);
    EXPECT_FLOAT_EQ(r.work.gWorkY[2], 3.0f);
    EXPECT_EQ(r.para.NumSaInCurve, 3);
    EXPECT_EQ(r.run.mRTScanStatus, ScanDataComplete);
    EXPECT_EQ(r.run.gMacroBusy, 0);
}

// The potential limits of 170 are looked at from the tenth sample on, each only when it
// is enabled.
TEST(CurrentScanHandlerTest, LimitsFromTheTenthSample)
{
    struct Case {
        int beyondAt; // 1-based sample that crosses
        bool lowLimit;
        bool enabled;
        std::int32_t stored; // samples when the run ends (0: it goes on)
    };
    for (const Case c : {Case{10, false, true, 10}, Case{9, false, true, 0}, Case{10, true, true, 10},
                         Case{12, true, true, 12}, Case{10, false, false, 0}}) {
        ScanRig r;
        r.startScan(181, 40, 1);
        r.acq.mDropGroup = false;
        r.para.Condition0Value = -1.0f;
        r.para.Condition1Value = 1.0f;
        r.para.NumCondition0En = c.lowLimit && c.enabled ? 1 : 0;
        r.para.NumCondition1En = !c.lowLimit && c.enabled ? 1 : 0;
        std::vector<float> readings(20, 0.0f);
        // 2 x 0.5 = 1.01 V beyond the limit at one sample only, then back inside.
        readings[static_cast<std::size_t>(c.beyondAt - 1)] = c.lowLimit ? -2.02f : 2.02f;
        r.feed(&TakeSamples170, readings, 5);
        if (c.stored == 0) {
            EXPECT_EQ(r.run.mRTScanStatus, ScanAcquiring) << c.beyondAt;
            EXPECT_EQ(r.para.plptwork, 20) << c.beyondAt;
        } else {
            EXPECT_EQ(r.run.mRTScanStatus, ScanDataComplete) << c.beyondAt;
            EXPECT_EQ(r.para.plptwork, c.stored) << c.beyondAt;
            EXPECT_EQ(r.para.NumSaInCurve, 40) << c.beyondAt;
        }
    }
}

} // namespace
} // namespace kvn::test
