/*
 * Tests the stepped-potential and open-circuit techniques against the simulated instrument in
 * virtual time. The frame tests derive a plan with stepPlan, start the run with the timers
 * disabled, call the phases by hand and compare the recorded frames and state. The whole-run tests
 * let the experiment walk its own plan to the end and judge the curves and results. The step
 * tables and gEvE2 are globals, and building a rig clears gStepValue and gEvE2, so the plan has to
 * be written after the rig is built and before the run starts.
 */
#include "sweep_rig.h"

#include "technique/sample_plan.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kvn::run {
namespace {

using testing::SweepRig;

// A step plan as the dialogs derive it: the step table from entry 0, the period, the
// sample count of every entry the run holds, the segment repeats.
void stepPlan(SweepRig& r, std::int32_t technique, std::vector<float> values,
              std::vector<std::int32_t> times, float period, std::int32_t samples,
              std::int32_t levels = 0, std::int32_t segments = 1)
{
    auto& p = r.para;
    p.plnumtechnic = technique;
    p.piperiodP = period;
    // Entry 0 of the step table doubles as the quiet potential, so the levels that the steps go
    // through begin at entry 1.
    p.piEvQuiet = values.empty() ? 0 : values[0];
    p.NumSaInCurve = samples;
    p.NumSpringLevel = levels;
    p.plnumsegment = segments;
    p.EvScale = 2;
    // The tables are globals that outlive a rig. Without the clearing, a short plan would keep the
    // later entries of the case before it; the rig's constructor resets only the values, not the
    // times.
    gStepValue.fill(0);
    gStepTime.fill(0);
    for (std::size_t k = 0; k < values.size(); ++k)
        gStepValue[k] = values[k];
    // Durations are counted in samples, not seconds: 50 at a period of 0.002 s lasts 0.1 s.
    for (std::size_t k = 0; k < times.size(); ++k)
        gStepTime[k] = times[k];
    ASSERT_TRUE(calcSampleTime(p, r.messages));
}

// A model that offers every technique of these runs (the default one lacks 66, 206, 220, 221).
sim::InstrumentConfig wideModel()
{
    sim::InstrumentConfig c;
    c.modelCode = 7930;
    return c;
}

struct StepRig : SweepRig {
    // A null cell is passed on as it is, and SweepRig then puts the redox couple in its place.
    explicit StepRig(std::unique_ptr<sim::Cell> cell = nullptr) : SweepRig(std::move(cell), wideModel()) {}
    void chronoAmp()
    {
        // Phase 0 clears f_Running when it fails. The quiet phase and the gather must not follow
        // then, so the walk stops here and the test sees the state that phase 0 left.
        exp.step.RunPhaseChronoAmp0();
        if (!state.f_Running)
            return;
        exp.pulse.RunPhaseQuiet();
        exp.step.RunPhaseChronoAmp2();
    }
    void openCircuit()
    {
        // The open circuit has its own phase 1 and does not go through the pulse phases' quiet
        // step.
        exp.step.RunPhaseOpenCircuit0();
        exp.step.RunPhaseOpenCircuit1();
        exp.step.RunPhaseOpenCircuit2();
    }
    std::vector<Bytes> all(const QString& name) const
    {
        // names and data grow together, one entry for each received frame, so one index serves
        // both. The result keeps the order of sending, where last() gives just the final frame.
        std::vector<Bytes> out;
        for (qsizetype i = 0; i < names.size(); ++i)
            if (names[i] == name)
                out.push_back(data[static_cast<std::size_t>(i)]);
        return out;
    }
    std::int32_t code(float volts) const
    {
        // The scan converter's code for a potential: its codes per volt times the potential, plus
        // the zero code, rounded to the nearest whole code.
        return static_cast<std::int32_t>(std::lround(volts * static_cast<float>(exp.runStart.start.mScanDacPerVolt) +
                                                     exp.setup.ScanDacZero()));
    }
};

// The time axis of the steps goes through the period's decimal text; the open circuit
// takes the plain product. Both views span the run.
TEST(StepPhaseFramesTest, TimeAxisAndView)
{
    for (const bool open : {false, true}) {
        StepRig rig;
        // The entries make up the whole run: 10 + 990 = 1000 samples, which at 0.1 s span 100 s.
        stepPlan(rig, open ? 91 : 51, {0, 0.1f}, {10, 990}, 0.1f, 1000);
        rig.para.piIaScale = 1e-4f;
        ASSERT_TRUE(rig.startByHand());
        if (open)
            rig.exp.step.RunPhaseOpenCircuit0();
        else
            rig.exp.step.RunPhaseChronoAmp0();
        const auto& x = rig.exp.work.gWorkX;
        ASSERT_GE(x.size(), 1000u);
        // At index 999 both rules round to the same float, so this check alone cannot tell them
        // apart; the loop below does.
        EXPECT_EQ(x[999], open ? 0.1f * 999.0f : 99.9f) << open;
        // The two rules give different times somewhere on the axis.
        int differ = 0;
        // The rules part through rounding alone. At i = 9 the decimal rule gives 0.9f, while 0.1f
        // * 9 rounds to the next float above it. The comparison is therefore exact, not within a
        // tolerance.
        for (std::size_t i = 0; i < 1000; ++i) {
            const float decimal = static_cast<float>(static_cast<double>(i) * 0.1);
            const float product = 0.1f * static_cast<float>(i);
            EXPECT_EQ(x[i], open ? product : decimal) << i;
            differ += decimal != product;
        }
        EXPECT_GT(differ, 0);
        EXPECT_FLOAT_EQ(rig.exp.view.mDispXScale, 100);
        EXPECT_FLOAT_EQ(rig.exp.view.mDispXCenter, 50);
        // The Y view is twice the full scale: 2 * 2 V for the potential, 2 * 1e-4 A for the
        // current.
        EXPECT_FLOAT_EQ(rig.exp.view.mDispYScale, open ? 4.0f : 2e-4f);
    }
}

// The levels and timers by technique: one level and the zero/one timers, or every level
// and the five timer words; a zero duration goes out as 1.
TEST(StepPhaseFramesTest, LevelsAndTimersByTechnique)
{
    struct Case {
        std::int32_t technique;
        bool multi;
    };
    for (const Case c : {Case{51, false}, Case{52, false}, Case{53, true}, Case{54, true},
                         Case{61, false}, Case{63, false}, Case{66, false}, Case{207, false},
                         Case{221, false}}) {
        StepRig rig;
        // The zero duration counts as one sample, so a repeat takes 1 + 20 + 30 = 51 samples, and
        // the run 5 of quiet and two repeats.
        if (c.multi)
            stepPlan(rig, c.technique, {-0.2f, 0.1f, 0.3f, -0.1f}, {5, 0, 20, 30}, 0.01f, 5 + 2 * 51, 3, 2);
        else
            stepPlan(rig, c.technique, {-0.2f, 0.3f}, {0, 40}, 0.01f, 41);
        ASSERT_TRUE(rig.startByHand()) << c.technique << rig.messageTexts().join('|').toStdString();
        rig.chronoAmp();
        // startByHand empties the record after the run start, so the counts below cover the frames
        // of the phases alone.
        const auto writes = rig.all(QStringLiteral("wWriteRam"));
        ASSERT_GE(writes.size(), 1u) << c.technique;
        EXPECT_EQ(SweepRig::word(writes[0], 0), rig.code(-0.2f)) << c.technique;
        if (!c.multi) {
            ASSERT_EQ(writes.size(), 2u) << c.technique;
            EXPECT_EQ(SweepRig::word(writes[1], 0), rig.code(0.3f)) << c.technique;
            const Bytes t = rig.last(QStringLiteral("wSetTimerZeroOne"));
            ASSERT_FALSE(t.empty()) << c.technique;
            EXPECT_EQ(SweepRig::triple(t, 0), 1) << c.technique; // 0 sent as 1
            // The second timer runs one sample past its table entry: 40 goes out as 41.
            EXPECT_EQ(SweepRig::triple(t, 3), 41) << c.technique;
            EXPECT_TRUE(rig.names.contains(QStringLiteral("wOneSpring"))) << c.technique;
            EXPECT_FALSE(rig.names.contains(QStringLiteral("wMultiSpring"))) << c.technique;
        } else {
            // Only the quiet level goes out by wWriteRam here; the three levels after it each take
            // a wFillRam, in table order.
            EXPECT_EQ(writes.size(), 1u);
            const auto fills = rig.all(QStringLiteral("wFillRam"));
            ASSERT_EQ(fills.size(), 3u);
            const float levels[] = {0.1f, 0.3f, -0.1f};
            for (std::size_t i = 0; i < 3; ++i)
                EXPECT_EQ(SweepRig::word(fills[i], 0), rig.code(levels[i])) << i;
            const Bytes t0 = rig.last(QStringLiteral("wSet4Timer0"));
            ASSERT_FALSE(t0.empty());
            EXPECT_EQ(SweepRig::word(t0, 0), 5);
            EXPECT_EQ(SweepRig::word(t0, 2), 1); // 0 sent as 1
            EXPECT_EQ(SweepRig::word(t0, 4), 20);
            EXPECT_EQ(SweepRig::word(t0, 6), 30);
            // The plan leaves gStepTime[4] at 0, yet the fifth timer word still goes out as 1.
            EXPECT_EQ(SweepRig::word(rig.last(QStringLiteral("wSet4Timer4")), 0), 1);
            const Bytes m = rig.last(QStringLiteral("wMultiSpring"));
            ASSERT_FALSE(m.empty());
            // The word at byte 2 is the number of levels, the one at byte 4 the number of repeats.
            EXPECT_EQ(SweepRig::word(m, 2), 3);
            EXPECT_EQ(SweepRig::word(m, 4), 2);
            EXPECT_FALSE(rig.names.contains(QStringLiteral("wOneSpring")));
        }
        EXPECT_EQ(rig.state.mMonit, 51) << c.technique;
        EXPECT_EQ(rig.state.mTMode, 14) << c.technique;
        EXPECT_EQ(rig.state.mRTScanStatus, ScanAcquiring) << c.technique;
        // This byte is 0 for a single channel and becomes 1 when the second electrode streams too,
        // as the next test shows.
        EXPECT_EQ(rig.last(QStringLiteral("lRtGather"))[1], 0) << c.technique;
    }
}

// With the second electrode the stream is two-channel and goes on after the gather.
TEST(StepPhaseFramesTest, SecondElectrodeStreamsBothChannels)
{
    StepRig rig;
    stepPlan(rig, 61, {-0.2f, 0.3f}, {1, 40}, 0.01f, 41);
    rig.para.NumE2Mode = E2Constant;
    rig.para.IaScaleE2 = 1e-4f;
    ASSERT_TRUE(rig.startByHand());
    rig.chronoAmp();
    EXPECT_EQ(rig.state.mTMode, 1212);
    EXPECT_EQ(rig.state.mMonit, 8243);
    EXPECT_EQ(rig.last(QStringLiteral("lRtGather"))[1], 1);
    EXPECT_EQ(rig.last(QStringLiteral("bGatherContinue"))[0], 2);
    // indexOf finds the first frame of each name, so the gather has to be sent before any
    // continue.
    EXPECT_LT(rig.names.indexOf(QStringLiteral("lRtGather")), rig.names.indexOf(QStringLiteral("bGatherContinue")));
}

// The coulometry arms its residual-current stop from the quiet time's meter; the end
// current only with a ratio above 0.
TEST(StepPhaseFramesTest, CoulometryArmsItsConditionsFromTheQuietBox)
{
    struct Case {
        bool quiet;
        float ratio;
        std::int32_t low, high;
    };
    // The last case shows that a ratio above 0 arms nothing by itself: with the quiet option off,
    // both conditions stay 0.
    for (const Case c : {Case{true, 0, 1, 0}, Case{true, 5, 1, 1}, Case{false, 5, 0, 0}}) {
        StepRig rig;
        stepPlan(rig, 66, {0.1f, 0.5f}, {1, 40}, 0.01f, 41);
        rig.para.RatioDisp = c.ratio;
        // The option is set before the start so that it is in place whenever the run reads it.
        // Capturing c by reference holds because c outlives the rig within each pass of the loop.
        rig.exp.host.readOptions = [&c](PhaseOptions& o) { o.coulometryQuiet = c.quiet; };
        ASSERT_TRUE(rig.startByHand());
        rig.chronoAmp();
        rig.state.mQuietMeterCurrent = 0; // the phase took it already
        EXPECT_EQ(rig.para.NumCondition0En, c.low) << c.quiet << c.ratio;
        EXPECT_EQ(rig.para.NumCondition1En, c.high) << c.quiet << c.ratio;
    }
}

// The log lines of both families, and the open-circuit timers in conversions.
TEST(StepPhaseFramesTest, LogLinesAndOpenCircuitTimers)
{
    struct Case {
        std::int32_t technique;
        // A null phase1 marks a technique of the chronoamperometry family; the others are walked
        // through the open-circuit phases.
        const char16_t* phase1;
        const char16_t* phase2;
    };
    const Case cases[] = {
        {91, u"开路电位，静置等待", u"开路电位，E-t曲线"},
        {206, u"氯离子浓度监测", u"氯离子浓度监测"},
        {220, u"高阻电位计", u"高阻电位计"},
        {207, nullptr, u"宏电池电流监测"},
        {221, nullptr, u"零阻电流计"},
        {51, nullptr, u"计时电流法"},
    };
    for (const Case& c : cases) {
        StepRig rig;
        const bool open = c.phase1 != nullptr;
        stepPlan(rig, c.technique, {0, 0}, {3, 50}, 0.01f, 53);
        ASSERT_TRUE(rig.startByHand());
        // Dropping the start's log lines makes sure that a title found below was written by a
        // phase.
        rig.log.events.clear();
        if (open)
            rig.openCircuit();
        else
            rig.chronoAmp();
        const QStringList lines = rig.log.only({QStringLiteral("log:")});
        if (open) {
            EXPECT_TRUE(lines.contains(QStringLiteral("log:") + QString::fromUtf16(c.phase1))) << c.technique;
        }
        EXPECT_TRUE(lines.contains(QStringLiteral("log:") + QString::fromUtf16(c.phase2))) << c.technique;
        if (!open)
            continue;
        const Bytes t = rig.last(QStringLiteral("wSetTimerZeroOne"));
        ASSERT_FALSE(t.empty());
        const std::int32_t n = rig.para.NumOverSample;
        // These timers count conversions, NumOverSample to a sample. The quiet part is 3 samples;
        // the second, as for the steps, is one longer than its entry, 50 + 1 = 51.
        EXPECT_EQ(SweepRig::triple(t, 0), n * 3) << c.technique;
        EXPECT_EQ(SweepRig::triple(t, 3), n * 51) << c.technique;
        EXPECT_EQ(rig.all(QStringLiteral("wWriteRam")).size(), 2u);
        EXPECT_EQ(SweepRig::word(rig.last(QStringLiteral("wWriteRam")), 0), 0x8000);
        // The potential range of 2 V is spread over 32000 counts.
        EXPECT_FLOAT_EQ(rig.state.mScale1, 2.0f / 32000);
        EXPECT_EQ(rig.exp.setup.reg(0), 56);
    }
}

// A missing reply to a level ends phase 0 there.
TEST(StepPhaseFramesTest, ALevelWithoutReplyEndsPhaseZero)
{
    StepRig rig;
    stepPlan(rig, 53, {-0.2f, 0.1f, 0.3f}, {5, 20, 30}, 0.01f, 55, 2, 1);
    ASSERT_TRUE(rig.startByHand());
    // The fault is switched on after the start, which needs its replies to succeed.
    rig.sim.faults().noReply = true;
    rig.exp.step.RunPhaseChronoAmp0();
    // The plan has two levels. The first frame is recorded although its reply is missing, and the
    // second is never sent.
    EXPECT_EQ(rig.all(QStringLiteral("wFillRam")).size(), 1u);
    EXPECT_FALSE(rig.state.f_Running);
}

// Whole runs on the redox couple: the current follows each step, and the charge rises.
TEST(StepRunTest, StepsRunToTheirEndOnTheCouple)
{
    struct Case {
        std::int32_t technique;
        std::vector<float> values;
        std::vector<std::int32_t> times;
        std::int32_t samples, levels, segments;
    };
    // The single steps take 50 + 200 samples and one more. The multi-step run takes 50 and two
    // repeats of 3 * 60, which makes 410.
    const Case cases[] = {
        {51, {-0.2f, 0.5f}, {50, 200}, 251, 0, 1},
        {52, {-0.2f, 0.5f}, {50, 200}, 251, 0, 1},
        {53, {-0.2f, 0.5f, -0.2f, 0.5f}, {50, 60, 60, 60}, 50 + 2 * 180, 3, 2},
        {61, {-0.2f, 0.5f}, {50, 200}, 251, 0, 1},
    };
    for (const Case& c : cases) {
        StepRig rig;
        stepPlan(rig, c.technique, c.values, c.times, 0.002f, c.samples, c.levels, c.segments);
        rig.para.piIaScale = 1e-4f;
        rig.para.pitimequiet = 1;
        ASSERT_TRUE(rig.runToEnd()) << c.technique;
        EXPECT_TRUE(rig.messages.shown.empty()) << rig.messageTexts().join('|').toStdString();
        EXPECT_EQ(rig.para.plptwork, c.samples) << c.technique;
        const auto& y = rig.exp.work.gWorkY;
        ASSERT_GE(y.size(), static_cast<std::size_t>(c.samples)) << c.technique;
        // Technique 52 records charge, so its curve keeps rising after the step at sample 50 and
        // the current checks below do not fit it.
        if (c.technique == 52) {
            EXPECT_GT(y[250], y[100]);
            EXPECT_GT(y[100], 0);
            continue;
        }
        // Held at -0.2 V the couple is reduced: nearly no current; at 0.5 V an anodic
        // Cottrell decay.
        const auto step = static_cast<std::size_t>(c.times[0]);
        // The checks stay five samples off the edge, 10 ms at this period, so that neither one
        // depends on the exact sample of the step.
        EXPECT_LT(std::fabs(y[step - 5]), 2e-6f) << c.technique;
        EXPECT_GT(y[step + 5], 1e-5f) << c.technique;
        // A Cottrell current falls with the square root of time, so from 10 ms to 100 ms it drops
        // to about a third. For 53, sample 100 still lies on the first level, which lasts until
        // 110.
        EXPECT_GT(y[step + 5], y[step + 50]) << c.technique;
        if (c.technique == 53) {
            // The second level goes back to -0.2 V: a cathodic current.
            EXPECT_LT(y[50 + 60 + 5], 0);
            // The second repeat steps up again.
            EXPECT_GT(y[50 + 180 + 5], 1e-5f);
        }
    }
}

// Whole runs of the open-circuit and monitoring techniques through the experiment, on an
// electrode whose potential drifts down by 20 mV a second from -0.25 V.
TEST(StepRunTest, OpenCircuitAndMonitoringRunsCompleteWithTheirResults)
{
    struct Case {
        std::int32_t technique;
        bool e2;
    };
    for (const Case c : {Case{91, false}, Case{92, false}, Case{206, false}, Case{207, false}, Case{220, false},
                         Case{221, true}, Case{66, false}}) {
        SCOPED_TRACE("technique " + std::to_string(c.technique));
        sim::RelaxingParams cell;
        cell.rest = -0.25;
        cell.offset = 0;
        cell.driftPerSecond = -0.02;
        StepRig rig(std::make_unique<sim::RelaxingCell>(cell));
        // 202 samples at 0.05 s make about 10 s, in which the cell drifts by some 0.2 V, from
        // -0.25 V to about -0.45 V.
        stepPlan(rig, c.technique, {0.1f, -0.2f}, {1, 200}, 0.05f, 202);
        rig.para.piIaScale = 1e-4f;
        rig.para.pitimequiet = 0;
        rig.para.NumE2Mode = c.e2 ? E2Constant : E2Off;
        rig.para.IaScaleE2 = 1e-4f;
        gEvE2 = -0.2f;
        if (c.technique == 92) {
            // Stop once the potential has fallen below -0.4 V twice in a row.
            rig.para.NumCondition0En = 1;
            // The drift reaches -0.4 V after 0.15 / 0.02 = 7.5 s, near sample 150, so the
            // condition has to end the run well before its planned 202 samples.
            rig.para.Condition0Value = -0.4f;
        }
        if (c.technique == 206)
            rig.para.EvStdElectrode = -0.25f;
        if (c.technique == 66) {
            // The coulometry arms its stop from the current measured in the quiet time, so it
            // needs one, unlike the other techniques here. The ratio of 0 leaves the end current
            // unarmed.
            rig.para.pitimequiet = 1;
            rig.para.RatioDisp = 0;
            rig.exp.host.readOptions = [](PhaseOptions& o) { o.coulometryQuiet = true; };
        }
        // Clearing the results first means that a nonzero value below was produced by this run.
        rig.para.QAmpereHour = 0;
        rig.para.IaMeasureResult = 0;
        rig.para.EvMeasureResult = 0;
        ASSERT_TRUE(rig.runToEnd()) << rig.messageTexts().join('|').toStdString();
        EXPECT_TRUE(rig.messages.shown.empty()) << rig.messageTexts().join('|').toStdString();
        const auto& y = rig.exp.work.gWorkY;
        const std::int32_t n = rig.para.plptwork;
        ASSERT_GT(n, 20);
        switch (c.technique) {
        case 91:
        case 220:
            // The potential follows the drift: 10 s of it.
            EXPECT_EQ(n, 202);
            // From sample 2 to sample 201 there are 199 periods, 9.95 s, and so a fall of 0.199 V,
            // inside the tolerance.
            EXPECT_NEAR(y[2] - y[std::size_t(n - 1)], 0.2f, 0.01f);
            break;
        case 92:
            EXPECT_LT(n, 202);
            // The last two samples lie below the limit and the one before them above it: the run
            // ends on the second hit in a row, neither on the first nor later.
            EXPECT_LT(y[std::size_t(n - 1)], -0.4f);
            EXPECT_LT(y[std::size_t(n - 2)], -0.4f);
            EXPECT_GT(y[std::size_t(n - 3)], -0.4f);
            break;
        case 206:
            // The mean potential, below the standard electrode's.
            EXPECT_LT(rig.para.EvMeasureResult, -0.25f);
            EXPECT_GT(rig.para.RatioCoCr, 1.0f);
            break;
        case 207:
            EXPECT_NE(rig.para.IaMeasureResult, 0.0f);
            break;
        case 221:
            EXPECT_EQ(n, 202);
            // The second electrode's current lies in gWorkY2, which is why this case alone
            // switches that electrode on.
            EXPECT_NE(rig.exp.work.gWorkY2[std::size_t(n - 1)], 0.0f);
            break;
        case 66:
            EXPECT_NE(rig.para.QAmpereHour, 0.0f);
            break;
        }
    }
}

} // namespace
} // namespace kvn::run
