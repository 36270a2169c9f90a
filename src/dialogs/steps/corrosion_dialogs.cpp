/*
 * Describes the Tafel and pitting dialogs as tables of fields and controls plus handlers that work
 * on a ParamDialogModel. Both share nearly all handlers and keep their own state in a
 * CorrosionForm hung on the model, whose pitting flag selects the differences. Entries go from the
 * boxes into gTechnicPara and gStepValue in checkAll; derive then refreshes the open-circuit
 * monitor, tests the scan span and passes rate and increment to CalcSampleSweep. The install
 * functions create that state and wire the clicks, so they have to run before the handlers can
 * find the form.
 */
#include "dialogs/steps/corrosion_dialogs.h"

#include "core/clock.h"
#include "core/number_text.h"
#include "core/user_messages.h"
#include "dialogs/param_dialog_model.h"
#include "dialogs/param_dialogs.h"
#include "dialogs/steps/cell_dialog.h"
#include "dialogs/steps/frame_options.h"
#include "dialogs/steps/hydrodynamic_dialog.h"
#include "dialogs/steps/ocp_monitor.h"
#include "technique/factory_examples.h"
#include "technique/sample_plan.h"

#include <array>
#include <cmath>
#include <memory>

namespace kvn::dialogs {

namespace {

using P = TechnicPara;
using T = FieldTarget;

// The field indexes of both dialogs.
enum : FieldIndex {
    // The two relative limits live in gStepValue[0] and [1], the two absolute ones in piEvInit and
    // piEvFinal. Both pairs of boxes carry the same captions, so only index and name tell them
    // apart.
    kInitRel = 0,
    kFinalRel,
    kInitRef,
    kFinalRef,
    kQuietTime,
    kRate,
    kIncrement,
    // These two exist only in kPittingFields, so code shared by both dialogs asks for the pitting
    // flag before touching them.
    kArea,
    kStop,
};

// Controls are addressed by these texts, so each must match the name under which the control was
// described.
const QString kAutoScale = QStringLiteral("Check_AutoScale");
const QString kRange = QStringLiteral("Combo_AScale");
const QString kCellButton = QStringLiteral("Cmd_电解池");
const QString kAreaButton = QStringLiteral("Cmd_计算面积");
const QString kFilterOn = QStringLiteral("Check_启用滤波器");
const QString kFilterAuto = QStringLiteral("Check_自动设置频率");
const QString kFilterManual = QStringLiteral("Cmd_手动设置频率");
const QString kMains = QStringLiteral("Check_抑制工频干扰");

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlack = 0x000000;

constexpr FieldDesc box(FieldIndex i, const char* label, T t, const char* picture, const char* name,
                        const char* labelName)
{
    return named(field(i, label, t, picture, 0, 0), name, labelName);
}

// Both dialogs' fields; the pitting dialog adds the area and the stop density.
#define KVN_CORROSION_FIELDS                                                                              \
    box(kInitRel, "起始电位(V)", T::step(0), "0.000#", "Text_InitEtoOpenE", "Label_InitEtoOpenE"),        \
        box(kFinalRel, "终止电位(V)", T::step(1), "0.000#", "Text_FinalEtoOpenE", "Label_FinalEtoOpenE"), \
        box(kInitRef, "起始电位(V)", T::of(&P::piEvInit), "0.000#", "Text_InitEtoRefE", "Label_InitEtoRefE"), \
        box(kFinalRef, "终止电位(V)", T::of(&P::piEvFinal), "0.000#", "Text_FinalEtoRefE", "Label_FinalEtoRefE"), \
        box(kQuietTime, "静置时间(S)", T::of(&P::pitimequiet), "0", "Text_QuietTime", "Label_QuietTime"),   \
        box(kRate, "扫描速度(V/S)", T::of(&P::piRatioScan), "0.######", "Text_ScanRatio", "Label_ScanRatio"), \
        box(kIncrement, "采样间隔(V)", T::of(&P::piEvIncrement), "0.####", "Text_SampleIncrement",          \
            "Label_SampleIncrement")

constexpr std::array<FieldDesc, 7> kTafelFields{{KVN_CORROSION_FIELDS}};
constexpr std::array<FieldDesc, 9> kPittingFields{{
    KVN_CORROSION_FIELDS,
    box(kArea, "电极面积(cm^2)", T::of(&P::piMultiArer), "0.####", "Text_电极面积", "Label_电极面积"),
    box(kStop, "电流密度(A/cm^2) >", T::of(&P::Condition1Value), "0.######", "Text_终止实验条件",
        "Label_终止实验条件"),
}};
#undef KVN_CORROSION_FIELDS

// The limits beside the choice of what they are relative to, the monitor with its drift trace,
// and the start at once or after the countdown, as both forms carry them.
#define KVN_MONITOR_CONTROLS                                                                           \
    ControlDesc{"Frame_电位参数", ControlKind::Frame, "电位参数", nullptr},                               \
        ControlDesc{"Option_toOpenE", ControlKind::Radio, nullptr, "Frame_电位参数"},                     \
        ControlDesc{"Label_toOpenE", ControlKind::Label, "相对于开路电位", "Frame_电位参数"},             \
        ControlDesc{"Text_InitEtoOpenE", ControlKind::Field, nullptr, "Frame_电位参数"},                  \
        ControlDesc{"Text_FinalEtoOpenE", ControlKind::Field, nullptr, "Frame_电位参数"},                 \
        ControlDesc{"Option_toRefE", ControlKind::Radio, nullptr, "Frame_电位参数"},                      \
        ControlDesc{"Label_toRefE", ControlKind::Label, "相对于参比电极电位", "Frame_电位参数"},          \
        ControlDesc{"Text_InitEtoRefE", ControlKind::Field, nullptr, "Frame_电位参数"},                   \
        ControlDesc{"Text_FinalEtoRefE", ControlKind::Field, nullptr, "Frame_电位参数"},                  \
        ControlDesc{"Frame_Wave", ControlKind::Frame, "电位示波", nullptr},                               \
        ControlDesc{"Label_VScale", ControlKind::Label, "电压量程(V)", "Frame_Wave"},                     \
        ControlDesc{"Check_MeasureOpenE", ControlKind::Check, "测量开路电位", "Frame_Wave"},              \
        ControlDesc{"Label_OpenE", ControlKind::Label, "开路电位(V)", "Frame_Wave"},                      \
        ControlDesc{"Text_OpenE", ControlKind::Text, "0", "Frame_Wave"},                                  \
        ControlDesc{"P_dOpenE", ControlKind::Picture, nullptr, "Frame_Wave"},                             \
        ControlDesc{"Label_P10mV", ControlKind::Label, "10", "P_dOpenE"},                                 \
        ControlDesc{"Label_P5mV", ControlKind::Label, "  5", "P_dOpenE"},                                 \
        ControlDesc{"Label_0mV", ControlKind::Label, "  0", "P_dOpenE"},                                  \
        ControlDesc{"Label_M5mV", ControlKind::Label, " -5", "P_dOpenE"},                                 \
        ControlDesc{"Label_M10mV", ControlKind::Label, "-10", "P_dOpenE"},                                \
        ControlDesc{"Label_dOpenE0", ControlKind::Label, "60秒电位变化量", "Frame_Wave"},                 \
        ControlDesc{"Frame_StartMode", ControlKind::Frame, "启动", nullptr},                              \
        ControlDesc{"Check_Timer", ControlKind::Check, "倒计时开始", "Frame_StartMode"},                  \
        ControlDesc{"Label_WaitOpenE", ControlKind::Label, "开路状态等待时间(S)", "Frame_StartMode"},     \
        ControlDesc{"Text_WaitOpenE", ControlKind::Text, "30", "Frame_StartMode"}
#define KVN_RUN_CONTROLS                                                                               \
    ControlDesc{"Command_AtOnce", ControlKind::Button, "立即开始", "Frame_StartMode"},                    \
        ControlDesc{"Check_AutoScale", ControlKind::Check, "自动量程(适于:扫描速度≤0.01)", "Frame_Run"}

// The stability controls belong only to this table, just as installCommon sets stabilityStart only
// for this dialog.
constexpr ControlDesc kTafelControls[] = {
    KVN_MONITOR_CONTROLS,
    {"Check_Stable", ControlKind::Check, "稳定后开始", "Frame_StartMode"},
    {"Label_dOpenE", ControlKind::Label, "60秒电位变化量 <", "Frame_StartMode"},
    {"Text_dOpenE", ControlKind::Text, "2", "Frame_StartMode"},
    KVN_RUN_CONTROLS,
    {"Cmd_电解池", ControlKind::Button, "设置电解池参数", nullptr},
};
constexpr ControlDesc kPittingControls[] = {
    KVN_MONITOR_CONTROLS,
    KVN_RUN_CONTROLS,
    {"Frame_电极", ControlKind::Frame, "电极", nullptr},
    {"Text_电极面积", ControlKind::Field, nullptr, "Frame_电极"},
    {"Cmd_计算面积", ControlKind::Button, "计算面积", "Frame_电极"},
    {"Frame_停止", ControlKind::Frame, "停止", nullptr},
    {"Label_终止实验", ControlKind::Label, "终止实验", "Frame_停止"},
    {"Text_终止实验条件", ControlKind::Field, nullptr, "Frame_停止"},
};
#undef KVN_MONITOR_CONTROLS
#undef KVN_RUN_CONTROLS

// The Tafel dialog's own range list; the pitting dialog shares it.
const QStringList kRanges{QStringLiteral("5e-01"), QStringLiteral("1e-01"), QStringLiteral("1e-02"),
                          QStringLiteral("1e-03"), QStringLiteral("1e-04"), QStringLiteral("1e-05"),
                          QStringLiteral("1e-06"), QStringLiteral("1e-07")};

// State of one dialog, owned by its model through formPart. The handlers are plain functions and
// reach it with formOf.
struct CorrosionForm : FormPart {
    // Null when the host has no instrument, so users of it test it first.
    std::unique_ptr<OcpMonitor> monitor;
    bool pitting = false;
    // Set once the cell dialog has come up by itself; cleared by closing and by a start.
    bool mCellShown = false;
    bool autoScaleBusy = false;
};

CorrosionForm* formOf(ParamDialogModel& m) { return dynamic_cast<CorrosionForm*>(m.formPart.get()); }

void refresh(ParamDialogModel& m)
{
    if (CorrosionForm* f = formOf(m); f && f->monitor)
        f->monitor->refresh();
}

void tell(const QString& text, const QString& title = QString())
{
    UserMessages::current().inform(text, title, MsgIcon::None);
}

// A refused field: red, the focus, the message, black again; the stored values stay.
bool refuse(ParamDialogModel& m, FieldIndex i, const char* message)
{
    const QString name = m.boxOf(i);
    m.setColor(name, kRed);
    m.requestFocus(name);
    tell(QString::fromUtf8(message));
    m.setColor(name, kBlack);
    return false;
}

bool within(ParamDialogModel& m, FieldIndex i, float v, float min, float max, const char* message)
{
    // Written as the accepted range, so that a NaN fails the test and is refused.
    return (v >= min && v <= max) || refuse(m, i, message);
}

// Stores the magnitude before testing it; 确定 and the monitor's armingOk both come through here.
bool areaOk(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    p.piMultiArer = std::fabs(m.fieldValue(kArea));
    return within(m, kArea, p.piMultiArer, 0.001f, 1000.0f, "<电极面积> 超限: [0.001,1000]");
}

// 确定's reading of the boxes and its checks, stopping at the first failure.
bool checkAll(ParamDialogModel& m)
{
    // The shared boxes are copied into the globals first and checked there, so a refusal does not
    // undo the copies.
    CorrosionForm* form = formOf(m);
    const bool pitting = form && form->pitting;
    TechnicPara& p = gTechnicPara;
    gStepValue[0] = m.fieldValue(kInitRel);
    gStepValue[1] = m.fieldValue(kFinalRel);
    p.piEvInit = m.fieldValue(kInitRef);
    p.piEvFinal = m.fieldValue(kFinalRef);
    // The quiet potential is the initial potential after a trip through its plain text, so it has
    // the value that text shows.
    p.piEvQuiet = float(readValueText(plainNumberText(p.piEvInit)));
    p.pitimequiet = std::fabs(m.fieldValue(kQuietTime));
    p.piRatioScan = std::fabs(m.fieldValue(kRate));
    p.piEvIncrement = std::fabs(m.fieldValue(kIncrement));
    p.piIaScale = m.number(kRange);
    if (pitting && !areaOk(m))
        return false;
    if (!within(m, kInitRef, p.piEvInit, -12.8f, 12.8f, "<起始电位> 超限: [-12.8,12.8]") ||
        !within(m, kFinalRef, p.piEvFinal, -12.8f, 12.8f, "<终止电位> 超限: [-12.8,12.8]"))
        return false;
    // A quiet time that is too short is raised, not refused: 2 s becomes 3 s in the Tafel dialog
    // and 5 s in the pitting one. Only the upper limit brings a message.
    const float shortest = pitting ? 5.0f : 3.0f;
    if (p.pitimequiet < shortest)
        p.pitimequiet = shortest;
    if (p.pitimequiet > 1280000.0f)
        return refuse(m, kQuietTime, "<静置时间> 超限: [3,1280000]");
    if (!within(m, kRate, p.piRatioScan, 0.000001f, 1000.0f, "<扫描速率> 超限: [0.000001,1000]") ||
        !within(m, kIncrement, p.piEvIncrement, 0.0001f, 0.1f, "<采样间隔> 超限: [0.0001,0.1]"))
        return false;
    if (pitting) {
        // Only the pitting dialog writes the stop condition, so a Tafel check leaves the stored
        // one alone.
        p.NumCondition1En = 1;
        p.Condition1Value = std::fabs(m.fieldValue(kStop));
        if (!within(m, kStop, p.Condition1Value, 0.000001f, 1.0f, "<终止实验条件> 超限: [0.000001,1]"))
            return false;
    }
    return true;
}

bool derive(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    // The monitor is refreshed first because the absolute limits can depend on the open-circuit
    // potential, and the span below is taken from them.
    refresh(m);
    // Limits of 0.1 V and 0.105 V span 0.005 V and are refused; the direction of the scan does not
    // matter.
    if (std::fabs(p.piEvFinal - p.piEvInit) < 0.01f) {
        tell(QStringLiteral("扫描范围过小，请重新设置。"), QStringLiteral("扫描范围检查"));
        return false;
    }
    // Copies, so that a change made through these arguments does not reach the entered rate and
    // increment.
    float rate = p.piRatioScan;
    float increment = p.piEvIncrement;
    return CalcSampleSweep(rate, increment);
}

// The flag is ignored: every closing stops the timer and lets the cell dialog come up again at the
// next opening.
void closing(ParamDialogModel& m, bool)
{
    if (CorrosionForm* f = formOf(m)) {
        if (f->monitor)
            f->monitor->stopTimer();
        f->mCellShown = false;
    }
}

// ---- Automatic current range ----

void autoScaleClick(ParamDialogModel& m)
{
    CorrosionForm* f = formOf(m);
    if (!f || f->autoScaleBusy)
        return; // clearing the box from here runs this handler again
    f->autoScaleBusy = true;
    // A rate of 0.02 V/s clears the box again, while the largest range of the list, 5e-01, does
    // not exceed its limit.
    if (m.number(m.boxOf(kRate)) > 0.01f || m.number(kRange) > 0.5f)
        m.setChecked(kAutoScale, false);
    // Tested again because the lines above may have cleared the box. With it still set, the
    // pitting dialog starts from 1e-05 A, one of the listed ranges.
    if (f->pitting && m.checked(kAutoScale)) {
        gTechnicPara.piIaScale = 0.00001f;
        m.setText(kRange, formatPicture(gTechnicPara.piIaScale, QStringLiteral("#e-00")));
    }
    f->autoScaleBusy = false;
    refresh(m);
}

// ---- The Tafel dialog's filter ----

// The sampling synchronous with the mains: a whole multiple of 50 samples a second, or a
// sample period of a whole multiple of 20 ms.
void alignScanToMains(ParamDialogModel& m)
{
    if (!m.checked(kMains))
        return;
    TechnicPara& p = gTechnicPara;
    // Rounded to four decimals, the most the increment box shows: 0.00126 is taken as 0.0013.
    float increment = float(readValueText(formatPicture(m.fieldValue(kIncrement), QStringLiteral("0.0000"))));
    float rate = p.piRatioScan;
    // An increment of 0 would divide; it is left to 确定's check of the field.
    if (!roundScanForMains(rate, increment))
        return;
    // Both results go back to the globals and the boxes together, since the sampling rate is their
    // ratio: 0.1 V/s at 0.001 V is 100 samples a second, twice 50.
    p.piEvIncrement = increment;
    m.setFieldText(kIncrement, formatPicture(p.piEvIncrement, QStringLiteral("0.####")));
    p.piRatioScan = rate;
    m.setFieldText(kRate, formatPicture(p.piRatioScan, QStringLiteral("0.######")));
}

void filterFreqLabel(ParamDialogModel& m)
{
    m.setText(QStringLiteral("Label_滤波频率"), QStringLiteral("滤波频率(Hz) =") + signedNumberText(m.host().gFilterFreq()));
}

void showFilterFreq(ParamDialogModel& m)
{
    const float f = m.host().gFilterFreq();
    filterFreqLabel(m);
    // Mains suppression is offered only for a filter that is on and not above 50 Hz: at 60 Hz, or
    // at 0, the box is cleared and disabled.
    const bool mainsPossible = f > 0 && f <= 50;
    m.setEnabled(kMains, mainsPossible);
    if (!mainsPossible)
        m.setChecked(kMains, false);
    alignScanToMains(m);
}

void setAutoFilterFreq(ParamDialogModel& m)
{
    m.host().gFilterFreq() = autoFilterFrequency(gTechnicPara.piRatioScan);
    showFilterFreq(m);
}

void afterLostFocus(ParamDialogModel& m, FieldIndex i)
{
    if (i != kRate && i != kIncrement)
        return;
    // setAutoFilterFreq reads piRatioScan and not the box, so the rate is stored here without
    // waiting for 确定. Leaving the increment box counts as well, since the mains alignment reached
    // through showFilterFreq uses it.
    gTechnicPara.piRatioScan = m.fieldValue(kRate);
    if (m.checked(kFilterAuto))
        setAutoFilterFreq(m);
}

// ---- Shared handlers ----

void onChange(ParamDialogModel& m, FieldIndex i)
{
    if (i == kRate && m.fieldValue(kRate) > 0.01f)
        m.setChecked(kAutoScale, false);
    if (i == kInitRel || i == kFinalRel || i == kInitRef || i == kFinalRef)
        refresh(m);
}

void afterFill(ParamDialogModel& m)
{
    const TechnicPara& p = gTechnicPara;
    m.setItems(kRange, kRanges);
    m.setText(kRange, formatPicture(p.piIaScale, QStringLiteral("#e-00")));
    if (CorrosionForm* f = formOf(m); f && f->pitting) {
        m.setFieldText(kArea, plainNumberText(p.piMultiArer));
        m.setFieldText(kStop, signedNumberText(p.Condition1Value));
    }
    refresh(m); // the absolute limits from the open-circuit potential
}

// The Tafel example's limits: a stored 0 is ±0.1 V about the open-circuit potential.
void tafelActivated(ParamDialogModel& m)
{
    // The filter in use is shown as the frame shows it everywhere else.
    if (m.host().gFilterFreq() != 0)
        filterFreqLabel(m);
    // Each limit is tested by itself, so a stored pair of 0 and 0.3 becomes -0.1 and 0.3.
    if (gStepValue[0] == 0)
        gStepValue[0] = -0.1f;
    if (gStepValue[1] == 0)
        gStepValue[1] = 0.1f;
}

void showCell(ParamDialogModel& m)
{
    // The cell dialog can change the area in gTechnicPara, so activation is run again afterwards.
    m.host().showChildDialog(kCellDialog);
    m.activate();
}

void afterActivation(ParamDialogModel& m)
{
    CorrosionForm* f = formOf(m);
    m.host().chooseLineWidth(2);
    if (f && f->monitor)
        f->monitor->activate();
    else
        m.setEnabled(QStringLiteral("Command_AtOnce"), false);
    // Once an opening: activation runs again when the cell dialog closes.
    if (f && !f->pitting && !f->mCellShown) {
        // The flag must be set before showCell, which calls activate and so comes back here; set
        // afterwards, the cell dialog would open again and again.
        f->mCellShown = true;
        showCell(m);
    }
}

void factoryClick(ParamDialogModel& m)
{
    SetDefaultPara(std::int16_t(gTechnicPara.plnumtechnic));
    m.activate();
    // gStepValue is read after activate, which in the Tafel dialog turns a 0 into -0.1 or 0.1.
    m.setFieldText(kInitRel, formatPicture(gStepValue[0], QStringLiteral("0.000#")));
    m.setFieldText(kFinalRel, formatPicture(gStepValue[1], QStringLiteral("0.000#")));
    // Comes last, when the boxes hold the factory rate and range that autoScaleClick tests.
    m.setChecked(kAutoScale, true);
}

void installCommon(ParamDialogModel& m, bool pitting)
{
    auto form = std::make_unique<CorrosionForm>();
    form->pitting = pitting;
    // The raw pointer stays valid across the move, because only the owner changes and not the
    // object. The monitor's callbacks may use it, as the form owns the monitor.
    CorrosionForm* f = form.get();
    m.formPart = std::move(form);
    ParamDialogModel* model = &m;
    m.setText(QStringLiteral("Cmd_Cancel"), QStringLiteral("退出"));
    if (OcpInstrument* inst = m.host().ocpInstrument()) {
        OcpMonitorOptions o;
        o.stabilityStart = !pitting;
        o.countdown = pitting ? "600" : "30";
        o.EvScale = &gTechnicPara.EvScale;
        f->monitor = std::make_unique<OcpMonitor>(m, *inst, Clock::current(), m.host().runState(), o);
        // A start goes through the dialog's own field checks, and a refused entry stops it.
        f->monitor->startingOk = [model, f] {
            if (!model->applyFields())
                return false;
            f->mCellShown = false;
            return true;
        };
        // Arming asks only for a valid area; the remaining fields are left to startingOk.
        if (pitting)
            f->monitor->armingOk = [model] { return areaOk(*model); };
    }
    m.setChecked(kAutoScale, true); // as the form is designed, before its Click is wired
    m.onToggle(kAutoScale, [model](bool) { autoScaleClick(*model); });
    m.onClick(QStringLiteral("Cmd_re"), [model] { factoryClick(*model); });
}

void tafelInstall(ParamDialogModel& m)
{
    installCommon(m, false);
    ParamDialogModel* model = &m;
    // Loading the form switches the input filter off.
    m.host().gFilterFreq() = 0;
    m.setChecked(kFilterOn, false);
    m.setEnabled(kMains, false);
    // Automatic and manual setting exclude each other. Switching to automatic computes the
    // frequency at once; switching it off keeps the last one.
    m.onToggle(kFilterAuto, [model](bool on) {
        model->setEnabled(kFilterManual, !on);
        if (on)
            setAutoFilterFreq(*model);
    });
    m.onToggle(kMains, [model](bool on) {
        if (on)
            alignScanToMains(*model);
    });
    m.onClick(kFilterManual, [model] {
        model->host().showChildDialog(kManualFilterDialog);
        showFilterFreq(*model);
    });
    // Back from the cell dialog the boxes keep what the user typed.
    m.onClick(kCellButton, [model] {
        // showCell repeats the activation, which refills the boxes from the stored values, so the
        // texts are saved first and put back afterwards. They are taken as they stand, even if
        // checkAll would refuse them.
        std::vector<std::pair<FieldIndex, QString>> typed;
        for (const FieldDesc& s : model->desc().fields)
            typed.emplace_back(s.index, model->fieldText(s.index));
        // The range box is not among the described fields and is saved apart.
        const QString range = model->text(kRange);
        showCell(*model);
        for (const auto& [i, text] : typed)
            model->setFieldText(i, text);
        model->setText(kRange, range);
        refresh(*model);
    });
}

void pittingInstall(ParamDialogModel& m)
{
    installCommon(m, true);
    ParamDialogModel* model = &m;
    m.onClick(kAreaButton, [model] {
        model->host().showChildDialog(kAreaCalculator);
        // The box takes the stored area, so a typed but unconfirmed one is replaced even when the
        // calculator changed nothing.
        model->setFieldText(kArea, plainNumberText(gTechnicPara.piMultiArer));
    });
    m.onClick(QStringLiteral("Cmd_Help"), [model] { model->host().ShowHelpTopic(0); });
}

// Holds what the two dialogs have in common. The spans point at the constexpr tables, which live
// as long as the program, so the description can be kept without copying them.
DialogDesc corrosionDesc(const char* form, std::span<const FieldDesc> fields, std::span<const ControlDesc> controls)
{
    DialogDesc s{};
    s.formName = form;
    s.fields = fields;
    s.baseHeight = 7400;
    s.trigger = CheckTrigger::ApplyAndOk;
    s.e2OnOk = E2OnOk::None;
    s.extraControls = controls;
    s.checkAll = checkAll;
    s.derive = derive;
    s.onChange = onChange;
    s.afterFill = afterFill;
    s.afterActivation = afterActivation;
    s.closing = closing;
    s.scaleLabel = "Label_Scale";
    s.scaleCaption = "电流量程(A)";
    s.width = 9600;
    // Comes before the axis directions, which therefore stand whatever the options set.
    s = withFrameOptions(s);
    // Both plot axes point the positive way.
    s.xDirection = 1;
    s.yDirection = 1;
    return s;
}

DialogDesc makeTafel()
{
    DialogDesc s = corrosionDesc("frmSetPara101塔菲尔2", kTafelFields, kTafelControls);
    s.frames |= FrameFilter;
    s.activated = tafelActivated;
    s.install = tafelInstall;
    s.afterLostFocus = afterLostFocus;
    s.formCaption = "塔菲尔参数设定";
    return s;
}

DialogDesc makePitting()
{
    DialogDesc s = corrosionDesc("frmSetPara106点蚀电位", kPittingFields, kPittingControls);
    s.install = pittingInstall;
    s.formCaption = "点蚀电位";
    return s;
}

} // namespace

// Built at the first call and kept to the end of the program, so the returned reference can be
// stored.
const DialogDesc& tafelDialog()
{
    static const DialogDesc desc = makeTafel();
    return desc;
}

const DialogDesc& pittingDialog()
{
    static const DialogDesc desc = makePitting();
    return desc;
}

void addCorrosionDialogs(ParamDialogRegistry& registry)
{
    registry.addDesc(tafelDialog());
    registry.addDesc(pittingDialog());
    registry.addDesc(hydrodynamicDialog());
}

// The pointer is borrowed from the form: null for another kind of dialog or without an instrument,
// and valid only while the model keeps its form part.
OcpMonitor* corrosionMonitor(ParamDialogModel& dialog)
{
    CorrosionForm* f = formOf(dialog);
    return f ? f->monitor.get() : nullptr;
}

} // namespace kvn::dialogs
