#include "acquire_fixture.h"

#include "acquire/step_handlers.h"
#include "core/user_messages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kvn::test {
namespace {

using Handler = void (*)(SampleContext&, std::int16_t&);

// A step run as its phase 2 leaves it: `group` readings a sample, scale 1 (2 on channel 2).
struct StepRig : AcquireRig {
    void startSteps(std::int32_t technique, std::int32_t capacity, std::int32_t group = 1)
    {
        start(capacity, group, 1, 0, technique);
        ReDimCurveArrays(work, capacity);
        run.mMonit = 51;
        run.mScale1 = 1;
        run.mScale2 = 2;
        run.mWatchdogReload = 55;
        para.piperiodP = 0.5f;
        para.NumCurrentSign = 1;
    }
    // Sample values, one reading each (group 1), in batches of `batch`.
    void feed(Handler h, const std::vector<float>& samples, std::size_t batch = 4)
    {
        for (std::size_t at = 0; at < samples.size(); at += batch) {
            const std::size_t n = std::min(batch, samples.size() - at);
            std::vector<float> r(samples.begin() + static_cast<std::ptrdiff_t>(at),
                                 samples.begin() + static_cast<std::ptrdiff_t>(at + n));
            std::vector<float> r2(r.size());
            for (std::size_t i = 0; i < r.size(); ++i)
                r2[i] = -r[i];
            tick(h, r, r2);
        }
    }
};

// One sample per group of NumOverSample readings, the group mean times the scale; the
// capacity ends the data, packs it and drops the rest of the batch.
TEST(StepHandlerTest, GroupsReadingsAndEndsAtTheCapacity)
{
    StepRig r;
    r.startSteps(51, 3, 2);
    r.run.mScale1 = 0.5f;
    const std::vector<float> readings{2, 4, 6, 8, 10, 12, 99, 99};
    r.tick(&TakeSamples51, readings);
    EXPECT_EQ(r.para.plptwork, 3);
    EXPECT_FLOAT_EQ(r.work.gWorkY[0], 1.5f);
    EXPECT_FLOAT_EQ(r.work.gWorkY[2], 5.5f);
    EXPECT_EQ(r.run.mRTScanStatus, ScanDataComplete);
    EXPECT_EQ(r.run.gMacroBusy, 0);
    EXPECT_EQ(r.run.mTimer10S, 55);
    ASSERT_EQ(r.work.gWorkYY.size(), 9u);
    EXPECT_FLOAT_EQ(r.work.gWorkYY[2][3], 5.5f);
    EXPECT_EQ(r.panel3, QStringLiteral("样点:3"));
    // Later batches of the finished run change nothing.
    r.tick(&TakeSamples51, readings);
    EXPECT_EQ(r.para.plptwork, 3);
    EXPECT_FLOAT_EQ(r.work.gWorkY[0], 1.5f);
}

// The charge techniques integrate in place; the others store the current as it is.
TEST(StepHandlerTest, ChargeTechniquesIntegrateInPlaceOnBothChannels)
{
    struct Case {
        std::int32_t technique;
        bool integrates;
    };
    for (const Case c : {Case{51, false}, Case{52, true}, Case{54, true}, Case{62, true},
                         Case{64, true}, Case{61, false}, Case{63, false}}) {
        for (const bool e2 : {false, true}) {
            StepRig r;
            r.startSteps(c.technique, 4);
            const Handler h = e2 ? &TakeSamples8243 : &TakeSamples51;
            r.feed(h, {2, 4, 6, 8});
            const std::vector<float> want = c.integrates ? std::vector<float>{1, 3, 6, 10}
                                                         : std::vector<float>{2, 4, 6, 8};
            for (std::size_t i = 0; i < 4; ++i) {
                EXPECT_FLOAT_EQ(r.work.gWorkY[i], want[i]) << c.technique << " " << e2 << " " << i;
                if (e2) {
                    EXPECT_FLOAT_EQ(r.work.gWorkY2[i], -2 * want[i]) << c.technique << " " << i;
                }
            }
            EXPECT_EQ(r.run.mRTScanStatus, ScanDataComplete);
        }
    }
}

// The second electrode's run leaves gWorkYY to what its modes keep there.
TEST(StepHandlerTest, SecondElectrodeRunEndsAtTheCapacityWithoutPacking)
{
    StepRig r;
    r.startSteps(61, 3);
    const std::array<float, 5> kept{1, 2, 3, 4, 5};
    r.work.gWorkYY.assign(2, kept);
    const std::vector<std::array<float, 5>> keptRows(2, kept);
    r.feed(&TakeSamples8243, {1, 2, 3, 4, 5});
    EXPECT_EQ(r.para.plptwork, 3);
    EXPECT_FLOAT_EQ(r.work.gWorkY[2], 3);
    EXPECT_FLOAT_EQ(r.work.gWorkY2[2], -6);
    EXPECT_EQ(r.work.gWorkYY, keptRows);
    EXPECT_EQ(r.run.mRTScanStatus, ScanDataComplete);
    EXPECT_EQ(r.run.gMacroBusy, 0);
}

// The coulometry's end current is fixed at sample 5 and can stop the run only from
// sample 16 on; the charge leaves out the residual current.
TEST(StepHandlerTest, CoulometryEndCurrentStopAndCharge)
{
    StepRig r;
    r.startSteps(66, 100);
    int zooms = 0;
    r.host.menu_ZoomScale = [&zooms] { ++zooms; };
    r.para.NumCondition1En = 1;
    r.para.IaMeasureResult = 1;
    r.para.RatioDisp = 10;
    // Falling current: sample 5 = 11, so the end current is 1 + 10 % of 10 = 2.
    std::vector<float> samples{16, 15, 14, 13, 12, 11, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f,
                               1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f};
    r.feed(&TakeSamples51, samples, 3);
    EXPECT_FLOAT_EQ(r.para.Condition1Value, 2);
    EXPECT_EQ(zooms, 1);
    // Below the end current since sample 6, stopped at sample 16 (17 samples).
    EXPECT_EQ(r.para.plptwork, 17);
    EXPECT_EQ(r.run.mRTScanStatus, ScanDataComplete);
    double q = 0;
    for (int j = 0; j < 17; ++j)
        q += (samples[static_cast<std::size_t>(j)] - 1.0) * 0.5;
    EXPECT_NEAR(r.para.QAmpereHour, q, 1e-4);
}

// 83 and 92 stop on two samples in a row beyond a limit, from sample 15 on.
TEST(StepHandlerTest, LimitStopNeedsTwoSamplesInARow)
{
    struct Case {
        std::int32_t technique;
        bool low; // the low limit (else the high one)
        std::vector<float> tail; // samples from 14 on
        std::int32_t stoppedAt;  // plptwork at the end, 0: not stopped
    };
    const Case cases[] = {
        {92, true, {0.5f, 0.5f}, 16},             // 14 and 15 below: stop at 15
        {92, true, {1, 0.5f, 1, 0.5f, 1}, 0},     // never two in a row
        {92, true, {1, 0.5f, 0.5f}, 17},
        {83, false, {1, 3, 3}, 17},
        {83, false, {3, 1, 3, 1}, 0},
        {91, true, {0.5f, 0.5f, 0.5f}, 0},         // 91 has no limits
    };
    for (const Case& c : cases) {
        StepRig r;
        r.startSteps(c.technique, 40);
        (c.low ? r.para.NumCondition0En : r.para.NumCondition1En) = 1;
        r.para.Condition0Value = 0.8f;
        r.para.Condition1Value = 2;
        // The first samples beyond the limit too: no stop before sample 15.
        std::vector<float> samples(14, c.low ? 0.5f : 3.0f);
        samples.insert(samples.end(), c.tail.begin(), c.tail.end());
        r.feed(&TakeSamples51, samples, 5);
        if (c.stoppedAt) {
            EXPECT_EQ(r.para.plptwork, c.stoppedAt) << c.technique;
            EXPECT_EQ(r.run.mRTScanStatus, ScanDataComplete) << c.technique;
        } else {
            EXPECT_EQ(r.para.plptwork, static_cast<std::int32_t>(samples.size())) << c.technique;
            EXPECT_EQ(r.run.mRTScanStatus, ScanAcquiring) << c.technique;
        }
    }
}

// The chloride concentration from the mean of the last sixth of the potentials.
TEST(StepHandlerTest, ChlorideConcentrationAndItsClamps)
{
    struct Case {
        float standard;
        float potential;
        float ratio;
        bool overflowMessage;
    };
    const Case cases[] = {
        {0.2f, 0.2f, 1, false},
        {0.3f, 0.2f, static_cast<float>(std::pow(10.0, (static_cast<double>(0.3f) - 0.2f) * 19.0872478)), false},
        {2.2f, 0.2f, 1e38f, true},
        {-1.8f, 0.2f, 1e-38f, true},
    };
    for (const Case& c : cases) {
        ScriptedMessages messages;
        UserMessages::setCurrent(&messages);
        StepRig r;
        r.startSteps(206, 12);
        r.para.EvStdElectrode = c.standard;
        // The first half far off: only the last 2 samples count.
        std::vector<float> samples(10, -5.0f);
        samples.push_back(c.potential);
        samples.push_back(c.potential);
        r.feed(&TakeSamples51, samples);
        UserMessages::setCurrent(nullptr);
        EXPECT_FLOAT_EQ(r.para.EvMeasureResult, c.potential);
        EXPECT_FLOAT_EQ(r.para.RatioCoCr, c.ratio) << c.standard;
        EXPECT_EQ(messages.sawText(QStringLiteral("浓度数据溢出，可能：电极电位测量不准确。")), c.overflowMessage);
    }
}

// 207's mean current; with fewer than 6 samples 206 and 207 keep their previous results.
TEST(StepHandlerTest, MeanCurrentAndTooShortRuns)
{
    StepRig r;
    r.startSteps(207, 12);
    r.feed(&TakeSamples51, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 3, 5});
    EXPECT_FLOAT_EQ(r.para.IaMeasureResult, 4);

