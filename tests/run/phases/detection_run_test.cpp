// The pulsed amperometric detections (71, 72, 73, 77): what their phases send the W board,
// and whole runs on the simulated instrument.

#include "sweep_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kvn::run {
namespace {

using testing::SweepRig;

sim::InstrumentConfig detectionModel()
{
    sim::InstrumentConfig c;
    c.modelCode = 7930; // a model that offers the detections
    return c;
}

// The plan functions fill para and the global step tables, then phases012 or runToEnd plays the
// plan, and the tests read back the frames recorded on the way. The plan has to be laid before the
// start, because the phases take their levels, times and counts from it.
struct DetectionRig : SweepRig {
    DetectionRig() : SweepRig(nullptr, detectionModel())
    {
        // Both hooks only record, so a test can tell whether a technique set the data version or
        // began a backup without either really happening.
        exp.host.setDataVersion = [this](std::int32_t v) { dataVersion = v; };
        exp.host.StartAutoBackup = [this] { ++backups; };
        // The step tables are globals that outlive a rig, and diffPulse writes only as many
        // entries as it is given. Without the clearing, a three-level 71 could start with levels 4
        // to 6 of an earlier 72 still in place.
        gStepValue.fill(0);
        gStepTime.fill(0);
        para.pitimequiet = 0;
        para.piEvQuiet = 0;
        para.piIaScale = 1e-4f;
        para.piRatioConvert = 1000;
        para.NumPreSample = 16;
    }
    // The names and data of the recorded frames run in parallel, so one index serves both. The
    // copies come back in the order sent, which lets a test pair the k-th frame of a name with the
    // k-th level.
    std::vector<Bytes> all(const QString& name) const
    {
        std::vector<Bytes> out;
        for (qsizetype i = 0; i < names.size(); ++i)
            if (names[i] == name)
                out.push_back(data[static_cast<std::size_t>(i)]);
        return out;
    }
    // The DAC word expected for a potential: the volts times the codes per volt, plus the zero
    // code, rounded to the nearest integer. Both factors are read from the running objects, so the
    // tests call this after phases012 and hold for whatever scale the start has set.
    std::int32_t code(float volts) const
    {
        return static_cast<std::int32_t>(
            std::lrint(volts * exp.runStart.start.mScanDacPerVolt + exp.setup.ScanDacZero()));
    }
    // Plays phases 0 to 2 by hand, with the shared quiet phase of the pulse techniques as phase 1.
    // It gives false as soon as the start fails or phase 0 has stopped the run, so the later
    // phases do not act on a refused plan.
    bool phases012(void (DetectionPhases::*p0)(), void (DetectionPhases::*p2)())
    {
        if (!startByHand())
            return false;
        (exp.detection.*p0)();
        if (!state.f_Running)
            return false;
        exp.pulse.RunPhaseQuiet();
        // Taken between the quiet phase and p2 because p2 may rescale mScale1; the integral test
        // needs the value from before that step.
        quietScale = state.mScale1;
        (exp.detection.*p2)();
        return state.f_Running;
    }

