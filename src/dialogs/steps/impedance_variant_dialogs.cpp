/*
 * Builds four dialog descriptions: two potential sweeps sharing one field table and one derive
 * step, a time run and a frequency scan. Each starts from baseDesc, adds its fields and derive
 * function, and passes through withFrameOptions last. The derive functions read the global
 * gTechnicPara and write the sampling plan back into it, so the typed values have to be stored
 * there before they run. The time and frequency dialogs also install the open-circuit countdown,
 * which follows text changes of Text_TimerOpenE and decides when Cmd_Enter can be pressed.
 */
#include "dialogs/steps/impedance_variant_dialogs.h"

#include "core/number_text.h"
#include "core/run_state.h"
#include "core/user_messages.h"
#include "dialogs/param_dialog_model.h"
#include "dialogs/steps/frame_options.h"
#include "technique/factory_examples.h"

#include <array>
#include <cmath>

namespace kvn::dialogs {

namespace {

using P = TechnicPara;
using T = FieldTarget;
using E = EntryCheck;

// A field of these dialogs: its own box and label, tested by CheckEntryRange.
constexpr FieldDesc ranged(FieldIndex i, const char* box, const char* label, const char* messageLabel, FieldTarget t,
                           const char* picture, float min, float max)
{
    // The visible label carries the unit, while messageLabel is the bare name kept as the entry
    // label.
    FieldDesc f = field(i, label, t, picture, min, max);
    f.box = box;
    f.labelBox = nullptr;
    f.entry = E::Range;
    f.entryLabel = messageLabel;
    return f;
}

// FreqInit holds the one fixed frequency here and in kTimeFields; in kFrequencyFields the same
// member is the start of the band.
constexpr std::array<FieldDesc, 6> kPotentialFields{{
    ranged(0, "Text_静置时间", "静置时间(S)", "静置时间", T::of(&P::pitimequiet), "0", 0, 1280000),
    ranged(1, "Text_起始电位", "起始电位(V)", "起始电位", T::of(&P::piEvInit), "0.####", -6.4f, 6.4f),
    ranged(2, "Text_终止电位", "终止电位(V)", "终止电位", T::of(&P::piEvFinal), "0.####", -6.4f, 6.4f),
    ranged(3, "Text_采样间隔", "采样间隔(V)", "采样间隔", T::of(&P::piEvIncrement), "0.#######", 0.0001f, 0.1f),
    ranged(4, "Text_交流频率", "交流频率(Hz)", "交流频率", T::of(&P::FreqInit), "0.#######", 10, 20000),
    ranged(5, "Text_交流振幅", "交流幅度(V)", "交流振幅", T::of(&P::piEvAmplitude), "0.#######", 0.001f, 0.5f),
}};

// The run time is shown from the samples of step 1 and stored back into them.
constexpr std::array<FieldDesc, 6> kTimeFields{{
    ranged(0, "Text_静置时间", "静置时间(S)", "静置时间", T::of(&P::pitimequiet), "0", 0, 1280000),
    ranged(1, "Text_偏置电位", "偏置电位(V)", "偏置电位", T::of(&P::piEvInit), "0.####", -6.4f, 6.4f),
    ranged(2, "Text_采样周期", "采样周期(S)", "采样周期", T::of(&P::piperiodP), "0.####", 1, 1000),
    ranged(3, "Text_运行时间", "运行时间(S)", "运行时间", T::samples(1), "0.####", 1, 100000),
    ranged(4, "Text_交流频率", "交流频率(Hz)", "交流频率", T::of(&P::FreqInit), "0.#######", 10, 20000),
    ranged(5, "Text_交流振幅", "交流幅度(V)", "交流振幅", T::of(&P::piEvAmplitude), "0.#######", 0.001f, 0.5f),
}};

// Works on a copy, so it can wrap a ranged() entry inside a constexpr table without touching any
// other field.
constexpr FieldDesc notFilled(FieldDesc f)
{
    f.filled = false;
    return f;
}

constexpr std::array<FieldDesc, 5> kFrequencyFields{{
    ranged(0, "Text_静置时间", "静置时间(S)", "静置时间", T::of(&P::pitimequiet), "0", 0, 1280000),
    notFilled(ranged(1, "Text_偏置电位", "偏置电位(V)", "偏置电位", T::of(&P::piEvInit), "0.####", -6.4f, 6.4f)),
    ranged(2, "Text_起始频率", "起始频率(Hz)", "起始频率", T::of(&P::FreqInit), "0.####", 1, 139000),
    ranged(3, "Text_终止频率", "终止频率(Hz)", "终止频率", T::of(&P::FreqFinal), "0.####", 0.00001f, 100000),
    ranged(4, "Text_交流振幅", "交流幅度(V)", "交流振幅", T::of(&P::piEvAmplitude), "0.#######", 0.001f, 3.2f),
}};

constexpr std::array<ControlDesc, 1> kCountdownControls{{
    {"Text_TimerOpenE", ControlKind::Text, nullptr, "Frame_Run"},
}};

const QString kEnter = QStringLiteral("Cmd_Enter");
const QString kOpenE = QStringLiteral("Check_OpenE");
const QString kTimer = QStringLiteral("Text_TimerOpenE");
const QString kConfirm = QStringLiteral("确定");

// The potential steps: the span over the increment as its text reads, so 0.005 divides
// as the decimal 0.005.
bool derivePotentialSteps(ParamDialogModel&)
{
    TechnicPara& p = gTechnicPara;
    p.plnumsegment = 1;
    const float span = std::fabs(p.piEvFinal - p.piEvInit);
    const double increment = readValueText(plainNumberText(p.piEvIncrement));
    // From 0 to 1 V in steps of 0.005 V this gives 200 steps, and the next line makes 201 samples
    // because both ends count. An increment of zero or less yields 0 steps and avoids the
    // division.
    p.NumSaPerSegment = increment > 0 ? roundToInt32(static_cast<double>(span) / increment) : 0;
    p.NumSaInCurve = p.NumSaPerSegment + 1;
    p.TimeAll = p.piperiodP * static_cast<float>(p.NumSaInCurve);
    // A span under 10 mV is refused with a message. The counts and TimeAll are already written by
    // then, but piEvQuiet keeps its earlier value.
    if (span < 0.01f) {
        UserMessages::current().inform(QStringLiteral("扫描范围过小，请重新设置。"), QStringLiteral("扫描范围检查"),
                                       MsgIcon::None);
        return false;
    }
    p.piEvQuiet = p.piEvInit;
    return true;
}

bool deriveTimeSteps(ParamDialogModel&)
{
    TechnicPara& p = gTechnicPara;
    p.plnumsegment = 1;
    // The quiet potential stays as it was: this dialog has no box for it.
    p.EvBias = p.piEvInit;
    // Both step times are counts of samples, not seconds. With 1 and 100 samples the segment has
    // 101 and the curve 102; at a period of 1 s and 2 s of quiet time TimeAll becomes 104 s.
    p.NumSaPerSegment = gStepTime[0] + gStepTime[1];
    p.NumSaInCurve = p.NumSaPerSegment + 1;
    p.TimeAll = p.piperiodP * static_cast<float>(p.NumSaInCurve) + p.pitimequiet;
    return true;
}

bool deriveCapacitanceSpectrum(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    // The one bias box feeds both the quiet potential and EvBias, so the three stay equal for this
    // run.
    p.piEvQuiet = p.EvBias = p.piEvInit;
    p.NumDispMode = 1;
    m.host().runState().gMonitorOpenE = false;
    // The set is marked confirmed here, inside derive; the other two derive functions leave
    // gParaState alone.
    gParaState = ParaConfirmed;
    // The run changes the current range by itself: the spectrum dialog's box says so.
    m.host().tickImpedanceAutoRange();
    return true;
}

// The open-circuit countdown of 133 and 172: 确定 waits for four reports of the potential.
void showCountdown(ParamDialogModel& m)
{
    // Only reads the counter, so whoever changes the timer text has to lower gOpenEWaitCount
    // first. With 3 left the button is disabled and reads 请等待3秒; at 0 it is enabled and reads 确定
    // again.
    const std::int32_t left = m.host().runState().gOpenEWaitCount;
    m.setEnabled(kEnter, left == 0);
    m.setText(kEnter, left == 0 ? kConfirm : QStringLiteral("请等待") + QString::number(left) + QStringLiteral("秒"));
}

void installCountdown(ParamDialogModel& m)
{
    // The handlers keep this address, so the model must stay where it is for as long as they can
    // fire.
    ParamDialogModel* d = &m;
    // The box is hidden because its text serves only as a signal: each change makes showCountdown
    // run.
    m.setVisible(kTimer, false);
    m.onToggle(kOpenE, [d](bool on) {
        RunState& run = d->host().runState();
        run.gMonitorOpenE = on;
        if (on)
            run.gOpenEWaitCount = 4;
        // Ticking the box disables the button at once, before the first report arrives. Unticking
        // enables it and restores its caption whatever count is left.
        d->setEnabled(kEnter, !on);
        if (!on)
            d->setText(kEnter, kConfirm);
    });
    m.onTextChange(kTimer, [d] { showCountdown(*d); });
}

// The bias box of 172 is never filled from the set: it starts as the form has it.
void installFrequency(ParamDialogModel& m)
{
    installCountdown(m);
    // Index 1 is the bias entry that kFrequencyFields wraps in notFilled; the two must be changed
    // together if the table is reordered.
    m.setFieldText(1, QStringLiteral("0"));
}

void holdWhileMonitoring(ParamDialogModel& m)
{
    // Disables 确定 again after activation when the box is still ticked, so that the state of the
    // button does not rest on the toggle handler alone.
    if (m.checked(kOpenE))
        m.setEnabled(kEnter, false);
}

DialogDesc baseDesc(const char* form)
{
    DialogDesc s{};
    s.formName = form;
    s.baseHeight = 6000;
    s.trigger = CheckTrigger::ApplyAndOk;
    s.e2OnOk = E2OnOk::None;
    s.entryChecks = true;
    s.runFrameCaption = "参数"; // all four hold every field in it
    return s;
}

DialogDesc makePotential(const char* form)
{
    // The two callers differ in the form name only; a change to the sweep fields or their
    // derivation reaches both dialogs.
    DialogDesc s = baseDesc(form);
    s.fields = kPotentialFields;
    s.derive = derivePotentialSteps;
    return withFrameOptions(s);
}

DialogDesc makeTime()
{
    DialogDesc s = baseDesc("frmSetPara133阻抗时间");
    s.fields = kTimeFields;
    s.extraControls = kCountdownControls;
    s.install = installCountdown;
    s.afterActivation = holdWhileMonitoring;
    s.derive = deriveTimeSteps;
    return withFrameOptions(s);
}

DialogDesc makeFrequency()
{
    DialogDesc s = baseDesc("frmSetPara172微分电容频率");
    s.fields = kFrequencyFields;
    s.extraControls = kCountdownControls;
    s.install = installFrequency;
    s.afterActivation = holdWhileMonitoring;
    s.derive = deriveCapacitanceSpectrum;
    // The int argument is ignored: the factory values come from SetDefaultAc whatever is passed.
    s.loadFactory = [](int) { SetDefaultAc(); };
    return withFrameOptions(s);
}

} // namespace

const DialogDesc& impedancePotentialDialog()
{
    // Built on the first call and kept until the program ends, so the returned reference may be
    // stored.
    static const DialogDesc desc = makePotential("frmSetPara132阻抗电位");
    return desc;
}

const DialogDesc& capacitancePotentialDialog()
{
    static const DialogDesc desc = makePotential("frmSetPara171微分电容电位");
    return desc;
}

const DialogDesc& impedanceTimeDialog()
{
    static const DialogDesc desc = makeTime();
    return desc;
}

const DialogDesc& capacitanceFrequencyDialog()
{
    static const DialogDesc desc = makeFrequency();
    return desc;
}

} // namespace kvn::dialogs