    for (const std::int32_t t : {206, 207}) {
        StepRig s;
        s.startSteps(t, 5);
        s.para.IaMeasureResult = 7;
        s.para.EvMeasureResult = 8;
        s.para.RatioCoCr = 9;
        s.feed(&TakeSamples51, {1, 2, 3, 4, 5});
        EXPECT_EQ(s.run.mRTScanStatus, ScanDataComplete);
        EXPECT_FLOAT_EQ(s.para.IaMeasureResult, 7) << t;
        EXPECT_FLOAT_EQ(s.para.EvMeasureResult, 8) << t;
        EXPECT_FLOAT_EQ(s.para.RatioCoCr, 9) << t;
    }
}

// 84 ends in the status after the countdown; a technique-51 run hands its currents over.
TEST(StepHandlerTest, EndStatusAndTheIrTestHandOver)
{
    StepRig r;
    r.startSteps(84, 2);
    r.feed(&TakeSamples51, {1, 2});
    EXPECT_EQ(r.run.mRTScanStatus, ScanCompleteAfterCountdown);

    StepRig t;
    t.startSteps(51, 3);
    std::vector<float> got;
    t.host.irTestCurrents = [&got](std::span<const float> c) { got.assign(c.begin(), c.end()); };
    t.feed(&TakeSamples51, {1, 2, 3});
    EXPECT_EQ(got, (std::vector<float>{1, 2, 3}));

    StepRig o;
    o.startSteps(61, 3);
    bool called = false;
    o.host.irTestCurrents = [&called](std::span<const float>) { called = true; };
    o.feed(&TakeSamples51, {1, 2, 3});
    EXPECT_FALSE(called);
}

} // namespace
} // namespace kvn::test
