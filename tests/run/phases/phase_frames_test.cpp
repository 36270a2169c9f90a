#include "sweep_rig.h"

#include <gtest/gtest.h>

namespace kvn::run {
namespace {

using testing::SweepRig;

// The sweep phases walked by hand after the run start.
struct PhaseRig : SweepRig {
    PhaseRig()
    {
        para.NumE2Mode = 0;
    }
    bool start() { return startByHand(); }
    void phases012()
    {
        exp.sweep.RunPhaseSweep0();
        if (!state.f_Running)
            return;
        exp.sweep.RunPhaseSweep1();
        exp.sweep.RunPhaseSweep2();
    }
};

TEST(SweepPhaseFramesTest, ScanTableIsAFilledRampForWholeCodesElseTheTemplate)
{
    struct Case {
        float init, final, increment;
        bool filled;
        std::int32_t stepWord; // of wFillRam
    };
    // 0.5 V full scale of 800 mV: 40000 codes a volt.
    const Case cases[] = {
        {-0.1f, 0.5f, 0.001f, true, 40},
        {0.5f, -0.1f, 0.001f, true, 32768 + 40}, // falling: bit 15 and the magnitude
        {0.5f, -0.1f, 0.002f, true, 32768 + 80},
        {-0.1f, 0.5f, 0.00101f, false, 0},        // 40.4 codes: the template
    };
    for (const auto& c : cases) {
        PhaseRig rig;
        rig.cyclicSweep(c.init, c.final, 0.1f, c.increment);
        ASSERT_TRUE(rig.start());
        ASSERT_EQ(rig.exp.runStart.start.mScanDacPerVolt, 40000);
        rig.exp.sweep.RunPhaseSweep0();
        EXPECT_TRUE(rig.state.f_Running) << c.increment;
        const Bytes fill = rig.last("wFillRam");
        EXPECT_EQ(!fill.empty(), c.filled) << c.increment;
        EXPECT_EQ(rig.names.contains("page"), !c.filled) << c.increment;
        const std::int32_t zero = rig.exp.setup.ScanDacZero();
        if (c.filled) {
            EXPECT_EQ(SweepRig::word(fill, 0), std::lround(c.init * 40000) + zero);
            EXPECT_EQ(SweepRig::word(fill, 2), c.stepWord);
            EXPECT_EQ(SweepRig::word(fill, 4), rig.para.NumSaPerSegment + 3);
            EXPECT_EQ(fill[6], 1);
            EXPECT_EQ(rig.names.indexOf("wSet3PtUD") + 1, rig.names.indexOf("wFillRam"));
        } else {
            // The instrument holds every code of the template, the last one too.
            const auto& inst = rig.sim.instrument();
            const std::int32_t n = rig.para.NumSaPerSegment + 3;
            EXPECT_EQ(inst.ram(0), std::lround(c.init * 40000) + zero);
            EXPECT_EQ(inst.ram(static_cast<std::size_t>(n)),
                      std::lround(n * c.increment * 40000.0 + c.init * 40000.0 + zero));
        }
        // The phase goes on to the compensation, the ranges, the filters.
        EXPECT_TRUE(rig.names.contains("aOutDac8811")) << c.increment;
    }
}

TEST(SweepPhaseFramesTest, TooSmallAStepIsRefusedBeforeAnythingIsLoaded)
{
    PhaseRig rig;
    rig.cyclicSweep(-0.1f, 0.5f, 0.1f, 0.001f);
    rig.para.piEvIncrement = 1e-5f; // 0.4 codes
    ASSERT_TRUE(rig.start());
    rig.exp.sweep.RunPhaseSweep0();
    EXPECT_FALSE(rig.state.f_Running);
    EXPECT_TRUE(rig.messages.sawText(QStringLiteral("<采样间隔>过小，请增大<采样间隔>")));
    EXPECT_FALSE(rig.names.contains("wFillRam"));
    EXPECT_FALSE(rig.names.contains("page"));
    // The plan goes idle: no acquisition is ever started.
    rig.exp.timers.setEnabled(true);
    rig.clock.advance(5000);
    EXPECT_FALSE(rig.names.contains("lRtGather"));
    EXPECT_FALSE(rig.names.contains("wLinearSweep"));
    EXPECT_EQ(rig.state.mMonit, 0);
}

TEST(SweepPhaseFramesTest, GatherAsksForTheRunningAverageTailAndStartsTheSweep)
{
    struct Case {
        std::int32_t overSample;
        float filterFreq; // Hz; 20 Hz at 0.1 V/s and 1 mV is a 5-sample window, 2 Hz 50
        std::int32_t window, half;
        const char* start;
        std::int32_t extra;
        std::int32_t segments = 2; // 27962 x 600 + 1 samples: the endless limit
    };
    constexpr std::int32_t kCountLimit = 0xFFFFFF; // three bytes
    const Case cases[] = {
        {1, 0, 1, 0, "wLinearSweep", 2},
        {1, 20, 5, 2, "wLinearSweep", 2},
        {2, 20, 5, 2, "wOnePhase", 3},
        // An endless run at its sample limit with the longest running average: the counts
        // stop at what three bytes carry instead of wrapping to a few points.
        {1, 2, 50, 25, "wLinearSweep", 2, 27962},
        {2, 2, 50, 25, "wOnePhase", 3, 27962},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.segments);
        PhaseRig rig;
        rig.para.plnumsegment = c.segments;
        rig.cyclicSweep(-0.1f, 0.5f, 0.1f, 0.001f);
        rig.para.NumOverSample = c.overSample;
        rig.exp.options.gFilterFreq = c.filterFreq;
        rig.exp.options.endlessCycle = c.segments > 2;
        ASSERT_TRUE(rig.start());
        rig.phases012();
        EXPECT_EQ(rig.state.mRingMode, c.segments > 2);
        const std::int64_t n = rig.para.NumSaInCurve;
        EXPECT_EQ(n, std::int64_t{c.segments} * 600 + 1);
        EXPECT_EQ(rig.exp.acq.mHalfWindow, c.half);
        const Bytes gather = rig.last("lRtGather");
        ASSERT_FALSE(gather.empty());
        EXPECT_EQ(gather[1], 0); // one channel
        EXPECT_EQ(SweepRig::triple(gather, 2), std::min<std::int64_t>(n + c.half + 2, kCountLimit));
        const Bytes sweep = rig.last(c.start);
        ASSERT_FALSE(sweep.empty()) << c.start;
        EXPECT_EQ(SweepRig::triple(sweep, 2), std::min<std::int64_t>(n + c.half + c.extra, kCountLimit));
        EXPECT_EQ(rig.state.mMonit, DataMode17);
        EXPECT_EQ(rig.state.mTMode, 14);
        EXPECT_EQ(rig.state.mRTScanStatus, ScanAcquiring);
        EXPECT_TRUE(rig.state.mFeedWatchdog);
        EXPECT_FALSE(rig.state.mQuietMeterOn);
        EXPECT_EQ(rig.ui.panels[2], QStringLiteral("量程 = 1.0E-4 ") + QString::number(c.window));
    }
}

TEST(SweepPhaseFramesTest, TheRingIsForCyclicVoltammetryOnly)
{
    // The endless box stays ticked when another technique is chosen; only 13 turns into a
    // ring, whose work arrays hold twelve segments whatever the count.
    for (const std::int32_t t : {11, 13, 101}) {
        SCOPED_TRACE(t);
        PhaseRig rig;
        rig.para.plnumtechnic = t;
        rig.para.plnumsegment = 40;
        rig.cyclicSweep(-0.1f, 0.5f, 0.1f, 0.001f);
        rig.exp.options.endlessCycle = true;
        ASSERT_TRUE(rig.start());
        rig.exp.sweep.RunPhaseSweep0();
        EXPECT_EQ(rig.state.mRingMode, t == 13);
        if (t == 13) {
            EXPECT_EQ(rig.exp.acq.mRingLength, 6000);
            EXPECT_EQ(rig.exp.acq.mRingSegStart[5], 6000);
            EXPECT_FLOAT_EQ(rig.exp.acq.mRingCycleTime, 12.0f); // 1200 mV of sweep at 0.1 V/s
        }
    }
}

TEST(SweepPhaseFramesTest, CycleEnableOnlyForLinearSweepAndStripping)
{
    for (std::int32_t t : {11, 12, 13, 101}) {
        PhaseRig rig;
        rig.para.plnumtechnic = t;
        rig.para.plnumsegment = t == 13 ? 2 : 1;
        rig.cyclicSweep(-0.1f, 0.5f, 0.1f, 0.001f);
        ASSERT_TRUE(rig.start()) << t << rig.messageTexts().join('|').toStdString();
        rig.phases012();
        const qsizetype first = rig.names.indexOf("wSetCycEn");
        ASSERT_GE(first, 0) << t;
        EXPECT_EQ(rig.data[first][0], (t == 11 || t == 12) ? 1 : 0) << t;
        // Then the scan pointer, then the enable back off.
        EXPECT_EQ(rig.names[first + 1], QStringLiteral("wSet3PtUD")) << t;
        EXPECT_EQ(rig.names[first + 2], QStringLiteral("wSetCycEn")) << t;
        EXPECT_EQ(rig.data[first + 2][0], 0) << t;
    }
}

TEST(SweepPhaseFramesTest, CompensationCodeOfTheSenseResistance)
{
    struct Case {
        float range, rComp;
        float rh;
        std::int32_t code;
    };
    const Case cases[] = {
        {1e-4f, 0, 1e4f, 0},
        {1e-4f, 100, 1e4f, 3000},   // 100/1e4 x 3.8147 x 1.2 of 65535
        {2.0f, 0.025f, 2.5f, 3000},
        {0.1f, 1000, 10, 65535},    // beyond the full scale: held
        {1e-4f, -50, 1e4f, 0},      // a negative resistance: none
        {0.3f, 1000, 1e38f, 0},     // a range without a sense resistance
        {5e-9f, 1e6f, 1e8f, 3000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compensationRhScale(c.range), c.rh) << c.range;
        EXPECT_EQ(compensationCode(c.rComp, compensationRhScale(c.range)), c.code) << c.range;
    }

    // Ticked and "once": the code goes out and the box is cleared afterwards; unticked,
    // the resistance is forgotten.
    for (bool ticked : {true, false}) {
        PhaseRig rig;
        rig.cyclicSweep(-0.1f, 0.5f, 0.1f, 0.001f);
        rig.para.RCompIR = 100;
        // The options come from the iR window's store at the start of the run.
        rig.exp.host.readOptions = [ticked](PhaseOptions& o) {
            o.irCompensate = ticked;
            o.irOnce = true;
        };
        bool cleared = false;
        rig.exp.host.clearIrCompensation = [&cleared] { cleared = true; };
        ASSERT_TRUE(rig.start());
        rig.exp.sweep.RunPhaseSweep0();
        EXPECT_EQ(SweepRig::word(rig.last("aOutDac8811"), 0), ticked ? 3000 : 0);
        EXPECT_EQ(rig.exp.setup.reg(16), ticked ? 161 : 160);
        EXPECT_EQ(rig.para.RCompIR, ticked ? 100 : 0);
        EXPECT_FALSE(rig.exp.options.irCompensate);
        EXPECT_TRUE(cleared);
    }
}

TEST(SweepPhaseFramesTest, AutoRangingStartsInTheRangeOfTheQuietCurrent)
{
    struct Case {
        float quiet;
        float range;
    };
    const Case table[] = {{0.2f, 0.5f}, {-0.05f, 0.1f}, {0.005f, 0.01f}, {-2e-4f, 0.001f},
                          {5e-5f, 0.0001f}, {0, 0.0001f}};
    for (const auto& c : table)
        EXPECT_EQ(autoRangeStart(c.quiet), c.range) << c.quiet;

    // A 1 kΩ resistor at 0.5 V draws 0.5 mA in the quiet time: the 1 mA range, index 3.
    SweepRig rig(std::make_unique<sim::ResistorCell>(1000.0));
    rig.para.plnumtechnic = 11;
    rig.para.plnumsegment = 1;
    rig.para.pitimequiet = 2;
    rig.cyclicSweep(0.5f, 0.45f, 0.01f, 0.001f);
    rig.exp.options.autoRange = true;
    ASSERT_TRUE(rig.runToEnd()) << rig.messageTexts().join('|').toStdString();
    EXPECT_NEAR(rig.state.mQuietMeterCurrent, 5e-4f, 2e-5f);
    EXPECT_EQ(rig.para.piIaScale, 0.001f);
    const Bytes gather = rig.last("lRtGather");
    ASSERT_FALSE(gather.empty());
    EXPECT_EQ(gather[7] & 0x0F, 3);
    EXPECT_EQ(rig.para.plptwork, rig.para.NumSaInCurve);
    // Ohm's law on the stored curve, through the range the run picked.
    const auto& x = rig.exp.work.gWorkX;
    const auto& y = rig.exp.work.gWorkY;
    for (std::int32_t i = 5; i < rig.para.plptwork; i += 10)
        EXPECT_NEAR(y[static_cast<std::size_t>(i)], x[static_cast<std::size_t>(i)] / 1000.0f, 5e-6f) << i;
}

TEST(SweepPhaseFramesTest, AutoRangingIsOffAboveTenMillivoltsASecond)
{
    PhaseRig rig;
    rig.para.plnumtechnic = 11;
    rig.para.plnumsegment = 1;
    rig.cyclicSweep(-0.1f, 0.5f, 0.02f, 0.001f);
    rig.exp.options.autoRange = true;
    ASSERT_TRUE(rig.start());
    rig.phases012();
    EXPECT_FALSE(rig.state.mAutoRange);
    EXPECT_EQ(rig.state.mTMode, 14);
}

} // namespace
} // namespace kvn::run
