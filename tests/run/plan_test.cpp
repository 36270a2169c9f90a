/*
 * Checks the chain from a technique code to the phases that run for it. The builder tests turn a
 * code into a RunPlan and compare it, as one line of text, with a table of expected steps. The
 * executor tests then run plans on RunRig's virtual clock, where recording callbacks stand in for
 * the phases and note their time. Builder and executor meet in two places: the plan entries,
 * counted from 1, with the last entry to visit kept in mPlanPara1[0], and the pointer mPlanStep in
 * RunState. The last test checks the step-name table that links plan labels to procedures.
 */
#include "run/plan_builders.h"
#include "run/run_plan.h"
#include "run_fakes.h"

#include <gtest/gtest.h>

namespace kvn::run {
namespace {

using testing::RunRig;

// The plan as one line: E<name> for EXEC, W<tenths><label> for WAIT, entries 1..n.
QString planText(const RunPlan& plan)
{
    QStringList parts;
    // Entry 0 is skipped because its mPlanPara1 holds the last entry to visit, not a step. Reading
    // ends at the first entry without a function, so a step behind a gap would not show in the
    // text.
    for (int k = 1; k < kPlanEntries && !plan.mPlanFunct[k].isEmpty(); ++k) {
        // Whatever is not EXEC prints as a wait, with the tenths before the label: 20 tenths
        // labelled 静止等待 gives W20静止等待.
        if (plan.mPlanFunct[k] == QLatin1String("EXEC"))
            parts << QStringLiteral("E") + plan.mPlanPara3[k];
        else
            parts << QStringLiteral("W%1").arg(plan.mPlanPara1[k]) + plan.mPlanPara3[k];
    }
    return parts.join(QLatin1Char('|'));
}

struct BuilderCase {
    std::int32_t code;
    // Goes into mEnrichStep. Being true does not promise a W300 step: the rows for 166, 211, 141,
    // 131 to 133, 171 and 200 are true and still expect no deposition wait.
    bool enrich;
    const char* builder;
    // Expected planText of the finished plan. The waits follow from the times the test sets: 30 s
    // gives W300 and 2 s gives W20.
    const char16_t* steps;
};

// Deposition 30 s, quiet time 2 s.
const BuilderCase kBuilderCases[] = {
    {166, true, "BuildPlanPitt", u"E恒电位间歇滴定0|E恒电位间歇滴定1|W20静止等待|E恒电位间歇滴定2"},
    {181, true, "BuildPlanCurrentScan", u"E电流扫描计时电位法0|W300富集等待|E电流扫描计时电位法1|W20静止等待|E电流扫描计时电位法2"},
    {181, false, "BuildPlanCurrentScan", u"E电流扫描计时电位法0|E电流扫描计时电位法1|W20静止等待|E电流扫描计时电位法2"},
    {13, true, "BuildPlanSweep", u"E循环伏安法0|W300富集等待|E循环伏安法1|W20静止等待|E循环伏安法2"},
    {13, false, "BuildPlanSweep", u"E循环伏安法0|E循环伏安法1|W20静止等待|E循环伏安法2"},
    {31, true, "BuildPlanPulse", u"E脉冲伏安法0|W300富集等待|E脉冲伏安法1|W20静止等待|E脉冲伏安法2"},
    {31, false, "BuildPlanPulse", u"E脉冲伏安法0|E脉冲伏安法1|W20静止等待|E脉冲伏安法2"},
    {73, true, "BuildPlanTriplePulse", u"E三脉冲电流检测0|W300富集等待|E三脉冲电流检测1|W20静止等待|E三脉冲电流检测2"},
    {73, false, "BuildPlanTriplePulse", u"E三脉冲电流检测0|E三脉冲电流检测1|W20静止等待|E三脉冲电流检测2"},
    {71, true, "BuildPlanDiffPulse", u"E差分脉冲电流检测0|W300富集等待|E差分脉冲电流检测1|W20等待静置时间|E差分脉冲电流检测2"},
    {72, false, "BuildPlanDiffPulse", u"E差分脉冲电流检测0|E差分脉冲电流检测1|W20等待静置时间|E差分脉冲电流检测2"},
    {77, true, "BuildPlanIntegralPulse", u"E积分脉冲电流检测0|W300富集等待|E积分脉冲电流检测1|W20等待静置时间|E积分脉冲电流检测2"},
    {77, false, "BuildPlanIntegralPulse", u"E积分脉冲电流检测0|E积分脉冲电流检测1|W20等待静置时间|E积分脉冲电流检测2"},
    {66, true, "BuildPlanChronoAmp", u"E计时电流法0|W300富集等待|E计时电流法1|W20等待静置时间|E计时电流法2"},
    {221, false, "BuildPlanChronoAmp", u"E计时电流法0|E计时电流法1|W20等待静置时间|E计时电流法2"},
    {211, true, "BuildPlanGalvanic", u"E电偶腐蚀0|E电偶腐蚀1|W20等待静置时间|E电偶腐蚀2"},
    {91, true, "BuildPlanOpenCircuit", u"E开路电位0|W300富集等待|E开路电位1|W20等待静置时间|E开路电位2"},
    {220, false, "BuildPlanOpenCircuit", u"E开路电位0|E开路电位1|W20等待静置时间|E开路电位2"},
    {271, true, "BuildPlanDeviceResistance", u"E分立器件内阻测量0|W300富集等待|E分立器件内阻测量1|W20等待静置时间|E分立器件内阻测量2"},
    {276, false, "BuildPlanDeviceResistance", u"E分立器件内阻测量0|E分立器件内阻测量1|W20等待静置时间|E分立器件内阻测量2"},
    {81, true, "BuildPlanChronoPot", u"E计时电位法0|W300富集等待|E计时电位法1|W20等待静置时间|E计时电位法2"},
    {86, false, "BuildPlanChronoPot", u"E计时电位法0|E计时电位法1|W20等待静置时间|E计时电位法2"},
    {161, true, "BuildPlanStepChronoPot", u"E循环阶跃计时电位法0|W300富集等待|E循环阶跃计时电位法1|W20等待静置时间|E循环阶跃计时电位法2"},
    {161, false, "BuildPlanStepChronoPot", u"E循环阶跃计时电位法0|E循环阶跃计时电位法1|W20等待静置时间|E循环阶跃计时电位法2"},
    {141, true, "BuildPlanBatteryCycle", u"E电池重复充放电0|E电池重复充放电1|E电池重复充放电2|E电池重复充放电3"},
    {111, true, "BuildPlanAcVoltammetry", u"E交流伏安法0|W300富集等待|E交流伏安法1|W20等待静置时间|E交流伏安法2"},
    {115, false, "BuildPlanAcVoltammetry", u"E交流伏安法0|E交流伏安法1|W20等待静置时间|E交流伏安法2"},
    {131, true, "BuildPlanImpedance", u"E交流阻抗1|W20等待静置时间|E交流阻抗2|E交流阻抗3"},
    {132, true, "BuildPlanImpedancePotential", u"E阻抗电位0|E阻抗电位1|W20等待静置时间|E阻抗电位2|E阻抗电位3"},
    {133, true, "BuildPlanImpedanceTime", u"E阻抗时间0|E阻抗时间1|W20等待静置时间|E阻抗时间2|E阻抗时间3"},
    {171, true, "BuildPlanCapacitancePotential", u"E微分电容电位频域法0|E微分电容电位频域法1|W20等待静置时间|E微分电容电位频域法2|E微分电容电位频域法3"},
    {200, true, "BuildPlanDisconnectWait", u"E断开电极等待0|W20等待静置时间|E断开电极等待1"},
};

// Builds a fresh plan for each row and checks the text, the head entry, the reset of the pointer
// and countdown, and the emptiness of what lies behind the last step.
TEST(PlanBuilders, EveryBuilderWritesItsStepsWithAndWithoutDeposition)
{
    for (const auto& c : kBuilderCases) {
        SCOPED_TRACE(::testing::Message() << "technique " << c.code << " enrich " << c.enrich);
        RunPlan plan;
        RunState state;
        TechnicPara para;
        para.pitimequiet = 2;
        para.piTimeEnrich = 30;
        state.mEnrichStep = c.enrich;
        // Leftovers of an earlier run that a new plan must not inherit.
        state.mPlanStep = 4;
        state.mWaitLeft = 7;
        // The longest plan in the table has five steps, so entry 6 lies behind every one of them.
        // If a builder did not clear the plan first, this leftover would show up in the text or in
        // the check of the empty entries.
        plan.mPlanFunct[6] = QStringLiteral("EXEC");

        const PlanBuilder* b = planBuilderFor(c.code);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->name, c.builder);
        ASSERT_TRUE(buildPlanForTechnique(c.code, plan, state, para));
        EXPECT_EQ(planText(plan), QString::fromUtf16(c.steps));
        // This is the last entry the executor visits, not the number of steps: a sweep without
        // deposition has four steps and still holds 6. The executor passes the empty entries at
        // one per tick.
        EXPECT_EQ(plan.mPlanPara1[0], c.code == 200 ? 5 : 6);
        EXPECT_EQ(state.mPlanStep, 0);
        EXPECT_EQ(state.mWaitLeft, 0);
        // Steps are counted by their separators, so four bars mean five steps. This holds as long
        // as no label contains a bar; an empty plan would count as one step, but the text
        // comparison above would already have failed.
        const int n = static_cast<int>(planText(plan).count(QLatin1Char('|'))) + 1;
        for (int k = 1; k <= n; ++k)
            EXPECT_EQ(plan.mPlanPara2[k], 1);
        for (int k = n + 1; k < kPlanEntries; ++k) {
            EXPECT_TRUE(plan.mPlanFunct[k].isEmpty());
            EXPECT_EQ(plan.mPlanPara3[k], QStringLiteral("空"));
        }
        for (int k = 1; k <= n; ++k) {
            // A nonzero first parameter belongs to waits alone, where it is the length in tenths;
            // an EXEC entry must carry 0.
            if (plan.mPlanFunct[k] == QLatin1String("EXEC")) {
                EXPECT_EQ(plan.mPlanPara1[k], 0);
            }
        }
    }
}

// Probes the edges of the code ranges, where a changed condition shows first: 15 is still a sweep
// and 16 has no builder, 44 is a pulse and 45 has none. Neighbours can also part ways: 171 has its
// own builder in the table above, while 172 goes to the impedance one.
TEST(PlanBuilders, CodesChooseTheirBuilderInTheRunStartOrder)
{
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, nullptr},    {10, nullptr},  {11, "BuildPlanSweep"},  {15, "BuildPlanSweep"},
        {16, nullptr},   {21, "BuildPlanPulse"}, {44, "BuildPlanPulse"}, {45, nullptr},
        {51, "BuildPlanChronoAmp"}, {67, nullptr}, {101, "BuildPlanSweep"},
        {106, "BuildPlanSweep"}, {102, nullptr}, {74, nullptr}, {87, nullptr},
        {92, "BuildPlanOpenCircuit"}, {206, "BuildPlanOpenCircuit"},
        {207, "BuildPlanChronoAmp"}, {116, nullptr}, {172, "BuildPlanImpedance"},
        {159, "BuildPlanBatteryCycle"}, {160, nullptr}, {212, "BuildPlanGalvanic"},
        {251, "BuildPlanSweep"}, {261, "BuildPlanSweep"}, {270, nullptr}, {277, nullptr},
    };
    for (const auto& [code, name] : cases) {
        SCOPED_TRACE(code);
        const PlanBuilder* b = planBuilderFor(code);
        // For a code without a builder the build must report false and leave the head entry at 0,
        // the value that also marks an idle executor, so nothing is armed.
        if (!name) {
            EXPECT_EQ(b, nullptr);
            RunPlan plan;
            RunState state;
            EXPECT_FALSE(buildPlanForTechnique(code, plan, state, TechnicPara{}));
            EXPECT_EQ(plan.mPlanPara1[0], 0);
        } else {
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->name, name);
        }
    }
}

