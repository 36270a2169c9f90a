#include "dialogs/voltammetry/linear_sweep_dialog.h"

#include "core/number_text.h"
#include "dialog_fakes.h"
#include "dialogs/param_dialog_model.h"
#include "dialogs/param_dialogs.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kvn;
using namespace kvn::dialogs;
using kvn::test::DialogWorld;
using kvn::test::FakeDialogHost;

namespace {

const QString kAuto = QStringLiteral("Check_自动量程");
const QString kScale = QStringLiteral("Combo_AScale");

class LinearSweep : public ::testing::Test {
protected:
    void SetUp() override { open(); }

    // The dialog as menu_SetPara shows it: created, then activated.
    void open()
    {
        model = std::make_unique<ParamDialogModel>(linearSweepDialog(), host);
        model->onHide = [this] { ++hidden; };
        model->onFocus = [this](const QString& name) { focus = name; };
        model->activate();
        world.messages.shown.clear();
    }

    // Types into a field and leaves it.
    void enter(FieldIndex i, const QString& text)
    {
        model->setFieldText(i, text);
        model->lostFocus(i);
    }

    DialogWorld world;
    FakeDialogHost host;
    std::unique_ptr<ParamDialogModel> model;
    int hidden = 0;
    QString focus;
};

TEST_F(LinearSweep, ActivationInStateZeroLoadsTheFactoryExampleAndFillsTheFields)
{
    EXPECT_EQ(gParaState, ParaEditing);
    EXPECT_EQ(model->caption(), QStringLiteral("设定参数--线性扫描伏安法"));
    EXPECT_EQ(model->fieldText(0), QStringLiteral("-0.2"));
    EXPECT_EQ(model->fieldText(1), QStringLiteral("3"));
    EXPECT_EQ(model->fieldText(3), QStringLiteral("0.6"));
    EXPECT_EQ(model->fieldText(4), QStringLiteral("0.05"));
    EXPECT_EQ(model->fieldText(5), QStringLiteral("0.001"));
    EXPECT_EQ(model->text(kScale), QStringLiteral("1e-04"));
    EXPECT_EQ(model->text(QStringLiteral("Combo_E2量程")), QStringLiteral("1e-04"));
    EXPECT_FALSE(model->checked(QStringLiteral("Check_QuietE")));
    EXPECT_FALSE(model->enabled(QStringLiteral("T(0)")));
    // 11 has no deposition step: its frame is hidden and the dialog shorter.
    EXPECT_FALSE(model->visible(QStringLiteral("Frame_Enrich")));
    EXPECT_EQ(model->height(), 7400 - 1920);
    EXPECT_EQ(model->control(QStringLiteral("T(2)")).color, kFieldBlue);
    EXPECT_EQ(model->width(), 7600);
    EXPECT_FALSE(model->visible(QStringLiteral("Frame1")));
}

TEST_F(LinearSweep, EngineeringModeUncoversThePresets)
{
    host.engineering = true;
    model->activate();
    EXPECT_EQ(model->width(), 18100);
    EXPECT_EQ(model->height(), 9900);
    EXPECT_TRUE(model->visible(QStringLiteral("Frame1")));
    EXPECT_EQ(model->text(QStringLiteral("Cmd_终检(20)")), QStringLiteral("1kΩ 1.9V ~ 0V 0.05V/S 静置300S 1E-4"));
}

struct Bound {
    FieldIndex index;
    float TechnicPara::*member;
    const char* low;
    const char* high;
    const char* beyond; // just outside a bound
    float beyondValue;
    const char* message;
};

TEST_F(LinearSweep, EveryFieldPassesAtItsBoundsAndFailsBeyondThemWithOneMessage)
{
    const Bound table[] = {
        {100, &TechnicPara::piEvEnrich, "-12.8", "12.8", "12.81", 12.81f, "参数超限.  富集电位(V): [-12.8, 12.8]."},
        {101, &TechnicPara::piTimeEnrich, "0", "1280000", "1280001", 1280001.0f,
         "参数超限.  富集时间(S): [0., 1280000.]."},
        {0, &TechnicPara::piEvQuiet, "-12.8", "12.8", "12.81", 12.81f, "参数超限.  静置电位(V): [-12.8, 12.8]."},
        {1, &TechnicPara::pitimequiet, "0", "1280000", "-1", -1.0f, "参数超限.  静置时间(S): [0., 1280000.]."},
        {2, &TechnicPara::piEvInit, "-12.8", "12.8", "-12.81", -12.81f, "参数超限.  起始电位(V): [-12.8, 12.8]."},
        {3, &TechnicPara::piEvFinal, "-12.8", "12.8", "12.81", 12.81f, "参数超限.  终止电位(V): [-12.8, 12.8]."},
        {4, &TechnicPara::piRatioScan, "0.000001", "20000", "0", 0.0f,
         "参数超限.  扫描速率(V/S): [0.000001, 20000.]."},
        {5, &TechnicPara::piEvIncrement, "0.0000125", "0.5", "12.81", 12.81f,
         "参数超限.  采样间隔(V): [0.0000125, 0.5]."},
    };
    // The quiet potential is its own value only while its box is ticked.
    model->setChecked(QStringLiteral("Check_QuietE"), true);
    for (const Bound& b : table) {
        SCOPED_TRACE(b.index);
        const QString box = fieldName(b.index);
        for (const char* ok : {b.low, b.high}) {
            world.messages.shown.clear();
            model->setFieldText(b.index, QString::fromUtf8(ok));
            model->checkField(b.index);
            EXPECT_TRUE(model->mFieldOK);
            EXPECT_TRUE(world.messages.shown.empty());
            EXPECT_EQ(model->control(box).color, kFieldGreen);
            EXPECT_FLOAT_EQ(gTechnicPara.*b.member, float(readValueText(QString::fromUtf8(ok))));
        }
        world.messages.shown.clear();
        focus.clear();
        model->setFieldText(b.index, QString::fromUtf8(b.beyond));
        model->checkField(b.index);
        EXPECT_FALSE(model->mFieldOK);
        ASSERT_EQ(world.messages.shown.size(), 1u);
        EXPECT_EQ(world.messages.shown[0].text, QString::fromUtf8(b.message));
        EXPECT_EQ(world.messages.shown[0].title, QStringLiteral("参数范围检测"));
        EXPECT_EQ(model->control(box).color, kFieldRed);
        // The deposition boxes sit in the frame 11 hides: the focus stays where it was.
        EXPECT_EQ(focus, b.index >= 100 ? QString() : box);
        // The typed value is written even though it failed.
        EXPECT_FLOAT_EQ(gTechnicPara.*b.member, b.beyondValue);
    }
}

TEST_F(LinearSweep, AFailedEntryGivesOneMessageWhenTheFocusMovesBackThroughAnotherField)
{
    enter(2, QStringLiteral("13"));
    ASSERT_EQ(world.messages.shown.size(), 1u);
    // The failed check puts the focus back; the field that loses it is not checked.
    model->setFieldText(4, QStringLiteral("0"));
    model->lostFocus(4);
    EXPECT_EQ(world.messages.shown.size(), 1u);
    EXPECT_TRUE(model->mFieldOK);
    // A later departure is checked again.
    model->lostFocus(4);
    EXPECT_EQ(world.messages.shown.size(), 2u);
}

TEST_F(LinearSweep, EnterStopsAtTheFirstFailingFieldAndWritesNothingAfterIt)
{
    const float rate = gTechnicPara.piRatioScan;
    model->setFieldText(2, QStringLiteral("13"));
    model->setFieldText(4, QStringLiteral("0"));
    model->click(QStringLiteral("Cmd_Enter"));
    ASSERT_EQ(world.messages.shown.size(), 1u);
    EXPECT_TRUE(world.messages.shown[0].text.contains(QStringLiteral("起始电位(V)")));
    EXPECT_EQ(focus, QStringLiteral("T(2)"));
    EXPECT_FLOAT_EQ(gTechnicPara.piEvInit, 13.0f);
    EXPECT_FLOAT_EQ(gTechnicPara.piRatioScan, rate);
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(gParaDialogOK, 0);
}

TEST_F(LinearSweep, HiddenDepositionFieldsAreCheckedFirst)
{
    gTechnicPara.piEvEnrich = 20;
    model->activate();
    world.messages.shown.clear();
    model->click(QStringLiteral("Cmd_Enter"));
    ASSERT_EQ(world.messages.shown.size(), 1u);
    EXPECT_TRUE(world.messages.shown[0].text.contains(QStringLiteral("富集电位(V)")));
    EXPECT_EQ(hidden, 0);
}

TEST_F(LinearSweep, ScanSpanBelowTenMillivoltsIsRefused)
{
    model->setFieldText(2, QStringLiteral("0"));
    model->setFieldText(3, QStringLiteral("0.009"));
    model->click(QStringLiteral("Cmd_Enter"));
    ASSERT_EQ(world.messages.shown.size(), 1u);
    EXPECT_EQ(world.messages.shown[0].text, QStringLiteral("扫描范围过小，请重新设置。"));
    EXPECT_EQ(world.messages.shown[0].title, QStringLiteral("扫描范围检查"));
    EXPECT_EQ(hidden, 0);

    world.messages.shown.clear();
    model->setFieldText(3, QStringLiteral("0.01"));
    model->click(QStringLiteral("Cmd_Enter"));
    EXPECT_TRUE(world.messages.shown.empty());
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(gParaDialogOK, -1);
    EXPECT_EQ(gTechnicPara.plnumsegment, 1);
    EXPECT_EQ(gTechnicPara.NumSaInCurve, 11); // 0.01 V by 0.001 V, and the end point
}

TEST_F(LinearSweep, ARefusedSamplingPlanKeepsTheDialogOpen)
{
    model->setFieldText(4, QStringLiteral("20000"));
    model->setFieldText(5, QStringLiteral("0.0000125"));
    model->click(QStringLiteral("Cmd_Enter"));
    ASSERT_EQ(world.messages.shown.size(), 1u);
    EXPECT_EQ(world.messages.shown[0].title, QStringLiteral("参数不匹配"));
    EXPECT_EQ(hidden, 0);
}

TEST_F(LinearSweep, CancelAnswersFalseAndHides)
{
    gParaDialogOK = -1;
    model->click(QStringLiteral("Cmd_Cancel"));
    EXPECT_EQ(gParaDialogOK, 0);
    EXPECT_EQ(hidden, 1);
}

TEST_F(LinearSweep, FactoryExampleButtonReloadsAndReactivates)
{
    enter(3, QStringLiteral("0.9"));
    ASSERT_FLOAT_EQ(gTechnicPara.piEvFinal, 0.9f);
    model->click(QStringLiteral("Cmd_re"));
    EXPECT_FLOAT_EQ(gTechnicPara.piEvFinal, 0.6f);
    EXPECT_EQ(model->fieldText(3), QStringLiteral("0.6"));
    EXPECT_EQ(model->control(QStringLiteral("T(3)")).color, kFieldBlue);
}

TEST_F(LinearSweep, HelpByTechnique)
{
    model->click(QStringLiteral("Cmd_Help"));
    gTechnicPara.plnumtechnic = 12;
    model->click(QStringLiteral("Cmd_Help"));
    gTechnicPara.plnumtechnic = 13;
    model->click(QStringLiteral("Cmd_Help"));
    EXPECT_EQ(host.help, (std::vector<std::int32_t>{2020101, 2020102}));
}

TEST_F(LinearSweep, StrippingShowsTheDepositionFrame)
{
    gTechnicPara.plnumtechnic = 12;
    gParaState = ParaNotLoaded;
    model->activate();
    EXPECT_TRUE(model->visible(QStringLiteral("Frame_Enrich")));
    EXPECT_EQ(model->height(), 7400);
    EXPECT_EQ(model->fieldText(100), QStringLiteral("-1.2"));
    EXPECT_EQ(model->fieldText(101), QStringLiteral("10"));
}

TEST(FilterFrequency, FollowsTheScanRate)
{
    const std::pair<float, float> table[] = {
        {0.05f, 10}, {0.1f, 10},        {0.25f, 50},       {1, 50},         {5, 1000},
        {20000, 1000000}, {0.001f, 0.1f}, {0.00001f, 0.001f}, {0.0001f, 0.01f}, {0.5f, 50}, // 100 Hz is never chosen
    };
    for (auto [rate, hz] : table)
        EXPECT_FLOAT_EQ(autoFilterFrequency(rate), hz) << rate;
}

TEST(MainsRounding, MakesTheRateAMultipleOfFiftyPointsOrTwentyMilliseconds)
{
    const std::pair<float, float> table[] = {
        {0.05f, 0.05f}, {0.07f, 0.05f}, {0.075f, 0.1f}, {0.08f, 0.1f}, {0.03f, 0.025f}, {0.01f, 0.01f},
    };
    for (auto [rate, rounded] : table) {
        float r = rate, inc = 0.001f;
        EXPECT_TRUE(roundScanForMains(r, inc));
        EXPECT_FLOAT_EQ(r, rounded) << rate;
        EXPECT_FLOAT_EQ(inc, 0.001f);
    }
    float r = 0.05f, inc = 0.00123f; // the increment is rounded to four decimals first
    EXPECT_TRUE(roundScanForMains(r, inc));
    EXPECT_FLOAT_EQ(inc, 0.0012f);
}

TEST(MainsRounding, NoDivisionByAZeroIncrementOrRate)
{
    float r = 0.05f, inc = 0.00004f; // rounds to 0 at four decimals
    EXPECT_FALSE(roundScanForMains(r, inc));
    EXPECT_FLOAT_EQ(r, 0.05f);
    EXPECT_FLOAT_EQ(inc, 0.00004f);
    r = 0;
    inc = 0.001f;
    EXPECT_FALSE(roundScanForMains(r, inc));
    EXPECT_FLOAT_EQ(r, 0);
    r = -1;
    EXPECT_FALSE(roundScanForMains(r, inc));
}

TEST_F(LinearSweep, FilterFrameSetsTheFrequencyAndTheMainsBox)
{
    const QString on = QStringLiteral("Check_启用滤波器");
    const QString autoSet = QStringLiteral("Check_自动设置频率");
    const QString mains = QStringLiteral("Check_抑制工频干扰");
    model->setChecked(on, true);
    EXPECT_TRUE(model->checked(autoSet)); // no frequency yet: set automatically
    EXPECT_FALSE(model->enabled(QStringLiteral("Cmd_手动设置频率")));
    EXPECT_FLOAT_EQ(host.filter, 10); // 0.05 V/s
    EXPECT_EQ(model->text(QStringLiteral("Label_滤波频率")), QStringLiteral("滤波频率(Hz) =10"));
    EXPECT_TRUE(model->enabled(mains));

    // Mains rounding on leaving a field: 0.07 V/s at 1 mV is 70 points/s, made 50.
    model->setChecked(mains, true);
    enter(4, QStringLiteral("0.07"));
    EXPECT_FLOAT_EQ(gTechnicPara.piRatioScan, 0.05f);
    EXPECT_EQ(model->fieldText(4), QStringLiteral("0.05"));

    // A fast scan gets a frequency above 50 Hz: no mains rounding then.
    enter(4, QStringLiteral("5"));
    EXPECT_FLOAT_EQ(host.filter, 1000);
    EXPECT_FALSE(model->enabled(mains));
    EXPECT_FALSE(model->checked(mains));

    // Switching the filter off clears the frequency and leaves the mains box alone.
    model->setChecked(on, false);
    EXPECT_FLOAT_EQ(host.filter, 0);
    EXPECT_FALSE(model->enabled(autoSet));
    EXPECT_FALSE(model->visible(QStringLiteral("Label_滤波频率")));
}

TEST_F(LinearSweep, ManualFilterDialogThenTheDialogIsActiveAgain)
{
    model->setChecked(QStringLiteral("Check_启用滤波器"), true);
    model->setChecked(QStringLiteral("Check_自动设置频率"), false);
    ASSERT_TRUE(model->enabled(QStringLiteral("Cmd_手动设置频率")));
    host.manualFilterChoice = 250;
    model->setFieldText(3, QStringLiteral("0.7")); // typed, not yet taken over
    model->click(QStringLiteral("Cmd_手动设置频率"));
    EXPECT_EQ(host.manualFilterShown, 1);
    EXPECT_EQ(model->text(QStringLiteral("Label_滤波频率")), QStringLiteral("滤波频率(Hz) =250"));
    EXPECT_FALSE(model->enabled(QStringLiteral("Check_抑制工频干扰")));
    EXPECT_EQ(model->fieldText(3), QStringLiteral("0.6")); // refilled by the activation
}

TEST_F(LinearSweep, ActivationTicksTheFilterBoxFromTheFrequency)
{
    host.filter = 25;
    model->activate();
    EXPECT_TRUE(model->checked(QStringLiteral("Check_启用滤波器")));
    EXPECT_EQ(model->text(QStringLiteral("Label_滤波频率")), QStringLiteral("频率(Hz) =25"));
    EXPECT_FLOAT_EQ(host.filter, 25); // not recomputed
}

TEST_F(LinearSweep, AutomaticRangeRules)
{
    // Allowed at 0.01 V/s and below; the range combo is then the instrument's.
    model->setFieldText(4, QStringLiteral("0.005"));
    model->setChecked(kAuto, true);
    EXPECT_TRUE(model->checked(kAuto));
    EXPECT_TRUE(world.messages.shown.empty());
    EXPECT_FALSE(model->enabled(kScale));
    EXPECT_FALSE(model->enabled(QStringLiteral("Label_Scale")));

    // The macro runner writes a faster rate: the box unticks itself once, with one message.
    model->setFieldText(4, QStringLiteral("0.02"));
    EXPECT_FALSE(model->checked(kAuto));
    ASSERT_EQ(world.messages.shown.size(), 1u);
    EXPECT_EQ(world.messages.shown[0].text, QStringLiteral("自动量程适用于：扫描速率<=0.01V/S"));
    EXPECT_TRUE(model->enabled(kScale));

    // Ticking it at that rate is refused.
    world.messages.shown.clear();
    model->setChecked(kAuto, true);
    EXPECT_FALSE(model->checked(kAuto));
    ASSERT_EQ(world.messages.shown.size(), 1u);
    EXPECT_EQ(world.messages.shown[0].text, QStringLiteral("自动量程适用于：扫描速率<=0.01V/S"));

    // Ampere ranges of the current extender are beyond it.
    world.range.expander = true;
    world.messages.shown.clear();
    model->setFieldText(4, QStringLiteral("0.01"));
    model->setText(kScale, QStringLiteral("1"));
    model->setChecked(kAuto, true);
    EXPECT_FALSE(model->checked(kAuto));
    ASSERT_EQ(world.messages.shown.size(), 1u);
    EXPECT_EQ(world.messages.shown[0].text, QStringLiteral("自动量程适用于：量程<=0.5A"));
}

TEST_F(LinearSweep, TheRunReadsTheHiddenAutomaticRangeBox)
{
    ParamDialogRegistry registry(host);
    addVoltammetryDialogs(registry);
    EXPECT_FALSE(registry.sweepRunOptions(11).autoRange); // never created: unticked
    ParamDialogModel* m = registry.model(QStringLiteral("frmSetPara011线性扫描Iv"));
    ASSERT_NE(m, nullptr);
    m->setFieldText(4, QStringLiteral("0.002"));
    m->setChecked(kAuto, true);
    EXPECT_TRUE(registry.sweepRunOptions(11).autoRange);
    EXPECT_TRUE(registry.sweepRunOptions(12).autoRange);
    EXPECT_FALSE(registry.sweepRunOptions(21).autoRange);
}

TEST_F(LinearSweep, WithoutTheE2ModuleTheFrameIsHiddenAndTheModeOff)
{
    gTechnicPara.NumE2Mode = E2EqualE1;
    model->activate();
    EXPECT_FALSE(model->visible(QStringLiteral("Frame_E2")));
    EXPECT_EQ(gTechnicPara.NumE2Mode, E2Off);
    EXPECT_EQ(model->selectedOption("Option_E2模式"), 0);
}

TEST_F(LinearSweep, E2OptionsAndThePotentialTakenOnEnter)
{
    host.e2 = kHasE2Module;
    model->activate();
    EXPECT_TRUE(model->visible(QStringLiteral("Frame_E2")));
    EXPECT_EQ(model->height(), 7400 - 1920 + 1455);

    struct Row {
        int mode;
        bool potentialEnabled;
        const char* label;
        bool autoRangeEnabled;
        float e2;
    };
    const Row rows[] = {
        {1, true, " E2恒定电位(V)", false, 0.3f},
        {2, false, "E2-E1电位差(V)", false, 0.0f},
        {3, true, "E2-E1电位差(V)", false, 0.3f},
        {0, false, "E2-E1电位差(V)", true, 0.0f}, // mode 0 leaves the caption as it was
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        model->selectOption("Option_E2模式", r.mode);
        EXPECT_EQ(gTechnicPara.NumE2Mode, r.mode);
        EXPECT_EQ(model->enabled(QStringLiteral("Text_E2电位")), r.potentialEnabled);
        EXPECT_EQ(model->text(QStringLiteral("Label_E2电位")), QString::fromUtf8(r.label));
        EXPECT_EQ(model->enabled(QStringLiteral("Combo_E2量程")), r.mode != 0);
        EXPECT_EQ(model->enabled(kAuto), r.autoRangeEnabled);
        // Whatever the box holds, modes 0 and 2 give 0.
        model->setText(QStringLiteral("Text_E2电位"), QStringLiteral("0.3"));
        gParaDialogOK = 0;
        model->click(QStringLiteral("Cmd_Enter"));
        EXPECT_EQ(gParaDialogOK, -1);
        EXPECT_FLOAT_EQ(gEvE2, r.e2);
        // The rule puts the shown text back to what is stored.
        EXPECT_EQ(model->text(QStringLiteral("Text_E2电位")), plainNumberText(r.e2));
    }
}

TEST_F(LinearSweep, AnE2ModeTicksOffTheAutomaticRange)
{
    host.e2 = kHasE2Module;
    model->activate();
    model->setFieldText(4, QStringLiteral("0.005"));
    model->setChecked(kAuto, true);
    model->selectOption("Option_E2模式", 1);
    EXPECT_FALSE(model->checked(kAuto));
    EXPECT_TRUE(model->enabled(kScale));
}

TEST_F(LinearSweep, QuietPotentialFollowsTheInitialPotentialWhileUnticked)
{
    enter(2, QStringLiteral("0.1"));
    EXPECT_FLOAT_EQ(gTechnicPara.piEvQuiet, 0.1f);
    EXPECT_EQ(model->fieldText(0), QStringLiteral("0.1"));
    model->setChecked(QStringLiteral("Check_QuietE"), true);
    EXPECT_TRUE(model->enabled(QStringLiteral("T(0)")));
    enter(0, QStringLiteral("-0.5"));
    EXPECT_FLOAT_EQ(gTechnicPara.piEvQuiet, -0.5f);
    model->setChecked(QStringLiteral("Check_QuietE"), false);
    EXPECT_FLOAT_EQ(gTechnicPara.piEvQuiet, 0.1f);
    EXPECT_FALSE(model->enabled(QStringLiteral("T(0)")));
}

TEST_F(LinearSweep, OpenCircuitBoxAndStirBox)
{
    model->setChecked(QStringLiteral("Check_OpenE"), true);
    EXPECT_TRUE(host.run.gMonitorOpenE);
    model->setChecked(QStringLiteral("Check_OpenE"), false);
    EXPECT_FALSE(host.run.gMonitorOpenE);
    model->setChecked(QStringLiteral("Check_Stir"), true);
    model->click(QStringLiteral("Cmd_Enter"));
    EXPECT_EQ(gTechnicPara.NumStir, 1);
}

TEST_F(LinearSweep, PresetTwentyConfirmsAndHides)
{
    model->click(QStringLiteral("Cmd_终检(20)"));
    EXPECT_TRUE(world.messages.shown.empty());
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(gParaDialogOK, -1);
    EXPECT_FLOAT_EQ(gTechnicPara.piEvQuiet, 1.9f);
    EXPECT_FLOAT_EQ(gTechnicPara.pitimequiet, 300);
    EXPECT_FLOAT_EQ(gTechnicPara.piEvInit, 1.9f);
    EXPECT_FLOAT_EQ(gTechnicPara.piEvFinal, 0);
    EXPECT_FLOAT_EQ(gTechnicPara.piRatioScan, 0.05f);
    EXPECT_FLOAT_EQ(gTechnicPara.piEvIncrement, 0.001f);
    EXPECT_FLOAT_EQ(gTechnicPara.piIaScale, 1e-4f);
}

TEST_F(LinearSweep, EveryPresetPassesTheFieldChecks)
{
    const auto& presets = linearSweepDialog().presets;
    ASSERT_EQ(presets.size(), 20u);
    for (int i = 1; i <= 20; ++i) {
        SCOPED_TRACE(i);
        const PresetDesc& preset = presets[std::size_t(i - 1)];
        // Another preset's values first, so that each one is seen to fill every box.
        for (FieldIndex f = 0; f < 6; ++f)
            model->setFieldText(f, QStringLiteral("7"));
        world.messages.shown.clear();
        gParaDialogOK = 0;
        model->click(indexedName("Cmd_终检", i));
        // As 确定 writes them back, in the fields' own formats.
        const auto value = [](const char* text) { return float(readValueText(QString::fromUtf8(text))); };
        for (FieldIndex f = 0; f < 6; ++f)
            EXPECT_FLOAT_EQ(model->fieldValue(f), value(preset.texts[f])) << "T(" << f << ")";
        EXPECT_FLOAT_EQ(model->number(kScale), value(preset.range));
        EXPECT_FLOAT_EQ(gTechnicPara.piEvInit, value(preset.texts[2]));
        EXPECT_FLOAT_EQ(gTechnicPara.piEvFinal, value(preset.texts[3]));
        EXPECT_FLOAT_EQ(gTechnicPara.piIaScale, value(preset.range));
        // Only the sampling plan may refuse (the fast ±12.8 V presets are buffered runs).
        for (const auto& m : world.messages.shown)
            EXPECT_NE(m.title, QStringLiteral("参数范围检测")) << m.text.toStdString();
    }
}

} // namespace
