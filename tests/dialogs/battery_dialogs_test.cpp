/*
 * Drives the battery and half-cell dialogs through their models and checks what they leave in the
 * global parameter tables. A test opens a dialog by its description and technique code, enters
 * values by box name, presses OK and reads gBatCurrent, gBatLimit, gStepTime, gStepValue and
 * gTechnicPara. A stage keeps one index across the first, third and fourth of these, such as 1 for
 * a charge and 9 for a discharge. A refused OK may already have stored some values, and several
 * tests rely on that. Reopening is imitated by setting gParaState to ParaConfirmed and activating
 * the model again.
 */
#include "dialogs/steps/battery_dialogs.h"

#include "opened_dialog.h"
#include "dialogs/param_dialog_model.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kvn;
using namespace kvn::dialogs;

namespace {

using Opened = kvn::test::OpenedDialog;

// Adds short input helpers to the opened dialog. Box names and texts go through fromUtf8 because
// many of them hold Chinese characters, which a Latin-1 conversion would garble.
struct Battery : Opened {
    Battery(const DialogDesc& desc, std::int32_t code) : Opened(desc, code) {}
    void type(const char* box, const char* text) { model->setText(QString::fromUtf8(box), QString::fromUtf8(text)); }
    void tick(const char* box, bool on) { model->setChecked(QString::fromUtf8(box), on); }
    QString label(const char* name) const { return text(name); }
    // The usual entries of one stage: current, time, limit, interval, range.
    void stage(const char* current, const char* time, const char* limit, bool charge = true,
               const char* period = "1", const char* range = "5.0")
    {
        // The charge flag picks between the Input and Output boxes of the stage; the interval and
        // the range have one box each for both directions. The range is typed last, after the
        // limit that is compared with it on OK.
        type(charge ? "Text_IofInput" : "Text_IofOutput", current);
        type(charge ? "Text_TimeOfInput" : "Text_TimeOfOutput", time);
        type(charge ? "Text_LimEofInput" : "Text_LimEofOutput", limit);
        type("Text_SamplePeriod", period);
        type("Combo_VScale", range);
    }
};

// 151 and 152: the signs whatever was typed, the limits against the range, the stage
// time in samples and the charge read-outs.
TEST(BatteryChargeDialogs, SignsLimitsAndCounts)
{
    // One typed stage and its outcome. The message is null for an accepted row, and stored is the
    // value expected in gBatCurrent after OK, whether the row is accepted or refused.
    struct Case {
        int code;
        const char* current;
        const char* time;
        const char* limit;
        const char* period;
        bool accepted;
        const char* message;
        float stored;
    };
    // The sign comes from the technique: -2 typed for a charge is stored as 2, and 0.5 typed for a
    // discharge as -0.5. A limit equal to the range passes (5.0 on 5.0) and 5.1 does not. A time
    // of 0.05 s at an interval of 0.1 s is half a sample and counts as too short. The 3 A row is
    // refused after its current was stored, while the row with interval 0 is refused with the
    // current still at 0.
    const Case cases[] = {
        {151, "-2", "100", "4.2", "1", true, nullptr, 2},
        {152, "0.5", "100", "3", "1", true, nullptr, -0.5f},
        {151, "1", "100", "5.1", "1", false, "电池电压 > 电压量程，请增大电压量程。", 1},
        {151, "1", "100", "5.0", "1", true, nullptr, 1},
        {152, "1", "100", "-3", "1", true, nullptr, -1},
        {151, "1", "0.05", "4", "0.1", false, "充电时间太短，请增加。", 1},
        {152, "1", "0.05", "3", "0.1", false, "运行时间太短，请增加。", -1},
        {151, "1", "100", "4", "0", false, "<采样间隔>应大于0，请增大<采样间隔>。", 0},
        {151, "3", "100", "4", "1", false, "电流 = 3，超出范围！", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.current + " " + c.limit + " " + c.period);
        Battery d(c.code == 151 ? batteryChargeDialog() : batteryDischargeDialog(), c.code);
        d.stage(c.current, c.time, c.limit, c.code == 151, c.period);
        EXPECT_EQ(d.ok(), c.accepted) << d.messages().join('|').toStdString();
        EXPECT_EQ(d.lastMessage(), c.message ? QString::fromUtf8(c.message) : QString());
        // Entry 1 holds the single charge stage and entry 9 the single discharge stage.
        const int k = c.code == 151 ? 1 : 9;
        // Checked before refused rows are skipped, so it also fixes how far a refused OK gets.
        EXPECT_FLOAT_EQ(gBatCurrent[k], c.stored);
        if (!c.accepted)
            continue;
        // Every accepted row types a time of 100 s, hence the literal: 100 s at an interval of 1 s
        // gives 100 samples.
        EXPECT_EQ(gStepTime[k], std::lround(100 / std::atof(c.period)));
        // The step value is the signed current times RhScale, so a discharge gives a negative
        // step.
        EXPECT_FLOAT_EQ(gStepValue[k], gBatCurrent[k] * gTechnicPara.RhScale);
        EXPECT_EQ(gTechnicPara.plnumsegment, 1);
        EXPECT_EQ(gRunCheckFlags[0], -1);
        EXPECT_EQ(gShowLimitLine[k == 1 ? 8 : 4], -1);
        EXPECT_EQ(gTechnicPara.NumCondition1En, k == 1 ? 1 : 0);
        EXPECT_EQ(gTechnicPara.NumCondition3En, k == 1 ? 0 : 1);
        // Stage times are global and outlive a dialog. The other 31 entries must be zero after OK,
        // or a stage left by an earlier dialog would still have samples.
        for (std::size_t j = 0; j < 32; ++j)
            if (static_cast<int>(j) != k) {
                EXPECT_EQ(gStepTime[j], 0) << j;
            }
        // With a confirmed set, activation fills the boxes from the stored values and not from the
        // typed text, which is why -2 comes back as "2." below.
        gParaState = ParaConfirmed;
        d.model->activate();
        // Just the two rows whose stored form differs from the typed one are compared. Both 2 and
        // -0.5 are exact as floats, so the equality test is reliable.
        if (c.stored == 2 || c.stored == -0.5f) {
            EXPECT_EQ(d.text(k == 1 ? "Text_IofInput" : "Text_IofOutput"), c.code == 151 ? "2." : "-0.5");
        }
    }
}

TEST(BatteryChargeDialogs, ReadoutsAndPresets)
{
    Battery discharge(batteryDischargeDialog(), 152);
    discharge.type("Text_IofOutput", "-0.1");
    discharge.type("Text_TimeOfOutput", "3");
    // The read-out keeps the typed sign and follows the boxes without an OK: -0.1 A for 3 s is
    // -0.3 As, and divided by 3600 that is -0.000083 AH.
    EXPECT_EQ(discharge.label("Label_QofOutput"), QStringLiteral("放电电量(AH) = -0.000083"));

    Battery charge(batteryChargeDialog(), 151);
    // Unticked first, so that the tick found after the preset must come from the preset itself.
    charge.tick("Check_BatteryPorarity", false);
    const float before = gBatCurrent[1];
    charge.model->click(QStringLiteral("Cmd_铅单体"));
    EXPECT_EQ(charge.label("Label_QofInput"), QStringLiteral("充电电量(AH) = 25.000"));
    // The leading space belongs to the preset's text, and the comparison is exact.
    EXPECT_EQ(charge.text("Text_LimEofInput"), QStringLiteral(" 2.4"));
    EXPECT_TRUE(charge.model->checked(QStringLiteral("Check_BatteryPorarity")));
    EXPECT_EQ(charge.text("Combo_VScale"), QStringLiteral("5.0"));
    // The presets store nothing before OK.
    EXPECT_FLOAT_EQ(gBatCurrent[1], before);
}

// 153: the interval floor, the totals, the order round trip and the sample limit.
TEST(BatteryCycleDialog, TotalsOrderAndFloor)
{
    {
        // One cycle lasts 4 + 2 + 3 + 1 = 10 s, which is 100 samples at 0.1 s. Six cycles give
        // 600, and the curve has one more point, 601, so the total time is 601 times 0.1 s = 60.1
        // s and not 60 s.
        Battery d(batteryCycleDialog(), 153);
        d.type("Text_IofInput", "0.1");
        d.type("Text_TimeOfInput", "4");
        d.type("Text_TimeAfterInput", "2");
        d.type("Text_IofOutput", "0.1");
        d.type("Text_TimeOfOutput", "3");
        d.type("Text_TimeAfterOutput", "1");
        d.type("Text_LimEofInput", "4.2");
        d.type("Text_LimEofOutput", "3");
        d.type("Text_NumSegment", "6");
        d.type("Text_SamplePeriod", "0.1");
        d.type("Combo_VScale", "5.0");
        d.tick("Option_FOLI", true);
        ASSERT_TRUE(d.ok()) << d.messages().join('|').toStdString();
        EXPECT_EQ(gTechnicPara.NumSaPerSegment, 100);
        EXPECT_EQ(gTechnicPara.NumSaInCurve, 601);
        EXPECT_NEAR(gTechnicPara.TimeAll, 60.1f, 1e-4);
        EXPECT_EQ(gTechnicPara.NumCondition0En, 1);
        EXPECT_FLOAT_EQ(gBatCurrent[9], -0.1f);
        // Entry 15 is the rest after the discharge: 1 s at 0.1 s is 10 samples.
        EXPECT_EQ(gStepTime[15], 10);
        EXPECT_EQ(gShowLimitLine[4], -1);
        EXPECT_EQ(gShowLimitLine[8], -1);
        gParaState = ParaConfirmed;
        // Changing the order after the OK stores nothing in this dialog, so the next activation
        // returns to the confirmed choice. The half-cell cycle dialog differs: there the order is
        // stored as soon as it is selected.
        d.tick("Option_FILO", true);
        d.model->activate();
        EXPECT_TRUE(d.model->checked(QStringLiteral("Option_FOLI")));
        EXPECT_FALSE(d.model->checked(QStringLiteral("Option_FILO")));
    }
    struct Limit {
        const char* time;
        bool accepted;
    };
    // The limit of 1280000 applies to the total including the extra point. With one cycle at 1 s
    // and no rests or discharge, 1279999 s gives exactly 1280000 samples and passes, while 1280000
    // s gives 1280001 and is refused.
    for (const Limit l : {Limit{"1279999", true}, Limit{"1280000", false}}) {
        Battery d(batteryCycleDialog(), 153);
        d.type("Text_IofInput", "0.001");
        d.type("Text_TimeOfInput", l.time);
        d.type("Text_TimeAfterInput", "0");
        d.type("Text_TimeOfOutput", "0");
        d.type("Text_TimeAfterOutput", "0");
        d.type("Text_NumSegment", "1");
        d.type("Text_SamplePeriod", "1");
        d.type("Text_LimEofInput", "4");
        d.type("Combo_VScale", "5.0");
        EXPECT_EQ(d.ok(), l.accepted) << d.messages().join('|').toStdString();
        if (!l.accepted) {
            // The message reports the total with the extra point, one more than the seconds typed.
            EXPECT_EQ(d.lastMessage(), QStringLiteral("总样点数 =1280001，已超出1280000点。请增大采样间隔、减小限制时间、减小等待时间。"));
        }
    }
    {
        // A half-sample charge passes while the discharge has samples; the interval's floor.
        Battery d(batteryCycleDialog(), 153);
        d.type("Text_IofInput", "0.001");
        d.type("Text_TimeOfInput", "0.002");
        d.type("Text_IofOutput", "0.001");
        d.type("Text_TimeOfOutput", "1");
        d.type("Text_NumSegment", "1");
        // The typed interval is below the floor and is raised to 0.01 s, both in the parameters
        // and in the box. The sample counts are taken after that: 1 s of discharge becomes 100
        // samples, where 0.005 s would have given 200.
        d.type("Text_SamplePeriod", "0.005");
        d.type("Text_LimEofInput", "4");
        d.type("Combo_VScale", "5.0");
        ASSERT_TRUE(d.ok()) << d.messages().join('|').toStdString();
        EXPECT_FLOAT_EQ(gTechnicPara.piperiodP, 0.01f);
        EXPECT_EQ(d.text("Text_SamplePeriod"), QStringLiteral("0.01"));
        // The charge of 0.002 s is less than half of a 0.01 s interval and rounds to no samples.
        // The OK still passes because the discharge has some.
        EXPECT_EQ(gStepTime[1], 0);
        EXPECT_EQ(gStepTime[9], 100);
    }
}

// 141-143: the interval floors, the signs and the range for the larger current, the stop
// potentials by their boxes and against the range, the order at once, the read-outs.
TEST(HalfCellDialogs, PeriodsSignsStopsAndReadouts)
{
    {
        Battery d(halfCellCycleDialog(), 143);
        d.type("Text_IofInput", "0.01");
        d.type("Text_TimeOfInput", "600");
        // The estimate is current times time over 3600: 0.01 A for 600 s is 6 As, or 0.001667 AH.
        EXPECT_EQ(d.label("Label_QofInput"), QStringLiteral("预估电量(AH) = 0.001667"));
        d.type("Text_IofOutput", "0.02");
        d.type("Text_TimeOfOutput", "0");
        d.type("Text_TimeAfterInput", "0");
        d.type("Text_TimeAfterOutput", "0");
        // This limit lies above the 5 V range chosen below, and the OK is refused although the box
        // that switches the charge stop on is unticked.
        d.type("Text_LimEofInput", "6");
        d.type("Text_LimEofOutput", "-12");
        d.type("Text_NumSegment", "3");
        d.type("Text_SamplePeriod", "0.001");
        d.type("Combo_VScale", "5.0");
        d.tick("Check_LimEofInput", false);
        d.tick("Check_LimEofOutput", true);
        d.model->selectOption("Option_RunControl", 1);
        EXPECT_EQ(gTechnicPara.NumCondition0En, 1); // at once, before any OK
        EXPECT_FALSE(d.ok());
        EXPECT_EQ(d.lastMessage(), QStringLiteral("电位超出电压量程，请增大<电压量程>。"));
        // The refusal comes late: the raised interval, the negated discharge current and the
        // current range have been stored by then.
        EXPECT_FLOAT_EQ(gTechnicPara.piperiodP, 0.01f);
        EXPECT_EQ(d.text("Text_SamplePeriod"), QStringLiteral("0.01"));
        EXPECT_FLOAT_EQ(gBatCurrent[9], -0.02f);
        // The range is chosen for the larger of the two currents, 0.02 A, and not for the charge
        // current of 0.01 A.
        EXPECT_FLOAT_EQ(gTechnicPara.piIaScale, 0.032f);
        // Within the 5 V range now, so the same set can be accepted.
        d.type("Text_LimEofInput", "2");
        d.tick("Check_DispBAT", false);
        ASSERT_TRUE(d.ok()) << d.messages().join('|').toStdString();
        // The two stop conditions follow their own tick boxes: the charge stop was unticked and
        // the discharge stop ticked.
        EXPECT_EQ(gTechnicPara.NumCondition1En, 0);
        EXPECT_EQ(gTechnicPara.NumCondition3En, 1);
        // With Check_DispBAT unticked the flag is 0, and neither limit line is shown even though
        // the discharge stop is on.
        EXPECT_EQ(gRunCheckFlags[0], 0);
        EXPECT_EQ(gShowLimitLine[4], 0);
        EXPECT_EQ(gShowLimitLine[8], 0);
        EXPECT_EQ(gTechnicPara.plnumsegment, 3);
    }
    {
        // With no charge time and no discharge time the cycle has nothing to run, whatever the
        // rests are.
        Battery d(halfCellCycleDialog(), 143);
        d.type("Text_TimeOfInput", "0");
        d.type("Text_TimeOfOutput", "0");
        d.type("Text_SamplePeriod", "1");
        EXPECT_FALSE(d.ok());
        EXPECT_EQ(d.lastMessage(), QStringLiteral("运行时间太短，请增加。"));
    }
    // The single half-cell stages have a lower interval floor than the cycle: 0.001 s is kept as
    // typed. At that interval 600 s gives 600000 samples. The cathodic current is typed positive
    // and stored negative, and its limit is typed as -4.
    for (const int code : {141, 142}) {
        Battery d(code == 141 ? halfCellAnodicDialog() : halfCellCathodicDialog(), code);
        d.stage("0.0001", "600", code == 141 ? "4" : "-4", code == 141, "0.001");
        ASSERT_TRUE(d.ok()) << d.messages().join('|').toStdString();
        EXPECT_FLOAT_EQ(gTechnicPara.piperiodP, 0.001f);
        EXPECT_EQ(d.text("Text_SamplePeriod"), QStringLiteral("0.001"));
        EXPECT_EQ(gStepTime[code == 141 ? 1 : 9], 600000);
        EXPECT_FLOAT_EQ(gBatCurrent[code == 141 ? 1 : 9], code == 141 ? 0.0001f : -0.0001f);
        EXPECT_EQ(gShowLimitLine[code == 141 ? 8 : 4], -1);
        // The line of the opposite direction must be off, or one left from the other technique
        // would be drawn.
        EXPECT_EQ(gShowLimitLine[code == 141 ? 4 : 8], 0);
    }
}

// 155 and 156: the read-outs of the stages, the stored capacity and voltages, the trickle
// switch and the refusals.
TEST(StagedDialogs, ReadoutsStoresAndRefusals)
{
    {
        // The currents of this dialog are typed as rates and multiplied by the capacity. 0.5 times
        // 0.8 gives 0.400 A, and 7200 s of that is 0.800 AH.
        Battery d(stagedChargeDialog(), 155);
        d.type("Text_BatteryCapacity", "0.8");
        d.type("Text_ICRofInput1", "0.5");
        d.type("Text_TimeOfInput1", "7200");
        EXPECT_EQ(d.label("Label_IofInput1"), QStringLiteral("充电电流(A)  = 0.400"));
        EXPECT_EQ(d.label("Label_QofInput1"), QStringLiteral("充电电量(AH) = 0.800"));
        d.type("Text_ICRofInput3", "0.07");
        d.type("Text_TimeOfInput3", "3600");
        // The third stage is not rate times time, which would give 0.056 AH. The value matches the
        // mean of the first stage's 0.400 A and this stage's 0.056 A over one hour: 0.456 / 2 =
        // 0.228.
        EXPECT_EQ(d.label("Label_QofInput3"), QStringLiteral("充电电量(AH) = 0.228"));
        // This voltage loses its sign and is stored while it is typed, with no OK between. The
        // read-out below joins it with the maximum as a span.
        d.type("Text_ULack", "-2.5");
        d.type("Text_UMax", "4.2");
        EXPECT_FLOAT_EQ(gBatLimit[8], 2.5f);
        EXPECT_EQ(d.label("Label_UofInput1"), QStringLiteral("充电电压(V)  = 2.500 ～ 4.200"));
        d.type("Text_UFloat", "6");
        d.type("Text_ICRofInput5", "0.01");
        d.type("Text_TimeOfInput5", "600");
        d.type("Text_SamplePeriod", "1");
        d.type("Combo_VScale", "5.0");
        // Switching the fifth stage off disables its voltage box but keeps the 6 V in it, and that
        // value is still compared with the 5 V range on OK.
        d.tick("Check_Input5En", false);
        EXPECT_FALSE(d.model->enabled(QStringLiteral("Text_UFloat")));
        EXPECT_FALSE(d.ok());
        EXPECT_EQ(d.lastMessage(), QStringLiteral("电池电压 > 电压量程，请增大电压量程。"));
        d.type("Text_UFloat", "4.0");
        ASSERT_TRUE(d.ok()) << d.messages().join('|').toStdString();
        // A stage that is switched off gets no samples, while its rate stays stored.
        EXPECT_EQ(gStepTime[5], 0);
        EXPECT_FLOAT_EQ(gBatCurrent[5], 0.01f);
        EXPECT_EQ(gStepTime[1], 7200);
        // In the staged dialogs gBatCurrent holds the rate, so the capacity must enter here: 0.5
        // times 0.8 is 0.4 A before the scale.
        EXPECT_FLOAT_EQ(gStepValue[1], 0.5f * 0.8f * gTechnicPara.RhScale);
        EXPECT_EQ(gRunCheckFlags[0], -1);
        EXPECT_EQ(gShowLimitLine[2], -1);
        EXPECT_EQ(gShowLimitLine[4], 0);
    }
    {
        Battery d(stagedChargeDialog(), 155);
        // 0.8125 has more decimals than the box shows. On activation it becomes 0.813, and that
        // text is stored back, so reopening alone changes the capacity.
        d.type("Text_BatteryCapacity", "0.8125");
        EXPECT_FLOAT_EQ(gBatLimit[0], 0.8125f);
        gParaState = ParaConfirmed;
        d.model->activate();
        EXPECT_EQ(d.text("Text_BatteryCapacity"), QStringLiteral("0.813"));
        EXPECT_FLOAT_EQ(gBatLimit[0], 0.813f);
        // Only the pre-charge has a time: it passes the time test.
        d.type("Text_TimeOfInput0", "10");
        d.type("Text_ICRofInput0", "0.1");
        d.type("Text_SamplePeriod", "1");
        d.type("Combo_VScale", "5.0");
        EXPECT_TRUE(d.ok()) << d.messages().join('|').toStdString();
        // A zero capacity is refused, since each current is a rate times the capacity.
        d.type("Text_BatteryCapacity", "0");
        EXPECT_FALSE(d.ok());
        EXPECT_EQ(d.lastMessage(), QStringLiteral("<电池容量>应大于0，请输入电池容量。"));
    }
    {
        Battery d(stagedDischargeDialog(), 156);
        d.type("Text_ICRofOutput9", "0.5");
        d.type("Text_TimeOfOutput9", "0");
        d.type("Text_ICRofOutput11", "0.05");
        d.type("Text_TimeOfOutput11", "0");
        // Typed after the rates on purpose: both current read-outs must follow the capacity, 0.5
        // times 2 = 1.000 and 0.05 times 2 = 0.100.
        d.type("Text_BatteryCapacity", "2");
        EXPECT_EQ(d.label("Label_IofOutput9"), QStringLiteral("放电电流(A)  = 1.000"));
        EXPECT_EQ(d.label("Label_IofOutput11"), QStringLiteral("放电电流(A)  = 0.100"));
        // The discharge minimum keeps its sign, unlike the lower voltage of the staged charge.
        d.type("Text_UMin", "-3");
        d.type("Text_SamplePeriod", "1");
        d.type("Combo_VScale", "5.0");
        EXPECT_FLOAT_EQ(gBatLimit[16], -3.0f);
        EXPECT_FALSE(d.ok());
        EXPECT_EQ(d.lastMessage(), QStringLiteral("运行时间太短，请增加。"));
        d.type("Text_TimeOfOutput9", "100");
        ASSERT_TRUE(d.ok()) << d.messages().join('|').toStdString();
        // The rate is stored negated, and the step is 0.5 times 2 = 1 A, also negative.
        EXPECT_FLOAT_EQ(gBatCurrent[9], -0.5f);
        EXPECT_FLOAT_EQ(gStepValue[9], -1.0f * gTechnicPara.RhScale);
        EXPECT_EQ(gTechnicPara.NumCondition3En, 1);
    }
}

// 161 after a confirmed set shows the cycles the user set, and its factory example sets
// them to the example's count.
TEST(FastCyclingDialog, FactoryExampleSetsTheCycleCount)
{
    // The count is global and outlives the dialogs, so a 3 left by an earlier one could hide an OK
    // that stores nothing.
    gSetCycles = 0;
    {
        Battery d(fastCyclingDialog(), 161);
        d.type("Text_充电电流率(0)", "0.001");
        d.type("Text_放电电流率(0)", "0.001");
        d.type("Text_LimEofInput", "1");
        d.type("Text_LimEofOutput", "0");
        d.type("Text_SamplePeriod", "0.1");
        d.type("Combo_VScale", "2.0");
        d.type("Text_NumSegment", "3");
        ASSERT_TRUE(d.ok()) << d.messages().join('|').toStdString();
        EXPECT_EQ(gSetCycles, 3);
        gParaState = ParaConfirmed;
        d.model->activate();
        EXPECT_EQ(d.text("Text_NumSegment"), QStringLiteral("3"));
        // The factory example writes the parameters at once, without an OK. gSetCycles has to
        // change with plnumsegment, because the box is filled with the count the user set and
        // would otherwise go back to 3.
        d.model->click(QStringLiteral("Cmd_re"));
        EXPECT_EQ(gTechnicPara.plnumsegment, 10);
        EXPECT_EQ(gSetCycles, 10);
        EXPECT_EQ(d.text("Text_NumSegment"), QStringLiteral("10"));
    }
}

// 161: the conversions between A and A/g through the mass, the least current, the cycle
// limit and the limits against the range.
TEST(FastCyclingDialog, ConversionsAndLimits)
{
    {
        Battery d(fastCyclingDialog(), 161);
        d.model->selectOption("Option_电极体系", 0);
        d.type("Text_电极体系(0)", "0.5");
        // Selecting the unit for the charge rate selects the same one for the discharge rate.
        d.model->selectOption("Option_充电电流率", 1);
        EXPECT_EQ(d.model->selectedOption("Option_放电电流率"), 1);
        // Box (0) holds amperes and box (1) amperes per gram: 2 A/g on 0.5 g is 1 A.
        d.type("Text_充电电流率(1)", "2");
        EXPECT_EQ(d.text("Text_充电电流率(0)"), QStringLiteral("1"));
        EXPECT_EQ(d.text("Text_电极体系(1)"), QStringLiteral("1"));
        // Changing the electrode system does not recompute the current by itself. The next typing
        // does, with the other mass box, which shows 1, twice the 0.5 g.
        d.model->selectOption("Option_电极体系", 1);
        EXPECT_EQ(d.text("Text_充电电流率(0)"), QStringLiteral("1"));
        // The same number in another spelling, so a different current can come just from the mass:
        // 2 A/g times 1 g is 2 A.
        d.type("Text_充电电流率(1)", "2.0");
        EXPECT_EQ(d.text("Text_充电电流率(0)"), QStringLiteral("2"));
    }
    {
        Battery d(fastCyclingDialog(), 161);
        d.model->selectOption("Option_电极体系", 1);
        // In this system the typed mass covers both electrodes. Half of it, 2 g, is stored as the
        // active mass, but the conversion divides by the full 4 g: 0.1 / 4 = 0.025 A/g.
        d.type("Text_电极体系(1)", "4");
        EXPECT_FLOAT_EQ(gActiveMass, 2.0f);
        d.type("Text_充电电流率(0)", "0.1");
        EXPECT_EQ(d.text("Text_充电电流率(1)"), QStringLiteral("0.025"));
        // An empty mass gives a rate of 0 in place of a division by zero.
        d.type("Text_电极体系(1)", "");
        EXPECT_EQ(d.text("Text_充电电流率(1)"), QStringLiteral("0"));
    }
    {
        Battery d(fastCyclingDialog(), 161);
        // A current of 0 is raised to the least current, 1e-6 A, and the cycle count is cut to
        // 1000000. Both corrections reach the parameters and the boxes even though this OK is
        // refused for the voltages.
        d.type("Text_充电电流率(0)", "0");
        d.type("Text_NumSegment", "123456789");
        d.type("Text_LimEofInput", "3");
        d.type("Text_LimEofOutput", "-3");
        d.type("Text_SamplePeriod", "0.1");
        d.type("Combo_VScale", "2.0");
        EXPECT_FALSE(d.ok());
        EXPECT_EQ(d.lastMessage(), QStringLiteral("电压量程 < 限制电压，请增大电压量程。"));
        EXPECT_FLOAT_EQ(gBatCurrent[1], 1e-6f);
        EXPECT_EQ(d.text("Text_充电电流率(0)"), QStringLiteral("1E-06"));
        EXPECT_EQ(gTechnicPara.plnumsegment, 1000000);
        EXPECT_EQ(d.text("Text_NumSegment"), QStringLiteral("1000000"));
        // Equal to the 2.0 V range, which is accepted.
        d.type("Text_LimEofInput", "2");
        d.type("Text_LimEofOutput", "0");
        ASSERT_TRUE(d.ok()) << d.messages().join('|').toStdString();
        EXPECT_EQ(gStepTime[1], 10000);
        EXPECT_EQ(gTechnicPara.NumSaPerSegment, 20000);
        // A million cycles of 20000 samples would be 20000000000 samples in all. The curve total
        // is expected to be 0 for such a run.
        EXPECT_EQ(gTechnicPara.NumSaInCurve, 0);
    }
}

} // namespace

