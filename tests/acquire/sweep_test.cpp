#include "acquire_fixture.h"

#include "link/frame.h"
#include "link/stream_decoder.h"

#include <cmath>

namespace kvn::test {
namespace {

// --- Technique 15: limits and the turn-back ---

// Technique 15 on an area of 2 cm² with a scale of 0.5: reading r gives the density r/4.
// X rises 0.01 per sample as the sweep table does.
class RingScanTest : public ::testing::Test {
protected:
    RingScanTest()
    {
        rig.start(100, 1, 1, 0, 15);
        rig.para.piMultiArer = 2;
        rig.para.piEvIncrement = 0.01f;
        rig.para.Condition1Value = 4;
        for (std::size_t i = 0; i < rig.work.gWorkX.size(); ++i)
            rig.work.gWorkX[i] = 0.01f * float(i);
        rig.readings.mTags.fill(0);
    }

    // Readings rising by 2: stored sample k (reading k + 1) has the density (k + 1) / 2.
    void rising(int readings)
    {
        std::vector<float> r;
        for (int i = 0; i < readings; ++i)
            r.push_back(2.0f * float(i));
        rig.tick(&TakeSamples17, r);
    }

    AcquireRig rig;
};

TEST_F(RingScanTest, AnodicLimitEndsTheDataAtTheFirstDensityAbove)
{
    rig.para.NumCondition1En = 1;
    rising(40);
    EXPECT_EQ(rig.run.mRTScanStatus, ScanDataComplete);
    EXPECT_EQ(rig.para.NumSaInCurve, 9);
    EXPECT_EQ(rig.para.plptwork, 9);
    EXPECT_FLOAT_EQ(rig.work.gWorkY[8], 4.5f); // stored as density
    EXPECT_FLOAT_EQ(rig.work.gWorkY[7], 4.0f);
}

TEST_F(RingScanTest, TurnBackSendsOneReverseAndMirrorsTheReturn)
{
    rising(15); // the density passes 4 at sample 8, plptwork is 9 then
    EXPECT_EQ(rig.scanDirections, std::vector<int>{0});
    EXPECT_TRUE(rig.acq.mReversed);
    EXPECT_EQ(rig.para.NumSaInCurve, 2 * 9 + 3);
    for (int j = 0; j <= 10; ++j)
        EXPECT_NEAR(rig.work.gWorkX[10 + j], 0.10 - 0.01 * j, 1e-6) << j;
    EXPECT_NEAR(rig.work.gWorkX[9], 0.09, 1e-6); // below the turn X is the sweep's

    rising(40); // no second command after the turn; the data ends at 2p + 3
    EXPECT_EQ(rig.scanDirections.size(), 1u);
    EXPECT_EQ(rig.run.mRTScanStatus, ScanDataComplete);
    EXPECT_EQ(rig.para.plptwork, 21);
    EXPECT_EQ(rig.para.NumSaInCurve, 21);
}

TEST_F(RingScanTest, InstrumentFlaggedTurnMirrorsWithoutACommand)
{
    rig.para.Condition1Value = 1000;
    rig.readings.mTags[5] = 8; // reading 5 brings stored sample 4; plptwork is 5
    rising(10);
    EXPECT_TRUE(rig.scanDirections.empty());
    EXPECT_TRUE(rig.acq.mReversed);
    EXPECT_EQ(rig.para.NumSaInCurve, 13);
    for (int j = 0; j <= 6; ++j)
        EXPECT_NEAR(rig.work.gWorkX[6 + j], 0.06 - 0.01 * j, 1e-6) << j;
}

TEST_F(RingScanTest, StatusNibblesTheDecoderDidNotWriteAreNoTurn)
{
    rig.para.Condition1Value = 1000;
    rig.readings.mTags[5] = 8; // left from an earlier run
    rig.readings.mf_FastAdc = true;
    rising(10);
    rig.readings.mf_FastAdc = false;
    rig.run.mTMode = 4;
    rising(10);
    EXPECT_FALSE(rig.acq.mReversed);
    EXPECT_EQ(rig.para.NumSaInCurve, 100);
}

TEST_F(RingScanTest, PastHalfTheCurveCountsAsTurned)
{
    rig.para.Condition1Value = 1000;
    rig.para.NumSaInCurve = 21; // the instrument limits and turns on its own
    rising(11);                 // plptwork 10: not yet past 21 \ 2
    EXPECT_FALSE(rig.acq.mReversed);
    rising(1);
    EXPECT_TRUE(rig.acq.mReversed);
    EXPECT_TRUE(rig.scanDirections.empty());
}

TEST_F(RingScanTest, CathodicLimitStopsAfterTheTurn)
{
    rig.para.NumCondition2En = 1;
    rig.para.Condition2Value = 2;
    // Up past the anodic limit, then down again.
    std::vector<float> r;
    for (int i = 0; i < 10; ++i)
        r.push_back(2.0f * float(i));
    for (int i = 10; i < 40; ++i)
        r.push_back(2.0f * float(19 - i));
    rig.tick(&TakeSamples17, r);
    const int end = rig.para.plptwork;
    EXPECT_EQ(rig.run.mRTScanStatus, ScanDataComplete);
    EXPECT_EQ(rig.para.NumSaInCurve, end);
    EXPECT_LT(end, 21);
    EXPECT_LT(rig.work.gWorkY[end - 1], 2.0f);
    for (int k = 9; k < end - 1; ++k)
        EXPECT_GE(rig.work.gWorkY[k], 2.0f) << k;
    EXPECT_LT(rig.work.gWorkY[0], 2.0f); // below the limit before the turn: no stop there
}

TEST(SweepLimits, PittingComparesTheMagnitudeAndKeepsTheCurrent)
{
    AcquireRig rig;
    rig.start(100, 1, 1, 0, 106);
    rig.para.piMultiArer = 2;
    rig.para.Condition1Value = 1;
    rig.para.NumCondition1En = 1;
    std::vector<float> r;
    for (int i = 0; i < 20; ++i)
        r.push_back(-1.0f * float(i)); // sample k is the current -(k + 1) / 2
    rig.tick(&TakeSamples17, r);
    EXPECT_EQ(rig.para.NumSaInCurve, 5); // |-2.5| / 2 > 1 first at sample 4
    EXPECT_FLOAT_EQ(rig.work.gWorkY[4], -2.5f);
}

TEST(SweepLimits, TafelStoresCurrentDensity)
{
    AcquireRig rig;
    rig.start(5, 1, 1, 0, 101);
    rig.para.piMultiArer = 4;
    rig.tick(&TakeSamples17, std::vector<float>{0, 8, 8, 8, 8, 8, 8});
    EXPECT_EQ(rig.para.NumSaInCurve, 5);
    EXPECT_FLOAT_EQ(rig.work.gWorkY[0], 1.0f);
}

// --- Auto-ranging ---

struct RangeCase {
    const char* name;
    std::int32_t counts;
    bool allowDown;
    std::int32_t index, expectIndex, expectHold;
};

class AutoRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(AutoRangeTest, SwitchesOnlyOutsideTheThresholds)
{
    const auto& tc = GetParam();
    AcquireRig rig;
    rig.start(100, 1, 1);
    rig.run.mTMode = 4;
    rig.run.mScale1 = 1;
    std::copy(kSweepRangeTable.begin(), kSweepRangeTable.end(), rig.readings.mRangeScale.begin());
    rig.readings.mRangeTag = tc.index;
    rig.readings.mf_RangeSettled = true;
    rig.readings.mRangeHoldoff = 0;
    rig.acq.mRangeIndex = tc.index;
    rig.acq.mAllowRangeDown = tc.allowDown;
    const float r = float(tc.counts) * kSweepRangeTable[tc.index];
    rig.tick(&TakeSamples17, std::vector<float>{r, r}); // the first group is dropped

