#include "dialogs/steps/hydrodynamic_dialog.h"

#include "core/number_text.h"
#include "core/user_messages.h"
#include "dialogs/param_dialog_model.h"
#include "dialogs/steps/frame_options.h"

#include <array>
#include <cmath>

namespace kvn::dialogs {

namespace {

using P = TechnicPara;
using T = FieldTarget;

constexpr FieldIndex kIncrement = 4, kPeriods = 8;
const QString kRotationTest = QStringLiteral("Check_旋转测试");
const QString kRateLabel = QStringLiteral("Label_扫描速率");

constexpr std::array<FieldDesc, 9> kFields{{
    field(0, "静置电位(V)", T::of(&P::piEvQuiet), "0.####", 0, 0),
    field(1, "静置时间(S)", T::of(&P::pitimequiet), "0", 0, 0),
    field(2, "起始电位(V)", T::of(&P::piEvInit), "0.####", 0, 0),
    field(3, "终止电位(V)", T::of(&P::piEvFinal), "0.####", 0, 0),
    field(kIncrement, "电位增量(V)", T::of(&P::piEvIncrement), "0.####", 0, 0),
    field(5, "旋转速率(Rpm)", T::of(&P::EvBias), "0.####", 0, 0),
    field(6, "调制频率(Hz)", T::of(&P::FreqInit), "0.####", 0, 0),
    field(7, "调制幅度(Rpm)", T::of(&P::piEvAmplitude), "0.######", 0, 0),
    // Periods per point: kept by the dialog, shown from the samples per point.
    notChecked(field(kPeriods, "调制周期数", T{}, "0.######", 0, 0)),
}};

constexpr std::array<ControlDesc, 2> kControls{{
    {"Check_旋转测试", ControlKind::Check, "旋转测试", "Frame_Run"},
    {"Label_扫描速率", ControlKind::Label, "扫描速率(V/S) = ", "Frame_Run"},
}};

// A field whose value would divide later: red, the focus, our message, the dialog open.
bool refuse(ParamDialogModel& m, FieldIndex i, const char* message)
{
    const QString box = m.boxOf(i);
    m.setColor(box, kFieldRed);
    m.requestFocus(box);
    UserMessages::current().inform(QString::fromUtf8(message), QStringLiteral("参数范围检测"), MsgIcon::None);
    return false;
}

// Reads the boxes and derives the plan; with `tellUser` a value that would divide by zero is
// refused before any count is derived, without it the plan is left as it was.
bool readAndDerive(ParamDialogModel& m, bool tellUser)
{
    TechnicPara& p = gTechnicPara;
    const float increment = m.fieldValue(kIncrement);
    const std::int32_t periods = roundToInt32(double(m.fieldValue(kPeriods)));
    if (!(increment > 0))
        return tellUser && refuse(m, kIncrement, "<电位增量>须大于0。");
    if (periods < 1)
        return tellUser && refuse(m, kPeriods, "<调制周期数>须大于0。");
    for (const FieldDesc& f : kFields)
        m.setColor(fieldName(f), kFieldBlue);
    p.piEvQuiet = m.fieldValue(0);
    p.pitimequiet = m.fieldValue(1);
    p.piIaScale = m.number(QStringLiteral("Combo_AScale"));
    p.piEvInit = m.fieldValue(2);
    p.piEvFinal = m.fieldValue(3);
    p.piEvIncrement = increment;
    p.EvBias = m.fieldValue(5);
    p.FreqInit = m.fieldValue(6);
    p.piEvAmplitude = m.fieldValue(7);
    if (p.FreqInit > 10)
        p.FreqInit = 10;
    // No modulation frequency, or one below zero, is the slowest one.
    if (!(p.FreqInit > 0))
        p.FreqInit = 0.1f;
    p.NumSaPerSegment = std::max(roundToInt32(double(p.piRatioConvert) * periods / p.FreqInit), 1);
    // The quotient of the decimal values: 0.1 / 0.05 computed as 1.9999999999999996 still
    // counts two whole increments. The floor of the signed quotient, so a falling span of
    // 2.5 increments counts three of them before its absolute value is taken.
    const double span = viaText(p.piEvFinal) - viaText(p.piEvInit);
    const double steps = span / viaText(p.piEvIncrement);
    const double whole = std::floor(steps + 1e-9 * std::max(std::fabs(steps), 1.0));
    p.plnumsegment = std::int32_t(std::fabs(whole)) + 1;
    p.NumSaInCurve = p.plnumsegment * p.NumSaPerSegment + 1;
    p.piRatioScan = p.piRatioConvert * p.piEvIncrement / float(p.NumSaPerSegment);
    m.setText(kRateLabel, QStringLiteral("扫描速率(V/S) = ") + formatPicture(p.piRatioScan, QStringLiteral("0.000###")));
    p.NumOverSample = p.NumSaPerSegment;
    return true;
}

void afterFill(ParamDialogModel& m)
{
    const TechnicPara& p = gTechnicPara;
    const double periods = p.piRatioConvert != 0 ? double(p.FreqInit) * p.NumSaPerSegment / p.piRatioConvert : 0;
    m.setFieldText(kPeriods, formatPicture(roundToInt32(periods), QStringLiteral("0.######")));
}

void rotation(ParamDialogModel& m, bool on)
{
    const TechnicPara& p = gTechnicPara;
    if (on)
        m.host().startRotatingDisk(p.EvBias, p.piEvAmplitude, p.FreqInit);
    else
        m.host().startRotatingDisk(0, 0, 1);
}

void install(ParamDialogModel& m)
{
    ParamDialogModel* model = &m;
    m.onToggle(kRotationTest, [model](bool on) { rotation(*model, on); });
    m.onClick(QStringLiteral("Cmd_应用"), [model] {
        if (!readAndDerive(*model, true))
            return;
        model->fillFields();
        // The analog output that turns the disk can then be opened from the menu.
        model->host().showMenuItem(QStringLiteral("menu_输出模拟电压"));
        rotation(*model, model->checked(kRotationTest));
    });
}

void onChange(ParamDialogModel& m, FieldIndex i)
{
    static bool busy = false;
    if (i != kPeriods || busy)
        return;
    busy = true;
    gWavesPerPoint = std::int32_t(std::floor(double(m.fieldValue(kPeriods))));
    busy = false;
}

void afterActivation(ParamDialogModel& m) { readAndDerive(m, false); }

bool checkAll(ParamDialogModel& m) { return readAndDerive(m, true); }

void closing(ParamDialogModel& m, bool confirmed)
{
    if (!confirmed)
        return;
    TechnicPara& p = gTechnicPara;
    p.TimeAll = p.piperiodP * float(p.NumSaInCurve);
    p.NumStir = m.checked(kRotationTest) ? 1 : 0;
}

DialogDesc makeDesc()
{
    DialogDesc s{};
    s.formName = kHydrodynamicForm;
    s.fields = kFields;
    s.baseHeight = 7400;
    s.trigger = CheckTrigger::ApplyAndOk;
    s.e2OnOk = E2OnOk::None;
    s.frames = FrameQuietE;
    s.quietFollows = &TechnicPara::piEvInit;
    s.extraControls = kControls;
    s.install = install;
    s.onChange = onChange;
    s.afterFill = afterFill;
    s.afterActivation = afterActivation;
    s.checkAll = checkAll;
    s.closing = closing;
    s.scaleCaption = "量程(A)";
    s = withFrameOptions(s);
    s.yDirection = 1;
    return s;
}

} // namespace

const DialogDesc& hydrodynamicDialog()
{
    static const DialogDesc desc = makeDesc();
    return desc;
}

} // namespace kvn::dialogs
