#include "dialogs/steps/titration_dialogs.h"

#include "dialog_fakes.h"
#include "dialogs/param_dialog_model.h"

#include <gtest/gtest.h>

using namespace kvn;
using namespace kvn::dialogs;
using kvn::test::DialogWorld;
using kvn::test::FakeDialogHost;

namespace {

struct Dialog {
    DialogWorld world;
    FakeDialogHost host;
    ParamDialogModel m;
    int hidden = 0;
    explicit Dialog(const DialogDesc& desc, std::int32_t code) : m(desc, host)
    {
        gTechnicPara.plnumtechnic = code;
        m.onHide = [this] { ++hidden; };
        m.activate();
    }
    QString lastMessage() const { return world.messages.shown.empty() ? QString() : world.messages.shown.back().text; }
    // Typing into a field's box by its name, as a user types: its Change runs.
    void type(const char* box, const char* text)
    {
        for (const FieldDesc& f : m.desc().fields)
            if (fieldName(f) == QString::fromUtf8(box)) {
                m.setFieldText(f.index, QString::fromUtf8(text));
                return;
            }
        ADD_FAILURE() << box;
    }
    QString text(const char* box) const { return m.text(QString::fromUtf8(box)); }
};

const QString kEnter = QStringLiteral("Cmd_Enter");

// The factory example: 170 steps of 200 s at 0.1 s a sample.
TEST(TitrationDialog, FactoryExampleAtOk)
{
    Dialog d(titrationDialog(), 166);
    const TechnicPara& p = gTechnicPara;
    EXPECT_EQ(d.m.caption(), QStringLiteral("设定参数--恒电位间歇滴定(PITT)"));
    EXPECT_EQ(d.text("Text_起始电位"), QStringLiteral("2.5"));
    EXPECT_EQ(d.text("Text_阶跃时间"), QStringLiteral("200."));
    d.m.click(kEnter);
    EXPECT_EQ(d.hidden, 1) << d.lastMessage().toStdString();
    EXPECT_EQ(gParaDialogOK, -1);
    EXPECT_EQ(d.text("Label_阶跃次数"), QStringLiteral("阶跃次数 = 170."));
    EXPECT_EQ(p.NumSaPerStep, 100);
    EXPECT_EQ(p.NumOverSample, 200000);
    EXPECT_EQ(p.NumSaInCurve, 340000);
    EXPECT_EQ(p.NumSaPerSegment, 340000);
    EXPECT_FLOAT_EQ(p.TimeAll, 34000);
    EXPECT_EQ(p.NumPreSample, 16);
    EXPECT_FLOAT_EQ(p.piRatioConvert, 1000);
    EXPECT_FLOAT_EQ(p.piIaScale, 0.01f);
    EXPECT_EQ(p.plnumsegment, 1);
    EXPECT_EQ(p.plNumXdirection, 1);
    EXPECT_EQ(p.plNumydirection, 1);
    EXPECT_TRUE(d.world.messages.shown.empty());
}

// A negative height steps down: 4.2 V to 2.5 V by -0.01 V is the factory's 170 steps.
TEST(TitrationDialog, AFallingStaircaseCountsItsStepsPositive)
{
    Dialog d(titrationDialog(), 166);
    d.type("Text_起始电位", "4.2");
    d.type("Text_终止电位", "2.5");
    d.type("Text_阶跃幅度", "-0.01");
    d.m.click(kEnter);
    ASSERT_EQ(d.hidden, 1) << d.lastMessage().toStdString();
    EXPECT_EQ(d.text("Label_阶跃次数"), QStringLiteral("阶跃次数 = 170."));
    EXPECT_EQ(gTechnicPara.NumSaInCurve, 340000);
    EXPECT_FLOAT_EQ(gTechnicPara.TimeAll, 34000);
    EXPECT_FLOAT_EQ(gTechnicPara.piEvIncrement, -0.01f);
    EXPECT_FLOAT_EQ(gTechnicPara.piEvQuiet, 4.2f);
}

// Without a quiet potential of its own the start potential is the quiet one, shown in the
// disabled box; ticked, the box takes its own value.
TEST(TitrationDialog, QuietPotentialFollowsTheStart)
{
    Dialog d(titrationDialog(), 166);
    EXPECT_FALSE(d.m.checked(QStringLiteral("Check_QuietE")));
    EXPECT_FALSE(d.m.enabled(QStringLiteral("Text_静置电位")));
    d.type("Text_起始电位", "3");
    EXPECT_FLOAT_EQ(gTechnicPara.piEvQuiet, 3);
    EXPECT_FLOAT_EQ(gTechnicPara.piEvInit, 3);
    EXPECT_EQ(d.text("Text_静置电位"), QStringLiteral("3."));
    d.m.setChecked(QStringLiteral("Check_QuietE"), true);
    EXPECT_TRUE(d.m.enabled(QStringLiteral("Text_静置电位")));
    EXPECT_TRUE(d.m.enabled(QStringLiteral("Label_静置电位")));
    d.type("Text_静置电位", "2.9");
    d.type("Text_终止电位", "3.5");
    d.m.click(kEnter);
    EXPECT_FLOAT_EQ(gTechnicPara.piEvQuiet, 2.9f);
    EXPECT_FLOAT_EQ(gTechnicPara.piEvInit, 3);
    // Unticked again, it follows the start at once.
    d.m.setChecked(QStringLiteral("Check_QuietE"), false);
    EXPECT_FLOAT_EQ(gTechnicPara.piEvQuiet, 3);
    EXPECT_EQ(d.text("Text_静置电位"), QStringLiteral("3."));
}

TEST(TitrationDialog, AutomaticRangeDisablesTheRangeAndHelpOpensTheStartPage)
{
    Dialog d(titrationDialog(), 166);
    const QString range = QStringLiteral("Combo_AScale");
    EXPECT_TRUE(d.m.enabled(range));
    d.m.setChecked(QStringLiteral("Check_自动量程"), true);
    EXPECT_FALSE(d.m.enabled(range));
    d.m.setChecked(QStringLiteral("Check_自动量程"), false);
    EXPECT_TRUE(d.m.enabled(range));
    d.m.click(QStringLiteral("Cmd_Help"));
    ASSERT_EQ(d.host.help.size(), 1u);
    EXPECT_EQ(d.host.help[0], 0);
}

// What would divide by zero or give no step is refused before anything is stored: our
// message naming the field, the box red with the focus, the dialog open.
TEST(TitrationDialog, RefusesWhatGivesNoSteps)
{
    struct Row {
        const char* box;
        const char* text;
        const char* refused; // the box turned red
        const char* message;
    };
    const char* kSign = "<阶跃幅度>的正负须使电位由<起始电位>走向<终止电位>。";
    const char* kNoStep = "<阶跃次数>须大于0：<终止电位>与<起始电位>须相差至少一个<阶跃幅度>。";
    // The factory example steps from 2.5 V up to 4.2 V by 0.01 V.
    for (const Row r : {Row{"Text_阶跃幅度", "0", "Text_阶跃幅度", "<阶跃幅度>不能为0。"},
                        Row{"Text_阶跃幅度", "-0.01", "Text_阶跃幅度", kSign},
                        Row{"Text_阶跃时间", "0", "Text_阶跃时间", "<阶跃时间>须大于0。"},
                        Row{"Text_采样周期", "abc", "Text_采样周期", "<采样周期>须大于0。"},
                        Row{"Text_终止电位", "2.4", "Text_阶跃幅度", kSign},
                        Row{"Text_终止电位", "2.5", "Text_终止电位", kNoStep},
                        Row{"Text_终止电位", "2.504", "Text_终止电位", kNoStep},
                        Row{"Text_起始电位", "4.2", "Text_终止电位", kNoStep}}) {
        SCOPED_TRACE(std::string(r.box) + " " + r.text);
        Dialog d(titrationDialog(), 166);
        QString focused;
        d.m.onFocus = [&focused](const QString& name) { focused = name; };
        const TechnicPara before = gTechnicPara;
        if (std::string(r.box) == "Text_起始电位")
            d.type("Text_终止电位", "4.2"); // the same potential at both ends
        d.type(r.box, r.text);
        d.m.click(kEnter);
        EXPECT_EQ(d.lastMessage(), QString::fromUtf8(r.message));
        EXPECT_EQ(d.hidden, 0);
        EXPECT_EQ(d.m.control(QString::fromUtf8(r.refused)).color, kFieldRed);
        EXPECT_EQ(focused, QString::fromUtf8(r.refused));
        EXPECT_EQ(gTechnicPara.NumSaInCurve, before.NumSaInCurve);
        EXPECT_EQ(gTechnicPara.piEvFinal, before.piEvFinal);
        EXPECT_EQ(gTechnicPara.piEvIncrement, before.piEvIncrement);
    }
}

// The factory example of the current scan, shown as currents on its range's resistance.
TEST(CurrentScanDialog, FactoryExampleShownAsCurrents)
{
    Dialog d(currentScanDialog(), 181);
    const TechnicPara& p = gTechnicPara;
    EXPECT_EQ(d.text("Label_Titel"), QStringLiteral("电化学方法：电流扫描计时电位法"));
    const float rh = p.RhScale;
    ASSERT_GT(rh, 0);
    EXPECT_FLOAT_EQ(d.m.fieldValue(0), -1 / rh);
    EXPECT_FLOAT_EQ(d.m.fieldValue(1), 1 / rh);
    EXPECT_NEAR(d.m.fieldValue(3), 0.02, 1e-6); // 0.001 V at 0.05 V/s
    EXPECT_FALSE(d.m.checked(QStringLiteral("Check_限制低电位")));
    EXPECT_FALSE(d.m.enabled(QStringLiteral("Text_限制低电位")));
    EXPECT_EQ(d.text("Text_限制高电位"), QStringLiteral("1.2"));
    d.m.setChecked(QStringLiteral("Check_限制高电位"), true);
    EXPECT_TRUE(d.m.enabled(QStringLiteral("Text_限制高电位")));
    EXPECT_TRUE(d.m.enabled(QStringLiteral("Label_限制高电位")));
    d.m.click(kEnter);
    EXPECT_EQ(d.hidden, 1) << d.lastMessage().toStdString();
    EXPECT_EQ(p.NumCondition1En, 1);
    EXPECT_EQ(p.NumCondition0En, 0);
    EXPECT_FLOAT_EQ(p.Condition1Value, 1.2f);
    EXPECT_EQ(p.NumSaPerSegment, 2000);
    EXPECT_EQ(p.NumSaInCurve, 2001);
    EXPECT_FLOAT_EQ(p.EvScale, 2);
    EXPECT_FLOAT_EQ(p.piEvQuiet, p.piEvInit);
    EXPECT_NEAR(p.TimeAll, 0.001 * 2001 / 0.05, 1e-3);
    EXPECT_EQ(p.plNumydirection, 1);
}

// The current step as the rate and the period give it; the range for the largest current
// and the control values on its resistance.
TEST(CurrentScanDialog, CurrentStepLabelAndRangeOfTheLargestCurrent)
{
    Dialog d(currentScanDialog(), 181);
    d.type("Text_起始电流", "-0.0002");
    d.type("Text_终止电流", "0.0002");
    d.type("Text_扫描速率", "0.000001");
    d.type("Text_采样周期", "0.5");
    EXPECT_EQ(d.text("Label_采样间隔"), QStringLiteral("采样间隔(A) = 0.0000005"));
    float largest = 0.0002f;
    SelectCurrentScale(largest);
    const float range = gTechnicPara.piIaScale, rh = gTechnicPara.RhScale;
    gTechnicPara.piIaScale = 1;
    gTechnicPara.RhScale = 1;
    d.m.click(kEnter);
    const TechnicPara& p = gTechnicPara;
    EXPECT_FLOAT_EQ(p.piIaScale, range);
    EXPECT_FLOAT_EQ(p.RhScale, rh);
    EXPECT_FLOAT_EQ(p.piEvInit, -0.0002f * rh);
    EXPECT_FLOAT_EQ(p.piEvFinal, 0.0002f * rh);
    EXPECT_FLOAT_EQ(p.piRatioScan, 0.000001f * rh);
}

// A control step below 0.0001 V is raised to it; the refilled period shows the longer
// period that takes.
TEST(CurrentScanDialog, SmallIncrementRaisedAndThePeriodShownLonger)
{
    Dialog d(currentScanDialog(), 181);
    d.type("Text_起始电流", "0");
    d.type("Text_终止电流", "0.001");
    d.type("Text_扫描速率", "0.0001");
    d.type("Text_采样周期", "0.001");
    d.m.click(kEnter);
    const TechnicPara& p = gTechnicPara;
    EXPECT_FLOAT_EQ(p.piEvIncrement, 0.0001f);
    const double rate = 0.0001 * p.RhScale;
    EXPECT_NEAR(d.m.fieldValue(3), 0.0001 / rate, 1e-5);
    EXPECT_GT(d.m.fieldValue(3), 0.001);
    EXPECT_EQ(p.NumSaPerSegment, static_cast<std::int32_t>(std::lround(0.001 * p.RhScale / 0.0001)));
}

// Under the cathodic convention the potential axis turns.
TEST(CurrentScanDialog, PotentialAxisFollowsTheCurrentConvention)
{
    for (const std::int32_t sign : {1, -1}) {
        Dialog d(currentScanDialog(), 181);
        gTechnicPara.NumCurrentSign = sign;
        d.m.activate();
        EXPECT_EQ(gTechnicPara.plNumydirection, sign) << sign;
        EXPECT_EQ(gTechnicPara.plNumXdirection, 1);
    }
}

} // namespace
