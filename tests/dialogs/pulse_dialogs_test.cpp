/*
 * Checks the staircase, square wave and pulse dialogs on the model alone: how they limit typed
 * times, which sampling plan they derive and which entries they refuse. Most cases are table rows
 * that name only what differs from the factory example. runEdits() opens a fresh dialog for each
 * row, applies the edits, confirms and compares the message and the globals. The remaining tests
 * cover what belongs to one form or code, such as captions, frames, help numbers, focus and the
 * second electrode's potential.
 */
#include "dialogs/voltammetry/pulse_voltammetry_dialogs.h"

#include "opened_dialog.h"
#include "dialogs/param_dialog_model.h"
#include "dialogs/param_dialogs.h"
#include "dialogs/param_dispatch.h"
#include "dialogs/voltammetry/linear_sweep_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace kvn;
using namespace kvn::dialogs;
using kvn::test::FakeDialogHost;

namespace {

const QString kApply = QStringLiteral("Cmd_应用");
const QString kSampleWidth = QStringLiteral("Check_SampleWidth");
const QString kE2Text = QStringLiteral("Text_E2电位");
const QString kRangeTitle = QStringLiteral("参数范围检测");
const QString kBufferText = QStringLiteral("，已超出缓冲区(65536)。请缩小扫描范围、减小方波频率、增大电位增量、增大采样宽度。");

using Opened = kvn::test::OpenedDialog;

// The factory examples confirmed unchanged, with the plans they give.
TEST(PulseDialogs, FactoryExamplesConfirmWithTheirPlans)
{
    // Each dialog is given by the function that returns its description, so a row needs no
    // description object of its own.
    struct Case {
        const DialogDesc& (*desc)();
        std::int32_t code;
        const char* caption;
        float period0, period1, period2, periodS, periodP, rate;
        std::int32_t preSample, perSegment, inCurve;
        float timeAll;
    };
    // The expected numbers fit together. The three partial periods add up to the whole one, as 0.3
    // + 0.1 + 0.1 = 0.5 s for code 44. The curve has one point more than the segment has steps,
    // and the total time is points times period: 401 x 0.02 = 8.02 s for code 21 and 201 x 0.5 =
    // 100.5 s for code 44.
    const Case cases[] = {
        {staircaseDialog, 21, "设定参数--阶梯伏安法", 0.01f, 0, 0.01f, 0.004f, 0.02f, 1000, 16, 400, 401, 8.02f},
        {squareWaveDialog, 31, "设定参数--方波伏安法", 0, 0.1f, 0.1f, 0.02f, 0.2f, 1000, 16, 400, 401, 80.2f},
        {differentialPulseDialog, 41, "设定参数--差示脉冲伏安法", 0.02f, 0.04f, 0.04f, 0.01f, 0.1f, 1000, 16, 200, 201,
         20.1f},
        {normalPulseDialog, 43, "设定参数--常规脉冲伏安法", 0.06f, 0, 0.04f, 0.01f, 0.1f, 1000, 16, 200, 201, 20.1f},
        {differentialNormalPulseDialog, 44, "设定参数--差示常规脉冲伏安法", 0.3f, 0.1f, 0.1f, 0.02f, 0.5f, 1000, 16,
         200, 201, 100.5f},
    };
    for (const auto& c : cases) {
        Opened d(c.desc(), c.code);
        const TechnicPara& p = gTechnicPara;
        EXPECT_EQ(d.model->caption(), QString::fromUtf8(c.caption)) << c.code;
        ASSERT_TRUE(d.ok()) << c.code << d.lastMessage().toStdString();
        EXPECT_EQ(gParaDialogOK, -1);
        EXPECT_TRUE(d.world.messages.shown.empty()) << c.code;
        EXPECT_FLOAT_EQ(p.piperiod0, c.period0) << c.code;
        EXPECT_FLOAT_EQ(p.piperiod1, c.period1) << c.code;
        EXPECT_FLOAT_EQ(p.piperiod2, c.period2) << c.code;
        EXPECT_FLOAT_EQ(p.piperiods, c.periodS) << c.code;
        EXPECT_FLOAT_EQ(p.piperiodP, c.periodP) << c.code;
        EXPECT_EQ(p.piRatioConvert, c.rate) << c.code;
        EXPECT_EQ(p.NumPreSample, c.preSample) << c.code;
        EXPECT_EQ(p.NumOverSample, 1) << c.code;
        EXPECT_EQ(p.NumSaPerSegment, c.perSegment) << c.code;
        EXPECT_EQ(p.NumSaInCurve, c.inCurve) << c.code;
        EXPECT_FLOAT_EQ(p.TimeAll, c.timeAll) << c.code;
    }
}

// An edit of a few boxes, then 确定: accepted with what the rules made of it, or refused
// with its message and the dialog left open.
struct Edit {
    // Applied in this order. Boxes that are not listed keep what the opened dialog put in them.
    std::vector<std::pair<FieldIndex, const char*>> texts;
    // 0 leaves the second electrode off, and the dialog is then opened without it.
    int e2Mode = 0;
    bool sampleWidthTicked = false;
};
// With no message given, the run must not have shown one. The check is run after a refusal too,
// because some values are already derived by the time an entry is refused.
struct Outcome {
    bool accepted;
    const char* message = nullptr; // the whole text, or its start for the buffer message
    std::function<void(const TechnicPara&)> check = nullptr;
};

// Carries out one table row. The mode and the tick are set before the texts, because they decide
// which boxes are in use and a change of either could affect a box that was already filled.
void runEdits(const DialogDesc& (*desc)(), std::int32_t code, const Edit& e, const Outcome& o, const char* name)
{
    SCOPED_TRACE(name);
    Opened d(desc(), code, e.e2Mode != 0);
    if (e.e2Mode != 0)
        d.model->selectOption("Option_E2模式", e.e2Mode);
    if (e.sampleWidthTicked)
        d.model->setChecked(kSampleWidth, true);
    for (const auto& [i, text] : e.texts)
        d.set(i, text);
    const bool accepted = d.ok();
    EXPECT_EQ(accepted, o.accepted) << d.lastMessage().toStdString();
    if (o.message) {
        ASSERT_FALSE(d.world.messages.shown.empty());
        // Comparing only the start lets a row give a complete message or just the leading part
        // that contains its number.
        EXPECT_TRUE(d.lastMessage().startsWith(QString::fromUtf8(o.message))) << d.lastMessage().toStdString();
    } else {
        EXPECT_TRUE(d.world.messages.shown.empty()) << d.lastMessage().toStdString();
    }
    if (o.check)
        o.check(gTechnicPara);
}

TEST(StaircaseDialog, EdgeCases)
{
    struct Case {
        const char* name;
        std::int32_t code;
        Edit edit;
        Outcome outcome;
    };
    // Two rows rest on arithmetic. From -12.8 to 12.8 V in steps of 0.0001 V are 256000 steps;
    // over 10000 segments, plus the starting point, that makes 2560000001 samples, so the total
    // must be formed in a type wider than int32 to be reported correctly. Switching E2 on raises
    // the shortest period to 0.008 s, which is why 0.005 passes in one row and fails in the other.
    const Case cases[] = {
        {"width capped at a quarter period", 21, {{{6, "0.008"}}}, {true, nullptr, [](const TechnicPara& p) {
             // The period is still 0.02 s, so the typed 0.008 is cut to 0.02 / 4 = 0.005.
             EXPECT_FLOAT_EQ(p.piperiods, 0.005f);
         }}},
        {"0.5 ms needs 2000/s, and 0.2 mV steps overflow the buffer", 21, {{{6, "0.0005"}, {4, "0.0002"}}},
         {false, "非实时传输模式。数据采集量 = 80020，已超出缓冲区(65536)。", [](const TechnicPara& p) {
             // One conversion in 0.0005 s takes 2000 per second. The rate is already stored when
             // the buffer check refuses the plan.
             EXPECT_EQ(p.piRatioConvert, 2000);
         }}},
        {"E2 on: 5 ms period refused", 21, {{{5, "0.005"}}, 1},
         {false, "参数超限.  阶梯周期(S): [0.008, 80.]."}},
        {"E2 off: 5 ms period accepted", 21, {{{5, "0.005"}}}, {true}},
        {"the hidden deposition box is checked", 21, {{{100, "13"}}},
         {false, "参数超限.  富集电位(V): [-12.8, 12.8]."}},
        {"the hidden segment box is checked", 21, {{{7, "0"}}}, {false, "参数超限.  扫描段数(N): [1., 10000.]."}},
        {"a scan of 5 mV", 21, {{{2, "0.1"}, {3, "0.105"}}}, {false, "扫描范围过小，请重新设置。"}},
        {"mode 2 ignores a number left in the E2 box", 21, {{}, 2}, {true, nullptr, [](const TechnicPara&) {
             // In this dialog mode 2 stores 0 on OK and does not take the box.
             EXPECT_EQ(gEvE2, 0.0f);
         }}},
        {"a plan beyond the int32 sample count", 23,
         {{{2, "-12.8"}, {3, "12.8"}, {4, "0.0001"}, {7, "10000"}, {6, "0.004"}}},
         {false, "总采样点数 = 2560000001，超出了可记录的范围(2147483647)。"}},
    };
    for (const auto& c : cases)
        runEdits(staircaseDialog, c.code, c.edit, c.outcome, c.name);
}

TEST(StaircaseDialog, CaptionsHelpAndTheBoxesOfEachCode)
{
    // The same form serves four codes, which differ in captions, in the boxes shown and in the
    // help page.
    struct Case {
        std::int32_t code;
        const char* finalLabel;
        const char* periodLabel;
        bool segments, rate;
        std::vector<std::int32_t> help;
    };
    const Case cases[] = {
        {21, "终止电位(V)", "阶梯周期(S)", false, false, {2020201}},
        {22, "终止电位(V)", "阶梯周期(S)", false, false, {2020202}},
        {23, "折返电位(V)", "阶梯周期(S)", true, false, {2020203}},
        {27, "终止电位(V)", "采样周期(S)", false, true, {}},
    };
    for (const auto& c : cases) {
        Opened d(staircaseDialog(), c.code);
        EXPECT_EQ(d.model->text(labelName(3)), QString::fromUtf8(c.finalLabel)) << c.code;
        EXPECT_EQ(d.model->text(labelName(5)), QString::fromUtf8(c.periodLabel)) << c.code;
        EXPECT_EQ(d.model->visible(fieldName(7)), c.segments) << c.code;
        EXPECT_EQ(d.model->visible(fieldName(8)), c.rate) << c.code;
        // The deposition frame belongs to code 22 alone.
        EXPECT_EQ(d.model->visible(QStringLiteral("Frame_Enrich")), c.code == 22) << c.code;
        d.model->click(QStringLiteral("Cmd_Help"));
        // An empty list for code 27 means that its help button requests no page.
        EXPECT_EQ(d.host.help, c.help) << c.code;
    }
    // 27 shows its rate and runs at it: the box is never read back.
    Opened d(staircaseDialog(), 27);
    EXPECT_EQ(d.model->fieldText(8), QStringLiteral("1000."));
    d.set(8, "7");
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(gTechnicPara.piRatioConvert, 1000);
}

TEST(StaircaseDialog, ChecksRunOnApplyAndOkOnlyAndApplyKeepsTheDialogOpen)
{
    Opened d(staircaseDialog(), 21);
    d.set(6, "0.008");
    d.model->lostFocus(6);
    // The box reads 0.008, but the stored width is still the example's 0.004.
    EXPECT_EQ(gTechnicPara.piperiods, 0.004f); // nothing checked on leaving a box
    d.model->click(kApply);
    EXPECT_EQ(d.hidden, 0);
    // Apply runs the same limits as OK, cuts 0.008 to a quarter of the 0.02 s period and writes
    // the result back into the box.
    EXPECT_FLOAT_EQ(gTechnicPara.piperiods, 0.005f);
    EXPECT_EQ(d.model->fieldText(6), QStringLiteral("0.005"));
    // Apply must not count as a confirmation.
    EXPECT_EQ(gParaDialogOK, 0);
}

TEST(StaircaseDialog, AFailedCheckOnAHiddenBoxLeavesTheFocusAlone)
{
    Opened d(staircaseDialog(), 21);
    // Box 100 sits in the deposition frame, which code 21 does not show, yet its value is still
    // checked and 20 is out of range.
    d.set(100, "20");
    // Emptied first, so that whatever is found afterwards was set by the failed check.
    d.focus.clear();
    EXPECT_FALSE(d.ok());
    // The box is coloured even though it cannot be seen; only the focus is withheld.
    EXPECT_EQ(d.model->control(fieldName(100)).color, kFieldRed);
    EXPECT_TRUE(d.focus.isEmpty());
    // A visible box takes it.
    d.set(100, "0");
    d.set(2, "13");
    EXPECT_FALSE(d.ok());
    EXPECT_EQ(d.focus, fieldName(2));
    // So does nothing disabled: the quiet box while it follows the initial potential.
    d.set(2, "0");
    d.set(0, "13");
    d.focus.clear();
    // A disabled box is still checked, so 13 stops the confirmation with a message even though the
    // focus stays where it was.
    EXPECT_FALSE(d.model->enabled(fieldName(0)));
    EXPECT_FALSE(d.ok());
    EXPECT_TRUE(d.focus.isEmpty());
    EXPECT_EQ(d.lastMessage(), QStringLiteral("参数超限.  静置电位(V): [-12.8, 12.8]."));
}

TEST(SquareWaveDialog, EdgeCases)
{
    struct Case {
        const char* name;
        std::int32_t code;
        Edit edit;
        Outcome outcome;
    };
    // Width rows start from the example's 5 Hz, a period of 0.2 s. A typed 0.06 is cut to 0.2 / 4
    // = 0.05, and 0.0001 is raised to 0.001, one conversion at 1000 per second. Unticked, the box
    // must still hold a legal value although the automatic 0.02 replaces it. With E2 on, 500 Hz
    // fails because its automatic width of 0.0002 lies below the 0.001 minimum.
    const Case cases[] = {
        {"3 Hz: 333 conversions rounded down to 332", 31, {{{6, "3"}}}, {true, nullptr, [](const TechnicPara& p) {
             // 332 conversions in each period at 3 Hz give 332 x 3 = 996 per second.
             EXPECT_EQ(p.piRatioConvert, 996);
         }}},
        {"500 Hz: prescale raised to 4", 31, {{{6, "500"}}}, {true, nullptr, [](const TechnicPara& p) {
             // The period is 0.002 s and the automatic width a tenth of it, 0.0002 s. At 10000 per
             // second that holds two conversions.
             EXPECT_EQ(p.piRatioConvert, 10000);
             EXPECT_FLOAT_EQ(p.piperiodP, 0.002f);
             EXPECT_FLOAT_EQ(p.piperiods, 0.0002f);
             EXPECT_EQ(p.NumPreSample, 4);
         }}},
        {"20 kHz: a quarter period, one conversion", 31, {{{6, "20000"}}},
         {true, nullptr, [](const TechnicPara& p) {
             // A 50 microsecond period has a quarter of 12.5 microseconds, and one conversion in
             // that time needs 80000 per second.
             EXPECT_EQ(p.piRatioConvert, 80000);
             EXPECT_FLOAT_EQ(p.piperiods, 0.0000125f);
         }}},
        {"33 at 200 Hz overflows the buffer", 33, {{{6, "200"}}},
         {false, "非实时传输模式。数据采集量 = 80050，已超出缓冲区(65536)。"}},
        {"typed width capped at a quarter period", 31, {{{7, "0.06"}}, 0, true},
         {true, nullptr, [](const TechnicPara& p) { EXPECT_FLOAT_EQ(p.piperiods, 0.05f); }}},
        {"typed width raised to one conversion", 31, {{{7, "0.0001"}}, 0, true},
         {true, nullptr, [](const TechnicPara& p) { EXPECT_FLOAT_EQ(p.piperiods, 0.001f); }}},
        {"unticked: the box is checked, then replaced", 31, {{{7, "0.05"}}},
         {true, nullptr, [](const TechnicPara& p) { EXPECT_FLOAT_EQ(p.piperiods, 0.02f); }}},
        {"unticked: a bad box still stops", 31, {{{7, "30"}}}, {false, "参数超限.  采样宽度(S): [0.0000025, 20.]."}},
        {"E2 on: 1500 Hz refused", 31, {{{6, "1500"}}, 1}, {false, "参数超限.  方波频率(Hz): [0.01, 1000.]."}},
        {"E2 on: the automatic 0.2 ms refused at once", 31, {{{6, "500"}}, 1},
         {false, "参数超限.  采样宽度(S): [0.001, 20.]."}},
        {"E2 on: 100 Hz passes", 31, {{{6, "100"}}, 3}, {true}},
        {"the hidden segment box is checked", 31, {{{8, "0"}}}, {false, "参数超限.  扫描段数(N): [1., 10000.]."}},
        {"mode 2 keeps what the box shows", 31, {{}, 2}, {true, nullptr, [](const TechnicPara&) {
             // This 0 is simply what the untouched box holds. Unlike the staircase dialog, this
             // one does not clear the potential in mode 2.
             EXPECT_EQ(gEvE2, 0.0f);
         }}},
    };
    for (const auto& c : cases)
        runEdits(squareWaveDialog, c.code, c.edit, c.outcome, c.name);
}

TEST(SquareWaveDialog, EveryOpeningStartsWithTheAutomaticWidth)
{
    Opened d(squareWaveDialog(), 31);
    EXPECT_FALSE(d.model->checked(kSampleWidth));
    EXPECT_FALSE(d.model->enabled(fieldName(7)));
    // The tick frees the box and its label together.
    d.model->setChecked(kSampleWidth, true);
    EXPECT_TRUE(d.model->enabled(fieldName(7)));
    EXPECT_TRUE(d.model->enabled(labelName(7)));
    // Opening the same model again must drop the tick, so a typed width never carries over to the
    // next showing.
    d.model->activate();
    EXPECT_FALSE(d.model->checked(kSampleWidth));
    EXPECT_FALSE(d.model->enabled(labelName(7)));
    d.model->click(QStringLiteral("Cmd_Help"));
    EXPECT_EQ(d.host.help, std::vector<std::int32_t>{2020301});
    // The E2 potential is the box's in every mode.
    Opened e(squareWaveDialog(), 31, true);
    e.model->selectOption("Option_E2模式", 3);
    e.model->setText(kE2Text, QStringLiteral("0.25"));
    ASSERT_TRUE(e.ok());
    EXPECT_EQ(gEvE2, 0.25f);
}

TEST(PulseDialogs, EdgeCasesOfTheTimingRules)
{
    struct Case {
        const char* name;
        const DialogDesc& (*desc)();
        std::int32_t code;
        Edit edit;
        Outcome outcome;
    };
    // The buffer rows follow from the point count. For code 41 the two pulse parts last 0.04 +
    // 0.04 = 0.08 s, which is 160 conversions at 2000 per second. 801 points then need 801 x 160 =
    // 128160, more than 65536, while 201 points need 32160 and fit with a prescale of 2.
    const Case cases[] = {
        {"041: width at most half the period, sampling at most half the width", differentialPulseDialog, 41,
         {{{7, "0.08"}, {8, "0.03"}}}, {true, nullptr, [](const TechnicPara& p) {
             // The width is limited first, from 0.08 to half of the 0.1 s period. The sampling
             // limit is then half of that new width, 0.025; taken from the typed width it would be
             // 0.04 and the 0.03 would pass. Two parts of 0.05 s fill the period, so no rest
             // remains.
             EXPECT_FLOAT_EQ(p.piperiod2, 0.05f);
             EXPECT_FLOAT_EQ(p.piperiods, 0.025f);
             EXPECT_FLOAT_EQ(p.piperiod0, 0);
         }}},
        {"041: no rest is accepted", differentialPulseDialog, 41, {{{7, "0.05"}}},
         {true, nullptr, [](const TechnicPara& p) { EXPECT_FLOAT_EQ(p.piperiod0, 0); }}},
        {"043: the rest at most 64 s", normalPulseDialog, 43, {{{5, "100"}, {6, "1"}, {7, "0.1"}}},
         {true, nullptr, [](const TechnicPara& p) {
             // 100 - 1 leaves 99 s of rest, which is held at 64. The period is then rebuilt as 64
             // + 1 = 65 s.
             EXPECT_FLOAT_EQ(p.piperiod0, 64);
             EXPECT_FLOAT_EQ(p.piperiodP, 65);
         }}},
        {"044: a period filled exactly gets one sampling width of rest", differentialNormalPulseDialog, 44,
         {{{6, "0.2"}, {7, "0.1"}, {8, "0.1"}, {9, "0.01"}}}, {true, nullptr, [](const TechnicPara& p) {
             // Two pulses of 0.1 s fill the typed 0.2 s completely, so one sampling width of 0.01
             // s is added and the period grows to 0.21 s.
             EXPECT_FLOAT_EQ(p.piperiodP, 0.21f);
             EXPECT_NEAR(p.piperiod0, 0.01f, 1e-6f);
         }}},
        {"044: widths within five times each other", differentialNormalPulseDialog, 44,
         {{{7, "0.01"}, {8, "0.1"}, {9, "0.02"}}}, {true, nullptr, [](const TechnicPara& p) {
             // The second pulse is cut to five times the first, 5 x 0.01 = 0.05 s, and the
             // sampling width to half of the shorter pulse, 0.005 s. The rest is 0.5 - 0.01 - 0.05
             // = 0.44 s.
             EXPECT_FLOAT_EQ(p.piperiod2, 0.05f);
             EXPECT_FLOAT_EQ(p.piperiods, 0.005f);
             EXPECT_FLOAT_EQ(p.piperiod0, 0.44f);
         }}},
        {"044: the period held at 129 s, the rest not recomputed", differentialNormalPulseDialog, 44,
         {{{6, "128"}, {7, "64"}, {8, "64"}, {9, "32"}}}, {true, nullptr, [](const TechnicPara& p) {
             // The pulses take 64 + 64 = 128 s. One sampling width of 32 s on top would make 160,
             // which is held at 129.
             EXPECT_FLOAT_EQ(p.piperiodP, 129);
             EXPECT_FLOAT_EQ(p.piperiod0, 32);
         }}},
        {"E2 on: 5 ms period refused (041)", differentialPulseDialog, 41, {{{6, "0.005"}}, 1},
         {false, "参数超限.  脉冲周期(S): [0.008, 128.]."}},
        {"E2 on: 5 ms period refused (044)", differentialNormalPulseDialog, 44, {{{6, "0.005"}}, 1},
         {false, "参数超限.  脉冲周期(S): [0.008, 129.]."}},
        {"E2 off: 5 ms period accepted", normalPulseDialog, 43, {{{6, "0.001"}, {5, "0.005"}, {7, "0.0005"}}},
         {true}},
        {"a scan of 5 mV", normalPulseDialog, 43, {{{2, "0.1"}, {3, "0.105"}}},
         {false, "扫描范围过小，请重新设置。"}},
        {"041 with 801 points overflows the buffer", differentialPulseDialog, 41, {{{4, "0.001"}, {8, "0.0005"}}},
         {false, "非实时传输模式。数据采集量 = 128160，已超出缓冲区(65536)。"}},
        {"041 with 201 points: prescale 2", differentialPulseDialog, 41, {{{8, "0.0005"}}},
         {true, nullptr, [](const TechnicPara& p) {
             // The 0.0005 s sampling width needs 2000 conversions per second to contain one.
             EXPECT_EQ(p.piRatioConvert, 2000);
             EXPECT_EQ(p.NumPreSample, 2);
         }}},
        {"043 with 201 points: prescale 4", normalPulseDialog, 43, {{{7, "0.0005"}}},
         {true, nullptr, [](const TechnicPara& p) { EXPECT_EQ(p.NumPreSample, 4); }}},
        {"the smallest sampling width needs 40000/s", differentialPulseDialog, 41,
         {{{6, "0.0002"}, {7, "0.0001"}, {8, "0.000025"}}}, {true, nullptr, [](const TechnicPara& p) {
             // One conversion in 25 microseconds corresponds to 40000 per second.
             EXPECT_EQ(p.piRatioConvert, 40000);
             EXPECT_FLOAT_EQ(p.piperiods, 0.000025f);
         }}},
        {"the hidden deposition time is checked", differentialPulseDialog, 41, {{{101, "1280001"}}},
         {false, "参数超限.  富集时间(S): [0., 1280000.]."}},
        {"043 modes 0 and 2 store 0", normalPulseDialog, 43, {{}, 2}, {true, nullptr, [](const TechnicPara&) {
             // Like the staircase dialog, this one stores 0 in mode 2.
             EXPECT_EQ(gEvE2, 0.0f);
         }}},
    };
    for (const auto& c : cases)
        runEdits(c.desc, c.code, c.edit, c.outcome, c.name);
}

TEST(PulseDialogs, OneFieldTableGivesEachDialogItsBoxes)
{
    struct Case {
        const DialogDesc& (*desc)();
        std::int32_t code;
        std::vector<std::pair<FieldIndex, const char*>> labels;
        std::int32_t height; // without the deposition and E2 frames
        std::int32_t help;
    };
    // Each height is a full form height less the 1920 of the two hidden frames.
    const Case cases[] = {
        {differentialPulseDialog, 41,
         {{5, "脉冲幅度(V)"}, {6, "脉冲周期(S)"}, {7, "脉冲宽度(S)"}, {8, "采样宽度(S)"}}, 7215 - 1920, 2020401},
        {normalPulseDialog, 43, {{5, "脉冲周期(S)"}, {6, "脉冲宽度(S)"}, {7, "采样宽度(S)"}}, 6870 - 1920, 2020403},
        {differentialNormalPulseDialog, 44,
         {{5, "脉冲幅度(V)"}, {6, "脉冲周期(S)"}, {7, "脉冲1宽度(S)"}, {8, "脉冲2宽度(S)"}, {9, "采样宽度(S)"}},
         7590 - 1920, 2020404},
    };
    for (const auto& c : cases) {
        Opened d(c.desc(), c.code);
        for (const auto& [i, label] : c.labels)
            EXPECT_EQ(d.model->text(labelName(i)), QString::fromUtf8(label)) << c.code << ' ' << i;
        // The listed boxes start at index 5, so size + 5 is the first index the dialog must not
        // have: 9 for code 41, 8 for 43 and 10 for 44.
        EXPECT_EQ(d.model->fieldDesc(static_cast<FieldIndex>(c.labels.size() + 5)), nullptr) << c.code;
        EXPECT_EQ(d.model->height(), c.height) << c.code;
        d.model->click(QStringLiteral("Cmd_Help"));
        EXPECT_EQ(d.host.help, std::vector<std::int32_t>{c.help}) << c.code;
    }
    // 42 opens 041 with its deposition frame and its own help.
    Opened d(differentialPulseDialog(), 42);
    EXPECT_TRUE(d.model->visible(QStringLiteral("Frame_Enrich")));
    d.model->click(QStringLiteral("Cmd_Help"));
    EXPECT_EQ(d.host.help, std::vector<std::int32_t>{2020402});
}

TEST(PulseDialogs, FactoryExampleSwitchesTheSecondElectrodeOff)
{
    Opened d(differentialPulseDialog(), 41, true);
    // A mode is chosen first, so that the reset has something to undo. It must clear the option,
    // lock the potential box and set the stored mode to 0.
    d.model->selectOption("Option_E2模式", 3);
    d.model->click(QStringLiteral("Cmd_re"));
    EXPECT_EQ(d.model->selectedOption("Option_E2模式"), 0);
    EXPECT_FALSE(d.model->enabled(kE2Text));
    EXPECT_EQ(d.model->text(QStringLiteral("Combo_E2量程")), QStringLiteral("1e-04"));
    EXPECT_EQ(gTechnicPara.NumE2Mode, 0);
}

TEST(PulseDialogs, TheSecondElectrodePotentialOnOkByDialogAndMode)
{
    struct Case {
        const DialogDesc& (*desc)();
        std::int32_t code;
        int mode;
        float stored; // with 0.3 left in the box
    };
    // Only staircase and normal pulse in mode 2 expect 0 after OK; the other rows keep the 0.3
    // from the box, even code 44 with mode 0.
    const Case cases[] = {
        {staircaseDialog, 21, 1, 0.3f},       {staircaseDialog, 21, 2, 0},
        {squareWaveDialog, 31, 2, 0.3f},      {differentialPulseDialog, 41, 2, 0.3f},
        {normalPulseDialog, 43, 3, 0.3f},     {normalPulseDialog, 43, 2, 0},
        {differentialNormalPulseDialog, 44, 0, 0.3f},
    };
    for (const auto& c : cases) {
        Opened d(c.desc(), c.code, true);
        d.model->selectOption("Option_E2模式", c.mode);
        d.model->setText(kE2Text, QStringLiteral("0.3"));
        // 应用 takes the box as it stands in every dialog.
        d.model->click(kApply);
        // Apply has stored 0.3 in every row by now, so a 0 found after OK was written by the
        // confirmation itself.
        EXPECT_EQ(gEvE2, 0.3f) << c.code << " mode " << c.mode;
        ASSERT_TRUE(d.ok()) << c.code << d.lastMessage().toStdString();
        EXPECT_EQ(gEvE2, c.stored) << c.code << " mode " << c.mode;
    }
}

TEST(PulseDialogs, EveryPulseCodeFindsItsForm)
{
    FakeDialogHost host;
    ParamDialogRegistry registry(host);
    addVoltammetryDialogs(registry);
    // Follows each code from the dispatch to a form name, from there to the registered
    // description, and back to the codes that description lists. A form renamed on one side only,
    // or a code missing from the list, fails here.
    for (std::int32_t code : {21, 22, 23, 27, 31, 32, 33, 41, 42, 43, 44}) {
        const QString form = parameterDialogName(code);
        ASSERT_NE(registry.desc(form), nullptr) << code;
        bool listed = false;
        for (std::int16_t c : registry.desc(form)->codes)
            listed = listed || c == code;
        EXPECT_TRUE(listed) << code;
    }
}

} // namespace
