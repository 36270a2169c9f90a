/*
 * Checks how a typed or measured solution resistance and a ratio become Rc, and how the run that
 * measures the resistance is prepared and evaluated. Fir resets the global technique parameters
 * and replaces the host callbacks with counters and a call log, so a click starts no real run. The
 * tests write option texts, call the click handlers, then read the options, settings and
 * gTechnicPara. A measurement takes two steps here: Cmd_启动测试_Click sets up technique 51 and asks
 * for a run, then takeTestResult is handed a made-up current curve.
 */
#include "app/settings/ir_compensation.h"

#include "app/shell_state.h"
#include "technique/technic_para.h"

#include <gtest/gtest.h>

#include <vector>

namespace kvn::test {
namespace {

using app::IrCompensation;

struct Fir : ::testing::Test {
    Fir()
    {
        // These two are globals that outlive a test, so they are put back here; otherwise
        // technique 51 from one test would still be set in the next.
        gTechnicPara = TechnicPara{};
        gParaState = ParaNotLoaded;
        fir.host.RunExe = [this] {
            ++runs;
            // The flag is copied inside the callback because takeTestResult clears it later; only
            // its value at this moment shows that it was set before the run began.
            pendingAtRun = settings.gIrTestPending;
        };
        fir.host.Initiate = [this] { ++initiates; };
        fir.host.menu_ZoomFull_Click = [this] { calls.push_back("zoom"); };
        fir.host.MakeTxtPara = [this] { calls.push_back("text"); };
        fir.host.RefreshMenu = [this] { calls.push_back("menu"); };
    }
    app::ShellGlobals globals;
    app::SettingsGlobals settings;
    // Works on globals and settings, so it is declared after both and is built last of the three.
    IrCompensation fir{globals, gTechnicPara, settings};
    int runs = 0, initiates = 0;
    bool pendingAtRun = false;
    std::vector<std::string> calls;
};

TEST_F(Fir, RatioIsClampedAndRcFollowsTheSource)
{
    // Rc is resistance times ratio over 100, and the rest is shown as uncompensated: 42 Ω measured
    // at 50 gives 21 and 21. The ratio is held to 0 to 100, and its text changes only when
    // corrected, so " 95" keeps its space while "150" becomes "100". A resistance text that is not
    // a number counts as 0.
    const struct {
        bool manual;
        const char* resistance;
        const char* ratio;
        const char* ratioAfter;
        float measured, rc;
        const char* done;
        const char* left;
    } cases[] = {
        {true, " 100", " 95", " 95", 0, 95, "已补电阻 = 95Ω", "未补电阻 = 5Ω"},
        {true, " 100", "-5", "0", 0, 0, "已补电阻 = 0Ω", "未补电阻 = 100Ω"},
        {true, " 100", "150", "100", 0, 100, "已补电阻 = 100Ω", "未补电阻 = 0Ω"},
        {true, "abc", " 95", " 95", 0, 0, "已补电阻 = 0Ω", "未补电阻 = 0Ω"},
        {false, " 100", " 50", " 50", 42, 21, "已补电阻 = 21Ω", "未补电阻 = 21Ω"},
    };
    for (const auto& c : cases) {
        fir.selectMode(c.manual);
        fir.options.Text_手动输入溶液电阻 = c.resistance;
        fir.options.Text_补偿比率 = c.ratio;
        settings.gIrTestResistance = c.measured;
        fir.Cmd_应用_Click();
        EXPECT_EQ(fir.options.Text_补偿比率, QString::fromUtf8(c.ratioAfter)) << c.ratio;
        EXPECT_FLOAT_EQ(fir.Rc, c.rc) << c.ratio;
        EXPECT_EQ(fir.options.Label_已补电阻, QString::fromUtf8(c.done)) << c.ratio;
        EXPECT_EQ(fir.options.Label_未补电阻, QString::fromUtf8(c.left)) << c.ratio;
    }
}

TEST_F(Fir, EnterStoresRcOnlyWithCompensationOnAndClosesOnlyThen)
{
    fir.Form_Activate();
    EXPECT_FALSE(fir.Form_QueryUnload());
    fir.setCompensation(false);
    fir.Cmd_确定_Click();
    EXPECT_FLOAT_EQ(gTechnicPara.RCompIR, 0);
    EXPECT_TRUE(fir.Form_QueryUnload());
    EXPECT_EQ(initiates, 1) << "no technique chosen: the panel is rebuilt";

    fir.Form_Activate();
    EXPECT_FALSE(fir.Form_QueryUnload()) << "every showing needs its own 确定";
    // With a technique chosen the next Enter leaves initiates at 1. No text is typed in this test,
    // so the 95 stored below comes from the options' starting values.
    gTechnicPara.plnumtechnic = 11;
    fir.setCompensation(true);
    EXPECT_TRUE(fir.options.modeOptionsEnabled());
    fir.Cmd_确定_Click();
    EXPECT_FLOAT_EQ(gTechnicPara.RCompIR, 95);
    EXPECT_EQ(initiates, 1);
}

TEST_F(Fir, ModeSwitchesTheFrames)
{
    fir.selectMode(false);
    EXPECT_TRUE(fir.options.testFrameEnabled());
    EXPECT_FALSE(fir.options.manualFrameEnabled());
    // Index 0 is the automatic test and index 1 the typed resistance.
    EXPECT_TRUE(fir.options.Option_手动输入(0));
    fir.selectMode(true);
    EXPECT_FALSE(fir.options.testFrameEnabled());
    EXPECT_TRUE(fir.options.Option_手动输入(1));
}

TEST_F(Fir, StartTestSetsUpTechnique51AndRuns)
{
    fir.options.Text_测试电位 = " 0.2";
    // A step of -2 is not accepted and becomes 1, which puts the second level at 0.2 + 1 = 1.2.
    fir.options.Text_阶跃振幅 = "-2";
    fir.Cmd_启动测试_Click();
    EXPECT_FLOAT_EQ(settings.gIrTestStep, 1.0f);
    EXPECT_EQ(fir.options.Text_阶跃振幅, QStringLiteral(" 1"));
    const TechnicPara& p = gTechnicPara;
    EXPECT_EQ(p.plnumtechnic, 51);
    EXPECT_FLOAT_EQ(p.piperiodP, 0.00005f);
    EXPECT_FLOAT_EQ(p.piEvQuiet, 0.2f);
    EXPECT_FLOAT_EQ(p.pitimequiet, 3.0f);
    EXPECT_EQ(p.NumCondition0En, 1);
    EXPECT_FLOAT_EQ(gStepValue[0], 0.2f);
    EXPECT_EQ(gStepTime[0], 10);
    EXPECT_FLOAT_EQ(gStepValue[1], 1.2f);
    EXPECT_EQ(gStepTime[1], 100);
    EXPECT_FLOAT_EQ(p.piIaScale, 0.01f);
    EXPECT_EQ(p.plnumsegment, 1);
    EXPECT_EQ(p.NumSpringLevel, 1);
    EXPECT_EQ(p.NumPreSample, 1);
    // 10 samples before the step and 100 after it make 110; the curve holds one more.
    EXPECT_EQ(p.NumSaPerSegment, 110);
    EXPECT_EQ(p.NumSaInCurve, 111);
    EXPECT_EQ(p.NumOverSample, 1);
    EXPECT_EQ(p.plNumXdirection, 1);
    EXPECT_EQ(p.plNumydirection, -1);
    // The reciprocal of the 0.00005 sample period. The total time below is the quiet time plus the
    // curve: 3 + 111 × 0.00005 = 3.00555.
    EXPECT_FLOAT_EQ(p.piRatioConvert, 20000.0f);
    EXPECT_NEAR(p.TimeAll, 3.00555, 1e-6);
    EXPECT_EQ(gParaState, ParaConfirmed);
    EXPECT_EQ(globals.gHeadLine, QStringLiteral(" "));
    EXPECT_EQ(calls, (std::vector<std::string>{"zoom", "text", "menu"}));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(pendingAtRun);
}

TEST_F(Fir, TestResultFromTheStepCurrents)
{
    // Base 0.1 mA; after the step 0.6 mA extrapolated from samples 11 and 12.
    std::vector<float> I(111, 0.0001f);
    // The line through samples 11 and 12 gives 2 × I[11] - I[12] = atStep one sample earlier, and
    // the 1.04 divided out here brings that to 0.6 mA. With the 0.05 step the result is 0.05 /
    // (0.0006 - 0.0001) = 100 Ω.
    const float atStep = 0.0006f / 1.04f;
    I[11] = atStep * 0.75f;
    I[12] = 2 * I[11] - atStep;
    fir.options.Text_阶跃振幅 = "0.05";
    fir.Cmd_启动测试_Click();
    fir.takeTestResult(I);
    EXPECT_NEAR(settings.gIrTestResistance, 100.0f, 0.01f);
    EXPECT_FALSE(settings.gIrTestPending);
    EXPECT_EQ(gTechnicPara.plnumtechnic, 0);
    EXPECT_EQ(fir.options.Label_测试结果, QStringLiteral("测试结果：溶液电阻 =100.Ω"));

    // The measured value is used with 自动测试.
    fir.selectMode(false);
    fir.options.Text_补偿比率 = "90";
    fir.Cmd_应用_Click();
    EXPECT_NEAR(fir.Rc, 90.0f, 0.01f);
}

TEST(IrTestResistance, DegenerateRunsMeasureNothing)
{
    // The extrapolation reads index 12, so 12 samples are one too few.
    EXPECT_EQ(app::irTestResistance(std::vector<float>(12, 1.0f), 0.05f), 0.0f);
    // No current at all: an open cell, not an infinite resistance.
    std::vector<float> flat(111, 0.0f);
    EXPECT_EQ(app::irTestResistance(flat, 0.05f), 0.0f);
}

} // namespace
} // namespace kvn::test