    // 71 (3 levels) or 72 (6) as its dialog leaves the set: `times` in samples of `period`,
    // the window one fifth of the shortest pulse.
    void diffPulse(std::int32_t technique, std::vector<float> e, std::vector<std::int32_t> t, float period,
                   std::int32_t repeats, float window)
    {
        para.plnumtechnic = technique;
        para.NumSpringLevel = technique == 72 ? 6 : 3;
        para.piperiodP = period;
        // Conversions per sample at one conversion a millisecond: a period of 0.01 s gives 10.
        para.NumOverSample = std::lround(period * 1000);
        para.piperiods = window;
        para.plnumsegment = repeats;
        for (std::size_t i = 0; i < e.size(); ++i)
            gStepValue[i] = e[i];
        for (std::size_t i = 0; i < t.size(); ++i)
            gStepTime[i] = t[i];
        // A cycle is the sum of levels 1 to NumSpringLevel. Entry 0 is the lead-in, which plays
        // once before the first cycle and is therefore left out here.
        para.NumSaPerSegment = 0;
        for (std::int32_t i = 1; i <= para.NumSpringLevel; ++i)
            para.NumSaPerSegment += gStepTime[static_cast<std::size_t>(i)];
        // The repeats, the lead-in and one closing sample: times {1, 100, 50, 50} with 4 repeats
        // give 200 * 4 + 1 + 1 = 802 samples, and at 0.01 s a TimeAll of 8.02 s.
        para.NumSaInCurve = para.NumSaPerSegment * repeats + gStepTime[0] + 1;
        para.TimeAll = period * static_cast<float>(para.NumSaInCurve);
    }
    // 73 at its 1-ms period: cleaning E1/T1, E2/T2, sampling E3I .. E3F for T3.
    void triplePulse(float e1, float e2, float e3i, float e3f, std::array<std::int32_t, 3> t, float increment,
                     std::int32_t repeats)
    {
        para.plnumtechnic = 73;
        para.piperiodP = 0.001f;
        para.NumOverSample = 1;
        gStepValue[1] = e1;
        gStepValue[2] = e2;
        gStepValue[3] = e3i;
        gStepValue[4] = e3f;
        gStepTime[0] = 1;
        for (std::size_t i = 0; i < 3; ++i)
            gStepTime[i + 1] = t[i];
        // The division is done in integers before the cast, so the window is a whole number of
        // samples: {1950, 1950, 100} gives 20 and {50, 50, 20} gives 4.
        para.piperiods = static_cast<float>(*std::min_element(t.begin(), t.end()) / 5);
        para.piEvIncrement = increment;
        para.plnumsegment = repeats;
        // One stored point a cycle, unlike diffPulse and integralPulse, whose curve length counts
        // samples.
        para.NumSaPerSegment = para.NumSaInCurve = repeats;
    }
    // 77 at its 1-ms period: the 16 levels and their durations (ms).
    void integralPulse(std::array<float, 17> e, std::array<std::int32_t, 17> t, std::int32_t repeats)
    {
        para.plnumtechnic = 77;
        para.piperiodP = 0.001f;
        para.NumOverSample = 1;
        para.NumSpringLevel = 16;
        para.plnumsegment = repeats;
        std::copy(e.begin(), e.end(), gStepValue.begin());
        std::copy(t.begin(), t.end(), gStepTime.begin());
        para.NumSaPerSegment = 0;
        for (std::size_t i = 1; i <= 16; ++i)
            para.NumSaPerSegment += t[i];
        // One cycle more than the repeats: the 2000 ms of kIntegralTimes with 10 repeats make
        // 22000 samples.
        para.NumSaInCurve = para.NumSaPerSegment * (repeats + 1);
    }

