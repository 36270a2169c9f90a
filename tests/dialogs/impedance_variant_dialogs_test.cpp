#include "dialogs/steps/impedance_variant_dialogs.h"

#include "opened_dialog.h"
#include "technique/factory_examples.h"

#include <gtest/gtest.h>

using namespace kvn;
using namespace kvn::dialogs;

namespace {

using Opened = kvn::test::OpenedDialog;

// The steps of 132 (and 171, the same description): the span over the increment as it reads.
TEST(ImpedanceVariantDialogs, PotentialStepsFromTheSpan)
{
    struct Case {
        const char *init, *final, *step;
        std::int32_t perSegment;
    } cases[] = {{"-0.5", "0.5", "0.005", 200}, {"0", "0.0125", "0.005", 3}, {"0.3", "-0.2", "0.01", 50}};
    for (const DialogDesc* desc : {&impedancePotentialDialog(), &capacitancePotentialDialog()})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.final);
            Opened d(*desc, desc == &impedancePotentialDialog() ? 132 : 171);
            d.set("Text_起始电位", c.init);
            d.set("Text_终止电位", c.final);
            d.set("Text_采样间隔", c.step);
            ASSERT_TRUE(d.ok()) << d.lastMessage().toStdString();
            EXPECT_EQ(gTechnicPara.NumSaPerSegment, c.perSegment);
            EXPECT_EQ(gTechnicPara.NumSaInCurve, c.perSegment + 1);
            EXPECT_EQ(gTechnicPara.plnumsegment, 1);
            EXPECT_FLOAT_EQ(gTechnicPara.piEvQuiet, gTechnicPara.piEvInit);
        }
    Opened d(capacitancePotentialDialog(), 171);
    EXPECT_EQ(d.model->caption(), QStringLiteral("设定参数--微分电容-电位"));
    EXPECT_EQ(d.text("Text_交流频率"), QStringLiteral("500."));
}

TEST(ImpedanceVariantDialogs, RefusalsKeepTheDialogOpen)
{
    {
        Opened d(impedancePotentialDialog(), 132);
        d.set("Text_起始电位", "0.1");
        d.set("Text_终止电位", "0.105");
        EXPECT_FALSE(d.ok());
        ASSERT_FALSE(d.world.messages.shown.empty());
        EXPECT_EQ(d.lastMessage(), QStringLiteral("扫描范围过小，请重新设置。"));
        EXPECT_EQ(d.world.messages.shown.back().title, QStringLiteral("扫描范围检查"));
    }
    struct Case {
        const DialogDesc& desc;
        std::int16_t code;
        const char* box;
        const char* text;
        const char* message;
    } cases[] = {
        {impedanceTimeDialog(), 133, "Text_运行时间", "0.5", "参数超限： 运行时间 [ 1, 100000]"},
        {capacitanceFrequencyDialog(), 172, "Text_起始频率", "200000", "参数超限： 起始频率 [ 1, 139000]"},
        {impedancePotentialDialog(), 132, "Text_交流频率", "5", "参数超限： 交流频率 [ 10, 20000]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        Opened d(c.desc, c.code);
        d.set(c.box, c.text);
        EXPECT_FALSE(d.ok());
        EXPECT_EQ(d.lastMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(d.color(c.box), kFieldRed);
        EXPECT_EQ(d.focus, QString::fromUtf8(c.box));
    }
}

TEST(ImpedanceVariantDialogs, ImpedanceTimeStoresTheRunTimeAsSamples)
{
    Opened d(impedanceTimeDialog(), 133);
    EXPECT_EQ(d.text("Text_运行时间"), QStringLiteral("500."));
    d.set("Text_采样周期", "5");
    d.set("Text_运行时间", "500");
    d.set("Text_偏置电位", "0.2");
    gTechnicPara.piEvQuiet = -0.3f;
    ASSERT_TRUE(d.ok()) << d.lastMessage().toStdString();
    EXPECT_EQ(gStepTime[1], 100);
    EXPECT_EQ(gTechnicPara.NumSaPerSegment, gStepTime[0] + 100);
    EXPECT_FLOAT_EQ(gTechnicPara.EvBias, 0.2f);
    // The bias is not the quiet potential: 确定 leaves that as it was.
    EXPECT_FLOAT_EQ(gTechnicPara.piEvQuiet, -0.3f);
    EXPECT_FLOAT_EQ(gTechnicPara.TimeAll, 5.0f * float(gTechnicPara.NumSaInCurve) + gTechnicPara.pitimequiet);
}

TEST(ImpedanceVariantDialogs, CapacitanceSpectrumConfirmsWithTheAutomaticRange)
{
    Opened d(capacitanceFrequencyDialog(), 172);
    EXPECT_EQ(d.text("Text_起始频率"), QStringLiteral("10000."));
    d.set("Text_偏置电位", "-0.1");
    ASSERT_TRUE(d.ok()) << d.lastMessage().toStdString();
    EXPECT_EQ(gTechnicPara.NumDispMode, 1);
    EXPECT_EQ(gParaState, ParaConfirmed);
    EXPECT_FLOAT_EQ(gTechnicPara.EvBias, -0.1f);
    EXPECT_FLOAT_EQ(gTechnicPara.piEvQuiet, -0.1f);
    EXPECT_EQ(d.host.autoRangeTicks, 1);
    EXPECT_EQ(d.host.run.gPendingTechnic, 0); // the user starts it
    // The bias box keeps what the user or the monitor wrote.
    d.model->activate();
    EXPECT_EQ(d.text("Text_偏置电位"), QStringLiteral("-0.1"));
}

// 133 and 172: 确定 waits four reports of the open-circuit potential, which the bias follows.
TEST(ImpedanceVariantDialogs, CountdownHoldsTheConfirmationBack)
{
    for (const auto& [desc, code] : {std::pair{&impedanceTimeDialog(), 133}, std::pair{&capacitanceFrequencyDialog(), 172}}) {
        SCOPED_TRACE(code);
        Opened d(*desc, code);
        d.model->setChecked(QStringLiteral("Check_OpenE"), true);
        EXPECT_TRUE(d.host.run.gMonitorOpenE);
        EXPECT_FALSE(d.model->enabled(QStringLiteral("Cmd_Enter")));
        QStringList captions;
        for (int tick = 0; tick < 4; ++tick) {
            d.host.run.gOpenEWaitCount -= 1;
            d.model->setText(QStringLiteral("Text_偏置电位"), QStringLiteral("0.05%1").arg(tick));
            d.model->setText(QStringLiteral("Text_TimerOpenE"), QString::number(d.host.run.gOpenEWaitCount));
            captions << d.text("Cmd_Enter");
        }
        EXPECT_EQ(captions, (QStringList{"请等待3秒", "请等待2秒", "请等待1秒", "确定"}));
        EXPECT_TRUE(d.model->enabled(QStringLiteral("Cmd_Enter")));
        ASSERT_TRUE(d.ok()) << d.lastMessage().toStdString();
        EXPECT_FLOAT_EQ(gTechnicPara.piEvInit, 0.053f);
    }
}

} // namespace
