/*
 * Describes eight monitoring dialogs with one shared builder and takes most of their differences
 * from the kMembers table. On confirmation checkMember finds the row of the dialog's first code
 * and follows one of three check routes, each leaving the run's sample count in gStepTime[1].
 * derivePlan then turns that count into a one-segment time plan. Both steps work on the globals
 * gTechnicPara, gStepTime and gStepValue, so the checks have to come first. The noise dialog
 * reuses the galvanic route and adds a power-of-two count with its own apply and reset buttons.
 */
#include "dialogs/steps/monitoring_dialogs.h"

#include "core/number_text.h"
#include "dialogs/param_dialog_model.h"
#include "dialogs/steps/frame_options.h"
#include "technique/current_range.h"
#include "technique/entry_check.h"
#include "technique/factory_examples.h"
#include "technique/sample_plan.h"

#include <algorithm>
#include <array>

namespace kvn::dialogs {

namespace {

using P = TechnicPara;
using T = FieldTarget;
using E = EntryCheck;

// Equals 2^4, the power at which the loop of powerOfTwoSamples begins; the two have to change
// together.
constexpr std::int32_t kNoiseSamplesMin = 16;
// An exponent, not a count: the largest power tried is 2^20 = 1048576 samples.
constexpr int kNoisePowerMax = 20;
constexpr float kDeBiasRangeMin = 1e-6f; // A: below it the servo has nothing to null

const QString kTimeConstant = QStringLiteral("Text_TimeConstant");
const QString kAScale = QStringLiteral("Combo_AScale");
const QString kVScale = QStringLiteral("Combo_VScale");
const QString kVoltsCombo = QStringLiteral("Combo_电压量程");
const QString kAmpsCombo = QStringLiteral("Combo_电流量程");
const QString kE2Scale = QStringLiteral("Combo_E2量程");
const QString kDeBias = QString::fromUtf8(kDeBiasBox);

// How a member checks its boxes and derives its sampling.
enum class Checks : std::uint8_t {
    Unchecked, // 85, 91, 206, 220: the numbers at the start of the texts
    Period,    // 207, 221: CheckSamplePeriod and CheckStepPoints
    Slow,      // 211, 212: CheckSamplePeriodSlow, CheckQuietTime, CheckStepPoints, 200 a second
};

// One row per technique code. The three indices point into that dialog's own field table, so
// reordering a table means changing its row as well.
struct Member {
    std::int16_t code;
    Checks checks;
    // A floor, not a limit that refuses: a smaller count is raised to it. The row of 212 does not
    // use it, as powerOfTwoSamples has its own floor of 16.
    std::int32_t minSamples;
    FieldIndex runTime, period, quiet; // -1: none
};

// 211 and 212 share kGalvanicFields, where the period comes first, then the quiet time and the run
// time. The other tables give the run time index 1 and the period index 2.
constexpr Member kMembers[] = {
    {85, Checks::Unchecked, 1, 1, 2, -1},  {91, Checks::Unchecked, 1, 1, 2, 0},
    {206, Checks::Unchecked, 6, 1, 2, -1}, {207, Checks::Period, 6, 1, 2, -1},
    {211, Checks::Slow, 1, 2, 0, 1},       {212, Checks::Slow, 1, 2, 0, 1},
    {220, Checks::Unchecked, 1, 1, 2, -1}, {221, Checks::Period, 6, 1, 2, -1},
};

// A code without a row gets the first one, that of 85, so the reference returned is always valid.
const Member& memberOf(int code)
{
    for (const Member& m : kMembers)
        if (m.code == code)
            return m;
    return kMembers[0];
}

// A description with no codes looks up 0, which matches no row and so also ends at the row of 85.
const Member& memberOf(const ParamDialogModel& m) { return memberOf(m.desc().codes.empty() ? 0 : m.desc().codes[0]); }

// Text that is not a number leaves the stored range as it was, so an empty or odd combo text is
// not turned into a range of 0.
void takeRange(float& range, const QString& text)
{
    double v = 0;
    if (isNumericText(text.trimmed(), &v))
        range = float(v);
}

// The run samples of the run time at the stored period, to the nearest whole sample.
std::int32_t runSamples(float seconds)
{
    // The period must already be stored: 10 s at 0.5 s gives 20 samples. Without a positive period
    // the result is 0, which checkUnchecked raises to the member's minimum.
    const double period = gTechnicPara.piperiodP;
    return period > 0 ? roundToInt32(double(seconds) / period) : 0;
}

// ---- fields ---------------------------------------------------------------------------

constexpr FieldDesc box(FieldIndex i, const char* label, FieldTarget t, const char* picture, const char* name,
                        const char* labelName)
{
    // Both bounds are passed as 0; the tests on these boxes are made by the check functions
    // further down.
    return named(field(i, label, t, picture, 0, 0), name, labelName);
}

// Shown in seconds but kept as samples of step 1, so the value means nothing without the period
// beside it.
constexpr FieldDesc kRunLeft = box(1, "运行时间(S)", T::samples(1), "0.####", "Text_Left(1)", "Label_Left(1)");
constexpr FieldDesc kPeriodLeft = box(2, "采样间隔(S)", T::of(&P::piperiodP), "0.####", "Text_Left(2)", "Label_Left(2)");

constexpr std::array<FieldDesc, 2> kPlainFields{{kRunLeft, kPeriodLeft}};
constexpr std::array<FieldDesc, 3> kOpenFields{{
    box(0, "静置时间(S)", T::of(&P::pitimequiet), "0", "Text_Left(0)", "Label_Left(0)"), kRunLeft, kPeriodLeft}};
// The indices 3 and 4 are used by number in chlorideAfterFill.
constexpr std::array<FieldDesc, 4> kChlorideFields{{
    kRunLeft, kPeriodLeft,
    box(3, "标准电极电位(V)", T::of(&P::EvStdElectrode), "0.####", "Text_EvStdElectrode", "Label_EvStdElectrode"),
    box(4, "时间常数(S)", T::of(&P::TimeConstant), "0.###", "Text_TimeConstant", "Label_TimeConstant")}};
constexpr std::array<FieldDesc, 2> kCurrentFields{{
    box(1, "运行时间(S)", T::samples(1), "0.####", "Text_Step1Time", "Label_Step1Time"),
    box(2, "采样间隔(S)", T::of(&P::piperiodP), "0.####", "Text_PeriodP", "Label_PeriodP")}};
constexpr std::array<FieldDesc, 3> kGalvanicFields{{
    box(0, "采样间隔(S)", T::of(&P::piperiodP), "0.####", "Text_PeriodP", "Label_PeriodP"),
    box(1, "静置时间(S)", T::of(&P::pitimequiet), "0", "Text_QuietTime", "Label_QuietTime"),
    box(2, "运行时间(S)", T::samples(1), "0.####", "Text_Step1Time", "Label_Step1Time")}};

// The calculation the run makes of its readings has a frame of its own beside the run's.
constexpr const char* kCalcFrame = "Frame_计算参数";
constexpr ControlDesc kCalcFrameDesc{kCalcFrame, ControlKind::Frame, "计算参数", nullptr};
// Here the time constant is an extra text box and no field, so nothing stores it by itself:
// checkCurrent reads it by name.
constexpr std::array<ControlDesc, 3> kMacroCellControls{{
    kCalcFrameDesc,
    {"Label_TimeConstant", ControlKind::Label, "时间常数(S)", kCalcFrame},
    {"Text_TimeConstant", ControlKind::Text, "", kCalcFrame},
}};
constexpr std::array<ControlDesc, 4> kChlorideControls{{
    kCalcFrameDesc,
    {"Text_EvStdElectrode", ControlKind::Field, nullptr, kCalcFrame},
    {"Text_TimeConstant", ControlKind::Field, nullptr, kCalcFrame},
    {"Command1", ControlKind::Button, "将参数存入用户配置文件", nullptr},
}};
// The combos start empty; galvanicAfterFill gives them their lists and the stored ranges.
constexpr std::array<ControlDesc, 4> kGalvanicControls{{
    {"Label_电压量程", ControlKind::Label, "电压量程(V)", "Frame_Run"},
    {"Combo_电压量程", ControlKind::Combo, "", "Frame_Run"},
    {"Label_电流量程", ControlKind::Label, "电流量程(A)", "Frame_Run"},
    {"Combo_电流量程", ControlKind::Combo, "", "Frame_Run"},
}};
// The noise dialog's run frame is Frame_Multi "参数": the period, run and quiet times, then the
// current range and the potential range.
constexpr std::array<ControlDesc, 8> kNoiseControls{{
    {"Text_PeriodP", ControlKind::Field, nullptr, "Frame_Multi"},
    {"Text_Step1Time", ControlKind::Field, nullptr, "Frame_Multi"},
    {"Text_QuietTime", ControlKind::Field, nullptr, "Frame_Multi"},
    {"Label_电流量程", ControlKind::Label, "电流量程(A)", "Frame_Multi"},
    {"Combo_电流量程", ControlKind::Combo, "", "Frame_Multi"},
    {"Label_电压量程", ControlKind::Label, "电压量程(V)", "Frame_Multi"},
    {"Combo_电压量程", ControlKind::Combo, "", "Frame_Multi"},
    {kDeBiasBox, ControlKind::Check, "自动去偏", nullptr},
}};
// The last two captions are null because zeroResistanceAfterFill hides those options.
constexpr std::array<const char*, 4> kZeroResistanceE2{"关闭E2", "启用E2", nullptr, nullptr};

// ---- the confirmation -----------------------------------------------------------------

// The period of the unchecked members: any positive number; zero, a negative period or no
// number at all is refused with the period check's own message before any count.
bool plainPeriod(ParamDialogModel& m, FieldIndex period)
{
    // Only a positive value overwrites the stored period. Otherwise CheckSamplePeriod decides, and
    // its answer is what the caller gets.
    const float v = m.fieldValue(period);
    if (v > 0) {
        gTechnicPara.piperiodP = v;
        return true;
    }
    return m.withEntry(period, [] { return CheckSamplePeriod(); });
}

bool checkUnchecked(ParamDialogModel& m, const Member& member)
{
    TechnicPara& p = gTechnicPara;
    if (member.code == 206) {
        // Values outside the limits are pulled in without a message: 1.5 V becomes 1 V. This
        // happens before the period test, so a refused period still leaves both values stored.
        p.EvStdElectrode = std::clamp(m.number(QStringLiteral("Text_EvStdElectrode")), -1.0f, 1.0f);
        p.TimeConstant = std::clamp(m.number(kTimeConstant), 0.001f, 1000.0f);
    }
    // Has to come before the count, because runSamples divides by the period stored here.
    if (!plainPeriod(m, member.period))
        return false;
    // Of the unchecked members only 91 has a quiet time; the others carry -1 and keep the stored
    // one.
    if (member.quiet >= 0)
        p.pitimequiet = m.fieldValue(member.quiet);
    // For 206, a run of 2 s at a period of 1 s gives 2 samples and is raised to 6.
    gStepTime[1] = std::max(runSamples(m.fieldValue(member.runTime)), member.minSamples);
    if (member.code == 91 || member.code == 220)
        p.piEvQuiet = gStepValue[0];
    takeRange(p.EvScale, m.text(kVScale));
    return true;
}

bool checkCurrent(ParamDialogModel& m, const Member& member)
{
    TechnicPara& p = gTechnicPara;
    if (member.code == 207)
        p.TimeConstant = std::clamp(m.number(kTimeConstant), 0.001f, 1000.0f);
    // The period is tested before the run time, since the number of samples depends on it.
    if (!m.withEntry(member.period, [] { return CheckSamplePeriod(); }))
        return false;
    gStepValue[0] = 0;
    gStepValue[1] = 0;
    gStepTime[0] = 1;
    if (!m.withEntry(member.runTime, [] { return CheckStepPoints(gStepTime[1]); }))
        return false;
    // The floor follows the check, so a count that CheckStepPoints accepts below 6 is raised and
    // not refused.
    gStepTime[1] = std::max(gStepTime[1], member.minSamples);
    takeRange(p.piIaScale, m.text(kAScale));
    if (member.code == 221) {
        // This dialog hides its E2 potential box, so an old potential must not stay behind when E2
        // is off or constant.
        if (p.NumE2Mode == E2Off || p.NumE2Mode == E2Constant)
            gEvE2 = 0;
        takeRange(p.IaScaleE2, m.text(kE2Scale));
    }
    return true;
}

// The three checks of 211 and 212 with their sample count; the noise count a power of two.
bool checkGalvanicTiming(ParamDialogModel& m, const Member& member)
{
    // The three checks run in this order and stop at the first refusal, so the user sees one
    // message at a time.
    if (!m.withEntry(member.period, [] { return CheckSamplePeriodSlow(); }))
        return false;
    if (!m.withEntry(member.quiet, [] { return CheckQuietTime(); }))
        return false;
    if (!m.withEntry(member.runTime, [] { return CheckStepPoints(gStepTime[1]); }))
        return false;
    // Shared by 确定 and the noise dialog's apply button, so both arrive at the same count: 1000
    // samples become 1024.
    if (member.code == 212)
        gStepTime[1] = powerOfTwoSamples(gStepTime[1]);
    else
        gStepTime[1] = std::max(gStepTime[1], member.minSamples);
    return true;
}

// A range below 1 µA leaves the de-bias servo nothing it could null.
void deBiasByRange(ParamDialogModel& m)
{
    // The comparison is strict, so a range of exactly 1 µA leaves the box alone. The box is only
    // ever unticked here, never ticked.
    if (m.number(kAmpsCombo) < kDeBiasRangeMin)
        m.setChecked(kDeBias, false);
}

bool checkGalvanic(ParamDialogModel& m, const Member& member)
{
    if (!checkGalvanicTiming(m, member))
        return false;
    TechnicPara& p = gTechnicPara;
    // Step 0 takes the value of step 1, so both steps of the plan hold the same value.
    gStepValue[0] = gStepValue[1];
    takeRange(p.EvScale, m.text(kVoltsCombo));
    takeRange(p.piIaScale, m.text(kAmpsCombo));
    if (member.code == 212)
        deBiasByRange(m);
    return true;
}

bool checkMember(ParamDialogModel& m)
{
    // The row alone picks the route; a new dialog needs an entry in kMembers, or it is checked
    // like 85.
    const Member& member = memberOf(m);
    switch (member.checks) {
    case Checks::Unchecked:
        return checkUnchecked(m, member);
    case Checks::Period:
        return checkCurrent(m, member);
    case Checks::Slow:
        return checkGalvanic(m, member);
    }
    // Reached only with a value outside the enumeration, and then the confirmation is refused.
    return false;
}

bool derivePlan(ParamDialogModel& m)
{
    const Member& member = memberOf(m);
    gStepTime[0] = 1;
    // Takes over the count that checkMember left in gStepTime[1]; the Slow members get the
    // 200-per-second sampling.
    return oneSegmentPlan(gStepTime[1], member.checks == Checks::Slow);
}

// ---- activation and the boxes of their own --------------------------------------------

// The time constant a sixth of the run time, as the run time is typed or written.
void timeConstantFollows(ParamDialogModel& m, FieldIndex i)
{
    const Member& member = memberOf(m);
    if (i != member.runTime)
        return;
    // A run time of 60 s writes 10. A time constant typed by hand is lost when the run time
    // changes afterwards, so it has to be entered last.
    m.setText(kTimeConstant, formatPicture(m.fieldValue(i) / 6, QStringLiteral("0.###")));
}

void chlorideAfterFill(ParamDialogModel& m)
{
    const TechnicPara& p = gTechnicPara;
    m.setFieldText(3, plainNumberText(p.EvStdElectrode));
    // Writing the run time can make timeConstantFollows replace this box, so the stored constant
    // is put back once the fill is done.
    m.setFieldText(4, plainNumberText(p.TimeConstant));
}

void galvanicAfterFill(ParamDialogModel& m)
{
    const TechnicPara& p = gTechnicPara;
    m.setItems(kVoltsCombo, {QStringLiteral("0.5"), QStringLiteral("1.0"), QStringLiteral("2.0")});
    // The picture keeps one decimal, so a stored 1 shows as 1.0 and matches the list entry.
    m.setText(kVoltsCombo, formatPicture(p.EvScale, QStringLiteral("#0.0")));
    // The current ranges as every dialog lists them, showing piIaScale.
    m.fillCurrentRanges(kAmpsCombo);
}

void zeroResistanceAfterFill(ParamDialogModel& m)
{
    // Only "off" and "on": no E2 potential of its own.
    for (const int i : {2, 3})
        m.setVisible(indexedName("Option_E2模式", i), false);
    // With the box hidden the user cannot enter an E2 potential; checkCurrent clears gEvE2 to
    // match.
    m.setVisible(QStringLiteral("Text_E2电位"), false);
    m.setVisible(QStringLiteral("Label_E2电位"), false);
}

void noiseApply(ParamDialogModel& m)
{
    // The row is named directly because only the noise dialog has this button.
    const Member& member = memberOf(212);
    // After a refusal the run time box stays as typed.
    if (!checkGalvanicTiming(m, member))
        return;
    // The run time after the power-of-two rule.
    m.setFieldText(member.runTime,
                   plainNumberText(viaText(gTechnicPara.piperiodP) * double(gStepTime[1])));
    deBiasByRange(m);
}

void noiseInstall(ParamDialogModel& m)
{
    ParamDialogModel* model = &m;
    m.onClick(QStringLiteral("Cmd_应用"), [model] { noiseApply(*model); });
    m.onClick(QStringLiteral("Cmd_re"), [model] {
        SetDefaultPara(std::int16_t(gTechnicPara.plnumtechnic));
        // The defaults are loaded into the globals first and activation then shows them. The box
        // is unticked last, so activation cannot leave it ticked.
        model->activate();
        model->setChecked(kDeBias, false);
    });
}

DialogDesc member(const char* form, std::span<const FieldDesc> fields, std::span<const ControlDesc> controls = {})
{
    // Both parameters are views that own nothing, so callers pass tables of static storage, as the
    // ones above are.
    DialogDesc s{};
    s.formName = form;
    s.fields = fields;
    s.extraControls = controls;
    s.baseHeight = 5000;
    s.trigger = CheckTrigger::ApplyAndOk;
    s.e2OnOk = E2OnOk::None;
    s.entryChecks = true;
    s.checkAll = checkMember;
    s.derive = derivePlan;
    s.scaleLabel = "Label_AScale";
    s.scaleCaption = "电流量程(A)";
    // The make functions set their callbacks and run frame on the returned copy, after
    // withFrameOptions has run. Anything withFrameOptions has to see must be set above this line.
    return withFrameOptions(s);
}

DialogDesc makeMacroCell()
{
    DialogDesc s = member("frmSetPara207宏电池电流监测", kCurrentFields, kMacroCellControls);
    s.onChange = timeConstantFollows;
    return s;
}

DialogDesc makeChloride()
{
    DialogDesc s = member("frmSetPara206氯离子浓度监测", kChlorideFields, kChlorideControls);
    s.onChange = timeConstantFollows;
    s.afterFill = chlorideAfterFill;
    return s;
}

DialogDesc makeGalvanic()
{
    DialogDesc s = member("frmSetPara211电偶腐蚀", kGalvanicFields, kGalvanicControls);
    s.afterFill = galvanicAfterFill;
    return s;
}

DialogDesc makeNoise()
{
    // The fields are those of 211, so the row of 212 uses the same indices and galvanicAfterFill
    // serves both dialogs.
    DialogDesc s = member(kNoiseForm, kGalvanicFields, kNoiseControls);
    s.afterFill = galvanicAfterFill;
    s.install = noiseInstall;
    s.yDirection = 1; // the noise is drawn with its current upwards
    // Must be the frame that kNoiseControls names as the parent of its controls.
    s.runFrame = "Frame_Multi";
    s.runFrameCaption = "参数";
    return s;
}

DialogDesc makeZeroResistance()
{
    DialogDesc s = member("frmSetPara221零阻电流计", kCurrentFields);
    s.e2OptionCaptions = kZeroResistanceE2;
    s.e2AtLoad = true;
    s.afterFill = zeroResistanceAfterFill;
    return s;
}

} // namespace

std::int32_t powerOfTwoSamples(std::int32_t n)
{
    // 5 becomes 16, 1000 becomes 1024, and 1024 stays as it is because the test accepts an equal
    // power.
    n = std::max(n, kNoiseSamplesMin);
    for (int k = 4; k <= kNoisePowerMax; ++k)
        if ((std::int32_t{1} << k) >= n)
            return std::int32_t{1} << k;
    // Reached for counts above 2^20, which come back unchanged and are then not rounded to a power
    // of two.
    return n;
}

bool oneSegmentPlan(std::int32_t n, bool perSecond200)
{
    TechnicPara& p = gTechnicPara;
    // Both step times are set here, so a caller from outside needs to prepare only the period and
    // the quiet and enrichment times.
    gStepTime[0] = 1;
    gStepTime[1] = n;
    p.NumSpringLevel = 1;
    p.plnumsegment = 1;
    // With n = 100 the segment has 101 samples and the curve 102. At a period of 0.5 s, 2 s of
    // quiet time and no enrichment, TimeAll is 53 s.
    p.NumSaPerSegment = gStepTime[0] + gStepTime[1];
    p.NumSaInCurve = p.NumSaPerSegment + 1;
    p.TimeAll = p.pitimequiet + p.piTimeEnrich + p.piperiodP * float(p.NumSaInCurve);
    // The plan above is already stored when CalcSampleTime refuses; only the result tells the
    // caller.
    if (!perSecond200)
        return CalcSampleTime();
    // Two hundred conversions a second whatever the period, summed by sixteen.
    const double period = viaText(p.piperiodP);
    // A period of 0.5 s takes 100 conversions. At 0.001 s the product 0.2 rounds to 0 and is
    // raised to 1, so a sample always has a conversion.
    p.NumOverSample = std::max(roundToInt32(period * 200), 1);
    // Worked out from the rounded count so that rate and count agree: 0.012 s gives 2 conversions
    // and a rate of about 167 a second, not 200.
    p.piRatioConvert = period > 0 ? float(p.NumOverSample / period) : 0.0f;
    p.NumPreSample = 16;
    return true;
}

std::span<const DialogDesc* const> monitoringDialogs()
{
    // The descriptions are static, so the pointers in the array stay valid after the call and a
    // registry may keep them.
    static const DialogDesc plating = member("frmSetPara085电镀电位监测Et", kPlainFields);
    static const DialogDesc open = member("frmSetPara091开路电位Et", kOpenFields);
    static const DialogDesc chloride = makeChloride();
    static const DialogDesc macroCell = makeMacroCell();
    static const DialogDesc galvanic = makeGalvanic();
    static const DialogDesc noise = makeNoise();
    static const DialogDesc potentiometer = member("frmSetPara220高阻电位计", kPlainFields);
    static const DialogDesc ammeter = makeZeroResistance();
    static const std::array<const DialogDesc*, 8> all{&plating, &open,  &chloride,      &macroCell,
                                                      &galvanic, &noise, &potentiometer, &ammeter};
    return all;
}

const DialogDesc* monitoringDialog(int code) { return dialogForCode(monitoringDialogs(), code); }

void addMonitoringDialogs(ParamDialogRegistry& registry) { registry.addDescs(monitoringDialogs()); }

} // namespace kvn::dialogs
