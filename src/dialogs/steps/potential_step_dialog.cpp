/*
 * Describes two potential step dialogs as data: tables of fields and controls, plus a few
 * functions that the dialog model calls on installing, activating, checking and deriving. Both
 * work on the process-wide gTechnicPara, gStepValue and gStepTime, where step times are kept as
 * counts of the sample period and not as seconds. The single step dialog uses entry 0 for the
 * quiet level and the record before the step, and entry 1 for the step. The multi-step dialog uses
 * entries 1 to 16 and replaces the checks of single fields with a chain that first finds how many
 * steps are ticked. In both, the derive function ends in CalcSampleTime. The last function enters
 * these dialogs and the others of the folder in the registry.
 */
#include "dialogs/steps/potential_step_dialog.h"

#include "dialogs/steps/corrosion_dialogs.h"

#include "core/number_text.h"
#include "dialogs/param_dialog_model.h"
#include "dialogs/steps/detection_dialogs.h"
#include "dialogs/steps/electrolysis_dialog.h"
#include "dialogs/steps/impedance_dialog.h"
#include "dialogs/steps/impedance_variant_dialogs.h"
#include "dialogs/steps/frame_options.h"
#include "dialogs/steps/battery_dialogs.h"
#include "dialogs/steps/current_dialogs.h"
#include "dialogs/steps/monitoring_dialogs.h"
#include "dialogs/steps/pulse_plating_dialog.h"
#include "dialogs/steps/resistance_dialogs.h"
#include "dialogs/steps/step_rows.h"
#include "dialogs/steps/titration_dialogs.h"
#include "technique/sample_plan.h"

#include <algorithm>
#include <array>

