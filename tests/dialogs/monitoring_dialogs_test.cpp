#include "dialogs/steps/monitoring_dialogs.h"

#include "opened_dialog.h"
#include "dialogs/param_dialog_model.h"

#include <gtest/gtest.h>

using namespace kvn;
using namespace kvn::dialogs;

namespace {

using Opened = kvn::test::OpenedDialog;

const DialogDesc& dialogOf(int code)
{
    const DialogDesc* s = monitoringDialog(code);
    EXPECT_NE(s, nullptr) << code;
    return *s;
}

// The run samples by member: the minimum of six for 206, 207 and 221, one for the others;
// 211 at its 200-per-second sampling.
TEST(MonitoringDialogs, RunSamplesAndPlanByMember)
{
    struct Case {
        int code;
        const char* run;
        const char* period;
        std::int32_t samples;
    };
    const Case cases[] = {
        {207, "0.3", "0.1", 6}, {85, "0.3", "0.1", 3}, {91, "0.3", "0.1", 3},  {220, "0", "0.1", 1},
        {206, "0.3", "0.1", 6}, {221, "0.3", "0.1", 6}, {211, "60", "0.1", 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Opened d(dialogOf(c.code), c.code);
        gTechnicPara.piTimeEnrich = 0;
        const bool current = c.code == 207 || c.code == 221 || c.code == 211;
        d.set(current ? "Text_Step1Time" : "Text_Left(1)", c.run);
        d.set(current ? "Text_PeriodP" : "Text_Left(2)", c.period);
        if (c.code == 211)
            d.set("Text_QuietTime", "10");
        if (c.code == 91)
            d.set("Text_Left(0)", "0");
        ASSERT_TRUE(d.ok()) << d.messages().join('|').toStdString();
        EXPECT_EQ(gStepTime[1], c.samples);
        EXPECT_EQ(gStepTime[0], 1);
        EXPECT_EQ(gTechnicPara.NumSaPerSegment, c.samples + 1);
        EXPECT_EQ(gTechnicPara.NumSaInCurve, c.samples + 2);
        if (c.code == 211) {
            EXPECT_FLOAT_EQ(gTechnicPara.TimeAll, 70.2f);
            EXPECT_EQ(gTechnicPara.NumOverSample, 20);
            EXPECT_FLOAT_EQ(gTechnicPara.piRatioConvert, 200);
            EXPECT_EQ(gTechnicPara.NumPreSample, 16);
        }
    }
}

// The checks that refuse, each with the dialog left open: 211's slow period, 221's period
// with the second electrode on, and a period of the unchecked members that is no positive
// number (refused with the period check's message, not divided by).
TEST(MonitoringDialogs, RefusedPeriods)
{
    struct Case {
        int code;
        const char* period;
        bool e2On;
        bool accepted;
    };
    const Case cases[] = {
        {211, "0.001", false, false}, {211, "0.005", false, true}, {221, "0.0005", true, false},
        {221, "0.0005", false, true}, {85, "0", false, false},      {91, "abc", false, false},
        {220, "-0.1", false, false},  {206, "0.01", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.period);
        Opened d(dialogOf(c.code), c.code, c.code == 221);
        const bool current = c.code == 221 || c.code == 211;
        if (c.code == 221)
            d.model->selectOption("Option_E2模式", c.e2On ? 1 : 0);
        d.set(current ? "Text_Step1Time" : "Text_Left(1)", "1");
        d.set(current ? "Text_PeriodP" : "Text_Left(2)", c.period);
        if (c.code == 211)
            d.set("Text_QuietTime", "0");
        EXPECT_EQ(d.ok(), c.accepted) << d.messages().join('|').toStdString();
        if (!c.accepted) {
            EXPECT_FALSE(d.messages().isEmpty());
        }
    }
}

// The calculation boxes: 206's clamps and stored values shown, the time constant a sixth of
// the run time as it is typed (206 and 207).
TEST(MonitoringDialogs, CalculationBoxes)
{
    {
        Opened d(dialogOf(206), 206);
        d.set("Text_Left(1)", "60");
        EXPECT_EQ(d.text("Text_TimeConstant"), QStringLiteral("10."));
        d.set("Text_Left(2)", "0.1");
        d.set("Text_EvStdElectrode", "1.5");
        d.set("Text_TimeConstant", "0");
        ASSERT_TRUE(d.ok());
        EXPECT_FLOAT_EQ(gTechnicPara.EvStdElectrode, 1);
        EXPECT_FLOAT_EQ(gTechnicPara.TimeConstant, 0.001f);
        gParaState = ParaConfirmed;
        d.model->activate();
        // The stored value, written after the run time.
        EXPECT_EQ(d.text("Text_TimeConstant"), QStringLiteral("0.001"));
    }
    Opened d(dialogOf(207), 207);
    d.set("Text_Step1Time", "100");
    EXPECT_EQ(d.text("Text_TimeConstant"), QStringLiteral("16.667"));
}

// 211 offers three potential ranges and shows its stored one with a decimal.
TEST(MonitoringDialogs, GalvanicPotentialRanges)
{
    Opened d(dialogOf(211), 211);
    gTechnicPara.EvScale = 2;
    d.model->activate();
    EXPECT_EQ(d.model->control(QStringLiteral("Combo_电压量程")).items,
              QStringList({QStringLiteral("0.5"), QStringLiteral("1.0"), QStringLiteral("2.0")}));
    EXPECT_EQ(d.text("Combo_电压量程"), QStringLiteral("2.0"));
    EXPECT_FALSE(d.model->control(QStringLiteral("Combo_电流量程")).items.isEmpty());
}

// The noise dialog: the power-of-two rule, 应用 showing the rounded run time, the de-bias box
// unticked below 1 µA and kept at 1 µA.
TEST(NoiseDialog, PowerOfTwoApplyAndDeBias)
{
    struct Case {
        const char* run;
        std::int32_t samples;
        const char* shown;
    };
    const Case cases[] = {{"100", 1024, "102.4"}, {"1", 16, "1.6"}, {"104857.6", 1048576, "104857.6"},
                          {"110000", 1100000, "110000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        Opened d(dialogOf(212), 212);
        d.set("Text_PeriodP", "0.1");
        d.set("Text_QuietTime", "0");
        d.set("Text_Step1Time", c.run);
        d.model->click(QStringLiteral("Cmd_应用"));
        EXPECT_EQ(gStepTime[1], c.samples);
        EXPECT_EQ(d.text("Text_Step1Time"), QString::fromUtf8(c.shown));
    }
    EXPECT_EQ(powerOfTwoSamples(1280001), 1280001);
    for (const char* range : {"1e-07", "1e-06"}) {
        Opened d(dialogOf(212), 212);
        d.model->setChecked(QString::fromUtf8(kDeBiasBox), true);
        d.set("Text_PeriodP", "0.1");
        d.set("Text_QuietTime", "0");
        d.set("Text_Step1Time", "100");
        d.model->setText(QStringLiteral("Combo_电流量程"), QString::fromUtf8(range));
        ASSERT_TRUE(d.ok());
        EXPECT_EQ(d.model->checked(QString::fromUtf8(kDeBiasBox)), std::string(range) == "1e-06") << range;
        EXPECT_FLOAT_EQ(gTechnicPara.piIaScale, std::stof(range));
        EXPECT_EQ(gTechnicPara.plNumydirection, 1);
    }
}

} // namespace