    std::int32_t dataVersion = 0;
    int backups = 0;
    float quietScale = 0;
};

// Entry 0 is the quiet level and entry 1 the hold before the scan. Entries 2 to 13 climb in 0.05 V
// steps to 0.4 V at entry 7 and return to 0.1 V; the idle, oxidation and reduction levels follow.
const std::array<float, 17> kIntegralLevels{0.1f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.35f,
                                            0.3f, 0.25f, 0.2f, 0.15f, 0.1f, 0.1f, 0.8f, -0.3f};
// Parallel to kIntegralLevels. Entries 1 to 16 add up to 200 + 12 * 50 + 200 + 500 + 500 = 2000
// ms; the single sample of entry 0 is outside the cycle.
const std::array<std::int32_t, 17> kIntegralTimes{1, 200, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 200, 500, 500};

TEST(DetectionPhaseFrames, TriplePulseHoldsItsCleaningPulsesAndWalksTheSamplingPulse)
{
    struct Case {
        const char* name;
        float e3i, e3f;
        std::int32_t t1;
        bool rising;
        std::int32_t reload;
    };
    const Case cases[] = {
        {"rising", 0.1f, 0.4f, 1950, true, 100},
        {"falling", 0.4f, 0.1f, 1950, false, 100},
        {"equal counts as rising", 0.2f, 0.2f, 1950, true, 100},
        {"a long first cleaning pulse raises the watchdog", 0.1f, 0.4f, 10000, true, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DetectionRig rig;
        rig.triplePulse(-0.2f, 0.6f, c.e3i, c.e3f, {c.t1, 1950, 100}, 0.005f, 61);
        ASSERT_TRUE(rig.phases012(&DetectionPhases::RunPhaseTriplePulse0, &DetectionPhases::RunPhaseTriplePulse2))
            << rig.messageTexts().join('|').toStdString();
        // The 61 points are the levels from 0.1 V to 0.4 V in 0.005 V steps with both ends
        // counted, 0.3 / 0.005 + 1. The case with equal ends has no range to walk and keeps the 61
        // repeats it was given.
        const std::int32_t n = 61;
        EXPECT_EQ(rig.para.piEvInit, c.e3i);
        EXPECT_EQ(rig.para.piEvFinal, c.e3f);
        EXPECT_EQ(rig.para.NumSaInCurve, n);
        EXPECT_FLOAT_EQ(rig.exp.work.gWorkX[2], 0.001f * static_cast<float>(c.t1 + 2050) * 2);

        const auto fills = rig.all("wFillRam");
        ASSERT_EQ(fills.size(), 3u);
        // The step word is a magnitude with its direction in the top bit: 32768 is added for a
        // falling walk, while equal ends leave the bit clear.
        const std::int32_t step = std::lround(0.005 * rig.exp.runStart.start.mScanDacPerVolt) + (c.rising ? 0 : 32768);
        const std::int32_t firsts[] = {rig.code(-0.2f), rig.code(0.6f), rig.code(c.e3i)};
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(SweepRig::word(fills[k], 0), firsts[k]) << k;
            // Only the third table, the sampling pulse, walks; a step of 0 holds the two cleaning
            // potentials through all cycles.
            EXPECT_EQ(SweepRig::word(fills[k], 2), k == 2 ? step : 0) << k;
            EXPECT_EQ(SweepRig::word(fills[k], 4), n + 3) << k;
            EXPECT_EQ(fills[k][6], 3) << k;
        }
        EXPECT_EQ(SweepRig::word(rig.all("wSet3PtUD").back(), 2), 3 * (n + 1));
        EXPECT_EQ(SweepRig::triple(rig.last("wSetPhase1"), 0), c.t1);
        EXPECT_EQ(SweepRig::triple(rig.last("wSetPhase2"), 3), 20);
        // The gather counts T2 and T3 but not T1, so the case with the 10000 ms first pulse
        // expects the same (1950 + 100) * 64 = 131200.
        EXPECT_EQ(SweepRig::triple(rig.last("lRtGather"), 2), (1950 + 100) * (n + 3));
        const Bytes start = rig.last("wFivePhase");
        ASSERT_FALSE(start.empty());
        EXPECT_EQ(SweepRig::triple(start, 2), n + 3);
        EXPECT_EQ(start[5], 1);
        EXPECT_EQ(rig.state.mMonit, 35);
        EXPECT_EQ(rig.state.mWatchdogReload, c.reload);
        EXPECT_EQ(rig.backups, 0);
        EXPECT_TRUE(rig.log.has(QStringLiteral("log:脉冲激励")));
    }
}

TEST(DetectionPhaseFrames, DifferentialPulseLevelsWindowsAndTimers)
{
    struct Case {
        const char* name;
        std::int32_t technique;
        std::vector<std::int32_t> t; // gStepTime 0 ..
        std::array<std::int32_t, 8> windows; // from1, to1 .. from4, to4
        std::int32_t period;
        std::array<std::int32_t, 8> timers; // t(0) .. t(7) sent
        bool clean1From2, clean4From5;
    };
    // Each window is the last 10 samples of its pulse, counted from the start of the cycle with
    // both ends included. With 100, 50, 50 the pulses end at 150 and 200, which gives 140 to 149
    // and 190 to 199. Technique 71 has two windows, and its third and fourth repeat the second.
    const Case cases[] = {
        {"071 factory at 10 ms", 71, {1, 100, 50, 50}, {140, 149, 190, 199, 190, 199, 190, 199}, 200,
         {1, 100, 50, 50, 1, 1, 1, 1}, false, false},
        {"071 without a cleaning pulse", 71, {1, 0, 20, 30}, {10, 19, 40, 49, 40, 49, 40, 49}, 50,
         {1, 1, 19, 30, 1, 1, 1, 1}, true, false},
        {"072 factory at 10 ms", 72, {1, 100, 50, 50, 100, 50, 50},
         {140, 149, 190, 199, 340, 349, 390, 399}, 400, {1, 100, 50, 50, 100, 50, 50, 1}, false, false},
        {"072 without B's cleaning pulse", 72, {1, 100, 50, 50, 0, 50, 50},
         {140, 149, 190, 199, 240, 249, 290, 299}, 300, {1, 100, 50, 50, 1, 49, 50, 1}, false, true},
        {"no lead-in is sent as one sample", 71, {0, 100, 50, 50}, {140, 149, 190, 199, 190, 199, 190, 199}, 200,
         {1, 100, 50, 50, 1, 1, 1, 1}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DetectionRig rig;
        rig.diffPulse(c.technique, {0.05f, 0.8f, 0.3f, 0.2f, 0.4f, 0.25f, 0.1f}, c.t, 0.01f, 4, 10);
        // Read before the start, so that the check at the end shows the differential phases
        // leaving the watchdog reload as it was.
        const std::int32_t reloadBefore = rig.state.mWatchdogReload;
        ASSERT_TRUE(rig.phases012(&DetectionPhases::RunPhaseDiffPulse0, &DetectionPhases::RunPhaseDiffPulse2))
            << rig.messageTexts().join('|').toStdString();
        const auto& a = rig.exp.acq;
        EXPECT_EQ((std::array<std::int32_t, 8>{a.mDetFrom1, a.mDetTo1, a.mDetFrom2, a.mDetTo2, a.mDetFrom3, a.mDetTo3,
                                               a.mDetFrom4, a.mDetTo4}),
                  c.windows);
        EXPECT_EQ(a.mDetPeriod, c.period);
        // The samples to skip follow the plan even when it has no lead-in: the last case expects 0
        // here although its timer is sent as 1.
        EXPECT_EQ(a.mDetSkip, c.t[0]);
        EXPECT_EQ(rig.dataVersion, 4);
        EXPECT_FLOAT_EQ(rig.exp.work.gWorkX[3], 0.01f * static_cast<float>(c.period) * 3);
        ASSERT_GE(rig.exp.work.gPulseYY.size(), 4u + 10);

        // The quiet level, then one fixed level a table.
        const std::int32_t levels = c.technique == 72 ? 6 : 3;
        // The quiet level comes from entry 0 of the step table, 0.05 V; the rig leaves piEvQuiet
        // at 0, so the two sources cannot be confused.
        EXPECT_EQ(SweepRig::word(rig.last("wWriteRam"), 0), rig.code(0.05f));
        const auto fills = rig.all("wFillRam");
        ASSERT_EQ(fills.size(), static_cast<std::size_t>(levels));
        for (std::int32_t k = 1; k <= levels; ++k) {
            std::size_t from = static_cast<std::size_t>(k);
            // A cleaning pulse of zero length still takes one sample on the timer. That sample
            // plays the level of the pulse after it, whose own timer is one shorter (20 becomes 1
            // + 19), so the cell sees no cleaning potential and the cycle keeps its length.
            if ((k == 1 && c.clean1From2) || (k == 4 && c.clean4From5))
                ++from;
            const Bytes& f = fills[static_cast<std::size_t>(k - 1)];
            EXPECT_EQ(SweepRig::word(f, 0), rig.code(gStepValue[from])) << k;
            EXPECT_EQ(SweepRig::word(f, 2), 0) << k;
            EXPECT_EQ(SweepRig::word(f, 4), 4) << k;
            EXPECT_EQ(f[6], levels) << k;
        }
        const Bytes t0 = rig.last("wSet4Timer0"), t1 = rig.last("wSet4Timer1");
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(SweepRig::word(t0, 2 * i), c.timers[i]) << i;
            EXPECT_EQ(SweepRig::word(t1, 2 * i), c.timers[i + 4]) << i + 4;
        }
        const Bytes spring = rig.last("wMultiSpring");
        ASSERT_FALSE(spring.empty());
        EXPECT_EQ(spring[0], 0);
        EXPECT_EQ(SweepRig::word(spring, 2), levels);
        EXPECT_EQ(SweepRig::word(spring, 4), 5);
        EXPECT_EQ(SweepRig::triple(rig.last("lRtGather"), 2), rig.para.NumSaInCurve + 2);
        EXPECT_EQ(rig.state.mMonit, 54);
        EXPECT_EQ(rig.state.mWatchdogReload, reloadBefore);
        EXPECT_EQ(rig.backups, 0);
        EXPECT_TRUE(rig.log.has(QStringLiteral("log:差分脉冲电流检测")));
    }
}

TEST(DetectionPhaseFrames, IntegralPulseTimesItsWindowAndScalesTheCharge)
{
    DetectionRig rig;
    rig.integralPulse(kIntegralLevels, kIntegralTimes, 10);
    ASSERT_TRUE(rig.phases012(&DetectionPhases::RunPhaseIntegralPulse0, &DetectionPhases::RunPhaseIntegralPulse2))
        << rig.messageTexts().join('|').toStdString();
    // 2000 ms a cycle, X through the decimal text of 0.001: whole seconds exactly.
    EXPECT_EQ(rig.exp.work.gWorkX[3], 6.0f);
    EXPECT_EQ(rig.exp.work.gWorkX[11], 22.0f);
    // The window opens 10 samples before the hold ends at 200 and closes 10 after the scan returns
    // at 800.
    EXPECT_EQ(rig.exp.acq.mIntFrom, 190);
    EXPECT_EQ(rig.exp.acq.mIntTo, 810);
    // The 620 samples between 190 and 810 last 620 / 1000 s, and this time factor turns the
    // current scale into one of charge.
    EXPECT_FLOAT_EQ(rig.state.mScale1, rig.quietScale * 620 / 1000);

    const auto fills = rig.all("wFillRam");
    ASSERT_EQ(fills.size(), 16u);
    for (std::size_t k = 1; k <= 16; ++k) {
        EXPECT_EQ(SweepRig::word(fills[k - 1], 0), rig.code(kIntegralLevels[k])) << k;
        EXPECT_EQ(SweepRig::word(fills[k - 1], 4), 11) << k;
        EXPECT_EQ(fills[k - 1][6], 16) << k;
    }
    // Four durations go into each timer frame, so entry 16 opens the fifth one. Its three spare
    // places repeat the same 500.
    const Bytes t4 = rig.last("wSet4Timer4");
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(SweepRig::word(t4, 2 * i), 500) << i;
    EXPECT_EQ(SweepRig::word(rig.last("wSet4Timer2"), 0), 50);
    // The fourth frame holds entries 12 to 15, and its third word is the 200 ms of idle entry 14.
    EXPECT_EQ(SweepRig::word(rig.last("wSet4Timer3"), 4), 200);
    EXPECT_EQ(SweepRig::word(rig.last("wMultiSpring"), 2), 16);
    EXPECT_EQ(SweepRig::word(rig.last("wMultiSpring"), 4), 11);
    EXPECT_EQ(SweepRig::triple(rig.last("lRtGather"), 2), 22000);
    EXPECT_EQ(rig.state.mMonit, 55);
    EXPECT_EQ(rig.backups, 1);
    EXPECT_TRUE(rig.log.has(QStringLiteral("log:积分脉冲电流检测")));
}

TEST(DetectionPhaseFrames, AnIntegrationWindowPastThePeriodClosesAtItsLastReading)
{
    // Idle, oxidation and reduction of one sample each: 10 samples after the reverse scan
    // would lie beyond the period.
    std::array<std::int32_t, 17> t = kIntegralTimes;
    t[14] = t[15] = t[16] = 1;
    // integrationWindow is given only the cycle length and finds the durations in the global
    // table, so the table is filled here without a rig.
    gStepTime.fill(0);
    std::copy(t.begin(), t.end(), gStepTime.begin());
    const std::int32_t perSegment = 200 + 12 * 50 + 3;
    const IntegrationWindow w = integrationWindow(perSegment);
    EXPECT_EQ(w.from, 190);
    // The scan ends at 800, so the window would close at 810, but the cycle has just 803 samples
    // and its last index is 802.
    EXPECT_EQ(w.to, perSegment - 1);
}

// Whole runs: the data complete with no message, and what the cell was given.
TEST(DetectionRuns, EachDetectionRunsToItsEndOnTheSimulator)
{
    struct Case {
        std::int32_t technique;
        std::int32_t points; // plptwork at the end
    };
    // 71 and 72 store a point for each of their 4 repeats. 73 stores the seven levels from 0.1 V
    // to 0.4 V, and 77 one point more than its 3 repeats.
    for (const Case c : {Case{71, 4}, Case{72, 4}, Case{73, 7}, Case{77, 4}}) {
        SCOPED_TRACE(c.technique);
        DetectionRig rig;
        if (c.technique == 71)
            rig.diffPulse(71, {0, 0.6f, 0.0f, 0.4f}, {1, 10, 5, 5}, 0.01f, 4, 1);
        else if (c.technique == 72)
            rig.diffPulse(72, {0, 0.6f, 0.0f, 0.4f, 0.5f, 0.1f, 0.3f}, {1, 10, 5, 5, 0, 5, 5}, 0.01f, 4, 1);
        else if (c.technique == 73)
            rig.triplePulse(-0.2f, 0.6f, 0.1f, 0.4f, {50, 50, 20}, 0.05f, 6);
        else
            rig.integralPulse(kIntegralLevels, {1, 20, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 20, 30, 30}, 3);
        ASSERT_TRUE(rig.runToEnd()) << rig.messageTexts().join('|').toStdString();
        EXPECT_TRUE(rig.messages.shown.empty()) << rig.messageTexts().join('|').toStdString();
        EXPECT_EQ(rig.para.plptwork, c.points);
        const auto& played = rig.sim.instrument().played();
        ASSERT_FALSE(played.empty());
        // A potential passes through a whole DAC code on its way to the cell, so it is compared
        // within 2 mV and not for equality.
        auto near = [](double a, double b) { return std::fabs(a - b) < 0.002; };
        if (c.technique == 71) {
            // The lead-in at the quiet potential, then E1, E2, E3 for 10, 5, 5 samples of ten
            // conversions, four times.
            ASSERT_GE(played.size(), 1u + 3 * 4);
            EXPECT_TRUE(near(played[0].potential, 0));
            const std::array<double, 3> e{0.6, 0.0, 0.4};
            const std::array<std::int64_t, 3> n{100, 50, 50};
            for (std::size_t k = 0; k < 4; ++k)
                for (std::size_t j = 0; j < 3; ++j) {
                    // The offset of 1 steps over the lead-in; the played levels of 73 below are
                    // indexed from 0.
                    const auto& l = played[1 + 3 * k + j];
                    EXPECT_TRUE(near(l.potential, e[j])) << k << ' ' << j << ' ' << l.potential;
                    EXPECT_EQ(l.conversions, n[j]) << k << ' ' << j;
                }
        } else if (c.technique == 73) {
            // E1 and E2 of 50 ms, the sampling pulse of 20 ms walking from 0.1 V by 0.05 V.
            ASSERT_GE(played.size(), 3u * 6);
            for (std::size_t k = 0; k < 6; ++k) {
                EXPECT_TRUE(near(played[3 * k].potential, -0.2)) << k;
                EXPECT_TRUE(near(played[3 * k + 1].potential, 0.6)) << k;
                EXPECT_TRUE(near(played[3 * k + 2].potential, 0.1 + 0.05 * static_cast<double>(k))) << k;
                EXPECT_EQ(played[3 * k].conversions, 50) << k;
                EXPECT_EQ(played[3 * k + 2].conversions, 20) << k;
            }
        }
    }
}

// The couple's formal potential lies between the two pulses: oxidation at the post pulse
// and reduction at the pre pulse, or the other way round.
TEST(DetectionRuns, PostMinusPreTakesTheSignOfThePulseOrder)
{
    // Indexed by postAbove: entry 0 has the post pulse below the pre pulse, entry 1 above it.
    float signs[2] = {};
    for (const bool postAbove : {true, false}) {
        SCOPED_TRACE(postAbove);
        DetectionRig rig;
        const float pre = postAbove ? 0.0f : 0.4f, post = postAbove ? 0.4f : 0.0f;
        rig.diffPulse(71, {0, 0.6f, pre, post}, {1, 20, 10, 10}, 0.01f, 6, 2);
        ASSERT_TRUE(rig.runToEnd()) << rig.messageTexts().join('|').toStdString();
        ASSERT_EQ(rig.para.plptwork, 6);
        const auto& w = rig.exp.work;
        const float first = w.gWorkY[0];
        // A difference near zero would have a sign without meaning, so the comparisons below need
        // a clear signal first.
        ASSERT_GT(std::fabs(first), 1e-7f);
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(std::signbit(w.gWorkY[i]), std::signbit(first)) << i;
            // The stored curve is post minus pre, with the pre-pulse reading in column 1 of
            // gPulseYY and the post-pulse reading in column 2.
            EXPECT_FLOAT_EQ(w.gWorkY[i], w.gPulseYY[i][2] - w.gPulseYY[i][1]) << i;
        }
        signs[postAbove] = first;
    }
    EXPECT_NE(std::signbit(signs[0]), std::signbit(signs[1]));
}

} // namespace
} // namespace kvn::run