namespace kvn::dialogs {

namespace {

using P = TechnicPara;
using T = FieldTarget;
using E = EntryCheck;

const char* const kBeforeJumpBox = "Check_BeforeJump";
// The tables take the name as a C string and the model's calls take a QString; making one from the
// other keeps the two from drifting apart.
const QString kBeforeJump = QString::fromUtf8(kBeforeJumpBox);
constexpr FieldIndex kStep0Time = 3;
// Both forms hold every run field, the range and the boxes in one frame.
const char* const kMulti = "Frame_Multi";

// Only the synchronous mode reads differently from the sweeps'.
constexpr std::array<const char*, 4> kE2Captions{nullptr, "E2恒定电位 E2独立设置", "E2与E1同步阶跃 E2=E1", nullptr};

// The quiet potential is also the level before the step.
void quietIsLevelZero(ParamDialogModel&) { gStepValue[0] = gTechnicPara.piEvQuiet; }
// Without the record before the step there are no samples before it.
void noRecordBeforeStep(ParamDialogModel&)
{
    // The count has to be zeroed here because derive adds gStepTime[0] to the samples of the curve
    // without looking at the flag.
    if (gTechnicPara.NumCondition0En == 0)
        gStepTime[0] = 0;
}

// In the order 确定 checks them.
constexpr std::array<FieldDesc, 6> kFields{{
    entryBox(field(0, "采样间隔(S)", T::of(&P::piperiodP), "0.#####", 0, 0), "Text_PeriodP", "Label_PeriodP",
        E::SamplePeriod),
    entryBox(field(1, "静置电位(V)", T::of(&P::piEvQuiet), "0.####", 0, 0), "Text_QuietEEEE", "Label_QuietEEEE", E::QuietE),
    entryBox(field(2, "静置时间(S)", T::of(&P::pitimequiet), "0", 0, 0), "Text_QuietTime", "Label_QuietTime", E::QuietTime,
        quietIsLevelZero),
    enabledBy(entryBox(field(kStep0Time, "采集阶跃前数据(S)", T::samples(0), "0.####", 0, 0), "Text_Step0Time",
                  "Label_Step0Time", E::StepPoints, noRecordBeforeStep),
              kBeforeJumpBox),
    entryBox(field(4, "阶跃电位(V)", T::step(1), "0.####", 0, 0), "Text_Step1Eeee", "Label_Step1Eeee", E::StepE),
    entryBox(field(5, "阶跃时间(S)", T::samples(1, true), "0.####", 0, 0), "Text_Step1Time", "Label_Step1Time",
        E::StepPoints),
}};

constexpr std::array<ControlDesc, 1> kControls{{
    {kBeforeJumpBox, ControlKind::Check, "Check1", kMulti, nullptr, -1, "Text_Step0Time"},
}};

// The record before the step changes the set at once: one second of samples when ticked
// with none, none when unticked.
void beforeJumpClick(ParamDialogModel& m, bool on)
{
    // Flag, sample count and shown text change together, so the set is consistent as soon as the
    // box is clicked and does not wait for 确定.
    TechnicPara& p = gTechnicPara;
    if (on) {
        p.NumCondition0En = 1;
        // A count that is already there is kept, and a period of 0 is passed over because it would
        // be a divisor. With a period of 0.01 s the count becomes 1 / 0.01 = 100 samples.
        if (gStepTime[0] == 0 && p.piperiodP > 0)
            gStepTime[0] = roundToInt32(1.0 / double(p.piperiodP));
    } else {
        p.NumCondition0En = 0;
        gStepTime[0] = 0;
    }
    // The text is rebuilt from the count, so it shows what is really stored: 100 samples at 0.01 s
    // read as 1, and a cleared record reads as 0.
    m.setFieldText(kStep0Time, formatPicture(p.piperiodP * float(gStepTime[0]), QStringLiteral("0.####")));
}

void install(ParamDialogModel& m)
{
    // The handler holds a plain pointer to the model, so it must not be called after the model is
    // gone.
    ParamDialogModel* model = &m;
    m.onToggle(kBeforeJump, [model](bool on) { beforeJumpClick(*model, on); });
}

void activated(ParamDialogModel& m)
{
    // The box and the stored flag may already agree, and then setting the box would change
    // nothing. The handler is called directly in that case so that the count and the text are
    // still brought in line; otherwise the change of the box is relied on to reach it.
    const bool on = gTechnicPara.NumCondition0En != 0;
    if (m.checked(kBeforeJump) == on)
        beforeJumpClick(m, on);
    else
        m.setChecked(kBeforeJump, on);
}

bool derive(ParamDialogModel&)
{
    TechnicPara& p = gTechnicPara;
    p.plnumsegment = 1;
    p.NumSpringLevel = 1;
    p.NumSaPerSegment = gStepTime[0] + gStepTime[1];
    p.NumSaInCurve = p.NumSaPerSegment + 1;
    p.TimeAll = p.pitimequiet + p.piTimeEnrich + p.piperiodP * float(p.NumSaInCurve);
    return CalcSampleTime();
}

DialogDesc makeDesc()
{
    DialogDesc s{};
    s.formName = "frmSetPara051单电位阶跃It";
    s.runFrame = kMulti;
    s.runFrameCaption = "参数";
    s.fields = kFields;
    s.baseHeight = 6000;
    s.trigger = CheckTrigger::ApplyAndOk;
    s.e2OnOk = E2OnOk::ByMode;
    s.frames = FrameE2 | FrameOpenE;
    s.extraControls = kControls;
    s.e2OptionCaptions = kE2Captions;
    s.scaleLabel = "Label_AScale";
    s.scaleCaption = "电流量程(A)";
    s.install = install;
    s.activated = activated;
    s.derive = derive;
    s.entryChecks = true;
    s.e2AtLoad = true;
    // The frame options are added to the description as filled above, so a new setting belongs
    // before this line.
    return withFrameOptions(s);
}

} // namespace

// The description is built at the first call and kept until the program ends, so the returned
// reference stays valid and later calls give the same object.
const DialogDesc& singleStepDialog()
{
    static const DialogDesc desc = makeDesc();
    return desc;
}

// ---- frmSetPara053多电位阶跃It ----

namespace {

// These four numbers tie the table below to the code that checks fields by index, and kRows
// repeats two of them for the step rules.
constexpr FieldIndex kSamplePeriod = 0, kQuietE = 1, kQuietTime = 2, kNumSegment = 3;
// Step i has its potential in field 10 + i and its time in field 30 + i, so step 4 uses fields 14
// and 34. The code reaches a row by this arithmetic, which means the numbers in kMultiFields must
// stay without gaps.
constexpr StepRows kRows{16, "Check_Step", 11, 31, kSamplePeriod, kNumSegment, 65000};

// Gives a step potential its box, its label, the check for a real number and the message shared by
// the sixteen rows. The bounds come with the field passed in, which is why they stand in the table
// rows.
constexpr FieldDesc valueRow(FieldDesc f, const char* name, const char* label)
{
    return checkedBy(named(f, name, label), E::Real, "<阶跃电位>超限");
}
// Tested by the step rules of ValidateSteps, not one by one.
constexpr FieldDesc row(FieldDesc f, const char* name, const char* label) { return named(f, name, label); }

// Filled in this order; 确定 and 应用 test them through ValidateSteps.
constexpr std::array<FieldDesc, 36> kMultiFields{{
    entryBox(field(kSamplePeriod, "采样间隔(S)", T::of(&P::piperiodP), "0.#####", 0, 0), "Text_SamplePeriod",
        "Label_SamplePeriod", E::SamplePeriod),
    entryBox(field(kQuietE, "静置电位(V)", T::of(&P::piEvQuiet), "0.####", 0, 0), "Text_QuietE", "Label_QuietE", E::QuietE),
    entryBox(field(kQuietTime, "静置时间(S)", T::of(&P::pitimequiet), "0", 0, 0), "Text_QuietTime", "Label_QuietTime",
        E::QuietTime),
    entryBox(field(kNumSegment, "重复次数(N)", T::of(&P::plnumsegment), "0", 1, 65000), "Text_NumSegment",
        "Label_NumSegment", E::Long),
    valueRow(field(11, "阶跃1电位(V)", T::step(1), "0.####", -12.8f, 12.8f), "Text_StepE(1)", "Label_StepE(1)"),
    valueRow(field(12, "阶跃2电位(V)", T::step(2), "0.####", -12.8f, 12.8f), "Text_StepE(2)", "Label_StepE(2)"),
    valueRow(field(13, "阶跃3电位(V)", T::step(3), "0.####", -12.8f, 12.8f), "Text_StepE(3)", "Label_StepE(3)"),
    valueRow(field(14, "阶跃4电位(V)", T::step(4), "0.####", -12.8f, 12.8f), "Text_StepE(4)", "Label_StepE(4)"),
    valueRow(field(15, "阶跃5电位(V)", T::step(5), "0.####", -12.8f, 12.8f), "Text_StepE(5)", "Label_StepE(5)"),
    valueRow(field(16, "阶跃6电位(V)", T::step(6), "0.####", -12.8f, 12.8f), "Text_StepE(6)", "Label_StepE(6)"),
    valueRow(field(17, "阶跃7电位(V)", T::step(7), "0.####", -12.8f, 12.8f), "Text_StepE(7)", "Label_StepE(7)"),
    valueRow(field(18, "阶跃8电位(V)", T::step(8), "0.####", -12.8f, 12.8f), "Text_StepE(8)", "Label_StepE(8)"),
    valueRow(field(19, "阶跃9电位(V)", T::step(9), "0.####", -12.8f, 12.8f), "Text_StepE(9)", "Label_StepE(9)"),
    valueRow(field(20, "阶跃10电位(V)", T::step(10), "0.####", -12.8f, 12.8f), "Text_StepE(10)", "Label_StepE(10)"),
    valueRow(field(21, "阶跃11电位(V)", T::step(11), "0.####", -12.8f, 12.8f), "Text_StepE(11)", "Label_StepE(11)"),
    valueRow(field(22, "阶跃12电位(V)", T::step(12), "0.####", -12.8f, 12.8f), "Text_StepE(12)", "Label_StepE(12)"),
    valueRow(field(23, "阶跃13电位(V)", T::step(13), "0.####", -12.8f, 12.8f), "Text_StepE(13)", "Label_StepE(13)"),
    valueRow(field(24, "阶跃14电位(V)", T::step(14), "0.####", -12.8f, 12.8f), "Text_StepE(14)", "Label_StepE(14)"),
    valueRow(field(25, "阶跃15电位(V)", T::step(15), "0.####", -12.8f, 12.8f), "Text_StepE(15)", "Label_StepE(15)"),
    valueRow(field(26, "阶跃16电位(V)", T::step(16), "0.####", -12.8f, 12.8f), "Text_StepE(16)", "Label_StepE(16)"),
    row(field(31, "阶跃1时间(S)", T::samples(1, true), "0.#####", 0, 0), "Text_StepTime(1)", "Label_StepTime(1)"),
    row(field(32, "阶跃2时间(S)", T::samples(2, true), "0.#####", 0, 0), "Text_StepTime(2)", "Label_StepTime(2)"),
    row(field(33, "阶跃3时间(S)", T::samples(3, true), "0.#####", 0, 0), "Text_StepTime(3)", "Label_StepTime(3)"),
    row(field(34, "阶跃4时间(S)", T::samples(4, true), "0.#####", 0, 0), "Text_StepTime(4)", "Label_StepTime(4)"),
    row(field(35, "阶跃5时间(S)", T::samples(5, true), "0.#####", 0, 0), "Text_StepTime(5)", "Label_StepTime(5)"),
    row(field(36, "阶跃6时间(S)", T::samples(6, true), "0.#####", 0, 0), "Text_StepTime(6)", "Label_StepTime(6)"),
    row(field(37, "阶跃7时间(S)", T::samples(7, true), "0.#####", 0, 0), "Text_StepTime(7)", "Label_StepTime(7)"),
    row(field(38, "阶跃8时间(S)", T::samples(8, true), "0.#####", 0, 0), "Text_StepTime(8)", "Label_StepTime(8)"),
    row(field(39, "阶跃9时间(S)", T::samples(9, true), "0.#####", 0, 0), "Text_StepTime(9)", "Label_StepTime(9)"),
    row(field(40, "阶跃10时间(S)", T::samples(10, true), "0.#####", 0, 0), "Text_StepTime(10)", "Label_StepTime(10)"),
    row(field(41, "阶跃11时间(S)", T::samples(11, true), "0.#####", 0, 0), "Text_StepTime(11)", "Label_StepTime(11)"),
    row(field(42, "阶跃12时间(S)", T::samples(12, true), "0.#####", 0, 0), "Text_StepTime(12)", "Label_StepTime(12)"),
    row(field(43, "阶跃13时间(S)", T::samples(13, true), "0.#####", 0, 0), "Text_StepTime(13)", "Label_StepTime(13)"),
    row(field(44, "阶跃14时间(S)", T::samples(14, true), "0.#####", 0, 0), "Text_StepTime(14)", "Label_StepTime(14)"),
    row(field(45, "阶跃15时间(S)", T::samples(15, true), "0.#####", 0, 0), "Text_StepTime(15)", "Label_StepTime(15)"),
    row(field(46, "阶跃16时间(S)", T::samples(16, true), "0.#####", 0, 0), "Text_StepTime(16)", "Label_StepTime(16)"),
}};

// One tick box a step, named by the prefix in kRows with the step number in brackets. The numbers
// must run from 1 to kRows.count, since the activation forms these names from the step number.
constexpr std::array<ControlDesc, 16> kMultiControls{{
    {"Check_Step(1)", ControlKind::Check, "", kMulti},
    {"Check_Step(2)", ControlKind::Check, "", kMulti},
    {"Check_Step(3)", ControlKind::Check, "", kMulti},
    {"Check_Step(4)", ControlKind::Check, "", kMulti},
    {"Check_Step(5)", ControlKind::Check, "", kMulti},
    {"Check_Step(6)", ControlKind::Check, "", kMulti},
    {"Check_Step(7)", ControlKind::Check, "", kMulti},
    {"Check_Step(8)", ControlKind::Check, "", kMulti},
    {"Check_Step(9)", ControlKind::Check, "", kMulti},
    {"Check_Step(10)", ControlKind::Check, "", kMulti},
    {"Check_Step(11)", ControlKind::Check, "", kMulti},
    {"Check_Step(12)", ControlKind::Check, "", kMulti},
    {"Check_Step(13)", ControlKind::Check, "", kMulti},
    {"Check_Step(14)", ControlKind::Check, "", kMulti},
    {"Check_Step(15)", ControlKind::Check, "", kMulti},
    {"Check_Step(16)", ControlKind::Check, "", kMulti},
}};

// The check-and-store chain of 确定 and 应用.
bool ValidateSteps(ParamDialogModel& m)
{
    // The loop stops at the first field that fails, and mFieldOK has to be read straight after
    // each call because the next one sets it again. The period leads the order; the step times
    // tested further down are counts of it.
    for (const FieldIndex f : {kSamplePeriod, kQuietE, kQuietTime}) {
        m.checkField(f);
        if (!m.mFieldOK)
            return false;
    }
    TechnicPara& p = gTechnicPara;
    // The number of steps is taken from the ticks before any step is tested, because it bounds
    // both loops below. With three steps ticked, rows 4 to 16 are not looked at and may hold
    // whatever they like. The new number stays in gTechnicPara even if a later check refuses.
    p.NumSpringLevel = tickedRun(m, kRows);
    for (int i = 1; i <= p.NumSpringLevel; ++i) {
        m.checkField(kRows.firstValue + i - 1);
        if (!m.mFieldOK)
            return false;
    }
    // The times are tested in a second pass, so a wrong potential in step 5 is reported before a
    // wrong time in step 1.
    for (int i = 1; i <= p.NumSpringLevel; ++i)
        if (!checkStepSamples(m, kRows, i))
            return false;
    // The rules across the whole set come after the rows have passed one by one, and the test of
    // multiples is reached only when the totals pass.
    return CheckStepTotals(m, kRows) && CheckStepMultiples(m, kRows);
}

// Serves 确定 through the description's checkAll and 应用 through its click handler, so both buttons
// refresh the rows first and then check them in the same order.
bool multiCheckAll(ParamDialogModel& m)
{
    RefreshStepFields(m, kRows);
    return ValidateSteps(m);
}

void multiInstall(ParamDialogModel& m)
{
    installStepRows(m, kRows);
    ParamDialogModel* model = &m;
    // The verdict is dropped here: 应用 wants the checks and the stored values, and nothing further
    // hangs on the outcome.
    m.onClick(QStringLiteral("Cmd_Apply"), [model] { multiCheckAll(*model); });
}

void multiActivated(ParamDialogModel& m)
{
    // Ticking starts at step 2, so a stored number of 3 ticks steps 2 and 3, and 0 or 1 ticks
    // nothing. The number is held at kRows.count because gTechnicPara is shared, and a larger
    // value would name a box that the form does not have.
    for (int i = 2; i <= std::min<int>(gTechnicPara.NumSpringLevel, kRows.count); ++i)
        m.setChecked(tickName(kRows, i), true);
}

// The rows are refreshed once more after the activation, when the ticks set by multiActivated are
// in place.
void multiAfterActivation(ParamDialogModel& m) { RefreshStepFields(m, kRows); }

// Forms no totals of its own, unlike the single step's derive; the plan is worked out from what
// gTechnicPara and the step arrays hold after the check chain.
bool multiDerive(ParamDialogModel&) { return CalcSampleTime(); }

DialogDesc makeMultiDesc()
{
    DialogDesc s{};
    s.formName = "frmSetPara053多电位阶跃It";
    s.runFrame = kMulti;
    s.runFrameCaption = "参数";
    s.fields = kMultiFields;
    s.baseHeight = 9000;
    s.trigger = CheckTrigger::ApplyAndOk;
    s.e2OnOk = E2OnOk::ByMode;
    s.frames = FrameE2 | FrameOpenE;
    s.scaleLabel = "Label1";
    s.scaleCaption = "电流量程(A)";
    s.extraControls = kMultiControls;
    s.e2OptionCaptions = kE2Captions;
    s.install = multiInstall;
    s.activated = multiActivated;
    s.afterActivation = multiAfterActivation;
    // The chain must stand in for a plain walk over the fields because the number of ticked steps
    // decides which rows count.
    s.checkAll = multiCheckAll;
    s.derive = multiDerive;
    s.entryChecks = true;
    s.e2AtLoad = true;
    return withFrameOptions(s);
}

} // namespace

const DialogDesc& multiStepDialog()
{
    static const DialogDesc desc = makeMultiDesc();
    return desc;
}

// Enters the two dialogs above, then those that have a description function of their own, and last
// the groups that register themselves. A new dialog of this folder needs an entry here or in its
// group's function to reach the registry.
void addStepDialogs(ParamDialogRegistry& registry)
{
    registry.addDesc(singleStepDialog());
    registry.addDesc(multiStepDialog());
    registry.addDesc(electrolysisDialog());
    registry.addDesc(strippingDialog());
    registry.addDesc(impedanceSpectrumDialog());
    registry.addDesc(impedancePotentialDialog());
    registry.addDesc(capacitancePotentialDialog());
    registry.addDesc(impedanceTimeDialog());
    registry.addDesc(capacitanceFrequencyDialog());
    registry.addDesc(diffPulseDialog());
    registry.addDesc(doubleDiffPulseDialog());
    registry.addDesc(triplePulseDialog());
    registry.addDesc(integralPulseDialog());
    registry.addDesc(pulsePlatingDialog());
    addTitrationDialogs(registry);
    addMonitoringDialogs(registry);
    addCurrentDialogs(registry);
    addBatteryDialogs(registry);
    addResistanceDialogs(registry);
    addCorrosionDialogs(registry);
}

} // namespace kvn::dialogs
