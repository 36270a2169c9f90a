/*
 * Describes two parameter dialogs as tables of fields and controls plus hook functions, and
 * registers them. In both, the hooks move values between the boxes and the shared gTechnicPara:
 * the fill hooks prepare what is shown, the change hooks keep dependent boxes and labels in step,
 * and the check hook stores the typed values. The titration check refuses bad input before it
 * stores or derives anything. The current scan stores its currents multiplied by RhScale, so it
 * divides by RhScale to show them and clamps the products on the way back; deriveScan and
 * scanClosing then rely on those clamped values.
 */
#include "dialogs/steps/titration_dialogs.h"

#include "core/number_text.h"
#include "core/user_messages.h"
#include "dialogs/param_dialog_model.h"
#include "dialogs/param_dialogs.h"
#include "dialogs/steps/frame_options.h"
#include "technique/current_range.h"
#include "technique/sample_plan.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kvn::dialogs {

namespace {

using P = TechnicPara;
using T = FieldTarget;

// Text that is not a number leaves the range at its earlier value.
void takeRange(float& range, const QString& text)
{
    double v = 0;
    if (isNumericText(text.trimmed(), &v))
        range = float(v);
}

// A value that would divide or size the arrays wrongly: red, the focus, our message, the
// dialog stays open.
bool refuse(ParamDialogModel& m, const QString& box, const char* message)
{
    m.setColor(box, kFieldRed);
    m.requestFocus(box);
    UserMessages::current().inform(QString::fromUtf8(message), QStringLiteral("参数范围检测"), MsgIcon::None);
    return false;
}

// Both limits are passed as 0; the rules for the values are in checkTitration and checkScan.
constexpr FieldDesc box(FieldIndex i, const char* label, T t, const char* picture, const char* text,
                        const char* labelBox)
{
    return named(field(i, label, t, picture, 0, 0), text, labelBox);
}

// For fields without a target in the parameter set: their text is written by the dialog's own
// hook, here afterScanFill.
constexpr FieldDesc shownByDialog(FieldDesc f)
{
    f.filled = false;
    return f;
}

// ---- 166 -------------------------------------------------------------------------------

enum : FieldIndex { kQuiet, kQuietTime, kInit, kFinal, kHeight, kStepTime, kPeriod };
const QString kQuietBox = QStringLiteral("Check_QuietE");
const QString kAutoRange = QStringLiteral("Check_自动量程");
const QString kStepsLabel = QStringLiteral("Label_阶跃次数");
const QString kRange = QStringLiteral("Combo_AScale");
constexpr std::int32_t kTitrationConversions = 1000; // a second
constexpr std::int32_t kTitrationPreSamples = 16;

constexpr std::array<FieldDesc, 7> kTitrationFields{{
    box(kQuiet, "静置电位(V)", T::of(&P::piEvQuiet), "0.####", "Text_静置电位", "Label_静置电位"),
    box(kQuietTime, "静置时间(S)", T::of(&P::pitimequiet), "0", "Text_静置时间", "Label_静置时间"),
    box(kInit, "起始电位(V)", T::of(&P::piEvInit), "0.####", "Text_起始电位", "Label_起始电位"),
    box(kFinal, "终止电位(V)", T::of(&P::piEvFinal), "0.####", "Text_终止电位", "Label_终止电位"),
    box(kHeight, "阶跃幅度(V)", T::of(&P::piEvIncrement), "0.######", "Text_阶跃幅度", "Label_阶跃幅度"),
    box(kStepTime, "阶跃时间(S)", T::of(&P::TimeStep), "0.######", "Text_阶跃时间", "Label_阶跃时间"),
    box(kPeriod, "采样周期(S)", T::of(&P::piperiodP), "0.#######", "Text_采样周期", "Label_采样周期"),
}};

// The form holds every field, the range and the boxes in one frame.
const char* const kTitrationFrame = "Frame_Out";
constexpr std::array<ControlDesc, 4> kTitrationControls{{
    {"Check_QuietE", ControlKind::Check, "Check1", kTitrationFrame},
    {"Label1", ControlKind::Label, "静置电位", kTitrationFrame},
    {"Check_自动量程", ControlKind::Check, "自动量程(适于:扫速≤0.01)", kTitrationFrame},
    {"Label_阶跃次数", ControlKind::Label, "阶跃次数 = ", kTitrationFrame},
}};

// The help of the titration opens the start page.
constexpr std::array<HelpTopic, 1> kTitrationHelp{{{166, 0}}};

// Without a quiet potential of its own the cell rests at the start potential.
void followStart(ParamDialogModel& m)
{
    // Both potentials take the value of the start box, and the quiet box is rewritten to match.
    // That write cannot start a loop through titrationChange, which reacts to the start box alone.
    TechnicPara& p = gTechnicPara;
    p.piEvInit = p.piEvQuiet = m.fieldValue(kInit);
    m.setFieldText(kQuiet, formatPicture(p.piEvQuiet, QStringLiteral("0.####")));
}

void quietBoxClick(ParamDialogModel& m, bool on)
{
    m.setEnabled(m.labelOf(kQuiet), on);
    m.setEnabled(m.boxOf(kQuiet), on);
    // Ticking the box keeps the quiet potential as it is; unticking it discards that value for the
    // start potential.
    if (!on)
        followStart(m);
}

void installTitration(ParamDialogModel& m)
{
    ParamDialogModel* model = &m;
    m.onToggle(kQuietBox, [model](bool on) { quietBoxClick(*model, on); });
    m.onToggle(kAutoRange, [model](bool on) {
        // The flag is static, so it is shared by all models that install this handler. It makes a
        // nested call return at once.
        static bool busy = false;
        if (busy)
            return;
        busy = true;
        // Disabling the range list does not take it out of use: checkTitration still reads its
        // text.
        model->setEnabled(kRange, !on);
        busy = false;
    });
}

// The box shows whether the quiet potential is one of its own.
void beforeTitrationFill(ParamDialogModel& m)
{
    const TechnicPara& p = gTechnicPara;
    // An exact comparison: a quiet potential equal to the start potential counts as not its own,
    // so the box opens unticked and later edits of the start potential carry it along.
    const bool own = p.piEvQuiet != p.piEvInit;
    m.setChecked(kQuietBox, own);
    m.setEnabled(m.labelOf(kQuiet), own);
    m.setEnabled(m.boxOf(kQuiet), own);
}

// The titration runs as one segment, whatever count the set held before.
void afterTitrationFill(ParamDialogModel&) { gTechnicPara.plnumsegment = 1; }

void titrationChange(ParamDialogModel& m, FieldIndex i)
{
    if (i == kInit && !m.checked(kQuietBox))
        followStart(m);
}

// 确定: the numbers as typed, refused before any count is derived when a count would divide
// by zero or come out empty; then the conversions of a sample and of a step and the steps.
// The staircase runs either way: a negative height steps down from the start potential.
bool checkTitration(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    // Clears the red of an earlier refusal, so that just the box refused this time stands out.
    for (const FieldDesc& f : kTitrationFields)
        m.setColor(fieldName(f), kFieldBlue);
    const float init = m.fieldValue(kInit), final = m.fieldValue(kFinal), height = m.fieldValue(kHeight);
    const float stepTime = m.fieldValue(kStepTime), period = m.fieldValue(kPeriod);
    // NaN needs its own test because it compares unequal to 0.
    if (height == 0 || std::isnan(height))
        return refuse(m, m.boxOf(kHeight), "<阶跃幅度>不能为0。");
    // Equal start and final potentials give 0 here and pass; the step count below then comes out
    // as 0 and refuses them. From 0 V to 0.5 V a height of -0.05 V is refused.
    if ((double(final) - init) * height < 0)
        return refuse(m, m.boxOf(kHeight), "<阶跃幅度>的正负须使电位由<起始电位>走向<终止电位>。");
    // Written as a negated comparison so that NaN is refused together with zero and negative
    // times.
    if (!(stepTime > 0))
        return refuse(m, m.boxOf(kStepTime), "<阶跃时间>须大于0。");
    if (!(period > 0))
        return refuse(m, m.boxOf(kPeriod), "<采样周期>须大于0。");
    // Rounded to the nearest whole step: 0 V to 0.5 V by 0.03 V is 16.67 and becomes 17 steps.
    // Half a step or less rounds to 0 and is refused.
    const double steps = roundHalfEven((double(final) - init) / height);
    if (!(steps >= 1))
        return refuse(m, m.boxOf(kFinal), "<阶跃次数>须大于0：<终止电位>与<起始电位>须相差至少一个<阶跃幅度>。");

    // Nothing has been stored up to this point, so a refusal above leaves gTechnicPara as it was.
    p.piEvQuiet = m.fieldValue(kQuiet);
    p.pitimequiet = m.fieldValue(kQuietTime);
    p.piEvInit = init;
    p.piEvFinal = final;
    p.piEvIncrement = height;
    p.TimeStep = stepTime;
    p.piperiodP = period;
    takeRange(p.piIaScale, m.text(kRange));
    p.NumPreSample = kTitrationPreSamples;
    p.piRatioConvert = kTitrationConversions;
    // With a 0.1 s period, 2 s steps and 10 steps: 100 conversions for a sample, 2000 for a step,
    // 2 * 10 / 0.1 = 200 samples in the curve and 20 s in total. The divisor is the period, which
    // was checked to be above 0.
    p.NumSaPerStep = roundToInt32(double(period) * kTitrationConversions);
    p.NumOverSample = roundToInt32(double(kTitrationConversions) * stepTime);
    p.NumSaPerSegment = p.NumSaInCurve = roundToInt32(double(stepTime) * steps / period);
    p.TimeAll = float(double(stepTime) * steps);
    m.setText(kStepsLabel, QStringLiteral("阶跃次数 = ") + formatPicture(steps, QStringLiteral("0.###")));
    return true;
}

DialogDesc makeTitration()
{
    DialogDesc s{};
    s.formName = kTitrationForm;
    s.fields = kTitrationFields;
    s.baseHeight = 6200;
    s.help = kTitrationHelp;
    s.trigger = CheckTrigger::ApplyAndOk;
    s.e2OnOk = E2OnOk::None;
    s.extraControls = kTitrationControls;
    s.runFrame = kTitrationFrame;
    s.runFrameCaption = "参数";
    s.install = installTitration;
    s.beforeFill = beforeTitrationFill;
    s.afterFill = afterTitrationFill;
    s.onChange = titrationChange;
    s.checkAll = checkTitration;
    s.scaleLabel = "Label_AScale";
    s.scaleCaption = "电流量程(A)";
    s = withFrameOptions(s);
    // Set after withFrameOptions has returned its description, so this value stands whatever that
    // call filled in.
    s.yDirection = 1;
    return s;
}

// ---- 181 -------------------------------------------------------------------------------

enum : FieldIndex { kStart, kEnd, kRate, kSamplePeriod, kLow, kHigh };
const QString kLowBox = QStringLiteral("Check_限制低电位");
const QString kHighBox = QStringLiteral("Check_限制高电位");
const QString kStepLabel = QStringLiteral("Label_采样间隔");
const QString kPotentialRange = QStringLiteral("Combo_VScale");
const QString kCurrentPicture = QStringLiteral("0.#########");

// The first four fields have no target because the set holds them scaled by RhScale, not in
// amperes. The two potential limits need no scaling and are bound directly.
constexpr std::array<FieldDesc, 6> kScanFields{{
    shownByDialog(box(kStart, "起始电流(A)", T{}, "0.#########", "Text_起始电流", "Label_起始电流")),
    shownByDialog(box(kEnd, "终止电流(A)", T{}, "0.#########", "Text_终止电流", "Label_终止电流")),
    shownByDialog(box(kRate, "扫描速率(A/S)", T{}, "0.#########", "Text_扫描速率", "Label_扫描速率")),
    shownByDialog(box(kSamplePeriod, "采样周期(S)", T{}, "0.######", "Text_采样周期", "Label_采样周期")),
    enabledBy(box(kLow, "限制低电位(V)", T::of(&P::Condition0Value), "0.####", "Text_限制低电位", "Label_限制低电位"),
              "Check_限制低电位"),
    enabledBy(box(kHigh, "限制高电位(V)", T::of(&P::Condition1Value), "0.####", "Text_限制高电位", "Label_限制高电位"),
              "Check_限制高电位"),
}};

constexpr std::array<ControlDesc, 5> kScanControls{{
    {"Label_Titel", ControlKind::Label, "电化学方法：电流扫描计时电位法", nullptr},
    {"Check_限制低电位", ControlKind::Check, "", "Frame_Run", nullptr, -1, "Text_限制低电位"},
    {"Check_限制高电位", ControlKind::Check, "", "Frame_Run", nullptr, -1, "Text_限制高电位"},
    {"Label_VScale", ControlKind::Label, "电压量程(V)", "Frame_Run"},
    {"Label_采样间隔", ControlKind::Label, "采样间隔(A) = ", "Frame_Run"},
}};

// The current step between two samples as the rate and period boxes give it.
void showCurrentStep(ParamDialogModel& m)
{
    // Signs are dropped as in checkScan: 0.001 A/s at 0.01 s shows 0.00001 A. The label gives the
    // product as typed, while checkScan may clamp the increment it stores.
    const double step = std::fabs(double(m.fieldValue(kRate))) * std::fabs(double(m.fieldValue(kSamplePeriod)));
    m.setText(kStepLabel, QStringLiteral("采样间隔(A) = ") + formatPicture(step, kCurrentPicture));
}

void scanActivated(ParamDialogModel&)
{
    // afterScanFill sets both directions again, taking y from NumCurrentSign.
    gTechnicPara.plNumXdirection = 1;
    gTechnicPara.plNumydirection = -1;
}

void beforeScanFill(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    SetScaleResistor(p.piIaScale);
    m.setChecked(kLowBox, p.NumCondition0En == 1);
    m.setChecked(kHighBox, p.NumCondition1En == 1);
}

// The control values shown as the currents they drive.
void afterScanFill(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    // A zero scale is replaced by 1 so the divisions below stay finite. With RhScale at 100, a
    // stored 0.5 is shown as 0.005 A.
    const float rh = p.RhScale != 0 ? p.RhScale : 1.0f;
    m.setFieldText(kStart, formatPicture(p.piEvInit / rh, kCurrentPicture));
    m.setFieldText(kEnd, formatPicture(p.piEvFinal / rh, kCurrentPicture));
    m.setFieldText(kRate, formatPicture(p.piRatioScan / rh, kCurrentPicture));
    const float rate = p.piRatioScan / rh;
    // The period is not read from the set but recovered as increment over rate: 0.001 and 0.1 at a
    // scale of 100 give 0.00001 A / 0.001 A/s = 0.01 s. A zero rate shows 0.
    m.setFieldText(kSamplePeriod,
                   formatPicture(rate != 0 ? (p.piEvIncrement / rh) / rate : 0.0f, QStringLiteral("0.######")));
    p.plNumXdirection = 1;
    p.plNumydirection = p.NumCurrentSign == 1 ? 1 : -1;
    // Comes last because it reads the rate and period boxes just written.
    showCurrentStep(m);
}

void scanChange(ParamDialogModel& m, FieldIndex i)
{
    if (i == kRate || i == kSamplePeriod)
        showCurrentStep(m);
}

// 确定: the limits, the range for the largest current, the control values held to what the
// excitation can play.
bool checkScan(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    p.NumCondition0En = m.checked(kLowBox) ? 1 : 0;
    p.NumCondition1En = m.checked(kHighBox) ? 1 : 0;
    // The limits are stored even when their boxes are unticked; the flags above tell whether they
    // are enabled.
    p.Condition0Value = m.fieldValue(kLow);
    p.Condition1Value = m.fieldValue(kHigh);
    const float i0 = m.fieldValue(kStart), i1 = m.fieldValue(kEnd);
    // Rate and period count by magnitude; the direction of the ramp follows from the start and end
    // currents.
    const float rate = std::fabs(m.fieldValue(kRate)), period = std::fabs(m.fieldValue(kSamplePeriod));
    float largest = std::max(std::fabs(i0), std::fabs(i1));
    const float step = period * rate;
    // The range has to be chosen before the lines below multiply by RhScale.
    SelectCurrentScale(largest);
    p.piEvInit = std::clamp(p.RhScale * i0, -12.8f, 12.8f);
    p.piEvFinal = std::clamp(p.RhScale * i1, -12.8f, 12.8f);
    p.piRatioScan = std::clamp(p.RhScale * rate, 0.000001f, 5000.0f);
    // The clamps change values without a message. With RhScale at 100, 0.1 A/s and 0.01 s give an
    // increment of 0.1, held to 0.05, which amounts to a period of 0.005 s. The lower bounds also
    // keep the rate and the increment above zero for the divisions in deriveScan and scanClosing.
    p.piEvIncrement = std::clamp(p.RhScale * step, 0.0001f, 0.05f);
    takeRange(p.EvScale, m.text(kPotentialRange));
    return true;
}

bool deriveScan(ParamDialogModel&)
{
    TechnicPara& p = gTechnicPara;
    p.piTimeEnrich = 0;
    // No rest phase: the quiet value equals the start value and its time is 0.
    p.piEvQuiet = p.piEvInit;
    p.pitimequiet = 0;
    p.plnumsegment = 1;
    // Control values from 0 to 1 by 0.01 give 100 intervals and, with the starting point, 101
    // samples. Equal ends give 0 and 1.
    p.NumSaPerSegment = roundToInt32(std::fabs(double(p.piEvFinal) - p.piEvInit) / p.piEvIncrement);
    p.NumSaInCurve = p.NumSaPerSegment + 1;
    // Local copies are passed, so the stored rate and increment cannot change through these
    // arguments.
    float rate = p.piRatioScan, increment = p.piEvIncrement;
    return CalcSampleSweep(rate, increment);
}

void scanClosing(ParamDialogModel&, bool confirmed)
{
    TechnicPara& p = gTechnicPara;
    // Increment over rate is the time of one sample: 0.01 / 0.1 * 101 samples = 10.1 s. A
    // cancelled dialog leaves TimeAll alone.
    if (confirmed)
        p.TimeAll = p.piEvIncrement * float(p.NumSaInCurve) / p.piRatioScan;
}

DialogDesc makeCurrentScan()
{
    DialogDesc s{};
    s.formName = kCurrentScanForm;
    s.fields = kScanFields;
    s.baseHeight = 6200;
    s.trigger = CheckTrigger::ApplyAndOk;
    s.e2OnOk = E2OnOk::None;
    s.extraControls = kScanControls;
    s.runFrameCaption = "参数";
    s.activated = scanActivated;
    s.beforeFill = beforeScanFill;
    s.afterFill = afterScanFill;
    s.onChange = scanChange;
    s.checkAll = checkScan;
    s.derive = deriveScan;
    s.closing = scanClosing;
    s.scaleLabel = "Label_AScale";
    s.scaleCaption = "电流量程(A)";
    return withFrameOptions(s);
}

} // namespace

const DialogDesc& titrationDialog()
{
    // Built on the first call and kept until the program ends, so the reference handed to the
    // registry stays valid.
    static const DialogDesc desc = makeTitration();
    return desc;
}

const DialogDesc& currentScanDialog()
{
    static const DialogDesc desc = makeCurrentScan();
    return desc;
}

void addTitrationDialogs(ParamDialogRegistry& registry)
{
    registry.addDesc(titrationDialog());
    registry.addDesc(currentScanDialog());
}

} // namespace kvn::dialogs