// The cases tell float from double arithmetic. 0.05f is slightly above 0.05, and times ten in
// float it becomes exactly 0.5, which goes to the even 0; in double it would stay above 0.5 and
// give 1. Likewise 0.35f gives 3.5 and then 4 in float, but 3 in double. Negative times are not
// clamped: -1 s gives -10.
TEST(PlanBuilders, WaitLengthsAreTakenInSinglePrecisionHalvesToEven)
{
    const std::pair<float, std::int32_t> cases[] = {
        {0.0f, 0}, {0.05f, 0}, {0.15f, 2}, {0.25f, 2}, {0.35f, 4},
        {2.0f, 20}, {30.0f, 300}, {1280000.0f, 12800000}, {-1.0f, -10},
    };
    for (const auto& [seconds, tenths] : cases)
        EXPECT_EQ(waitTenths(seconds), tenths) << seconds;
}

TEST(RunPlanWriter, InitEmptiesThePlanAndAWriteBeyondEntry50IsRefused)
{
    RunPlan plan;
    RunState state;
    state.mPlanStep = 3;
    R(plan, state, QStringLiteral("INIT"), 0, 0, QString());
    EXPECT_EQ(state.mPlanWriteIndex, 1);
    EXPECT_EQ(state.mPlanStep, 3); // INIT leaves the pointer
    // Fifty writes fill entries 1 to 50 and move the write index from 1 to 51. The next write must
    // return false and change neither the index nor entry 50.
    for (int k = 1; k <= 50; ++k)
        ASSERT_TRUE(R(plan, state, QStringLiteral("EXEC"), 0, 1, QStringLiteral("s%1").arg(k)));
    EXPECT_FALSE(R(plan, state, QStringLiteral("EXEC"), 0, 1, QStringLiteral("s51")));
    EXPECT_EQ(state.mPlanWriteIndex, 51);
    EXPECT_EQ(plan.mPlanPara3[50], QStringLiteral("s50"));
    EXPECT_TRUE(plan.mPlanFunct[0].isEmpty());

    R(plan, state, QStringLiteral("INIT"), 0, 0, QString());
    // Starts at 0, unlike the step loops, since INIT also has to reset the head entry's function
    // and label.
    for (int k = 0; k < kPlanEntries; ++k) {
        EXPECT_TRUE(plan.mPlanFunct[k].isEmpty());
        EXPECT_EQ(plan.mPlanPara3[k], QStringLiteral("空"));
    }
}

