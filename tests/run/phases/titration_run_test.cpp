#include "sweep_rig.h"

#include "run/phases/titration_phases.h"
#include "technique/current_range.h"
#include "technique/sample_plan.h"
#include "technique/technic_catalogue.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kvn::run {
namespace {

using testing::SweepRig;

sim::InstrumentConfig oneAmpModel()
{
    sim::InstrumentConfig c;
    c.modelCode = 7721; // up to 1.28 A
    return c;
}

struct TitrationRig : SweepRig {
    explicit TitrationRig(std::unique_ptr<sim::Cell> cell = nullptr, sim::InstrumentConfig config = oneAmpModel())
        : SweepRig(cell ? std::move(cell) : std::make_unique<sim::ResistorCell>(1000.0), config)
    {
        startUi.highVoltage = true; // the chooser offers the titration with the supply
    }

    // A staircase as its dialog derives it: a conversion a millisecond, the period's
    // conversions in a sample, the step time's in a table point.
    void staircase(float init, float final, float height, float stepTime, float period, float range)
    {
        auto& p = para;
        p.plnumtechnic = 166;
        p.piEvQuiet = init;
        p.pitimequiet = 0;
        p.piEvInit = init;
        p.piEvFinal = final;
        p.piEvIncrement = height;
        p.TimeStep = stepTime;
        p.piperiodP = period;
        p.piIaScale = range;
        p.piRatioScan = 0.001f;
        p.plnumsegment = 1;
        p.NumPreSample = 16;
        p.piRatioConvert = 1000;
        p.NumSaPerStep = static_cast<std::int32_t>(std::lround(period * 1000));
        p.NumOverSample = static_cast<std::int32_t>(std::lround(stepTime * 1000));
        const long steps = std::lround((final - init) / height);
        p.NumSaPerSegment = p.NumSaInCurve = static_cast<std::int32_t>(std::lround(stepTime * steps / period));
    }

    // A current ramp as its dialog stores it: currents as control voltages on the range's
    // sense resistance.
    void ramp(float i0, float i1, float rate, float period, float potentialRange)
    {
        auto& p = para;
        p.plnumtechnic = 181;
        float largest = std::max(std::fabs(i0), std::fabs(i1));
        SelectCurrentScale(largest);
        p.piIaScale = gTechnicPara.piIaScale;
        p.RhScale = gTechnicPara.RhScale;
        p.piEvInit = p.RhScale * i0;
        p.piEvFinal = p.RhScale * i1;
        p.piRatioScan = p.RhScale * rate;
        p.piEvIncrement = p.RhScale * rate * period;
        p.EvScale = potentialRange;
        p.piEvQuiet = p.piEvInit;
        p.pitimequiet = 0;
        p.piTimeEnrich = 0;
        p.plnumsegment = 1;
        ASSERT_TRUE(calcSampleSweep(p, p.piRatioScan, p.piEvIncrement, messages))
            << messageTexts().join('|').toStdString();
    }

