/*
 * Drives the pulse voltammetry phases through the simulated instrument and checks them from two
 * sides. The frame tests step through the phases by hand and compare the bytes sent with codes
 * worked out from the parameters. The run tests let a scan finish and look for the current peaks
 * in the work arrays. Both kinds begin with pulseScan, which fills in the parameters and derives
 * the sample plan, so a test that wants a value the plan would change must set it afterwards. When
 * phases are walked with phases012, start() has to come first.
 */
#include "sweep_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kvn::run {
namespace {

using testing::SweepRig;

// A pulse scan in the rig: the plan as the dialogs derive it.
void pulseScan(SweepRig& r, std::int32_t technique, float init, float final, float step,
               float amplitude, float period, float width1, float width2, float window,
               std::int32_t segments = 1)
{
    auto& p = r.para;
    p.plnumtechnic = technique;
    p.piEvInit = init;
    p.piEvStart = init;
    p.piEvFinal = final;
    // The quiet time rests at the initial potential, so the scan begins without a jump.
    p.piEvQuiet = init;
    p.piEvIncrement = step;
    p.piEvAmplitude = amplitude;
    p.piperiodP = period;
    p.piperiod1 = width1;
    p.piperiod2 = width2;
    // The rest is whatever the two widths leave of the period: 0.1 s with 0.04 s and 0.04 s leaves
    // 0.02 s, and with 0.05 s twice it leaves none.
    p.piperiod0 = period - width1 - width2;
    p.piperiods = window;
    p.plnumsegment = segments;
    // Derived last, from the fields above. A failed ASSERT returns from this helper only, so the
    // calling test records the failure and carries on.
    ASSERT_TRUE(calcSamplePulse(p));
}

struct PulseRig : SweepRig {
    bool start() { return startByHand(); }
    void phases012()
    {
        // Phase 0 can end the run by clearing f_Running; the later phases are then skipped, and a
        // test should check the flag before it reads their frames.
        exp.pulse.RunPhasePulse0();
        if (!state.f_Running)
            return;
        exp.pulse.RunPhaseQuiet();
        exp.pulse.RunPhasePulse2();
    }
    // names and data run in parallel, one entry per command, so the same index fits both. The
    // frames come back in the order sent, and the result is empty if the command never went out.
    std::vector<Bytes> all(const QString& name) const
    {
        std::vector<Bytes> out;
        for (qsizetype i = 0; i < names.size(); ++i)
            if (names[i] == name)
                out.push_back(data[static_cast<std::size_t>(i)]);
        return out;
    }
};

// The tables, the scan counter, the cycle enable, the gather and the start of every pulse
// voltammetry, rising and falling.
TEST(PulsePhaseFramesTest, TablesCounterGatherAndStartByTechnique)
{
    // Where a table starts relative to the code of the initial potential: on it, or one amplitude
    // to either side. The amplitude carries the sign of the scan, so in a falling scan Below is
    // the higher code.
    enum Base { S, Below, Above };
    struct Table {
        Base base;
        // False for a table that repeats its first code, which is sent as a step of 0.
        bool ramps;
    };
    struct Case {
        std::int32_t technique;
        bool rising;
        float width1, width2, period; // s; 41 with and without a rest
        std::vector<Table> tables;
        // The final scan counter is lastMul x N + lastAdd. With N = 60 that makes 61 for technique
        // 21, 60 for 23, 122 for 31 and 183 for 44.
        std::int32_t lastMul, lastAdd;
        std::uint8_t cycleEnable;
        std::int32_t mode;
        const char* start;
        std::uint8_t modeByte;
    };
    const Case cases[] = {
        {21, true, 0, 0.01f, 0.02f, {{S, true}}, 1, 1, 1, 33, "wThreePhase", 1},
        {21, false, 0, 0.01f, 0.02f, {{S, true}}, 1, 1, 1, 33, "wThreePhase", 1},
        {23, true, 0, 0.01f, 0.02f, {{S, true}}, 1, 0, 0, 33, "wThreePhase", 1},
        {31, true, 0.05f, 0.05f, 0.1f, {{Below, true}, {Above, true}}, 2, 2, 1, 34, "wFourPhase", 1},
        {31, false, 0.05f, 0.05f, 0.1f, {{Below, true}, {Above, true}}, 2, 2, 1, 34, "wFourPhase", 1},
        {33, true, 0.05f, 0.05f, 0.1f, {{Below, true}, {Above, true}}, 2, 0, 0, 34, "wFourPhase", 1},
        {41, true, 0.05f, 0.05f, 0.1f, {{S, true}, {Above, true}}, 2, 2, 1, 34, "wFourPhase", 1},
        {41, true, 0.04f, 0.04f, 0.1f, {{S, true}, {Above, true}}, 2, 2, 1, 34, "wFivePhase", 3},
        {41, false, 0.04f, 0.04f, 0.1f, {{S, true}, {Above, true}}, 2, 2, 1, 34, "wFivePhase", 3},
        {43, true, 0, 0.04f, 0.1f, {{S, false}, {S, true}}, 2, 2, 1, 33, "wThreePhase", 3},
        {44, true, 0.1f, 0.1f, 0.5f, {{S, false}, {S, true}, {Above, true}}, 3, 3, 1, 34, "wFivePhase", 1},
        {44, false, 0.1f, 0.1f, 0.5f, {{S, false}, {S, true}, {Above, true}}, 3, 3, 1, 34, "wFivePhase", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.technique << (c.rising ? " rising" : " falling") << " rest "
                                          << c.period - c.width1 - c.width2);
        PulseRig rig;
        pulseScan(rig, c.technique, c.rising ? -0.1f : 0.5f, c.rising ? 0.5f : -0.1f, 0.01f, 0.05f, c.period,
                  c.width1, c.width2, 0.005f);
        ASSERT_TRUE(rig.start()) << rig.messageTexts().join('|').toStdString();
        rig.phases012();
        ASSERT_TRUE(rig.state.f_Running);
        const auto& p = rig.para;
        const std::int32_t n = p.NumSaPerSegment;
        // 0.6 V in steps of 0.01 V, whichever way the scan runs.
        ASSERT_EQ(n, 60);
        const double perVolt = rig.exp.runStart.start.mScanDacPerVolt;
        const std::int32_t start = std::lround(p.piEvInit * perVolt + rig.exp.setup.ScanDacZero());
        // A falling step is sent as bit 15 plus the magnitude, not as two's complement. At 40000
        // codes a volt the magnitude is 400; 400 - 32768 = -32368, which the modulo below turns
        // into 33168 = 32768 + 400. A rising 400 passes the modulo unchanged.
        const std::int32_t step = std::lround(0.01 * perVolt) + (c.rising ? 0 : -32768);
        const std::int32_t amplitude = std::lround(0.05 * perVolt) * (c.rising ? 1 : -1);

        // Each table selected, then filled: interleaved, count N + 3.
        const auto fills = rig.all("wFillRam");
        ASSERT_EQ(fills.size(), c.tables.size());
        for (std::size_t k = 0; k < fills.size(); ++k) {
            const auto& t = c.tables[k];
            const std::int32_t first = t.base == Below ? start - amplitude : t.base == Above ? start + amplitude : start;
            EXPECT_EQ(SweepRig::word(fills[k], 0), first) << k;
            EXPECT_EQ(SweepRig::word(fills[k], 2), t.ramps ? (step + 65536) % 65536 : 0) << k;
            EXPECT_EQ(SweepRig::word(fills[k], 4), n + 3) << k;
            // Byte 6 equals the number of tables, and table k is selected at address k. Three
            // interleaved tables therefore take the addresses 0, 3, 6, then 1, 4, 7, then 2, 5, 8,
            // without overwriting each other.
            EXPECT_EQ(fills[k][6], c.tables.size()) << k;
        }
        const auto counters = rig.all("wSet3PtUD");
        // One pointer frame precedes each fill and one more sets up the scan itself. The first
        // ones carry 0xFFFF as their second word, and only the last carries the real end of the
        // scan.
        ASSERT_EQ(counters.size(), c.tables.size() + 1);
        for (std::size_t k = 0; k < c.tables.size(); ++k) {
            EXPECT_EQ(SweepRig::word(counters[k], 0), static_cast<std::int32_t>(k));
            EXPECT_EQ(SweepRig::word(counters[k], 2), 0xFFFF);
        }
        EXPECT_EQ(SweepRig::word(counters.back(), 2), c.lastMul * n + c.lastAdd);
        EXPECT_EQ(rig.last("wSetCycEn")[0], c.cycleEnable);

        const auto& acq = rig.exp.acq;
        const Bytes gather = rig.last("lRtGather");
        EXPECT_EQ(gather[1], 0);
        // The gather counts conversions, and only those inside the two pulse parts: widths of 0.04
        // s and 0.04 s give 80 a period, and the 0.02 s of rest adds nothing.
        EXPECT_EQ(SweepRig::triple(gather, 2), (acq.mPulse1Len + acq.mPulse2Len) * (p.NumSaInCurve + 3));
        EXPECT_EQ(acq.mPulse1Len + acq.mPulse2Len, std::lround((c.width1 + c.width2) * 1000));
        const Bytes begin = rig.last(c.start);
        ASSERT_FALSE(begin.empty()) << c.start;
        // The start frame counts periods where the gather counts conversions, so both must allow
        // for the same three extra periods or one would end before the other.
        EXPECT_EQ(SweepRig::triple(begin, 2), p.NumSaInCurve + 3);
        EXPECT_EQ(begin[5], c.modeByte);
        // The number of phases depends on the widths as well as the technique: 41 needs the
        // five-phase start only when there is a rest. The other two starts must stay unsent.
        for (const char* other : {"wThreePhase", "wFourPhase", "wFivePhase"})
            if (QString::fromLatin1(other) != QString::fromLatin1(c.start)) {
                EXPECT_FALSE(rig.names.contains(other)) << other;
            }
        EXPECT_EQ(rig.state.mMonit, c.mode);
        EXPECT_EQ(rig.state.mTMode, 14);
        EXPECT_EQ(rig.state.mRTScanStatus, ScanAcquiring);
        EXPECT_FALSE(rig.state.mQuietMeterOn);
        EXPECT_FALSE(rig.state.mFeedWatchdog);
        // The start comes last, after the period and the gather.
        EXPECT_LT(rig.names.indexOf("wSetPhase2"), rig.names.indexOf(c.start));
        EXPECT_LT(rig.names.indexOf("lRtGather"), rig.names.indexOf(c.start));
    }
}

TEST(PulsePhaseFramesTest, SecondElectrodeGathersBothChannelsInFrameMode1212)
{
    for (std::int32_t t : {21, 31, 41, 43, 44}) {
        PulseRig rig;
        // 21 and 43 have a single pulse part, so their first width is 0 and the whole pulse lies
        // in the second.
        pulseScan(rig, t, -0.1f, 0.4f, 0.01f, 0.05f, 0.1f, t == 21 || t == 43 ? 0 : 0.04f, 0.04f, 0.005f);
        rig.para.NumE2Mode = E2Constant;
        rig.para.IaScaleE2 = 1e-4f;
        ASSERT_TRUE(rig.start()) << t;
        rig.phases012();
        EXPECT_EQ(rig.state.mTMode, 1212) << t;
        // The expected modes lie 8192 above the 33 and 34 of the single-channel scans.
        EXPECT_EQ(rig.state.mMonit, t == 21 || t == 43 ? 8225 : 8226) << t;
        EXPECT_EQ(rig.last("bGatherContinue")[0], 2) << t;
        EXPECT_EQ(rig.last("lRtGather")[1], 1) << t;
        // The frame mode has to be set before the gather begins, as the gather already delivers
        // frames in it.
        EXPECT_LT(rig.names.indexOf("bGatherContinue"), rig.names.indexOf("lRtGather")) << t;
    }
}

TEST(PulsePhaseFramesTest, NegativeLeadsGoOutAsZeroAndTheWatchdogKeepsAFloor)
{
    struct Case {
        float period, width, window;
        // The lead is the pulse part less the averaging window, in conversions: 40 - 10 = 30. A
        // window of 60 would give -20, which is held at 0, and the window itself is never sent as
        // less than 1.
        std::int32_t lead2, windowSent, reload;
    };
    const Case cases[] = {
        {0.1f, 0.04f, 0.01f, 30, 10, 100},   // 1.5 s worth of ticks is below the floor
        {0.1f, 0.04f, 0.06f, 0, 60, 100},    // window beyond the part: lead 0
        {0.1f, 0.04f, 0.0001f, 39, 1, 100},  // 0.1 conversion: one
        {20, 0.04f, 0.01f, 30, 10, 300},     // a long period raises the watchdog
    };
    for (const auto& c : cases) {
        PulseRig rig;
        pulseScan(rig, 43, -0.1f, 0.4f, 0.01f, 0.05f, c.period, 0, c.width, c.window);
        // The widths as the run gets them, not as the plan rounds them.
        rig.para.piperiods = c.window;
        // At 1000 conversions a second one conversion is one millisecond, so the expected counts
        // can be read straight from the widths.
        rig.para.piRatioConvert = 1000;
        ASSERT_TRUE(rig.start());
        rig.phases012();
        const Bytes phase2 = rig.last("wSetPhase2");
        // The frame holds two three-byte numbers, the lead first and the window at offset 3.
        EXPECT_EQ(SweepRig::triple(phase2, 0), c.lead2) << c.window;
        EXPECT_EQ(SweepRig::triple(phase2, 3), c.windowSent) << c.window;
        EXPECT_EQ(rig.exp.acq.mPulseWindow, c.windowSent);
        EXPECT_EQ(rig.state.mWatchdogReload, c.reload) << c.period;
        EXPECT_EQ(rig.state.mTimer10S, c.reload);
    }
}

TEST(PulsePhaseFramesTest, ATableWithoutReplyEndsPhaseZeroThere)
{
    PulseRig rig;
    pulseScan(rig, 41, -0.1f, 0.4f, 0.01f, 0.05f, 0.1f, 0.04f, 0.04f, 0.005f);
    ASSERT_TRUE(rig.start());
    // Switched on only after the start has succeeded, so the first command left unanswered belongs
    // to phase 0.
    rig.sim.faults().noReply = true;
    rig.exp.pulse.RunPhasePulse0();
    EXPECT_FALSE(rig.state.f_Running);
    const qsizetype fill = rig.names.indexOf("wFillRam");
    ASSERT_GE(fill, 0);
    // Technique 41 has two tables, but the failed first fill must be the last command sent: no
    // second table and no further set-up.
    EXPECT_EQ(rig.names.size(), fill + 1) << rig.names.join(' ').toStdString();
}

TEST(PulsePhaseFramesTest, QuietPhaseRangeScaleAndTheWaitAfterADeposition)
{
    struct Case {
        float range;
        bool microAmp;
        std::int32_t technique;
        // With the gain of 1000 a setting of 1e-12 becomes 1e-9 and is then raised to the smallest
        // range, 5e-9, while 1e-11 becomes 1e-8 and stands.
        float applied; // the range the instrument gets
        float scaleFactor; // mScale1 x 32000 / applied
    };
    const Case cases[] = {
        {1e-12f, true, 21, 5e-9f, -1e-3f},  // 1 nA, then the floor
        {1e-11f, true, 21, 1e-8f, -1e-3f},
        {5e-11f, true, 21, 5e-8f, -1e-3f},
        {5e-8f, true, 21, 5e-5f, -1e-3f},
        {1e-7f, true, 21, 1e-7f, -1e-3f},  // not one of the small ranges: kept
        {1e-9f, false, 21, 5e-9f, -1},     // the floor
        {1e-4f, false, 21, 1e-4f, -1},
        {1e-4f, false, 15, 1e-4f, -1},     // 15 scales by the range's own sign
    };
    for (const auto& c : cases) {
        PulseRig rig;
        pulseScan(rig, 21, -0.1f, 0.4f, 0.01f, 0.05f, 0.1f, 0, 0.04f, 0.005f);
        rig.para.piIaScale = c.range;
        // The plan is made for 21 in every case, and only the technique number is swapped
        // afterwards. 15 goes in with a current sign of -1 and the others with 1, yet a factor of
        // -1 is expected of both.
        rig.para.plnumtechnic = c.technique;
        rig.para.NumCurrentSign = c.technique == 15 ? -1 : 1;
        rig.exp.setup.host.gMicroAmpGain = [m = c.microAmp] { return m ? 1000.0f : 1.0f; };
        // The quiet phase is called on its own here, without start(), so what it needs must
        // already be in the parameters and the host hooks.
        rig.exp.pulse.RunPhaseQuiet();
        EXPECT_TRUE(rig.state.mQuietMeterOn);
        // Dividing by the applied range and multiplying by the range gain leaves just the sign and
        // the unit factor. The tolerance is relative, because the expected values differ by a
        // factor of 1000.
        EXPECT_NEAR(rig.state.mScale1 * 32000 / c.applied * rig.state.mRangeGain, c.scaleFactor,
                    std::fabs(c.scaleFactor) * 1e-5f)
            << c.range << ' ' << c.technique;
    }

    // 22 holds the deposition potential two ticks longer before the range changes.
    std::int64_t took[2] = {};
    for (bool enrich : {false, true}) {
        PulseRig rig;
        pulseScan(rig, 22, -0.1f, 0.4f, 0.01f, 0.05f, 0.1f, 0, 0.04f, 0.005f);
        rig.state.mEnrichStep = enrich;
        // Read from the rig's clock rather than the wall clock, so the two durations can be
        // compared exactly.
        const std::int64_t t0 = rig.clock.nowMs();
        rig.exp.pulse.RunPhaseQuiet();
        took[enrich] = rig.clock.nowMs() - t0;
    }
    // The waits common to both runs cancel in the difference, leaving two ticks of 100 ms.
    EXPECT_EQ(took[1] - took[0], 200);
}

// The index of the largest current magnitude below `to`.
std::size_t peakIndex(const std::vector<float>& y, std::int32_t from, std::int32_t to, bool anodic)
{
    // Starting from the first index means an empty range returns `from` itself.
    std::size_t best = static_cast<std::size_t>(from);
    for (std::int32_t i = from; i < to; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Anodic picks the greatest value and cathodic the most negative one, with no absolute
        // value taken. The strict comparison keeps the earliest of equal points.
        if (anodic ? y[k] > y[best] : y[k] < y[best])
            best = k;
    }
    return best;
}

TEST(PulseRunTest, DifferentialPulsePeakSitsHalfAnAmplitudeBelowTheCouple)
{
    SweepRig rig;
    pulseScan(rig, 41, -0.1f, 0.5f, 0.005f, 0.05f, 0.1f, 0.04f, 0.04f, 0.01f);
    const std::int32_t n = rig.para.NumSaInCurve;
    ASSERT_TRUE(rig.runToEnd()) << rig.messageTexts().join('|').toStdString();
    EXPECT_TRUE(rig.messages.shown.empty()) << rig.messageTexts().join('|').toStdString();
    EXPECT_EQ(rig.para.plptwork, n);
    EXPECT_TRUE(rig.log.has(QStringLiteral("log:脉冲激励")));
    const auto& w = rig.exp.work;
    const std::size_t top = peakIndex(w.gWorkY, 0, n, true);
    const float e0 = static_cast<float>(testing::redoxCouple().e0);
    // The pulse goes from the base potential to one amplitude above it, so the difference is
    // greatest when the couple lies midway: 0.05 V / 2 = 0.025 V below E0. The tolerance is two
    // steps of 5 mV.
    EXPECT_NEAR(w.gWorkX[top], e0 - 0.025f, 0.010f);
    // Demands a real current, since peakIndex returns an index even for a flat curve.
    EXPECT_GT(w.gWorkY[top], 1e-6f);
    // The front current of every period is kept beside the difference.
    EXPECT_NE(w.gWorkY3[top], 0.0f);
    EXPECT_EQ(w.gWorkYY.size(), static_cast<std::size_t>(n) + 6);
    // Column 3 of the row repeats the difference current, so both stores must agree point by
    // point.
    EXPECT_EQ(w.gWorkYY[top][3], w.gWorkY[top]);
}

TEST(PulseRunTest, SquareWavePeakSitsAtTheCouple)
{
    SweepRig rig;
    pulseScan(rig, 31, -0.1f, 0.5f, 0.005f, 0.025f, 0.1f, 0.05f, 0.05f, 0.01f);
    const std::int32_t n = rig.para.NumSaInCurve;
    ASSERT_TRUE(rig.runToEnd()) << rig.messageTexts().join('|').toStdString();
    EXPECT_EQ(rig.para.plptwork, n);
    const auto& w = rig.exp.work;
    const std::size_t top = peakIndex(w.gWorkY, 0, n, true);
    // Here the two pulses lie equally far below and above the base, so their midpoint is the
    // stored potential and no half-amplitude shift appears.
    EXPECT_NEAR(w.gWorkX[top], static_cast<float>(testing::redoxCouple().e0), 0.010f);
}

TEST(PulseRunTest, TwoSegmentCyclicStaircaseComesBackToItsStart)
{
    SweepRig rig;
    pulseScan(rig, 23, -0.1f, 0.5f, 0.005f, 0, 0.02f, 0, 0.01f, 0.004f, 2);
    const std::int32_t n = rig.para.NumSaInCurve;
    const std::int32_t half = rig.para.NumSaPerSegment;
    // 0.6 V in 5 mV steps is 120 points a segment, and the one extra point closes the cycle: 241.
    ASSERT_EQ(n, 2 * half + 1);
    ASSERT_TRUE(rig.runToEnd()) << rig.messageTexts().join('|').toStdString();
    EXPECT_EQ(rig.para.plptwork, n);
    const auto& w = rig.exp.work;
    EXPECT_FLOAT_EQ(w.gWorkX[static_cast<std::size_t>(n - 1)], -0.1f);
    // Oxidised on the way up, reduced again on the way back: a peak pair about E0, and
    // at the start potential again only the tail of the reduction.
    const float e0 = static_cast<float>(testing::redoxCouple().e0);
    // The segments are searched separately, the rising one for the greatest current and the
    // returning one for the most negative.
    const std::size_t up = peakIndex(w.gWorkY, 0, half, true);
    const std::size_t down = peakIndex(w.gWorkY, half, n, false);
    EXPECT_NEAR(w.gWorkX[up], e0 + 0.03f, 0.02f);
    EXPECT_NEAR(w.gWorkX[down], e0 - 0.03f, 0.02f);
    EXPECT_LT(w.gWorkY[down], -1e-6f);
    const float end = w.gWorkY[static_cast<std::size_t>(n - 1)];
    EXPECT_LT(end, 0.0f);
    // Both values are negative, so greater means smaller in magnitude: with a peak of -4 µA the
    // end must lie above -2 µA.
    EXPECT_GT(end, 0.5f * w.gWorkY[down]);
}

TEST(PulseRunTest, DifferentialPulseWithTheSecondElectrodeFillsBothChannels)
{
    SweepRig rig;
    rig.para.NumE2Mode = E2Constant;
    rig.para.IaScaleE2 = 1e-4f;
    // gEvE2 is global and not part of the rig's parameters, so it is put back to 0 at the end to
    // keep it out of later tests.
    gEvE2 = 0.3f;
    pulseScan(rig, 41, -0.1f, 0.5f, 0.01f, 0.05f, 0.1f, 0.04f, 0.04f, 0.01f);
    const std::int32_t n = rig.para.NumSaInCurve;
    ASSERT_TRUE(rig.runToEnd()) << rig.messageTexts().join('|').toStdString();
    EXPECT_EQ(rig.para.plptwork, n);
    const auto& w = rig.exp.work;
    const std::size_t top = peakIndex(w.gWorkY, 0, n, true);
    EXPECT_GT(w.gWorkY[top], 1e-6f);
    // Mode 1 keeps the back current of channel 2, which sees half the first one's.
    EXPECT_NEAR(w.gWorkY2[top], (w.gWorkY[top] + w.gWorkY3[top]) / 2, 2e-7f);
    EXPECT_EQ(w.gWorkY4[top], 0.0f);
    gEvE2 = 0;
}

} // namespace
} // namespace kvn::run