// The executor on the virtual clock: Timer3 every 100 ms, phases that record the time
// they are called.
class ExecutorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registering a procedure again replaces its callback. Steps that share one procedure, as
        // five do with RunPhaseQuiet, are therefore all recorded under the name of the last of
        // them in the table; a test that needs exact names should use steps with a procedure of
        // their own.
        for (const auto& s : StepNameTable) {
            if (s.procedure.empty())
                continue;
            const QString step = s.step.toString();
            rig.seq.phases().registerProcedure(s.procedure, [this, step] {
                calls << QStringLiteral("%1@%2").arg(step).arg(rig.clock.nowMs());
                rig.log.add(QStringLiteral("phase:") + step);
            });
        }
        // The timers start at virtual time 0, after the phases are registered, so the first tick
        // falls at 100 ms and the expected times count from there.
        rig.state.f_Running = true;
        rig.timers.setEnabled(true);
    }
    RunRig rig;
    QStringList calls;
};

TEST_F(ExecutorTest, FourStepPlanRunsAtItsTicksAndIsIdleAtTheSeventhVisit)
{
    rig.para.pitimequiet = 0; // WAIT with 0 tenths: passed in one tick
    ASSERT_TRUE(rig.seq.buildPlan(13));
    // One entry per tick: phases at 100 and 200, the empty wait at 300, the last phase at 400,
    // then the empty entries 5 and 6 at 500 and 600. The tick at 700 finds the pointer past 6 and
    // sets both the pointer and the head entry to 0.
    rig.clock.advance(650);
    EXPECT_EQ(calls, (QStringList{"循环伏安法0@100", "循环伏安法1@200", "循环伏安法2@400"}));
    EXPECT_EQ(rig.state.mPlanStep, 6);
    EXPECT_EQ(rig.seq.plan().mPlanPara1[0], 6);
    rig.clock.advance(100);
    EXPECT_EQ(rig.state.mPlanStep, 0);
    EXPECT_EQ(rig.seq.plan().mPlanPara1[0], 0);
    rig.clock.advance(2000);
    EXPECT_EQ(calls.size(), 3);
    // A wait of 0 tenths must not draw a progress bar at all.
    EXPECT_FALSE(rig.log.has(QStringLiteral("progressScale(1,100)")));
}

