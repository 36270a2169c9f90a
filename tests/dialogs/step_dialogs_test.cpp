#include "dialogs/steps/electrolysis_dialog.h"
#include "dialogs/steps/potential_step_dialog.h"

#include "opened_dialog.h"
#include "dialogs/param_dialog_model.h"
#include "technique/entry_check.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kvn;
using namespace kvn::dialogs;
using kvn::test::DialogWorld;

namespace {

const QString kBeforeJump = QStringLiteral("Check_BeforeJump");

using Opened = kvn::test::OpenedDialog;

// The factory example as the dialog shows it: named boxes, step times as seconds.
TEST(SingleStepDialog, ShowsTheExampleInItsNamedBoxes)
{
    Opened d(singleStepDialog(), 51);
    EXPECT_EQ(d.text("Text_PeriodP"), QStringLiteral("0.02"));
    EXPECT_EQ(d.text("Text_QuietEEEE"), QStringLiteral("-0.2"));
    EXPECT_EQ(d.text("Text_Step1Eeee"), QStringLiteral("0.5"));
    EXPECT_EQ(d.text("Text_Step1Time"), QStringLiteral("10."));
    EXPECT_EQ(d.text("Label_Step1Time"), QStringLiteral("阶跃时间(S)"));
    EXPECT_EQ(d.text("Option_E2模式(2)"), QStringLiteral("E2与E1同步阶跃 E2=E1"));
    EXPECT_EQ(d.text("Option_E2模式(1)"), QStringLiteral("E2恒定电位 E2独立设置"));
    EXPECT_EQ(d.model->caption(), QStringLiteral("设定参数--单电位阶跃计时电流法"));
    EXPECT_EQ(gParaState, ParaEditing);
}

// The box before the step: ticked it records samples before the step (one second when
// there were none), unticked none whatever its box holds; the times round to whole samples.
TEST(SingleStepDialog, RecordBeforeTheStepAndTheSampleCounts)
{
    struct Case {
        bool before;
        const char* period;
        const char* step0;
        const char* step1;
        std::int32_t t0, t1;
    };
    const Case cases[] = {
        {true, "0.02", "1", "10", 50, 500},
        {false, "0.02", "1", "2", 0, 100},
        {true, "0.25", "0.375", "0.625", 2, 2}, // 1.5 and 2.5 samples: halves to even
        {true, "0.02", "1", "0", 50, 1},        // a step time of 0 is one sample
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step1);
        Opened d(singleStepDialog(), 51);
        d.model->setChecked(kBeforeJump, c.before);
        EXPECT_EQ(d.model->enabled(QStringLiteral("Text_Step0Time")), c.before);
        d.set("Text_PeriodP", c.period);
        d.set("Text_QuietTime", "3");
        d.set("Text_Step0Time", c.step0);
        d.set("Text_Step1Time", c.step1);
        ASSERT_TRUE(d.ok()) << d.lastMessage().toStdString();
        EXPECT_EQ(gStepTime[0], c.t0);
        EXPECT_EQ(gStepTime[1], c.t1);
        EXPECT_EQ(gTechnicPara.NumCondition0En, c.before ? 1 : 0);
        EXPECT_EQ(gTechnicPara.NumSaInCurve, c.t0 + c.t1 + 1);
        EXPECT_FLOAT_EQ(gTechnicPara.TimeAll, 3 + gTechnicPara.piTimeEnrich +
                                                  gTechnicPara.piperiodP * float(c.t0 + c.t1 + 1));
        EXPECT_FLOAT_EQ(gStepValue[0], gTechnicPara.piEvQuiet);
        EXPECT_EQ(gParaDialogOK, -1);
    }
    // Ticking the box with no samples before the step gives one second of them.
    Opened d(singleStepDialog(), 52);
    d.model->setChecked(kBeforeJump, false);
    EXPECT_EQ(gStepTime[0], 0);
    d.model->setChecked(kBeforeJump, true);
    EXPECT_EQ(gStepTime[0], 50);
    EXPECT_EQ(d.text("Text_Step0Time"), QStringLiteral("1."));
}

