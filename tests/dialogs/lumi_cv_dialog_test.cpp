/*
 * Drives the cyclic voltammetry dialog with light detection through its model and compares the
 * process-wide values it leaves behind. The fixture opens the dialog before each test. The tests
 * then type into fields by number, tick boxes or select options by group, and read the results
 * from gTechnicPara, gLumiSettings and gRunCheckFlags. Messages gather in a list that said() hands
 * over, so several tests call it once beforehand to drop earlier ones.
 */
#include "dialogs/voltammetry/lumi_cv_dialog.h"
#include "core/lumi_settings.h"

#include "cyclic_fixture.h"
#include "dialogs/voltammetry/cyclic_sweep.h"

using namespace kvn;
using namespace kvn::dialogs;

namespace {

const char* const kAnti = "Check_Anti50Hz";

class LumiCyclicVoltammetry : public test::CyclicDialogTest {
protected:
    LumiCyclicVoltammetry() : CyclicDialogTest(lumiCyclicVoltammetryDialog(), 251) {}
    void SetUp() override
    {
        // None of the expected detector values is -1, so a default found after open() must have
        // been written by the opening itself.
        gLumiSettings.gLumiGain = gLumiSettings.gLumiFilter = gLumiSettings.gLumiSetting3 = gLumiSettings.gLumiBias = -1;
        open();
    }
    int selected(const char* group) const { return model->selectedOption(group); }
};

TEST_F(LumiCyclicVoltammetry, FactoryExampleAndTheDetectorDefaults)
{
    const TechnicPara& p = gTechnicPara;
    EXPECT_EQ(model->caption(), QStringLiteral("设定参数--循环伏安发光检测"));
    EXPECT_FALSE(ticked("Check_QuietE"));
    EXPECT_FALSE(ticked("Check_CBE2"));
    // Bare boxes beside T(0) and T(4), as in the cyclic voltammetry dialog.
    EXPECT_EQ(model->text(QStringLiteral("Check_QuietE")), QString());
    EXPECT_EQ(model->text(QStringLiteral("Check_CBE2")), QString());
    EXPECT_EQ(p.NumSaPerSegment, 1000);
    // Four segments of 1000 samples plus the starting sample. The 8 s below are 2 s a segment,
    // which at 0.5 V/s is a sweep of 1 V in steps of 0.001 V.
    EXPECT_EQ(p.NumSaInCurve, 4001);
    EXPECT_EQ(model->text(QStringLiteral("Label_扫描时间")), QStringLiteral("扫描时间(HMS)=00:00:08"));
    EXPECT_EQ(cyclic::maxSegments(p, cyclic::kMaxSamples), 1280);
    EXPECT_EQ(model->text(QStringLiteral("Combo_AScale")), QStringLiteral("5e-03"));
    EXPECT_FALSE(model->has(QStringLiteral("Frame_E2")));
    EXPECT_FALSE(model->has(QStringLiteral("Check_无限循环")));
    EXPECT_EQ(model->height(), 7840 - 1920);

    EXPECT_EQ(gLumiSettings.gLumiGain, 2);
    EXPECT_EQ(gLumiSettings.gLumiFilter, 1);
    EXPECT_EQ(gLumiSettings.gLumiSetting3, 4);
    EXPECT_EQ(gLumiSettings.gLumiBias, 0);
    EXPECT_EQ(selected("Option_放大倍数"), 2);
    EXPECT_TRUE(ticked("Option_放大倍数(2)"));
    EXPECT_EQ(model->text(QStringLiteral("Option_放大倍数(2)")), QStringLiteral("x5"));
    EXPECT_EQ(selected("Option_滤波频率"), 1);
    EXPECT_EQ(model->text(QStringLiteral("Option_滤波频率(1)")), QStringLiteral("10Hz"));
    EXPECT_EQ(selected("Option_偏置电压"), 0);
    EXPECT_EQ(model->text(QStringLiteral("Option_偏置电压(0)")), QStringLiteral("   0V"));

    model->click(QStringLiteral("Cmd_Help"));
    EXPECT_EQ(host.help, std::vector<std::int32_t>{0});
    // Loading the factory example does not mark the set as loaded here.
    EXPECT_EQ(gParaState, ParaNotLoaded);
}

TEST_F(LumiCyclicVoltammetry, DetectorChoicesAreStoredAtOnceAndKept)
{
    // Gain and filter store the index of the option, while the bias stores a hundred times the
    // index, so 11 gives 1100. The last row of each group leaves the value that is compared again
    // after the loop.
    struct Case {
        const char* group;
        int index;
        std::int32_t* global;
        std::int32_t value;
    } cases[] = {
        {"Option_放大倍数", 7, &gLumiSettings.gLumiGain, 7},
        {"Option_放大倍数", 0, &gLumiSettings.gLumiGain, 0},
        {"Option_滤波频率", 3, &gLumiSettings.gLumiFilter, 3},
        {"Option_偏置电压", 11, &gLumiSettings.gLumiBias, 1100},
        {"Option_偏置电压", 3, &gLumiSettings.gLumiBias, 300},
    };
    for (const Case& c : cases) {
        model->selectOption(c.group, c.index);
        EXPECT_EQ(*c.global, c.value) << c.group << c.index;
    }
    // Neither this button, nor the cancel, nor the new activation may bring back the defaults 2, 1
    // and 0 over the user's choice.
    model->click(QStringLiteral("Cmd_re"));
    model->cancel();
    model->activate();
    EXPECT_EQ(gLumiSettings.gLumiGain, 0);
    EXPECT_EQ(gLumiSettings.gLumiFilter, 3);
    EXPECT_EQ(gLumiSettings.gLumiBias, 300);
    EXPECT_EQ(gLumiSettings.gLumiSetting3, 4);
    EXPECT_EQ(selected("Option_偏置电压"), 3);
    EXPECT_FALSE(ticked("Option_偏置电压(0)"));
}

TEST_F(LumiCyclicVoltammetry, MainsRejectionRoundsTheRate)
{
    // At steps of 0.001 V, a rate of 0.05 V/s takes one step per 20 ms mains cycle. The expected
    // rates are whole multiples or whole fractions of it: 0.45 is nine times, 0.5 ten times and
    // 0.025 one half.
    struct Case {
        const char* rate;
        float rounded;
    } cases[] = {{"0.47", 0.45f}, {"0.5", 0.5f}, {"0.03", 0.025f}};
    for (const Case& c : cases) {
        open(true);
        enter(5, QString::fromUtf8(c.rate));
        tick(kAnti, true);
        // The flag holds -1 for ticked and 0 for unticked, so compare with these values and not
        // with 1.
        EXPECT_EQ(gRunCheckFlags[1], -1);
        EXPECT_EQ(gTechnicPara.piRatioScan, c.rounded) << c.rate;
        tick(kAnti, false);
        EXPECT_EQ(gRunCheckFlags[1], 0);
    }
    // Ticked, every field left rounds again.
    tick(kAnti, true);
    enter(5, QStringLiteral("0.07"));
    EXPECT_EQ(gTechnicPara.piRatioScan, 0.05f);
}

TEST_F(LumiCyclicVoltammetry, ActivationTicksTheMainsBoxFromItsFlagWithoutTouchingTheFields)
{
    gRunCheckFlags[1] = -1;
    open(true);
    EXPECT_TRUE(ticked(kAnti));
    EXPECT_EQ(gTechnicPara.piEvInit, 0.1f);
    EXPECT_EQ(gTechnicPara.piRatioScan, 0.5f);
    EXPECT_TRUE(said().isEmpty());
}

TEST_F(LumiCyclicVoltammetry, MainsRejectionRefusesAnIncrementThatRoundsToZero)
{
    tick(kAnti, true);
    said();
    // The message names 0.00005 V as the smallest usable increment. Below it the box unticks
    // itself and clears its flag, and the typed 0.00002 stays as entered instead of becoming zero.
    enter(6, QStringLiteral("0.00002"));
    EXPECT_EQ(said(), QStringList{QStringLiteral("采样间隔小于0.00005V，无法抑制工频干扰。请增大<采样间隔>。")});
    EXPECT_FALSE(ticked(kAnti));
    EXPECT_EQ(gRunCheckFlags[1], 0);
    EXPECT_EQ(gTechnicPara.piEvIncrement, 0.00002f);
}

TEST_F(LumiCyclicVoltammetry, SegmentLimitAndItsTexts)
{
    // The text is set without leaving the field, so the limit of 1280 already acts while the user
    // types.
    model->setFieldText(7, QStringLiteral("1281"));
    EXPECT_EQ(gTechnicPara.plnumsegment, 1280);
    EXPECT_EQ(said(), QStringList{QStringLiteral(
                          "最大扫描段数 = 1280。如要增加扫描段数，请启用“无限循环”、或降低<扫描速率>、或增大<采样间隔>。")});
    // The faster rate leaves the limit at 1280, but the advice no longer offers endless cycling.
    enter(5, QStringLiteral("0.6"));
    said();
    model->setFieldText(7, QStringLiteral("1281"));
    EXPECT_EQ(said(), QStringList{QStringLiteral("最大扫描段数 = 1280。如要增加扫描段数，请降低<扫描速率>、或增大<采样间隔>。")});
    // No endless cycling here: 7 stays 7.
    enter(7, QStringLiteral("7"));
    EXPECT_EQ(gTechnicPara.plnumsegment, 7);
}

TEST_F(LumiCyclicVoltammetry, OkTestsTheOneSampleLimitAndLeavesE2Alone)
{
    // Set after the opening, so a confirmation that wrote the second electrode's potential would
    // show.
    gEvE2 = 0.3f;
    // 1280 segments pass the field's own limit, yet 1280 × 1000 + 1 samples exceed 1280000 by one.
    // That is why the confirmation needs its own test.
    model->setFieldText(7, QStringLiteral("1280"));
    said();
    model->confirm();
    EXPECT_EQ(said(), QStringList{QStringLiteral(
                          "采集样点 = 1280001，已超过1280000， 请减少<扫描段数>、或增大<采样间隔>、或启用<无限循环>。")});
    EXPECT_EQ(hidden, 0);
    enter(7, QStringLiteral("4"));
    model->confirm();
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(gParaDialogOK, -1);
    EXPECT_EQ(gEvE2, 0.3f);
    EXPECT_EQ(gTechnicPara.NumStir, 1);
}

} // namespace