TEST_F(ExecutorTest, TwoSecondQuietTimeCountsDownThreeSecondsShowingTwoOneZero)
{
    rig.para.pitimequiet = 2;
    ASSERT_TRUE(rig.seq.buildPlan(13));
    // The wait is entered at 300 with 3 seconds left. The time of day starts at .05, so whole
    // seconds pass at 950, 1950 and 2950 and are noticed by the ticks at 1000, 2000 and 3000. At
    // 2950 one second is still left; the tick at 3000 takes it off and runs the next phase at
    // once.
    rig.clock.advance(2950);
    EXPECT_EQ(calls, (QStringList{"循环伏安法0@100", "循环伏安法1@200"}));
    EXPECT_EQ(rig.state.mWaitLeft, 1);
    rig.clock.advance(100);
    EXPECT_EQ(calls.last(), QStringLiteral("循环伏安法2@3000"));
    EXPECT_EQ(rig.log.only({"panel3:", "progress"}),
              (QStringList{"progressScale(3,100)", "progressFill(0,0,3,100,green)",
                           "progressFill(2,0,3,100,white)", "panel3:倒计时: 2秒",
                           "progressFill(1,0,3,100,white)", "panel3:倒计时: 1秒",
                           "progressFill(0,0,3,100,white)", "panel3:倒计时: 0秒"}));
}

