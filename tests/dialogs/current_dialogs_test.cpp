#include "dialogs/steps/current_dialogs.h"

#include "opened_dialog.h"
#include "dialogs/param_dialog_model.h"

#include <gtest/gtest.h>

using namespace kvn;
using namespace kvn::dialogs;

namespace {

using Opened = kvn::test::OpenedDialog;

const DialogDesc& dialogOf(int code)
{
    const DialogDesc* s = currentDialog(code);
    EXPECT_NE(s, nullptr) << code;
    return *s;
}

// 081: the period's lower bound, the range chosen for the larger current, the currents as
// control voltages shown again in amperes, a quiet time of 0.
TEST(CurrentStepDialog, RangeCurrentsAndCounts)
{
    struct Case {
        const char* quietAmps;
        const char* quietTime;
        const char* stepAmps;
        const char* period;
        float range, rh, stored1;
        std::int32_t t0;
        float storedPeriod;
    };
    const Case cases[] = {
        {"0", "1", "-0.001", "0.01", 0.0032f, 1000, -1, 100, 0.01f},
        {"0.02", "0", "-0.04", "0.01", 0.32f, 10, -0.4f, 0, 0.01f},
        {"0", "1", "0.001", "0.00001", 0.0032f, 1000, 1, 20000, 0.00005f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stepAmps);
        Opened d(dialogOf(81), 81);
        d.set("Text_Left(0)", c.quietAmps);
        d.set("Text_Left(1)", c.quietTime);
        d.set("Text_Left(2)", c.stepAmps);
        d.set("Text_Left(3)", "0.5");
        d.set("Text_Left(4)", c.period);
        ASSERT_TRUE(d.ok()) << d.messages().join('|').toStdString();
        EXPECT_FLOAT_EQ(gTechnicPara.piperiodP, c.storedPeriod);
        EXPECT_FLOAT_EQ(gTechnicPara.piIaScale, c.range);
        EXPECT_FLOAT_EQ(gTechnicPara.RhScale, c.rh);
        EXPECT_FLOAT_EQ(gStepValue[1], c.stored1);
        EXPECT_EQ(gStepTime[0], c.t0);
        EXPECT_EQ(gTechnicPara.NumSaInCurve, gStepTime[0] + gStepTime[1] + 1);
        gParaState = ParaConfirmed;
        d.model->activate();
        EXPECT_EQ(d.text("Text_Left(2)"), QString::fromUtf8(c.stepAmps));
    }
}

// 082: the step currents within the instrument's bounds, the range for the largest of the
// steps in use and every entry stored under it.
TEST(MultiCurrentStepDialog, BoundsAndRange)
{
    struct Case {
        bool extender;
        std::int32_t model;
        const char* first;
        const char* second;
        bool accepted;
        float rh, stored1, stored2;
    };
    const Case cases[] = {
        {false, 7930, "0.02", "-0.04", true, 10, 0.2f, -0.4f},
        {false, 7930, "0.6", "0", false, 0, 0, 0},
        {false, 7921, "0.6", "0", true, 5, 3, 0},
        {true, 7930, "5", "0", true, 0.1f, 0.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + std::to_string(c.model));
        Opened d(dialogOf(82), 82);
        d.world.range.expander = c.extender;
        d.world.range.model = c.model;
        d.model->setChecked(QStringLiteral("Check_Step(2)"), true);
        d.set("Text_SamplePeriod", "0.01");
        d.set("Text_NumSegment", "2");
        d.set("Text_StepCurrent(1)", c.first);
        d.set("Text_StepCurrent(2)", c.second);
        d.set("Text_StepTime(1)", "0.5");
        d.set("Text_StepTime(2)", "0.5");
        EXPECT_EQ(d.ok(), c.accepted) << d.messages().join('|').toStdString();
        if (!c.accepted) {
            EXPECT_TRUE(d.lastMessage().contains(QStringLiteral("<阶跃电流>超限"))) << d.lastMessage().toStdString();
            continue;
        }
        EXPECT_FLOAT_EQ(gTechnicPara.RhScale, c.rh);
        EXPECT_FLOAT_EQ(gStepValue[1], c.stored1);
        EXPECT_FLOAT_EQ(gStepValue[2], c.stored2);
        EXPECT_EQ(gTechnicPara.NumSpringLevel, 2);
        EXPECT_EQ(gStepTime[1], 50);
    }
}

// 083: a current beyond every range is refused by the range choice with the dialog open;
// the limits stored from their boxes whether ticked or not; a period of 0 refused.
TEST(ControlledCurrentDialog, RangeLimitsAndPeriod)
{
    {
        Opened d(dialogOf(83), 83);
        d.set("Text_Left(3)", "3");
        d.set("Text_Left(5)", "0.1");
        EXPECT_FALSE(d.ok());
        EXPECT_EQ(d.lastMessage(), QStringLiteral("电流 = 3，超出范围！"));
    }
    {
        Opened d(dialogOf(83), 83);
        d.set("Text_Left(3)", "0.001");
        d.set("Text_Left(4)", "2");
        d.set("Text_Left(5)", "0.1");
        d.model->setChecked(QStringLiteral("Check_StopE1"), false);
        d.model->setChecked(QStringLiteral("Check_StopE0"), true);
        EXPECT_TRUE(d.model->enabled(QStringLiteral("Text_StopE0")));
        EXPECT_FALSE(d.model->enabled(QStringLiteral("Text_StopE1")));
        d.model->setText(QStringLiteral("Text_StopE0"), QStringLiteral("-1.5"));
        d.model->setText(QStringLiteral("Text_StopE1"), QStringLiteral("1.2"));
        ASSERT_TRUE(d.ok()) << d.messages().join('|').toStdString();
        EXPECT_EQ(gTechnicPara.NumCondition0En, 1);
        EXPECT_EQ(gTechnicPara.NumCondition1En, 0);
        EXPECT_FLOAT_EQ(gTechnicPara.Condition1Value, 1.2f);
        EXPECT_FLOAT_EQ(gStepValue[1], 1);
        EXPECT_EQ(gStepTime[1], 20);
    }
    for (const char* period : {"0", "x"}) {
        Opened d(dialogOf(83), 83);
        d.set("Text_Left(3)", "0.001");
        d.set("Text_Left(5)", period);
        EXPECT_FALSE(d.ok()) << period;
        EXPECT_FALSE(d.messages().isEmpty());
    }
}

// 092 always stores one deposition and a quiet potential of 0.
TEST(StrippingPotentialDialog, DepositionAndQuiet)
{
    Opened d(dialogOf(92), 92);
    gTechnicPara.piEvQuiet = 0.3f;
    gTechnicPara.NumEnrich = 0;
    d.set("Text_Left(3)", "1");
    d.set("Text_Left(4)", "0.01");
    ASSERT_TRUE(d.ok()) << d.messages().join('|').toStdString();
    EXPECT_EQ(gTechnicPara.NumEnrich, 1);
    EXPECT_FLOAT_EQ(gTechnicPara.piEvQuiet, 0);
    EXPECT_EQ(gStepTime[1], 100);
}

// 066: the pre-electrolysis box lifts a stored time of 0 to 3 s at once; a potential of 13 V
// is refused; the ratio has no bounds; the Y direction follows the sign convention.
TEST(CoulometryDialog, PreElectrolysisRatioAndDirection)
{
    for (const std::int32_t sign : {1, -1}) {
        Opened d(dialogOf(66), 66);
        gTechnicPara.NumCurrentSign = sign;
        gTechnicPara.pitimequiet = 0;
        gParaState = ParaConfirmed;
        d.model->activate();
        EXPECT_EQ(gTechnicPara.plNumydirection, sign);
        EXPECT_FALSE(d.model->checked(QStringLiteral("Check_Quiet")));
        EXPECT_FALSE(d.model->enabled(QStringLiteral("Text_QuietEeee")));
        d.model->setChecked(QStringLiteral("Check_Quiet"), true);
        EXPECT_FLOAT_EQ(gTechnicPara.pitimequiet, 3);
        EXPECT_EQ(d.text("Text_QuietTime"), QStringLiteral("3"));
        d.set("Text_PeriodP", "0.01");
        d.set("Text_Step1Time", "1");
        d.set("Text_Step1Eeee", "13");
        EXPECT_FALSE(d.ok());
        d.set("Text_Step1Eeee", "0.5");
        d.set("Text_终止电流比率", "150");
        ASSERT_TRUE(d.ok()) << d.messages().join('|').toStdString();
        EXPECT_FLOAT_EQ(gTechnicPara.RatioDisp, 150);
        EXPECT_FLOAT_EQ(gStepValue[0], 0.5f);
        EXPECT_EQ(gTechnicPara.NumSaInCurve, 102);
    }
}

// 086: area and diameter follow each other; the derived recording time; the period's lower
// bound; the values the measurement cannot use refused by name.
TEST(TinCoatingDialog, ChangeRuleTimeAndRefusals)
{
    Opened d(dialogOf(86), 86);
    d.model->setText(QStringLiteral("Text_Left(1)"), QStringLiteral("40"));
    EXPECT_EQ(d.text("Text_Left(0)"), QStringLiteral("12.566371"));
    d.model->setText(QStringLiteral("Text_Left(0)"), QStringLiteral("12.566"));
    EXPECT_EQ(d.text("Text_Left(1)"), QStringLiteral("39.999"));

    gTechnicPara.piperiodP = 0.1f;
    d.model->setText(QStringLiteral("Text_Left(5)"), QStringLiteral("0.1"));
    d.model->setText(QStringLiteral("Text_Left(0)"), QStringLiteral("12.56637"));
    d.model->setText(QStringLiteral("Text_Left(2)"), QStringLiteral("2.5"));
    d.model->setText(QStringLiteral("Text_Left(3)"), QStringLiteral("0.1"));
    EXPECT_EQ(gStepTime[1], 919);
    EXPECT_EQ(d.text("Text_Left(4)"), QStringLiteral("91.9"));
    EXPECT_FALSE(d.model->enabled(QStringLiteral("Text_Left(4)")));
    d.model->setText(QStringLiteral("Text_Left(5)"), QStringLiteral("0.05"));
    ASSERT_TRUE(d.ok()) << d.messages().join('|').toStdString();
    EXPECT_FLOAT_EQ(gTechnicPara.piperiodP, 0.1f);
    EXPECT_FLOAT_EQ(gTechnicPara.RhScale, 10);
    EXPECT_FLOAT_EQ(gStepValue[1], 1);

    struct Refusal {
        const char* box;
        const char* text;
        const char* names;
    };
    for (const Refusal r : {Refusal{"Text_Left(3)", "0", "电解电流"}, Refusal{"Text_Left(0)", "0", "试样暴露面积"},
                            Refusal{"Text_Left(2)", "-1", "标称镀锡量"}}) {
        Opened e(dialogOf(86), 86);
        for (const auto& [box, text] : {std::pair{"Text_Left(0)", "12.56637"}, std::pair{"Text_Left(2)", "2.5"},
                                        std::pair{"Text_Left(3)", "0.1"}, std::pair{"Text_Left(5)", "0.1"}})
            e.model->setText(QString::fromUtf8(box), QString::fromUtf8(text));
        e.model->setText(QString::fromUtf8(r.box), QString::fromUtf8(r.text));
        EXPECT_FALSE(e.ok()) << r.box;
        EXPECT_TRUE(e.lastMessage().contains(QString::fromUtf8(r.names))) << e.lastMessage().toStdString();
    }
}

} // namespace