    void pitt()
    {
        exp.titration.RunPhasePitt0();
        if (!state.f_Running)
            return;
        exp.titration.RunPhasePitt1();
        exp.titration.RunPhasePitt2();
    }
    void currentScan()
    {
        exp.titration.RunPhaseCurrentScan0();
        if (!state.f_Running)
            return;
        exp.titration.RunPhaseCurrentScan2();
    }
    float perVolt() const { return static_cast<float>(exp.runStart.start.mScanDacPerVolt); }
    std::int32_t zero() const { return exp.setup.ScanDacZero(); }
    std::uint16_t ram(std::size_t i) { return sim.instrument().ram(i); }
};

// The staircase's table: entry 0 is the second step (the instrument reads its first point
// at the first step, which the phase outputs before the start), entry n - 2 the final
// potential, both ways and under both current conventions (the titration measures anodic
// current positive); the step word carries bit 15 when the codes fall.
TEST(TitrationPhaseFramesTest, StaircaseTableFromTheFirstStepToTheFinalPotential)
{
    struct Case {
        float init, final, height;
        std::int32_t sign;
    };
    for (const Case c : {Case{0.1f, 0.2f, 0.01f, 1}, Case{0.1f, 0.2f, 0.01f, -1}, Case{0.2f, 0.1f, -0.01f, 1},
                         Case{0.2f, 0.1f, -0.01f, -1}}) {
        TitrationRig rig;
        rig.staircase(c.init, c.final, c.height, 0.1f, 0.01f, 0.001f);
        rig.startUi.anodic = c.sign > 0;
        ASSERT_TRUE(rig.startByHand()) << rig.messageTexts().join(QLatin1Char('|')).toStdString();
        rig.exp.titration.RunPhasePitt0();
        const Bytes f = rig.last(QStringLiteral("wFillRam"));
        ASSERT_FALSE(f.empty()) << c.init;
        const double codes = 0.01 * rig.perVolt();
        const bool rising = c.final > c.init;
        EXPECT_EQ(SweepRig::word(f, 2), rising ? std::lround(codes) : 32768 + std::lround(codes)) << c.init;
        const auto code = [&rig](float e) { return std::lround(e * rig.perVolt() + rig.zero()); };
        EXPECT_EQ(rig.ram(0), code(c.init + (rising ? 0.02f : -0.02f))) << c.init;
        EXPECT_EQ(rig.ram(8), code(c.final)) << c.init;
        rig.exp.titration.RunPhasePitt1();
        EXPECT_EQ(rig.para.NumCurrentSign, 1);
        EXPECT_LT(rig.state.mScale1, 0.0f); // anodic current reads below mid-scale
    }
}

// The current ramp's table starts at the start current's code, which lies against the
// current convention, and falls for a rising current under the anodic one.
TEST(TitrationPhaseFramesTest, CurrentRampTableAgainstTheConvention)
{
    for (const std::int32_t sign : {1, -1}) {
        for (const bool risingCurrent : {true, false}) {
            TitrationRig rig;
            const float i0 = risingCurrent ? 0.0002f : 0.0008f, i1 = risingCurrent ? 0.0008f : 0.0002f;
            rig.ramp(i0, i1, 0.001f, 0.01f, 2);
            rig.startUi.anodic = sign > 0;
            ASSERT_TRUE(rig.startByHand()) << rig.messageTexts().join(QLatin1Char('|')).toStdString();
            rig.exp.titration.RunPhaseCurrentScan0();
            const Bytes f = rig.last(QStringLiteral("wFillRam"));
            ASSERT_FALSE(f.empty());
            const auto code = [&rig, sign](float control) {
                return std::lround(rig.zero() - static_cast<double>(control) * sign * rig.perVolt());
            };
            EXPECT_EQ(SweepRig::word(f, 0), code(rig.para.piEvInit)) << sign << risingCurrent;
            if (sign > 0 && risingCurrent) {
                EXPECT_LT(SweepRig::word(f, 0), rig.zero());
            }
            const bool codesRise = (risingCurrent ? 1 : -1) * -sign > 0;
            EXPECT_EQ(SweepRig::word(f, 2) >= 32768, !codesRise) << sign << risingCurrent;
            EXPECT_EQ(rig.ram(static_cast<std::size_t>(rig.para.NumSaPerSegment)), code(rig.para.piEvFinal))
                << sign << risingCurrent;
            // The X axis: the excitation current of every sample, its time beside it.
            const auto& w = rig.exp.work;
            EXPECT_NEAR(w.gWorkX[0], i0, 1e-9);
            EXPECT_NEAR(w.gWorkX[static_cast<std::size_t>(rig.para.NumSaPerSegment)], i1, 1e-8);
            EXPECT_NEAR(w.gWorkY2[10], 0.1, 1e-6);
            EXPECT_FLOAT_EQ(rig.state.mScale1, 2.0f / 32000);
        }
    }
}

// Steps below one code stop the titration before any table goes out; whole codes the board
// fills, the others come as the template.
TEST(TitrationPhaseFramesTest, StepCodesChooseTheTable)
{
    struct Case {
        double codes;
        bool refused, filled;
    };
    for (const Case c : {Case{0.5, true, false}, Case{1.5, false, false}, Case{2.5, false, false}, Case{3, false, true}}) {
        for (const std::int32_t technique : {166, 181}) {
            if (technique == 181 && c.refused)
                continue;
            TitrationRig rig;
            if (technique == 166)
                rig.staircase(0, 0.01f, 0.001f, 0.1f, 0.01f, 0.001f);
            else
                rig.ramp(0.0001f, 0.0002f, 0.001f, 0.01f, 2);
            ASSERT_TRUE(rig.startByHand()) << rig.messageTexts().join(QLatin1Char('|')).toStdString();
            rig.para.piEvIncrement = static_cast<float>(c.codes / rig.perVolt());
            rig.para.NumSaPerSegment = 20;
            if (technique == 166)
                rig.exp.titration.RunPhasePitt0();
            else
                rig.exp.titration.RunPhaseCurrentScan0();
            EXPECT_EQ(!rig.state.f_Running, c.refused) << c.codes << ' ' << technique;
            if (c.refused) {
                ASSERT_EQ(rig.messages.shown.size(), 1u);
                EXPECT_EQ(rig.messages.shown[0].text,
                          QStringLiteral("<采样间隔>过小，请增大<采样间隔>，或缩小下列电位(绝对值)：起始电位、终止电位、静置电位、富集电位。"));
            }
            EXPECT_EQ(rig.names.contains(QStringLiteral("wFillRam")), c.filled) << c.codes << ' ' << technique;
            EXPECT_EQ(rig.names.contains(QStringLiteral("page")), !c.filled && !c.refused) << c.codes << ' ' << technique;
        }
    }
}

// The current scan's range index by the range table, and the register of the large
// ranges.
TEST(TitrationPhaseFramesTest, CurrentScanRangeIndexAndLargeRangeRegister)
{
    EXPECT_EQ(currentScanRangeIndex(0.0005f), 5);
    EXPECT_EQ(currentScanRangeIndex(0.01f), 2);
    EXPECT_EQ(currentScanRangeIndex(0.5f), 0);
    for (const auto& [range, reg17] : {std::pair{1.28f, 225}, std::pair{0.64f, 225}, std::pair{0.32f, 224}}) {
        TitrationRig rig(std::make_unique<sim::ResistorCell>(1.0));
        rig.ramp(range / 4, range / 2, range, 0.01f, 2);
        rig.para.piIaScale = range;
        ASSERT_TRUE(rig.startByHand()) << rig.messageTexts().join(QLatin1Char('|')).toStdString();
        rig.exp.titration.RunPhaseCurrentScan0();
        ASSERT_TRUE(rig.state.f_Running) << rig.messageTexts().join('|').toStdString();
        EXPECT_EQ(rig.exp.setup.reg(17), reg17) << range;
        rig.exp.titration.RunPhaseCurrentScan2();
        EXPECT_EQ(rig.exp.acq.mRangeIndex, 5) << range;
        EXPECT_EQ(rig.state.mMonit, 170);
    }
}

// The titration is no technique of any model: it runs only while the high-voltage supply
// is shown, as the chooser offers it.
TEST(TitrationPhaseFramesTest, TitrationRunsWithTheSupplyShown)
{
    for (const bool shown : {false, true}) {
        TitrationRig rig;
        rig.startUi.highVoltage = shown;
        rig.staircase(0, 0.01f, 0.001f, 0.1f, 0.01f, 0.001f);
        EXPECT_EQ(rig.startByHand(), shown);
        EXPECT_EQ(rig.messageTexts().contains(QStringLiteral("本仪器型号不支持该方法。")), !shown);
    }
}

// One conversion a point starts a linear sweep and, at a fast clock, waits a second;
// several start one phase of the table, a point longer.
TEST(TitrationPhaseFramesTest, LinearSweepOrOnePhase)
{
    for (const std::int32_t over : {1, 4}) {
        TitrationRig rig;
        rig.staircase(0, 0.01f, 0.001f, 0.1f, 0.01f, 0.001f);
        ASSERT_TRUE(rig.startByHand()) << rig.messageTexts().join(QLatin1Char('|')).toStdString();
        rig.para.NumOverSample = over;
        rig.para.piRatioConvert = 250000;
        rig.exp.titration.RunPhasePitt0();
        rig.exp.titration.RunPhasePitt1();
        const auto before = rig.clock.nowMs();
        rig.exp.titration.RunPhasePitt2();
        const auto waited = rig.clock.nowMs() - before;
        const std::int32_t n = rig.para.NumSaInCurve;
        if (over == 1) {
            const Bytes s = rig.last(QStringLiteral("wLinearSweep"));
            ASSERT_FALSE(s.empty());
            EXPECT_EQ(SweepRig::triple(s, 2), n + 2);
            EXPECT_GE(waited, 1000);
        } else {
            const Bytes s = rig.last(QStringLiteral("wOnePhase"));
            ASSERT_FALSE(s.empty());
            EXPECT_EQ(SweepRig::triple(s, 2), n + 3);
            EXPECT_LT(waited, 1000);
        }
        EXPECT_EQ(rig.state.mMonit, 22);
        EXPECT_EQ(SweepRig::triple(rig.last(QStringLiteral("lRtGather")), 2), n + 2);
    }
}

// The middle step of the current scan is a step of the plan without a procedure: it sends
// nothing and the quiet wait follows.
TEST(TitrationPhaseFramesTest, EmptyMiddleStepOfTheCurrentScan)
{
    TitrationRig rig;
    rig.ramp(0.0001f, 0.0002f, 0.001f, 0.01f, 2);
    ASSERT_TRUE(rig.startByHand()) << rig.messageTexts().join(QLatin1Char('|')).toStdString();
    const auto frames = rig.names.size();
    EXPECT_TRUE(rig.exp.seq.phases().call(QStringLiteral("电流扫描计时电位法1")));
    EXPECT_EQ(rig.names.size(), frames);
}

// Every technique the chooser offers has a registered procedure for each EXEC step of its
// plan.
TEST(TitrationPhaseFramesTest, EveryPlanStepHasItsProcedure)
{
    TitrationRig rig;
    std::int32_t planned = 0;
    for (const auto& t : technicCatalogue()) {
        if (!planBuilderFor(t.code))
            continue;
        ++planned;
        EXPECT_TRUE(planReady(t.code, rig.exp.seq.phases())) << t.code;
    }
    EXPECT_GT(planned, 60);
}

// 166 on a resistor-capacitor: each step's current decays with the cell's time constant.
TEST(TitrationRunTest, StepsDecayWithTheCellsTimeConstant)
{
    constexpr double kOhms = 1000, kFarads = 1e-4; // 0.1 s
    TitrationRig rig(std::make_unique<sim::RcCell>(kOhms, kFarads));
    rig.staircase(0, 0.05f, 0.01f, 1, 0.01f, 0.0001f);
    ASSERT_TRUE(rig.runToEnd(60000)) << rig.messageTexts().join('|').toStdString();
    EXPECT_TRUE(rig.messages.shown.empty()) << rig.messageTexts().join('|').toStdString();
    ASSERT_EQ(rig.para.plptwork, 500);
    const auto& y = rig.exp.work.gWorkY;
    for (int step = 1; step < 5; ++step) {
        // The first samples of the step, where the decay stands well above the noise.
        const std::size_t from = static_cast<std::size_t>(step * 100 + 2);
        const double a = y[from], b = y[from + 20];
        ASSERT_GT(a, 0.0) << step;
        ASSERT_GT(b, 0.0) << step;
        const double tau = 20 * 0.01 / std::log(a / b);
        EXPECT_NEAR(tau, kOhms * kFarads, 0.02 * kOhms * kFarads) << step;
        // The step's height through the resistance at its start.
        EXPECT_NEAR(a * std::exp(0.025 / tau), 0.01 / kOhms, 0.1 * 0.01 / kOhms) << step;
    }
}

// 181 on a resistor: the potential follows the ramp, E = I R.
TEST(TitrationRunTest, CurrentRampThroughAResistor)
{
    constexpr double kOhms = 500;
    for (const std::int32_t sign : {1, -1}) {
        TitrationRig rig(std::make_unique<sim::ResistorCell>(kOhms));
        rig.ramp(-0.001f, 0.001f, 0.001f, 0.001f, 1);
        rig.startUi.anodic = sign > 0;
        ASSERT_TRUE(rig.runToEnd(60000)) << rig.messageTexts().join('|').toStdString();
        EXPECT_TRUE(rig.messages.shown.empty()) << rig.messageTexts().join('|').toStdString();
        EXPECT_EQ(rig.para.plptwork, rig.para.NumSaInCurve);
        const auto& w = rig.exp.work;
        int checked = 0;
        for (std::int32_t i = 0; i < rig.para.plptwork; ++i) {
            const double amps = w.gWorkX[static_cast<std::size_t>(i)];
            if (std::fabs(amps) < 0.0002)
                continue;
            // Under the cathodic convention a positive current on X is a cathodic one.
            EXPECT_NEAR(w.gWorkY[static_cast<std::size_t>(i)], sign * amps * kOhms, 0.01 * std::fabs(amps) * kOhms)
                << i << ' ' << sign;
            ++checked;
        }
        EXPECT_GT(checked, 1500);
    }
}

} // namespace
} // namespace kvn::run