TEST_F(ExecutorTest, ShortWaitsFollowTheirTenths)
{
    // 0.15 s: 2 tenths, a countdown of one second; 0.05 s: 0 tenths, no countdown.
    rig.para.pitimequiet = 0.15f;
    rig.seq.buildPlan(13);
    rig.clock.advance(300);
    EXPECT_EQ(rig.state.mWaitLeft, 1);
    rig.clock.advance(700); // the next whole second at 950 ends it
    EXPECT_EQ(calls.last(), QStringLiteral("循环伏安法2@1000"));

    calls.clear();
    rig.para.pitimequiet = 0.05f;
    // Builds over a plan that has not yet visited its last entries. The new plan must start from
    // entry 1 at the next tick, so its times count from 1000: 1100, 1200, the skipped wait at
    // 1300, then 1400.
    rig.seq.buildPlan(13);
    rig.clock.advance(500);
    EXPECT_EQ(calls, (QStringList{"循环伏安法0@1100", "循环伏安法1@1200", "循环伏安法2@1400"}));
}

TEST_F(ExecutorTest, StopDuringACountdownAbandonsThePlanAtTheNextSecond)
{
    rig.para.pitimequiet = 5;
    rig.seq.buildPlan(13);
    // The 5 s wait counts from 6, and the tick at 1000 has taken one off, so the stop arrives in
    // the middle of the countdown.
    rig.clock.advance(1500);
    ASSERT_GT(rig.state.mWaitLeft, 0);
    rig.seq.menu_Stop(); // waits 600 ms itself; the countdown goes on meanwhile
    rig.clock.advance(1000);
    EXPECT_EQ(rig.state.mWaitLeft, 0);
    EXPECT_EQ(rig.state.mPlanStep, 0);
    EXPECT_EQ(rig.seq.plan().mPlanPara1[0], 0);
    // Left alone, the countdown would have ended at 6000. Running well past that shows that the
    // phase behind the wait is really dropped and not merely late.
    rig.clock.advance(10000);
    EXPECT_EQ(calls, (QStringList{"循环伏安法0@100", "循环伏安法1@200"}));
}

TEST_F(ExecutorTest, ReArmedPhaseRunsOnceAtTheNextTick)
{
    // Stands between the ticks at 100 and 200, so a call at 200 proves that the phase waits for
    // the tick and does not run inside rearmPhase.
    rig.clock.advance(150);
    rig.seq.rearmPhase(QStringLiteral("交流阻抗3"));
    rig.clock.advance(100);
    EXPECT_EQ(calls, QStringList{"交流阻抗3@200"});
    EXPECT_EQ(rig.state.mPlanStep, 1);
    rig.clock.advance(100);
    // The re-armed plan has a single entry, so the tick after the phase already goes past its end
    // and returns to idle.
    EXPECT_EQ(rig.state.mPlanStep, 0);
    EXPECT_EQ(rig.seq.plan().mPlanPara1[0], 0);
    rig.clock.advance(1000);
    EXPECT_EQ(calls.size(), 1);
    EXPECT_FALSE(rig.log.has(QStringLiteral("MakeTxtPara")));

    // Only the second impedance phase is followed by the parameter text.
    rig.seq.rearmPhase(QStringLiteral("交流阻抗2"));
    rig.clock.advance(100);
    const auto seq = rig.log.only({"phase:", "MakeTxtPara"});
    EXPECT_EQ(seq.mid(seq.size() - 2), (QStringList{"phase:交流阻抗2", "MakeTxtPara"}));
}