namespace {

// 159: the pulse rows under the model's bounds, the whole multiples of the interval and the
// totals; a set without a range shows zero currents and the OK leaves entry 0 empty.
TEST(PulseChargingDialog, BoundsMultiplesAndTotals)
{
    // A null message means the current is accepted.
    struct Bound {
        std::int32_t model;
        const char* current;
        const char* message;
    };
    // The bounds depend on the instrument model and include their ends: 7921 takes 1 A and refuses
    // 1.5 A, while 7820 already refuses -0.6 A.
    for (const Bound b : {Bound{7921, "1", nullptr}, Bound{7921, "1.5", "<阶跃电流>超限：[-1.,1.]"},
                          Bound{7820, "-0.6", "<阶跃电流>超限：[-0.5,0.5]"}}) {
        SCOPED_TRACE(b.current);
        Battery d(pulseChargingDialog(), 159);
        // Set after the dialog is opened, so the bounds must be looked up when OK is pressed.
        d.world.range.model = b.model;
        d.type("Text_SamplePeriod", "0.1");
        d.type("Text_StepCurrent(1)", b.current);
        d.type("Text_StepTime(1)", "1");
        d.type("Text_NumSegment", "1");
        d.type("Combo_VScale", "5.0");
        EXPECT_EQ(d.ok(), b.message == nullptr) << d.messages().join('|').toStdString();
        if (b.message) {
            EXPECT_EQ(d.lastMessage(), QString::fromUtf8(b.message));
        }
    }
    {
        Battery d(pulseChargingDialog(), 159);
        d.world.range.model = 7921;
        d.type("Text_SamplePeriod", "0.1");
        d.type("Text_StepCurrent(1)", "0.2");
        // 0.25 s is 2.5 intervals of 0.1 s. The message offers the 0.2 s multiple as an example.
        d.type("Text_StepTime(1)", "0.25");
        d.type("Text_NumSegment", "1");
        EXPECT_FALSE(d.ok());
        EXPECT_EQ(d.lastMessage(), QStringLiteral("<阶跃时间>应是<采样间隔>的整数倍！如：0.2，或调整<采样间隔>。"));
        d.tick("Check_Step(2)", true);
        d.type("Text_StepTime(1)", "5");
        d.type("Text_StepCurrent(2)", "-0.1");
        d.type("Text_StepTime(2)", "2");
        // The two pulses take 50 and 20 samples, 70 per cycle. Eight cycles and the extra point
        // make 561 samples, or 56.1 s.
        d.type("Text_NumSegment", "8");
        // Planted so that the zero after OK proves the entry was cleared and not merely unused.
        gStepTime[0] = 7;
        ASSERT_TRUE(d.ok()) << d.messages().join('|').toStdString();
        EXPECT_EQ(gStepTime[0], 0);
        EXPECT_EQ(gTechnicPara.NumSaPerSegment, 70);
        EXPECT_EQ(gTechnicPara.NumSaInCurve, 561);
        EXPECT_NEAR(gTechnicPara.TimeAll, 56.1f, 1e-4);
        EXPECT_FLOAT_EQ(gStepValue[2], -0.1f * gTechnicPara.RhScale);
        // The number of levels equals the pulse rows in use, the first and the one ticked above.
        EXPECT_EQ(gTechnicPara.NumSpringLevel, 2);
    }
    // At 0.0005 s the run holds at most 65000 samples: one pulse of one interval repeated
    // 64999 times passes, 65000 times is refused.
    for (const auto& [repeats, accepted] : {std::pair{"64999", true}, std::pair{"65000", false}}) {
        SCOPED_TRACE(repeats);
        Battery d(pulseChargingDialog(), 159);
        d.world.range.model = 7921;
        d.type("Text_SamplePeriod", "0.0005");
        d.type("Text_StepCurrent(1)", "0.2");
        d.type("Text_StepTime(1)", "0.0005");
        d.type("Text_NumSegment", repeats);
        d.type("Combo_VScale", "5.0");
        EXPECT_EQ(d.ok(), accepted) << d.messages().join('|').toStdString();
        if (accepted) {
            EXPECT_EQ(gTechnicPara.NumSaInCurve, 65000);
        } else {
            EXPECT_EQ(d.lastMessage(), QStringLiteral("总采样点数 = 65001。当采样间隔小于0.001S时，总采样点数应小于65000！"
                                                      "请减小<重复次数>、或增大<采样间隔>、或减小<阶跃时间>。"));
            // The focus moves to the repeat count, the first remedy the message names.
            EXPECT_EQ(d.focus, QStringLiteral("Text_NumSegment"));
        }
    }
    {
        // The factory example leaves no range: the activation shows zero currents.
        gTechnicPara = TechnicPara{};
        // Set after the reset and before the dialog opens, so that the set is taken as one of this
        // technique.
        gTechnicPara.plnumtechnic = 159;
        // A non-zero step is planted, so the zero shown must come from the missing range and not
        // from an empty entry.
        gStepValue[1] = 0.3f;
        Battery d(pulseChargingDialog(), 159);
        EXPECT_EQ(d.text("Text_StepCurrent(1)"), QStringLiteral("0."));
    }
}

} // namespace