    EXPECT_EQ(rig.acq.mRangeIndex, tc.expectIndex);
    EXPECT_EQ(rig.readings.mRangeHoldoff, tc.expectHold);
    const bool switched = tc.expectIndex != tc.index;
    EXPECT_EQ(rig.ranges, switched ? std::vector<int>{tc.expectIndex} : std::vector<int>{});
    EXPECT_EQ(rig.readings.mf_RangeSettled, !switched);
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, AutoRangeTest,
    ::testing::Values(RangeCase{"SmallGoesDown", 2620, true, 2, 3, 200},
                      RangeCase{"AtLowThresholdStays", 2621, true, 2, 2, 0},
                      RangeCase{"NoDownWithoutPermission", 2620, false, 2, 2, 0},
                      RangeCase{"LargeGoesUp", 29492, false, 2, 1, 200},
                      RangeCase{"LargeNegativeGoesUp", -29492, false, 2, 1, 200},
                      RangeCase{"AtHighThresholdStays", 29491, false, 2, 2, 0},
                      RangeCase{"NothingAboveIndex0", 29492, false, 0, 0, 200},
                      RangeCase{"NothingBelowIndex5", 100, true, 5, 5, 200}),
    [](const auto& info) { return std::string(info.param.name); });

// Frames that report another range than the host set up: the counts are taken in the
// reported range, the step goes one from the host's own index, and the run's range stays
// as it is until SetCurrentRange moves it.
TEST(AutoRange, StepsFromTheHostsIndexWhateverRangeTheFramesReport)
{
    struct Case {
        const char* name;
        std::int32_t hostIndex, reportedTag, counts;
        std::vector<int> expectSwitch;
    };
    const Case cases[] = {
        {"ReportedLargerGoesUpFromHost", 3, 1, 29492, {2}},
        {"ReportedSmallerGoesUpFromHost", 1, 4, 29492, {0}},
        {"ReportedLargerGoesDownFromHost", 2, 0, 100, {3}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        AcquireRig rig;
        rig.start(100, 1, 1);
        rig.run.mTMode = 4;
        rig.run.mScale1 = 1;
        rig.para.piIaScale = kSweepRangeTable[static_cast<std::size_t>(tc.hostIndex)];
        std::copy(kSweepRangeTable.begin(), kSweepRangeTable.end(), rig.readings.mRangeScale.begin());
        rig.readings.mRangeTag = tc.reportedTag;
        rig.readings.mf_RangeSettled = true;
        rig.readings.mRangeHoldoff = 0;
        rig.acq.mRangeIndex = tc.hostIndex;
        rig.acq.mAllowRangeDown = true;
        const float r = float(tc.counts) * kSweepRangeTable[static_cast<std::size_t>(tc.reportedTag)];
        rig.tick(&TakeSamples17, std::vector<float>{r, r});
        EXPECT_EQ(rig.ranges, tc.expectSwitch);
        EXPECT_EQ(rig.acq.mRangeIndex, tc.expectSwitch.back());
        EXPECT_EQ(rig.para.piIaScale, kSweepRangeTable[static_cast<std::size_t>(tc.hostIndex)]);
    }
}

Bytes mode4Record(int tag, std::uint32_t word)
{
    Bytes r{static_cast<std::uint8_t>(tag << 4), static_cast<std::uint8_t>(word >> 8),
            static_cast<std::uint8_t>(word)};
    r.push_back(checkByte(r));
    return r;
}

// Through the decoder: after a switch the next decision waits for 200 readings and for
// the instrument's new range code to settle.
TEST(AutoRange, HoldsTwoHundredReadingsBetweenSwitches)
{
    AcquireRig rig;
    rig.start(5000, 1, 1);
    rig.run.mTMode = 4;
    rig.run.mScale1 = 1;
    StreamInputs in;
    in.NumPreSample = 1;
    std::copy(kSweepRangeTable.begin(), kSweepRangeTable.end(), rig.readings.mRangeScale.begin());
    rig.readings.previousTag = 2;
    rig.readings.mf_RangeSettled = true;
    rig.acq.mRangeIndex = 2;
    std::vector<int> switchedAt;
    int instrumentRange = 2;
    for (int i = 0; i < 800; ++i) {
        const Bytes rec = mode4Record(instrumentRange, 32768 + 30000); // always near full scale
        std::int16_t count = decodeRecords(kFrameMode4, rec, rig.readings, in, 0).count;
        const std::size_t before = rig.ranges.size();
        TakeSamples17(rig.ctx, count);
        if (rig.ranges.size() != before) {
            switchedAt.push_back(i);
            instrumentRange = rig.ranges.back(); // the instrument follows at once
        }
    }
    EXPECT_EQ(rig.ranges, (std::vector<int>{1, 0}));
    ASSERT_EQ(switchedAt.size(), 2u);
    EXPECT_EQ(switchedAt[1] - switchedAt[0], 200);
    EXPECT_EQ(rig.acq.mRangeIndex, 0);
}

// --- Adaptive run view ---

// The view follows while its auto-fit flag is set; the extents it fits to are the view's
// own, so that 全图显示 shows what the handler keeps and a zoom (which clears the flag)
// stops it.
TEST(AdaptiveView, FollowsTheGroupAveragesWithOneRedrawPerCall)
{
    AcquireRig rig;
    rig.start(100, 1, 1, 0, 11);
    rig.run.mScale1 = 1;
    rig.view.mf_AutoFit = -1;
    rig.view.mLiveYMax = 0.01f;
    rig.view.mLiveYMin = -0.01f;
    rig.tick(&TakeSamples17, std::vector<float>{0, 1, 2, 3, -5});
    EXPECT_EQ(rig.redraws, 1);
    EXPECT_TRUE(rig.acq.mViewStarted);
    EXPECT_FLOAT_EQ(rig.view.mLiveYMax, 3.3f);
    EXPECT_FLOAT_EQ(rig.view.mLiveYMin, -5.5f);
    EXPECT_FLOAT_EQ(rig.view.mDispYScale, 3.3f + 5.5f);
    EXPECT_FLOAT_EQ(rig.view.mDispYCenter, (3.3f - 5.5f) / 2);
    EXPECT_FLOAT_EQ(rig.view.mDataYMax, 3.3f);
    EXPECT_FLOAT_EQ(rig.view.mDataYMin, -5.5f);
    EXPECT_FLOAT_EQ(rig.view.mDataYRange, 3.3f + 5.5f);
    EXPECT_FLOAT_EQ(rig.view.mDataYMid, (3.3f - 5.5f) / 2);

    rig.tick(&TakeSamples17, std::vector<float>{1, 2});
    EXPECT_EQ(rig.redraws, 1); // within the view: no redraw

    // A zoom: the window stays where the user put it.
    rig.view.mf_AutoFit = 0;
    rig.view.mDispYScale = 1;
    rig.tick(&TakeSamples17, std::vector<float>{100});
    EXPECT_EQ(rig.redraws, 1);
    EXPECT_FALSE(rig.acq.mViewStarted);
    EXPECT_FLOAT_EQ(rig.view.mDispYScale, 1);
}

// --- Technique 261 ---

TEST(Modulation, OneAmplitudePerPeriodUpToPlnumsegment)
{
    AcquireRig rig;
    rig.start(1000, 1, 1, 0, 261);
    rig.run.mMonit = 24;
    rig.para.plnumsegment = 5;
    rig.acq.mModGroup = 10;
    rig.acq.mModLen = 4;
    rig.acq.mModBuf.assign(4, 0.0f);
    rig.acq.mModPos = 0;

    auto groups = [](std::initializer_list<float> values) {
        std::vector<float> r;
        for (float v : values)
            r.insert(r.end(), 10, v);
        return r;
    };
    rig.tick(&TakeSamples24, groups({999})); // the dropped group
    for (int m = 0; m < 5; ++m) {
        const float a = float(m + 1);
        rig.tick(&TakeSamples24, groups({0, a, a / 2, -a}));
        EXPECT_EQ(rig.para.plptwork, m + 1) << "one sample per 40 readings";
        EXPECT_FLOAT_EQ(rig.work.gWorkY[m], 2 * a * rig.run.mScale1);
        EXPECT_EQ(rig.run.mRTScanStatus, ScanAcquiring);
    }
    rig.tick(&TakeSamples24, groups({0, 7, 1, 2, 3, 4}));
    EXPECT_EQ(rig.run.mRTScanStatus, ScanDataComplete);
    EXPECT_EQ(rig.para.NumSaInCurve, 5); // the capacity is plnumsegment
    EXPECT_EQ(rig.para.plptwork, 5);
    EXPECT_EQ(rig.run.gMacroBusy, 0);
    EXPECT_EQ(rig.work.gWorkYY.size(), rig.work.gWorkX.size()) << "no PackWorkYY for 261";
}

// --- The handler table ---

TEST(HandlerTable, SweepModesReachTheirHandlers)
{
    for (std::int32_t mode : {17, 24, 8209}) {
        const auto kind = sampleHandlerFor(mode, false, false);
        ASSERT_TRUE(kind) << mode;
        EXPECT_NE(sampleHandlerFunction(*kind), nullptr) << mode;
    }
}

} // namespace
} // namespace kvn::test
