#include "acquire_fixture.h"

#include "acquire/current_handlers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kvn {
namespace {

using test::AcquireRig;

// 161 on synthetic readings: a run that starts charging counts no cycle and marks nothing
// on its first sample; one that starts discharging marks it ±100; every later charge half
// is a new cycle marked ±200. The run ends at the planned cycles.
TEST(CyclingHandlerTest, MarksAndCycles)
{
    for (const bool startCharging : {true, false}) {
        AcquireRig rig;
        rig.start(100, 1, 1, 0, 161);
        rig.run.mMonit = 52;
        rig.run.mScale1 = 1;
        rig.acq.mChargePhase = -1;
        gSetCycles = 2;
        gBatCurrent[1] = 0.001f;
        gBatCurrent[9] = -0.002f;
        std::vector<std::int32_t> starts;
        rig.host.cycleStarted = [&starts](std::int32_t, std::int32_t at) {
            if (at >= 0)
                starts.push_back(at);
        };
        // Halves of three samples: charge or discharge first, then in turn.
        std::vector<float> r;
        for (int i = 0; i < 18; ++i) {
            const bool charging = ((i / 3) % 2 == 0) == startCharging;
            rig.readings.mTags[static_cast<std::size_t>(i)] = charging ? 8 : 0;
            r.push_back(charging ? 0.5f : -0.5f);
        }
        rig.tick(&TakeSamples52, r);
        const auto& y = rig.work.gWorkY;
        EXPECT_FLOAT_EQ(y[0], startCharging ? 0.5f : -100.5f) << startCharging;
        EXPECT_FLOAT_EQ(rig.work.gWorkY2[0], startCharging ? 0.001f : -0.002f);
        EXPECT_FLOAT_EQ(y[3], startCharging ? -100.5f : 200.5f) << startCharging;
        EXPECT_FLOAT_EQ(y[1], startCharging ? 0.5f : -0.5f);
        // The second cycle begins and ends the run: both cycles counted, the counter left at the last.
        ASSERT_EQ(starts.size(), 2u) << startCharging;
        EXPECT_EQ(starts[0], startCharging ? 6 : 3);
        EXPECT_EQ(rig.run.mRTScanStatus, ScanDataComplete);
        EXPECT_EQ(rig.para.NumSaInCurve, rig.para.plptwork);
        EXPECT_EQ(rig.acq.shown.mPt当前循环, 1);
    }
}

// The instrument's end marks end a run that has not reached its cycles, with the last
// cycles shown.
TEST(CyclingHandlerTest, EndMarksEndTheRun)
{
    AcquireRig rig;
    rig.start(100, 2, 1, 0, 161);
    rig.run.mScale1 = 1;
    gSetCycles = 10;
    int shown = 0;
    rig.host.showLastCycles = [&shown] { ++shown; };
    const std::vector<float> r(6, 0.25f);
    rig.tick(&TakeSamples52, r);
    EXPECT_EQ(rig.run.mRTScanStatus, ScanAcquiring);
    rig.readings.mEndMarks = 2;
    rig.tick(&TakeSamples52, std::span<const float>{});
    EXPECT_EQ(rig.run.mRTScanStatus, ScanDataComplete);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(rig.para.NumSaInCurve, 3);
}

// The de-bias servo: the hysteresis between a twentieth and a fifth of the range, the PI
// codes about the DAC zero, the stop on an oscillation.
TEST(DeBiasTest, HysteresisCodesAndOscillation)
{
    struct Step {
        float current;
        bool active;
    };
    AcquireState acq;
    acq.mDeBiasZero = 32763;
    const float range = 1e-4f;
    // 0.3 of the range starts it; the mean of ten falls slowly; 0.1 keeps it; 0.01 stops it.
    ASSERT_TRUE(deBiasStep(acq, 3e-5f, range, true));
    EXPECT_TRUE(acq.mDeBiasActive);
    const double u = 3e-5 / 0.005 * 32768 / 5;
    EXPECT_EQ(acq.mDeBiasCode, 32763 - std::lround(u + u / 4));
    for (int i = 0; i < 10; ++i)
        deBiasStep(acq, 1e-5f, range, false);
    EXPECT_TRUE(acq.mDeBiasActive);
    for (int i = 0; i < 10; ++i)
        deBiasStep(acq, 1e-6f, range, false);
    EXPECT_FALSE(acq.mDeBiasActive);
    EXPECT_FALSE(deBiasStep(acq, 1e-6f, range, false));

    // Codes that turn up and down stop the servo even at a large current.
    AcquireState osc;
    for (int i = 0; i < 20; ++i)
        deBiasStep(osc, (i % 2 ? 1 : -1) * 5e-5f, range, i == 0);
    EXPECT_FALSE(osc.mDeBiasActive);
}

// 211/212: alternate current and potential readings; the servo every mDeBiasEvery samples;
// "  去偏" behind the count only for the noise run.
TEST(GalvanicHandlerTest, ChannelsServoAndPanel)
{
    for (const std::int32_t technique : {211, 212}) {
        AcquireRig rig;
        rig.start(50, 2, 1, 0, technique);
        rig.para.piIaScale = 1e-4f;
        rig.acq.mDeBiasOn = true;
        rig.acq.mDeBiasEvery = 3;
        std::vector<std::int32_t> sent;
        rig.host.SendYDeBiasOut = [&sent](std::int32_t code) { sent.push_back(code); };
        std::vector<float> r;
        for (int i = 0; i < 40; ++i) {
            const bool potential = i % 2 == 1;
            rig.readings.mChannelMark[static_cast<std::size_t>(i)] = potential;
            r.push_back(potential ? -0.4f : 5e-5f);
        }
        rig.tick(&TakeSamples211, r);
        EXPECT_EQ(rig.para.plptwork, 10);
        EXPECT_FLOAT_EQ(rig.work.gWorkY[4], -0.4f);
        EXPECT_FLOAT_EQ(rig.work.gWorkY2[4], 5e-5f);
        EXPECT_EQ(sent.size(), 4u); // samples 0, 3, 6, 9
        EXPECT_EQ(rig.panel3.endsWith(QStringLiteral("  去偏")), technique == 212) << technique;
    }
}

// 271: the first whole period is a reference that stores nothing; a reading of 32320
// counts is no overflow, 32321 is; N resistances take N + 1 periods.
TEST(ResistanceHandlerTest, PeriodsOverflowAndEnd)
{
    for (const float peak : {32320.0f, 32321.0f}) {
        AcquireRig rig;
        rig.start(10, 1, 1, 0, 271);
        rig.para.plnumsegment = 3;
        rig.para.RhScale = 1000;
        rig.run.mScale1 = 1e-4f;
        gStepValue[1] = 1; // 1 mA
        gResistPeriodSa = 40;
        gResistanceOverflow = 0;
        rig.acq.mWarmupLeft = 7;
        rig.acq.mStageIndex = 0;
        rig.acq.mResistDone = false;
        std::vector<float> r(7, 0.0f);
        for (int period = 0; period < 4; ++period)
            for (int i = 0; i < 80; ++i)
                r.push_back(i < 40 ? (i == 30 && period == 2 ? peak : 5000.0f) : -5000.0f);
        rig.tick(&TakeSamples271, r);
        EXPECT_EQ(rig.para.plptwork, 3);
        EXPECT_EQ(rig.run.mRTScanStatus, ScanDataComplete);
        EXPECT_EQ(gResistanceOverflow, peak > 32320 ? 1 : 0) << peak;
        // 0.5 V across at 1 mA.
        EXPECT_NEAR(rig.work.gWorkY[0], 500, 0.01);
        EXPECT_NEAR(gDeviceResistance, peak > 5000 ? 500 + (peak - 5000) * 1e-4 * 1000 / 20 / 2 / 3 : 500, 0.1);
        EXPECT_EQ(gStepResultValid, 1.0f);
    }
}

// The drift-suppressing form takes out a linear drift of the voltage; without an
// excitation current no resistance is given.
TEST(ResistanceHandlerTest, DriftCancelsAndZeroCurrentGivesNone)
{
    AcquireRig rig;
    rig.start(10, 1, 1, 0, 271);
    rig.para.plnumsegment = 2;
    rig.para.RhScale = 1000;
    rig.run.mScale1 = 1e-4f;
    gStepValue[1] = 1;
    gResistPeriodSa = 80; // quarters of 40
    rig.acq.mWarmupLeft = 0;
    rig.acq.mResistDone = false;
    std::vector<float> r;
    for (int i = 0; i < 2 * 160; ++i)
        r.push_back((i % 160 < 80 ? 5000.0f : -5000.0f) + 2.0f * static_cast<float>(i));
    rig.tick(&TakeSamples271Drift, r);
    ASSERT_EQ(rig.para.plptwork, 2);
    EXPECT_NEAR(gDeviceResistance, 500, 0.01);

    AcquireRig none;
    none.start(10, 1, 1, 0, 271);
    none.para.plnumsegment = 1;
    none.run.mScale1 = 1e-4f;
    gStepValue[1] = 0;
    gStepResultValid = 0;
    gDeviceResistance = 0;
    gResistPeriodSa = 80;
    none.tick(&TakeSamples271Drift, r);
    EXPECT_EQ(none.run.mRTScanStatus, ScanDataComplete);
    EXPECT_EQ(gStepResultValid, 0.0f);
    EXPECT_TRUE(std::isfinite(none.work.gWorkY[0]));
}

} // namespace
} // namespace kvn