// Refusals through the entry checks: the field red and focused, its own message, the fields
// before it stored and those after it not.
TEST(SingleStepDialog, RefusalsStopAtTheFirstField)
{
    struct Case {
        bool e2;
        const char* box;
        const char* text;
        const char* message; // null: accepted
    };
    const Case cases[] = {
        {false, "Text_PeriodP", "0.0005", nullptr},
        {true, "Text_PeriodP", "0.0005", "<采样间隔>超限：[0.001,100.]"},
        {false, "Text_PeriodP", "0.00001", "<采样间隔>超限：[0.00005,100.]"},
        {false, "Text_QuietTime", "abc", "请输入数字！"},
        {false, "Text_Step1Eeee", "13", "<阶跃电位>超限：[-12.8,12.8]"},
        {false, "Text_Step1Time", "320000.25", "该阶跃的样点数 = 1280001，已超限(1280000点)！请减少<阶跃时间>或增大<采样间隔>。"},
        {false, "Text_Step1Time", "320000", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.text);
        Opened d(singleStepDialog(), 51, c.e2);
        if (c.e2)
            d.model->selectOption("Option_E2模式", 1);
        d.set("Text_PeriodP", "0.25");
        d.set("Text_QuietEEEE", "-0.3");
        d.set("Text_Step1Eeee", "0.4");
        gStepValue[1] = 0;
        d.set(c.box, c.text);
        EXPECT_EQ(d.ok(), c.message == nullptr);
        if (!c.message) {
            EXPECT_TRUE(d.world.messages.shown.empty()) << d.lastMessage().toStdString();
            continue;
        }
        EXPECT_EQ(d.lastMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(d.color(c.box), kEntryRed);
        ASSERT_FALSE(d.focused.empty());
        EXPECT_EQ(d.focused.back(), QString::fromUtf8(c.box));
        // The quiet potential comes before every refused box but the period; the step
        // potential after the quiet time.
        const bool periodRefused = QString::fromUtf8(c.box) == QStringLiteral("Text_PeriodP");
        EXPECT_FLOAT_EQ(gTechnicPara.piEvQuiet, periodRefused ? -0.2f : -0.3f);
        const bool stepAfter = QString::fromUtf8(c.box) != QStringLiteral("Text_Step1Time");
        EXPECT_FLOAT_EQ(gStepValue[1], stepAfter ? 0.0f : 0.4f);
        // The next 确定 sets the tested boxes black again before it tests them.
        d.set(c.box, QString::fromUtf8(c.box) == QStringLiteral("Text_QuietTime") ? "2" : "0.02");
        if (QString::fromUtf8(c.box) == QStringLiteral("Text_Step1Eeee"))
            d.set(c.box, "0.4");
        if (QString::fromUtf8(c.box) == QStringLiteral("Text_Step1Time"))
            d.set(c.box, "10");
        EXPECT_TRUE(d.ok()) << d.lastMessage().toStdString();
        EXPECT_EQ(d.color(c.box), kEntryBlack);
    }
}

// ---- frmSetPara053多电位阶跃It ----

QString tick(int i) { return QStringLiteral("Check_Step(%1)").arg(i); }
std::vector<int> ticked(const ParamDialogModel& m)
{
    std::vector<int> on;
    for (int i = 1; i <= 16; ++i)
        if (m.checked(tick(i)))
            on.push_back(i);
    return on;
}

// Only the first k steps ticked.
void tickSteps(ParamDialogModel& m, int k)
{
    m.setChecked(tick(2), false);
    m.setChecked(tick(k), true);
}

// The ticks always form a run from box 1, and each row is enabled with its box.
TEST(MultiStepDialog, TicksRunFromTheFirstBox)
{
    Opened d(multiStepDialog(), 53);
    // The factory example's eight steps.
    EXPECT_EQ(ticked(*d.model), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    d.model->setChecked(tick(2), false);
    EXPECT_EQ(ticked(*d.model), (std::vector<int>{1}));
    d.model->setChecked(tick(5), true);
    EXPECT_EQ(ticked(*d.model), (std::vector<int>{1, 2, 3, 4, 5}));
    d.model->setChecked(tick(3), false);
    EXPECT_EQ(ticked(*d.model), (std::vector<int>{1, 2}));
    d.model->setChecked(tick(1), false);
    EXPECT_EQ(ticked(*d.model), (std::vector<int>{1, 2}));
    for (int i : {1, 2, 3}) {
        EXPECT_EQ(d.model->enabled(QStringLiteral("Text_StepE(%1)").arg(i)), i <= 2) << i;
        EXPECT_EQ(d.model->enabled(QStringLiteral("Label_StepTime(%1)").arg(i)), i <= 2) << i;
    }
}

// The rules of the step rows, each case from the factory example with its own entries.
TEST(MultiStepDialog, StepRulesAndTotals)
{
    struct Case {
        const char* name;
        int steps;
        const char* period;
        const char* time; // every ticked step
        const char* repeats;
        const char* message; // null: accepted
        std::int32_t perStep;
    };
    const Case cases[] = {
        {"whole multiple", 2, "0.1", "0.3", "2", nullptr, 3},
        {"not a multiple", 2, "0.1", "0.25", "2", "<阶跃时间>应是<采样间隔>的整数倍！如：0.2，或调整<采样间隔>。", 0},
        {"shorter than the period", 1, "0.1", "0.05", "1", "<阶跃时间>应大于<采样间隔>！请增大<阶跃时间>，或减小<采样间隔>。", 0},
        {"65000 below 1 ms", 2, "0.0005", "17.5", "1",
         "总采样点数 = 70002。当采样间隔小于0.001S时，总采样点数应小于65000！请减小<重复次数>、或增大<采样间隔>、或减小<阶跃时间>。", 0},
        {"70000 at 1 ms", 2, "0.001", "35", "1", nullptr, 35000},
        {"1280000 in all", 4, "0.01", "640", "5",
         "总采样点数 = 1280002。总采样点数应小于1280000！请减小<重复次数>、或增大<采样间隔>、或减小<阶跃时间>。", 0},
        {"a step beyond 65000", 1, "0.00005", "4", "1",
         "该阶跃的样点数 = 80000，已超限(65000点)！请减少<阶跃时间>或增大<采样间隔>。", 0},
        {"repeats", 1, "0.1", "1", "0", "<重复次数>超限：[ 1, 65000]", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened d(multiStepDialog(), 53);
        tickSteps(*d.model, c.steps);
        d.set("Text_SamplePeriod", c.period);
        d.set("Text_QuietTime", "0");
        d.set("Text_NumSegment", c.repeats);
        for (int i = 1; i <= c.steps; ++i)
            d.model->setText(QStringLiteral("Text_StepTime(%1)").arg(i), QString::fromLatin1(c.time));
        const std::int32_t before = gStepTime[0];
        EXPECT_EQ(d.ok(), c.message == nullptr);
        if (c.message) {
            EXPECT_EQ(d.lastMessage(), QString::fromUtf8(c.message));
            EXPECT_FALSE(d.focused.empty());
            continue;
        }
        EXPECT_TRUE(d.world.messages.shown.empty()) << d.lastMessage().toStdString();
        EXPECT_EQ(gTechnicPara.NumSpringLevel, c.steps);
        for (int i = 1; i <= c.steps; ++i)
            EXPECT_EQ(gStepTime[std::size_t(i)], c.perStep);
        // Entry 0 of the table counts once, not once per repeat.
        EXPECT_EQ(gStepTime[0], before);
        EXPECT_EQ(gTechnicPara.NumSaInCurve, c.perStep * c.steps * gTechnicPara.plnumsegment + before + 1);
        EXPECT_FLOAT_EQ(gTechnicPara.TimeAll, gTechnicPara.piperiodP * float(gTechnicPara.NumSaInCurve));
    }
}

// 应用 tests and stores without closing; the step potentials checked in their bounds.
TEST(MultiStepDialog, ApplyStoresWithoutClosing)
{
    Opened d(multiStepDialog(), 54);
    tickSteps(*d.model, 3);
    d.model->setText(QStringLiteral("Text_StepE(3)"), QStringLiteral("0.7"));
    d.model->click(QStringLiteral("Cmd_Apply"));
    EXPECT_EQ(d.hidden, 0);
    EXPECT_EQ(gTechnicPara.NumSpringLevel, 3);
    EXPECT_FLOAT_EQ(gStepValue[3], 0.7f);
    d.model->setText(QStringLiteral("Text_StepE(2)"), QStringLiteral("13"));
    d.model->click(QStringLiteral("Cmd_Apply"));
    EXPECT_EQ(d.lastMessage(), QStringLiteral("<阶跃电位>超限：[-12.8,12.8]"));
    EXPECT_EQ(d.color("Text_StepE(2)"), kEntryRed);
    // The next 应用 sets the boxes black again before it tests them.
    d.model->setText(QStringLiteral("Text_StepE(2)"), QStringLiteral("0.1"));
    d.model->click(QStringLiteral("Cmd_Apply"));
    EXPECT_EQ(d.color("Text_StepE(2)"), kEntryBlack);
    // The ticks stay with the hidden dialog; activation ticks up to NumSpringLevel.
    gTechnicPara.NumSpringLevel = 4;
    d.model->activate();
    EXPECT_EQ(ticked(*d.model), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(d.model->control(QStringLiteral("Label1")).text, QStringLiteral("电流量程(A)"));
}

// ---- frmSetPara061恒电位电解It and frmSetPara063恒电位溶出It ----

TEST(ElectrolysisDialog, QuietPotentialMirrorsTheConstantOne)
{
    const QString own = QStringLiteral("Check_QuietEeee");
    {
        Opened d(electrolysisDialog(), 61);
        d.model->setChecked(own, false);
        d.set("Text_Step1Eeee", "-0.35");
        EXPECT_EQ(d.text("Text_QuietEeee"), QStringLiteral("-0.35"));
        EXPECT_FALSE(d.model->enabled(QStringLiteral("Text_QuietEeee")));
        d.set("Text_PeriodP", "0.1");
        d.set("Text_Step1Time", "600");
        d.set("Text_QuietTime", "2");
        ASSERT_TRUE(d.ok()) << d.lastMessage().toStdString();
        EXPECT_FLOAT_EQ(gTechnicPara.piEvQuiet, -0.35f);
        EXPECT_FLOAT_EQ(gStepValue[0], -0.35f);
        EXPECT_FLOAT_EQ(gStepValue[1], -0.35f);
        EXPECT_EQ(gStepTime[0], 1);
        EXPECT_EQ(gStepTime[1], 6000);
        EXPECT_EQ(gTechnicPara.NumSaInCurve, 6002);
        EXPECT_NEAR(gTechnicPara.TimeAll, 2 + gTechnicPara.piTimeEnrich + 600.2f, 1e-3);
        d.model->activate();
        EXPECT_FALSE(d.model->checked(own));
    }
    {
        DialogWorld world;
        Opened d(electrolysisDialog(), 61);
        gTechnicPara.piEvQuiet = -0.2f;
        gStepValue[1] = -0.3f;
        d.model->activate();
        EXPECT_TRUE(d.model->checked(own));
        EXPECT_TRUE(d.model->enabled(QStringLiteral("Text_QuietEeee")));
        EXPECT_EQ(d.text("Text_QuietEeee"), QStringLiteral("-0.2"));
        // Ticked, the quiet field is its own and tested.
        d.set("Text_QuietEeee", "abc");
        EXPECT_FALSE(d.ok());
        EXPECT_EQ(d.lastMessage(), QStringLiteral("请输入数字！"));
        // Unticked, its text is the constant potential again and not tested.
        d.model->setChecked(own, false);
        EXPECT_EQ(d.text("Text_QuietEeee"), QStringLiteral("-0.3"));
        d.set("Text_Step1Time", "0");
        EXPECT_TRUE(d.ok()) << d.lastMessage().toStdString();
        EXPECT_EQ(gStepTime[1], 1);
    }
}

TEST(StrippingDialog, DepositionAndStirring)
{
    gParaState = ParaNotLoaded;
    Opened d(strippingDialog(), 63);
    // The dialog never loads the factory example itself.
    EXPECT_EQ(gParaState, ParaNotLoaded);
    EXPECT_TRUE(d.model->visible(QStringLiteral("Frame_Enrich")));
    EXPECT_TRUE(d.model->checked(QStringLiteral("Check_Stir")));
    d.set("Text_PeriodP", "0.1");
    d.set("Text_EnrichEeee", "-0.8");
    d.set("Text_EnrichTime", "1280001");
    d.set("Text_QuietEeee", "-0.5");
    gTechnicPara.piEvQuiet = 0;
    EXPECT_FALSE(d.ok());
    EXPECT_EQ(d.lastMessage(), QStringLiteral("<富集时间>超限：[0.,1280000.]"));
    EXPECT_FLOAT_EQ(gTechnicPara.piEvEnrich, -0.8f);
    EXPECT_FLOAT_EQ(gTechnicPara.piEvQuiet, 0.0f); // after the refused field: not stored
    d.set("Text_EnrichTime", "5");
    d.set("Text_Step1Eeee", "0.1");
    d.set("Text_Step1Time", "2");
    d.model->setChecked(QStringLiteral("Check_Stir"), false);
    ASSERT_TRUE(d.ok()) << d.lastMessage().toStdString();
    EXPECT_EQ(gTechnicPara.NumStir, 0);
    EXPECT_FLOAT_EQ(gStepValue[0], 0.1f);
    EXPECT_EQ(gStepTime[0], 1);
    EXPECT_EQ(gStepTime[1], 20);
    EXPECT_EQ(gTechnicPara.NumSaInCurve, 22);
    d.model->activate();
    EXPECT_FALSE(d.model->checked(QStringLiteral("Check_Stir")));
}

} // namespace