TEST_F(ExecutorTest, ImpedanceTimeWaitsBetweenPointsHoldingTheWatchdog)
{
    rig.para.plnumtechnic = 133;
    rig.para.plptwork = 3;
    rig.state.mMonit = 1; // Timer2 counts the watchdog down meanwhile
    rig.state.mTimer10S = 100;
    rig.clock.advance(150); // past the first one-second tick
    // Set after the first one-second pass, so that pass does not count against the five. The ticks
    // at 1000 to 5000 take them off and the phase runs one tick after zero, at 5100.
    rig.state.mPointWaitLeft = 5;
    rig.seq.rearmPhase(QStringLiteral("阻抗时间3"));
    // A value other than 100, so that finding 100 after the next tick proves the waiting step
    // itself refilled the watchdog.
    rig.state.mTimer10S = 37;
    rig.clock.advance(100);
    EXPECT_EQ(rig.state.mTimer10S, 100);
    rig.clock.advance(4800);
    EXPECT_TRUE(calls.isEmpty());
    rig.clock.advance(100);
    EXPECT_EQ(calls, QStringList{"阻抗时间3@5100"});
    EXPECT_FALSE(rig.log.has(QStringLiteral("log:通信中断！实验异常结束！")));
    QStringList shown = rig.log.only({"panel4:"});
    // The panel text can be written again with the same number while a second lasts; only the
    // order of the different values matters here.
    shown.removeDuplicates();
    EXPECT_EQ(shown, (QStringList{"panel4:5", "panel4:4", "panel4:3", "panel4:2", "panel4:1",
                                  "panel4:0"}));
}

TEST_F(ExecutorTest, TicksDuringAWaitingPhaseRunOnlyTheirOneSecondPart)
{
    rig.seq.phases().registerProcedure("RunPhaseSweep0", [this] {
        calls << QStringLiteral("sweep0 begins@%1").arg(rig.clock.nowMs());
        // Waits 2500 ms inside the phase, with the clock and its timers going on, so ticks arrive
        // while the phase has not returned. They must not start the next step.
        rig.inst.waitTicks(25);
        calls << QStringLiteral("sweep0 ends@%1").arg(rig.clock.nowMs());
    });
    rig.state.mAutoBackupOn = true;
    rig.inst.mBackupCountdown = 10;
    rig.para.pitimequiet = 0;
    rig.seq.buildPlan(13);
    rig.clock.advance(2700);
    // The backup countdown went on once a second inside the phase (at 1000 and 2000,
    // after the first pass at 100), and the plan did not move until the phase returned.
    EXPECT_EQ(rig.inst.mBackupCountdown, 7);
    ASSERT_GE(calls.size(), 3);
    EXPECT_EQ(calls[0], QStringLiteral("sweep0 begins@100"));
    EXPECT_EQ(calls[1], QStringLiteral("sweep0 ends@2600"));
    EXPECT_TRUE(calls[2].startsWith(QStringLiteral("循环伏安法1@26")));
}

