#include "sweep_rig.h"

#include "acquire/current_handlers.h"
#include "run/phases/current_phases.h"
#include "technique/sample_plan.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kvn::run {
namespace {

using testing::SweepRig;

sim::InstrumentConfig wideModel()
{
    sim::InstrumentConfig c;
    c.modelCode = 7930;
    c.version = 5; // the fast cycling needs the newer firmware
    return c;
}

struct CurrentRig : SweepRig {
    explicit CurrentRig(std::unique_ptr<sim::Cell> cell = nullptr)
        : SweepRig(cell ? std::move(cell) : std::make_unique<sim::ResistorCell>(1000.0), wideModel())
    {
        gStepValue.fill(0);
        gStepTime.fill(0);
    }
    // A current step as the dialogs store it: currents as control voltages on the range's
    // sense resistance, times in samples.
    void currentPlan(std::int32_t technique, float range, float rh, std::vector<float> amps,
                     std::vector<std::int32_t> times, float period, std::int32_t samples)
    {
        auto& p = para;
        p.plnumtechnic = technique;
        p.piIaScale = range;
        p.RhScale = rh;
        p.piperiodP = period;
        p.NumSaInCurve = samples;
        p.NumSaPerSegment = samples - 1;
        p.plnumsegment = 1;
        p.NumSpringLevel = 1;
        p.EvScale = 2;
        p.pitimequiet = 0;
        p.piEvQuiet = 0;
        for (std::size_t k = 0; k < amps.size(); ++k)
            gStepValue[k] = amps[k] * rh;
        for (std::size_t k = 0; k < times.size(); ++k)
            gStepTime[k] = times[k];
        ASSERT_TRUE(calcSampleTime(p, messages)) << messageTexts().join('|').toStdString();
    }
    std::vector<Bytes> all(const QString& name) const
    {
        std::vector<Bytes> out;
        for (qsizetype i = 0; i < names.size(); ++i)
            if (names[i] == name)
                out.push_back(data[static_cast<std::size_t>(i)]);
        return out;
    }
};

// The current-code rule: the zero less the current's share, to the nearest code, held to
// the DAC's words; the sign convention turns the current round.
TEST(CurrentPhaseFramesTest, CurrentCodeRule)
{
    struct Case {
        float amps;
        std::int32_t sign;
        float gain;
        std::int32_t code;
    };
    for (const Case c : {Case{0, 1, 1, 32760}, Case{0.5f, 1, 1, 32760 - 5000}, Case{0.5f, -1, 1, 32760 + 5000},
                         Case{0.5f, 1, 1.002f, 32760 - 5010}, Case{0.00006f, 1, 1, 32760 - 1},
                         Case{0.00004f, 1, 1, 32760}, Case{5, 1, 1, 0}, Case{-5, 1, 1, 0xFFFF}, Case{5, -1, 1, 0xFFFF}})
        EXPECT_EQ(currentCode(c.amps, c.sign, 10000, c.gain, 32760), c.code) << c.amps << ' ' << c.sign;
}

// 81 on a resistor: the quiet current, then the step, the potential the resistor's; the
// frames carry the seventeen codes and the zero/one timers.
TEST(CurrentRunTest, SingleStepOnAResistor)
{
    for (const std::int32_t sign : {1, -1}) {
        CurrentRig rig;
        rig.currentPlan(81, 0.0032f, 1000, {0, 0.001f}, {50, 150}, 0.01f, 201);
        gStepResultValid = 1;
        rig.startUi.anodic = sign > 0;
        ASSERT_TRUE(rig.runToEnd()) << rig.messageTexts().join('|').toStdString();
        EXPECT_TRUE(rig.messages.shown.empty()) << rig.messageTexts().join('|').toStdString();
        EXPECT_EQ(rig.para.plptwork, 201);
        EXPECT_EQ(gStepResultValid, 0.0f);
        const auto& y = rig.exp.work.gWorkY;
        EXPECT_NEAR(y[20], 0.0, 0.02) << sign;
        // 1 mA through 1 kΩ; the sign convention turns the forced current round.
        EXPECT_NEAR(y[190], sign * 1.0, 0.05) << sign;
        EXPECT_EQ(rig.all(QStringLiteral("wWriteRam")).size(), 17u);
    }
}

// 85 leaves the excitation open with its own registers; 84 times its levels in
// conversions, lets the watchdog wait one and a half segments (at least 100) and ends
// after its countdown.
TEST(CurrentPhaseFramesTest, PlatingMonitorAndPulsePlating)
{
    {
        CurrentRig rig;
        rig.currentPlan(85, 0.0032f, 1000, {0, 0}, {1, 100}, 0.01f, 102);
        ASSERT_TRUE(rig.startByHand());
        rig.exp.current.RunPhaseChronoPot0();
        rig.exp.current.RunPhaseChronoPot1();
        EXPECT_EQ(rig.exp.setup.reg(6), 144);
        EXPECT_EQ(rig.exp.setup.reg(7), 167);
        EXPECT_EQ(rig.exp.setup.reg(8), 177);
        EXPECT_TRUE(rig.state.f_Running);
    }
    struct Case {
        std::int32_t perSegment;
        float period;
        std::int32_t reload;
    };
    for (const Case c : {Case{20, 0.01f, 100}, Case{1000, 0.1f, 1500}}) {
        CurrentRig rig;
        rig.currentPlan(84, 0.0032f, 1000, {0, 0.001f, -0.001f}, {10, 5, 7}, c.period, 101);
        rig.para.NumSpringLevel = 2;
        rig.para.NumSaPerSegment = c.perSegment;
        rig.para.TimeAll = 2.4f;
        ASSERT_TRUE(rig.startByHand());
        rig.exp.current.RunPhaseChronoPot0();
        rig.exp.current.RunPhaseChronoPot1();
        rig.exp.current.RunPhaseChronoPot2();
        const Bytes t = rig.last(QStringLiteral("wSet4Timer0"));
        ASSERT_FALSE(t.empty());
        const std::int32_t n = rig.para.NumOverSample;
        EXPECT_EQ(SweepRig::word(t, 0), 10 * n);
        EXPECT_EQ(SweepRig::word(t, 2), 5 * n);
        EXPECT_EQ(SweepRig::word(t, 4), 7 * n);
        EXPECT_EQ(SweepRig::word(t, 6), 1); // an empty level is sent as 1
        EXPECT_TRUE(rig.names.contains(QStringLiteral("wPulsePlate")));
        EXPECT_EQ(rig.state.mWatchdogReload, c.reload);
        EXPECT_EQ(rig.state.mEndCountdown, 2);
    }
}

// 84 end to end: the data ends in status 3 and the run closes after the countdown.
TEST(CurrentRunTest, PulsePlatingEndsAfterItsCountdown)
{
    CurrentRig rig;
    rig.currentPlan(84, 0.0032f, 1000, {0, 0.001f, -0.001f}, {10, 5, 5}, 0.01f, 101);
    rig.para.NumSpringLevel = 2;
    rig.para.TimeAll = 3;
    std::int16_t seen = 0;
    rig.link.host.takeSamples = [&rig, &seen, inner = rig.link.host.takeSamples](SampleHandler h, std::int16_t& n) {
        inner(h, n);
        seen = std::max(seen, rig.state.mRTScanStatus);
    };
    const auto started = rig.clock.nowMs();
    ASSERT_TRUE(rig.runToEnd()) << rig.messageTexts().join('|').toStdString();
    EXPECT_EQ(seen, ScanCompleteAfterCountdown);
    EXPECT_EQ(rig.para.plptwork, 101);
    EXPECT_GE(rig.clock.nowMs() - started, 3000);
    // The levels play in turn: both currents through the resistor.
    const auto& y = rig.exp.work.gWorkY;
    const auto [lo, hi] = std::minmax_element(y.begin() + 15, y.begin() + 100);
    EXPECT_GT(*hi, 0.8f);
    EXPECT_LT(*lo, -0.8f);
}

// 161: the voltage limits as converter codes (sums of the pre-samples unless the fast
// monitoring compares words), the gather mode by length and its cap.
TEST(CurrentPhaseFramesTest, CyclingLimitsAndGather)
{
    for (const bool fast : {false, true}) {
        CurrentRig rig(std::make_unique<sim::RcCell>(100.0, 0.01));
        rig.currentPlan(161, 0.0032f, 1000, {0, 0.001f}, {1, 1}, 0.01f, 1000);
        gStepValue[9] = -1;
        gBatLimit[32] = 0.8f;
        gBatLimit[16] = -0.8f;
        rig.para.plnumsegment = 3;
        rig.startUi.cycles = 3;
        rig.exp.host.readOptions = [fast](PhaseOptions& o) { o.fastMonitor = fast; };
        ASSERT_TRUE(rig.startByHand());
        rig.exp.current.RunPhaseStepChronoPot0();
        EXPECT_EQ(rig.para.NumSaInCurve, 20000000);
        rig.exp.current.RunPhaseStepChronoPot1();
        rig.exp.current.RunPhaseStepChronoPot2();
        const Bytes g = rig.last(QStringLiteral("lRtGather"));
        ASSERT_FALSE(g.empty());
        EXPECT_EQ(g[0], fast ? 14 : 199) << fast;
        EXPECT_EQ(SweepRig::triple(g, 2), fast ? kMaxGatherPoints : 100001) << fast;
        const Bytes l = rig.last(QStringLiteral("lSetLimitHighLow"));
        ASSERT_FALSE(l.empty());
        const float scale = rig.state.mScale1;
        const std::int32_t zero = rig.link.state.gVadZero;
        const std::int32_t high = voltageLimitCode(0.8f, scale, rig.link.inputs.gSoftGain8381, zero);
        EXPECT_EQ(high, std::lround(0.8 / scale / rig.link.inputs.gSoftGain8381 + 32768 + zero));
        const std::int32_t pre = fast ? 1 : rig.para.NumPreSample;
        EXPECT_EQ(((l[1] & 0xF) << 16) | (l[2] << 8) | l[3], pre * high) << fast;
        const Bytes c = rig.last(QStringLiteral("wCycleSpring"));
        ASSERT_FALSE(c.empty());
        EXPECT_EQ(SweepRig::triple(c, 5), 2 * 3 + 2);
        EXPECT_EQ(rig.state.mMonit, 52);
    }
    // The limit codes stay within the converter's words.
    EXPECT_EQ(voltageLimitCode(100, 1e-4f, 1, 0), 0xFFFF);
    EXPECT_EQ(voltageLimitCode(-100, 1e-4f, 1, 0), 0);
}

// 161 end to end on the resistor-capacitor cell: the cycles are counted and marked, the
// run ends when the planned cycles are there.
TEST(CurrentRunTest, CyclingCompletesItsCyclesOnTheCapacitor)
{
    for (const bool fast : {false, true}) {
        CurrentRig rig(std::make_unique<sim::RcCell>(100.0, 0.01));
        rig.currentPlan(161, 0.0032f, 1000, {0, 0.001f}, {1, 1}, 0.01f, 1000);
        gStepValue[9] = -1;
        gBatCurrent[1] = 0.001f;
        gBatCurrent[9] = -0.001f;
        gBatLimit[32] = 0.5f;
        gBatLimit[16] = -0.5f;
        rig.para.plnumsegment = 2;
        rig.startUi.cycles = 2;
        rig.exp.host.readOptions = [fast](PhaseOptions& o) { o.fastMonitor = fast; };
        std::vector<std::int32_t> starts;
        rig.exp.acquireHost.cycleStarted = [&starts](std::int32_t, std::int32_t at) {
            if (at >= 0)
                starts.push_back(at);
        };
        ASSERT_TRUE(rig.runToEnd(200000)) << rig.messageTexts().join('|').toStdString();
        EXPECT_TRUE(rig.messages.shown.empty()) << rig.messageTexts().join('|').toStdString();
        const std::int32_t n = rig.para.plptwork;
        ASSERT_GT(n, 100) << fast;
        EXPECT_EQ(rig.para.NumSaInCurve, n);
        EXPECT_EQ(starts.size(), 2u) << fast; // the cycle that ends the run starts, then the data ends
        const auto& y = rig.exp.work.gWorkY;
        int charges = 0, discharges = 0;
        for (std::int32_t i = 0; i < n; ++i) {
            const float v = std::fabs(y[static_cast<std::size_t>(i)]);
            charges += v > 150;
            discharges += v > 50 && v < 150;
        }
        EXPECT_EQ(charges, 2) << fast;
        EXPECT_EQ(discharges, 2) << fast;
        EXPECT_EQ(rig.exp.acq.shown.mPt当前循环, 1);
    }
}

// 211/212: the group-B flag byte by the de-bias box, the servo's step every second, the
// alternate gather of both channels.
TEST(CurrentPhaseFramesTest, GalvanicFlagsAndDeBiasEvery)
{
    for (const bool deBias : {false, true}) {
        CurrentRig rig(std::make_unique<sim::NoiseCell>());
        rig.currentPlan(212, 1e-5f, 1e5, {0, 0}, {1, 100}, 0.1f, 100);
        rig.exp.host.readOptions = [deBias](PhaseOptions& o) { o.autoDeBias = deBias; };
        ASSERT_TRUE(rig.startByHand());
        rig.exp.current.RunPhaseGalvanic0();
        rig.exp.current.RunPhaseGalvanic1();
        rig.exp.current.RunPhaseGalvanic2();
        EXPECT_EQ(rig.exp.setup.image().mGalvanicReg, deBias ? 210 : 208);
        EXPECT_EQ(rig.exp.acq.mDeBiasEvery, 10);
        EXPECT_EQ(rig.exp.acq.mDeBiasOn, deBias);
        EXPECT_EQ(rig.state.mTMode, 24);
        EXPECT_TRUE(rig.names.contains(QStringLiteral("fGather")));
        const Bytes d = rig.last(QStringLiteral("yDeBiasOut"));
        ASSERT_FALSE(d.empty());
        EXPECT_EQ(SweepRig::word(d, 0), rig.exp.setup.DeBiasDacZero());
    }
}

// 271 on a resistor: the plain run, the drift suppression and the waveform give the
// resistor within 1 %; without the waveform X counts whole excitation periods.
TEST(CurrentRunTest, ResistanceOfTheResistor)
{
    struct Case {
        bool wave;
        bool drift;
    };
    for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        CurrentRig rig(std::make_unique<sim::ResistorCell>(500.0));
        const std::int32_t half = 100;
        gShowResistWave = c.wave;
        gSuppressDrift = c.drift;
        gResistPeriodSa = half;
        const std::int32_t warm = 50;
        const std::int32_t periods = 5;
        // The first sample and the curve length as the dialog derives them.
        const std::int32_t first = c.drift ? warm + half / 2 : warm + 2 * half;
        const std::int32_t samples = c.drift ? warm + 2 * half * periods : first + 2 * half * periods;
        // The levels -I, +I, -I of the dialog: the warm-up at -I, then the two in turn.
        rig.currentPlan(271, 0.0032f, 1000, {-0.001f, 0.001f, -0.001f}, {warm, half, half}, 0.001f, samples);
        rig.para.plnumsegment = periods;
        rig.para.NumSpringLevel = 2;
        gResistFirstSa = first;
        gDeviceResistance = 0;
        ASSERT_TRUE(rig.runToEnd()) << rig.messageTexts().join('|').toStdString();
        EXPECT_TRUE(rig.messages.shown.empty()) << rig.messageTexts().join('|').toStdString();
        EXPECT_EQ(gStepResultValid, 1.0f) << c.wave << c.drift;
        EXPECT_NEAR(gDeviceResistance, 500.0, 5.0) << c.wave << c.drift;
        if (!c.wave) {
            EXPECT_EQ(rig.para.plptwork, periods);
            EXPECT_FLOAT_EQ(rig.exp.work.gWorkX[3], 0.001f * 2 * half * 3);
        }
        const Bytes m = rig.last(QStringLiteral("wMultiSpring"));
        ASSERT_FALSE(m.empty());
        EXPECT_EQ(m[0], 1);
        gShowResistWave = false;
        gSuppressDrift = false;
    }
}

} // namespace
} // namespace kvn::run