// A step that cannot run ends the run as Stop does, never a silent skip that would leave
// the cell at its last potential: the rest of the plan is abandoned.
TEST_F(ExecutorTest, StepWithoutItsPhaseEndsTheRunAsStopDoes)
{
    // Two ways for a step to be impossible: its name is not in the step-name table, or the name is
    // known but its procedure has no callback.
    struct Case {
        const char16_t* step;
        const char* unregistered; // procedure taken out of the table first, or nullptr
    };
    const Case cases[] = {
        {u"没有这个步骤", nullptr},
        {u"脉冲伏安法0", "RunPhasePulse0"},
    };
    for (const auto& c : cases) {
        const QString step = QString::fromUtf16(c.step);
        if (c.unregistered)
            rig.seq.phases().registerProcedure(c.unregistered, nullptr);
        rig.state.f_Running = true;
        rig.para.plptwork = 10;
        rig.log.clear();
        calls.clear();
        rig.messages.shown.clear();
        // The head entry stays 0 while the entries are written and gets 3 last, so an incomplete
        // plan is never armed. INIT does not touch mPlanStep, so the second round relies on the
        // first having brought it back to 0.
        rig.seq.plan().mPlanPara1[0] = 0;
        rig.seq.R(QStringLiteral("INIT"), 0, 0, QString());
        rig.seq.R(QStringLiteral("EXEC"), 0, 1, QStringLiteral("开路电位0"));
        rig.seq.R(QStringLiteral("EXEC"), 0, 1, step);
        rig.seq.R(QStringLiteral("EXEC"), 0, 1, QStringLiteral("开路电位2"));
        rig.seq.plan().mPlanPara1[0] = 3;
        rig.clock.advance(1000);

        // The clock runs on from round to round, so the time is relative: 1000 ms were advanced
        // and the first tick came 100 ms in, hence 900 before now. The missing 开路电位2 shows that
        // the plan was dropped.
        EXPECT_EQ(calls, QStringList{QStringLiteral("开路电位0@%1").arg(rig.clock.nowMs() - 900)})
            << step.toStdString();
        EXPECT_FALSE(rig.state.f_Running);
        EXPECT_EQ(rig.seq.plan().mPlanPara1[0], 0);
        EXPECT_EQ(rig.state.mPlanStep, 0);
        ASSERT_EQ(rig.messages.shown.size(), 1u);
        EXPECT_TRUE(rig.messages.shown[0].text.contains(step));
        EXPECT_TRUE(rig.log.has(QStringLiteral("log:运行步骤没有程序：") + step));
        // The cell is disconnected and the run's data kept as after a manual stop.
        const QStringList stop = rig.log.only({"RunState", "SampleRun", "ResetABoard", "log:电极断开",
                                               "FlushAutoBackup", "PackWorkYY"});
        // The order counts as well as the content: sampling ends before the electrode is reported
        // off and the board reset, and the data are saved and packed after that.
        EXPECT_EQ(stop, (QStringList{"RunState(0)", "SampleRun(0,0)", "log:电极断开", "ResetABoard",
                                     "FlushAutoBackup", "PackWorkYY"}))
            << stop.join('|').toStdString();
        EXPECT_FALSE(rig.log.has(QStringLiteral("log:手动停止！")));
    }
}

} // namespace
} // namespace kvn::run

namespace kvn::run {
namespace {

TEST(StepNames, EveryEntryIsNamedOnceAndEveryPhaseOfABuilderIsKnown)
{
    QStringList names;
    for (const auto& s : StepNameTable) {
        EXPECT_FALSE(s.step.isEmpty());
        names << s.step.toString();
    }
    names.removeDuplicates();
    // The sizes agree only if removing duplicates took nothing away; two entries with one name
    // would make the lookup by step ambiguous.
    EXPECT_EQ(names.size(), static_cast<int>(StepNameTable.size()));
    for (const auto& b : PlanBuilders) {
        // Digits in a builder's steps are phase numbers appended to its stem, so 循环伏安法 with 0 must
        // be known as 循环伏安法0. Other characters name no phase and are passed over.
        for (char c : b.steps) {
            if (c >= '0' && c <= '9') {
                EXPECT_TRUE(names.contains(b.stem.toString() + QLatin1Char(c))) << b.name;
            }
        }
    }

    PhaseTable phases;
    int quiet = 0;
    EXPECT_TRUE(phases.registerProcedure("RunPhaseQuiet", [&] { ++quiet; }));
    // A procedure name that no table entry uses is refused, so a misspelt registration can be
    // noticed by its return value.
    EXPECT_FALSE(phases.registerProcedure("RunPhaseNoSuch", [] {}));
    for (const char16_t* step : {u"脉冲伏安法1", u"三脉冲电流检测1", u"差分脉冲电流检测1",
                                 u"积分脉冲电流检测1", u"计时电流法1"})
        EXPECT_TRUE(phases.call(QString::fromUtf16(step)));
    // One registration serves five different steps, each call reaching the same callback.
    EXPECT_EQ(quiet, 5);
    EXPECT_TRUE(phases.call(QStringLiteral("断开电极等待0"))); // known, does nothing
    EXPECT_FALSE(phases.call(QStringLiteral("断开电极等待9")));
    // Ready: a step without a procedure on purpose, or with its procedure registered.
    EXPECT_TRUE(phases.ready(QStringLiteral("断开电极等待0")));
    EXPECT_TRUE(phases.ready(QStringLiteral("电流扫描计时电位法1")));
    EXPECT_TRUE(phases.ready(QStringLiteral("计时电流法1")));
    // This step has a procedure but no callback yet, so it is neither ready nor callable, unlike
    // 断开电极等待0, which needs none.
    EXPECT_FALSE(phases.ready(QStringLiteral("计时电流法0")));
    EXPECT_FALSE(phases.call(QStringLiteral("计时电流法0")));
    EXPECT_FALSE(phases.ready(QStringLiteral("断开电极等待9")));
}

} // namespace
} // namespace kvn::run
