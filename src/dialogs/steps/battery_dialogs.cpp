/*
 * Describes ten dialogs for batteries, half-cells, a capacitor and pulse charging, and registers
 * them. A description carries functions that attach handlers, fill the boxes from the global
 * tables, and on Apply or OK read the boxes back and check them. In most dialogs gBatCurrent and
 * gBatTime hold what the user entered per stage, while gStepValue and gStepTime hold the same
 * stages scaled by RhScale and counted in samples. The current range therefore has to be chosen
 * before the step values are computed. A check that returns false refuses the entry but may
 * already have written to the tables.
 */
#include "dialogs/steps/battery_dialogs.h"

#include "core/number_text.h"
#include "core/user_messages.h"
#include "dialogs/param_dialog_model.h"
#include "dialogs/steps/current_dialogs.h"
#include "dialogs/steps/frame_options.h"
#include "dialogs/steps/step_rows.h"
#include "technique/current_range.h"
#include "technique/entry_check.h"
#include "technique/factory_examples.h"
#include "technique/sample_plan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kvn::dialogs {

namespace {

using K = ControlKind;

QString u(const char* s) { return QString::fromUtf8(s); }

void tell(const QString& text) { UserMessages::current().inform(text); }

// A range text that is no number keeps the range as it was.
void takeRange(float& range, const QString& text)
{
    double v = 0;
    if (isNumericText(text.trimmed(), &v))
        range = float(v);
}

// Gives a reference into row 0 of gBatLimit, so it serves for reading and writing. The slots used
// here are 8 for the charge limit, 4 for the discharge limit, 2 and 6 for the low-voltage
// threshold and trickle voltage of 155, and 0 for the battery capacity.
float& limitAt(int slot) { return gBatLimit[static_cast<std::size_t>(batLimitIndex(0, slot))]; }

const QString kPeriod = QStringLiteral("Text_SamplePeriod");
const QString kVScale = QStringLiteral("Combo_VScale");
const QString kPolarity = QStringLiteral("Check_BatteryPorarity");
const QString kLimitLines = QStringLiteral("Check_DispBAT");
const QString kSegments = QStringLiteral("Text_NumSegment");
const QString kRangeMessage = QStringLiteral("电池电压 > 电压量程，请增大电压量程。");
const QString kHalfCellRangeMessage = QStringLiteral("电位超出电压量程，请增大<电压量程>。");
const QString kRunTooShort = QStringLiteral("运行时间太短，请增加。");

// A sample interval that is not positive would divide the stage times by zero.
bool periodPositive(float period)
{
    // Stated as a test for what is accepted, so a NaN is refused as well as 0.
    if (period > 0)
        return true;
    tell(QStringLiteral("<采样间隔>应大于0，请增大<采样间隔>。"));
    return false;
}

float numberOf(const ParamDialogModel& m, const QString& box) { return m.number(box); }

// Clears the four limit lines first, so lines switched on by another dialog disappear. With the
// slots 4 and 8 and the box ticked, those two become -1 while 2 and 6 stay 0.
void setLimitLines(std::initializer_list<int> lineSlots, bool on)
{
    for (const int k : {2, 4, 6, 8})
        gShowLimitLine[static_cast<std::size_t>(k)] = 0;
    if (on)
        for (const int k : lineSlots)
            gShowLimitLine[static_cast<std::size_t>(k)] = -1;
}

} // namespace

// ---- shared rules --------------------------------------------------------------------

void clearBatteryStages()
{
    // Zeroes the four tables completely, because deriveStageTables converts every entry. Stages
    // left over from a cycle would otherwise run on in a dialog that writes a single stage.
    gBatCurrent.fill(0);
    gBatTime.fill(0);
    gStepValue.fill(0);
    gStepTime.fill(0);
}

std::optional<std::int32_t> stageSamples(float seconds, float period)
{
    // The negated form also catches a NaN period, which would pass a test for period <= 0.
    if (!(period > 0))
        return std::nullopt;
    const double n = std::nearbyint(static_cast<double>(seconds) / period);
    // Checked while still a double, since converting a value outside the int32 range is undefined;
    // a NaN fails this test too.
    if (!(n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return static_cast<std::int32_t>(n);
}

// Fills gStepValue and gStepTime from the entered stages. The scale turns C-rates into amperes: a
// rate of 0.5 with a capacity of 10 gives 5 A, which is then multiplied by RhScale. It stops with
// a message at the first stage whose sample count does not fit, leaving the later entries
// unconverted.
bool deriveStageTables(float scale)
{
    const TechnicPara& p = gTechnicPara;
    for (std::size_t k = 0; k < gStepValue.size(); ++k) {
        gStepValue[k] = p.RhScale * gBatCurrent[k] * scale;
        const auto n = stageSamples(gBatTime[k], p.piperiodP);
        if (!n) {
            tell(QStringLiteral("限制时间 = ") + plainNumberText(gBatTime[k]) +
                 QStringLiteral("S，样点数超出范围！请减小时间或增大<采样间隔>。"));
            return false;
        }
        gStepTime[k] = *n;
    }
    return true;
}

// Call this before deriveStageTables, which multiplies by the RhScale of the range in use.
bool selectStageRange(float largestAmps) { return chooseCurrentRange(largestAmps); }

QString stageReadout(const char* caption, double value)
{
    return u(caption) + formatPicture(value, QStringLiteral("0.000###"));
}

// ---- 141, 142, 143, 151, 152, 153: one charge stage, one discharge stage or a cycle -----

namespace {

// One member of the constant-current family.
struct CcMember {
    const char* form;
    std::int16_t code;
    bool charge, discharge; // the stages 1 and 9 it has
    bool cycle;             // rests 7 and 15, the order and the cycle count
    bool halfCell;          // no polarity check, the limits by their boxes
    const char* readout;    // the caption of the charge read-outs (null: by side)
    // Message for a charge-only dialog whose stage comes to no samples; null selects the general
    // kRunTooShort.
    const char* chargeTimeShort;
};

// The flags in these rows steer the shared functions below, so a difference between the six
// dialogs belongs here where possible. The order matters in one place: ccMember falls back to
// index 3, the row of 151.
constexpr CcMember kCcMembers[] = {
    {"frmSetPara141半电池恒流阳极Et", 141, true, false, false, true, "预估电量(AH) = ", "运行时间太短，请增加。"},
    {"frmSetPara142半电池恒流阴极Et", 142, false, true, false, true, "预估电量(AH) = ", nullptr},
    {"frmSetPara143半电池恒流循环Et", 143, true, true, true, true, "预估电量(AH) = ", nullptr},
    {"frmSetPara151电池恒流充电", 151, true, false, false, false, nullptr, "充电时间太短，请增加。"},
    {"frmSetPara152电池恒流放电", 152, false, true, false, false, nullptr, nullptr},
    {"frmSetPara153电池恒流循环充放电", 153, true, true, true, false, nullptr, nullptr},
};

const CcMember& ccMember(int code)
{
    for (const CcMember& c : kCcMembers)
        if (c.code == code)
            return c;
    return kCcMembers[3];
}

// Finds the member by the first code of the dialog description; a description without codes is
// treated as 151.
const CcMember& ccOf(const ParamDialogModel& m) { return ccMember(m.desc().codes.empty() ? 151 : m.desc().codes[0]); }

// The controls of a side: current, time, rest, limit and their read-out.
struct Side {
    const char* current;
    const char* time;
    const char* rest;
    const char* limit;
    const char* limitBox; // the half-cell's stop condition box
    const char* readoutLabel;
    int stage, restStage, limitSlot;
    const char* batteryReadout;
};
// Charging uses stage 1, rest 7 and limit slot 8, discharging stage 9, rest 15 and slot 4.
// ccActivated and ccConfirm index the tables with the same numbers, so a change has to be made in
// both places.
constexpr Side kCharge{"Text_IofInput", "Text_TimeOfInput", "Text_TimeAfterInput", "Text_LimEofInput",
                       "Check_LimEofInput", "Label_QofInput", 1, 7, 8, "充电电量(AH) = "};
constexpr Side kDischarge{"Text_IofOutput", "Text_TimeOfOutput", "Text_TimeAfterOutput", "Text_LimEofOutput",
                          "Check_LimEofOutput", "Label_QofOutput", 9, 15, 4, "放电电量(AH) = "};

// Shows the charge expected from the boxes as current times seconds over 3600: 5 A for 18000 s is
// 25 AH. It reads the boxes and not the tables, so it follows the typing before anything is
// confirmed.
void ccReadout(ParamDialogModel& m, const Side& s)
{
    const CcMember& c = ccOf(m);
    const double q = static_cast<double>(numberOf(m, u(s.current))) * numberOf(m, u(s.time)) / 3600;
    m.setText(u(s.readoutLabel), stageReadout(c.readout ? c.readout : s.batteryReadout, q));
}

// Attaches the read-outs and sets the first ticks. The handlers hold a plain pointer to the model,
// so the model has to outlive them, and a pointer to a Side, which is a constant of the program.
void ccInstall(ParamDialogModel& m)
{
    const CcMember& c = ccOf(m);
    ParamDialogModel* model = &m;
    for (const Side* s : {&kCharge, &kDischarge}) {
        // A dialog with one side has no boxes for the other, so that side gets no handlers.
        if ((s == &kCharge && !c.charge) || (s == &kDischarge && !c.discharge))
            continue;
        for (const char* box : {s->current, s->time})
            m.onTextChange(u(box), [model, s] { ccReadout(*model, *s); });
    }
    // Ticked when first shown; later showings keep the user's ticks.
    if (!c.halfCell)
        m.setChecked(kPolarity, true);
    m.setChecked(kLimitLines, true);
    // Stored as soon as the option is chosen; ccConfirm reads the option again on Apply or OK.
    if (c.code == 143)
        m.onSelect(QStringLiteral("Option_RunControl"), [](int i) { gTechnicPara.NumCondition0En = i; });
}

// Fills the boxes from the stored stages when the dialog is shown. The discharge current appears
// with its stored minus sign, which does no harm because ccConfirm takes the magnitude and puts
// the sign back.
void ccActivated(ParamDialogModel& m)
{
    const CcMember& c = ccOf(m);
    const TechnicPara& p = gTechnicPara;
    const auto money = [](float v) { return formatPicture(v, QStringLiteral("0.######")); };
    const auto seconds = [](float v) { return formatPicture(v, QStringLiteral("0.###")); };
    if (c.charge) {
        const float i = gBatCurrent[1];
        // 151 shows the magnitude, while the half-cell and cycle dialogs show the stored sign.
        m.setText(u(kCharge.current), money(c.code == 151 ? std::fabs(i) : i));
        m.setText(u(kCharge.time), seconds(gBatTime[1]));
        if (c.cycle)
            m.setText(u(kCharge.rest), seconds(gBatTime[7]));
    }
    if (c.discharge) {
        m.setText(u(kDischarge.current), money(gBatCurrent[9]));
        m.setText(u(kDischarge.time), seconds(gBatTime[9]));
        if (c.cycle)
            m.setText(u(kDischarge.rest), seconds(gBatTime[15]));
    }
    m.setText(kPeriod, seconds(p.piperiodP));
    if (c.code == 143)
        m.selectOption("Option_RunControl", p.NumCondition0En != 0 ? 1 : 0);
    if (c.charge)
        m.setText(u(kCharge.limit), plainNumberText(limitAt(8)));
    if (c.discharge)
        m.setText(u(kDischarge.limit), plainNumberText(limitAt(4)));
    if (c.cycle)
        m.setText(kSegments, plainNumberText(p.plnumsegment));
    if (c.code == 153) {
        // The order read-out: the shown option decides.
        m.setChecked(QStringLiteral("Option_FOLI"), p.NumCondition0En != 0);
        m.setChecked(QStringLiteral("Option_FILO"), p.NumCondition0En == 0);
        // Brings the stored order down to 0 for charge first or 1 for discharge first, so another
        // non-zero value ends up as 1.
        gTechnicPara.NumCondition0En = m.checked(QStringLiteral("Option_FILO")) ? 0 : 1;
    }
}

// Reads the boxes into the tables and checks them in an order that matters: interval, stages,
// current range, step tables, cycle count, voltage range, limits. A refusal on the way returns
// false with the earlier values already written; undoing them is left to the restore in the menu
// command.
bool ccConfirm(ParamDialogModel& m)
{
    const CcMember& c = ccOf(m);
    TechnicPara& p = gTechnicPara;
    if (c.code == 153)
        p.NumCondition0En = m.checked(QStringLiteral("Option_FILO")) ? 0 : 1;
    // Needed before the boxes are read, because below only the stages this dialog has are written.
    clearBatteryStages();
    // Half-cells have no polarity box, so their flag is 0; for batteries the tick decides between
    // -1 and 0.
    gRunCheckFlags[0] = c.halfCell ? 0 : (m.checked(kPolarity) ? -1 : 0);

    p.piperiodP = std::fabs(numberOf(m, kPeriod));
    // Cycle dialogs raise a short interval to 0.01 s and show the new value, so 0 becomes 0.01.
    // The single-stage dialogs refuse 0 and put the focus on the box.
    if (c.cycle) {
        if (p.piperiodP < 0.01f)
            p.piperiodP = 0.01f;
        m.setText(kPeriod, plainNumberText(p.piperiodP));
    } else if (!periodPositive(p.piperiodP)) {
        m.requestFocus(kPeriod);
        return false;
    }

    if (c.charge) {
        // The sign comes from the side and not from the typing: charge is stored positive and
        // discharge negative, so 5 and -5 in the discharge box both become -5.
        gBatCurrent[1] = std::fabs(numberOf(m, u(kCharge.current)));
        gBatTime[1] = std::fabs(numberOf(m, u(kCharge.time)));
    }
    if (c.cycle) {
        // The rests exist in cycle dialogs alone; they are stages with zero current whose length
        // comes from the waiting-time boxes.
        gBatCurrent[7] = 0;
        gBatTime[7] = std::fabs(numberOf(m, u(kCharge.rest)));
    }
    if (c.discharge) {
        gBatCurrent[9] = -std::fabs(numberOf(m, u(kDischarge.current)));
        gBatTime[9] = std::fabs(numberOf(m, u(kDischarge.time)));
    }
    if (c.cycle) {
        gBatCurrent[15] = 0;
        gBatTime[15] = std::fabs(numberOf(m, u(kDischarge.rest)));
    }
    // The larger of the two magnitudes picks the range, and a side the dialog lacks counts as the
    // 0 left by the clearing.
    if (!selectStageRange(std::max(std::fabs(gBatCurrent[1]), std::fabs(gBatCurrent[9]))))
        return false;
    if (!deriveStageTables())
        return false;
    // A stage that rounds to 0 samples counts as absent: 0.4 s at an interval of 1 s is no stage.
    // The run is refused only if neither side has samples, so a cycle may have one empty side.
    const bool noCharge = !c.charge || gStepTime[1] == 0;
    const bool noDischarge = !c.discharge || gStepTime[9] == 0;
    if (noCharge && noDischarge) {
        tell(c.chargeTimeShort && !c.discharge ? u(c.chargeTimeShort) : kRunTooShort);
        return false;
    }

    // A cycle count is rounded and loses its sign, so -3 gives 3 cycles; a single stage is one
    // segment.
    p.plnumsegment = c.cycle ? std::abs(roundToInt32(numberOf(m, kSegments))) : 1;
    if (c.code == 143)
        p.NumCondition0En = m.selectedOption("Option_RunControl") == 0 ? 0 : 1;
    if (!CalcSampleTime())
        return false;
    // Read before the limits are compared with EvScale further down, so the comparison uses the
    // range chosen in this dialog.
    takeRange(p.EvScale, m.text(kVScale));

    const bool lines = m.checked(kLimitLines);
    if (c.charge && c.discharge)
        setLimitLines({4, 8}, lines);
    else
        setLimitLines({c.charge ? 8 : 4}, lines);
    if (c.discharge)
        limitAt(4) = numberOf(m, u(kDischarge.limit));
    if (c.charge)
        limitAt(8) = numberOf(m, u(kCharge.limit));
    // In half-cells the tick beside the limit switches the stop condition on. In batteries it is
    // on for each side the dialog has and off for the other.
    if (c.halfCell) {
        if (c.charge)
            p.NumCondition1En = m.checked(u(kCharge.limitBox)) ? 1 : 0;
        if (c.discharge)
            p.NumCondition3En = m.checked(u(kDischarge.limitBox)) ? 1 : 0;
    } else {
        p.NumCondition1En = c.charge ? 1 : 0;
        p.NumCondition3En = c.discharge ? 1 : 0;
    }
    // A limit equal to the range is accepted: 5 V passes with a range of 5 V, 5.1 V does not.
    if ((c.charge && limitAt(8) > p.EvScale) || (c.discharge && limitAt(4) > p.EvScale)) {
        tell(c.halfCell ? kHalfCellRangeMessage : kRangeMessage);
        return false;
    }

    if (c.cycle) {
        // Summed in 64 bits, since several stage counts together can exceed int32. The first 16
        // entries cover the stages 1, 7, 9 and 15.
        std::int64_t per = 0;
        for (std::size_t k = 0; k < 16; ++k)
            per += gStepTime[k];
        // Stages of 3600, 600, 3600 and 600 samples make 8400 per cycle, and ten cycles make 84001
        // with the one extra sample. At an interval of 1 s, TimeAll is then 84001 s.
        const std::int64_t total = per * p.plnumsegment + 1;
        p.NumSaPerSegment = static_cast<std::int32_t>(std::min<std::int64_t>(per, INT32_MAX));
        p.NumSaInCurve = static_cast<std::int32_t>(std::clamp<std::int64_t>(total, 0, INT32_MAX));
        // Refused for 153 alone; 143 merely has its stored counts held within int32. Exactly
        // 1280000 samples still pass.
        if (c.code == 153 && total > 1280000) {
            tell(QStringLiteral("总样点数 =") + plainNumberText(total) +
                 QStringLiteral("，已超出1280000点。请增大采样间隔、减小限制时间、减小等待时间。"));
            return false;
        }
        p.TimeAll = p.piperiodP * static_cast<float>(p.NumSaInCurve);
    }
    return true;
}

// The presets of 151 and 152: current, time, limit; the range.
struct Preset {
    const char* button;
    const char* current;
    const char* time;
    const char* chargeLimit;
    const char* dischargeLimit;
    const char* range;
};
// The values are texts because they go into the boxes as if typed. The charge dialog takes the
// first of the two limits and the discharge dialog the second, such as 2.4 and 1.6 for the first
// row.
constexpr Preset kPresets[] = {
    {"Cmd_铅单体", " 5", "18000", " 2.4", " 1.6", "5.0"},
    {"Cmd_铅三串体", " 5", "18000", " 7.2", " 4.8", "10.0"},
    {"Command1", " 0.5", "7200", " 4.2", " 3.1", "5.0"},
};

// Adds the three preset buttons to the common handlers. A preset only fills boxes and ticks, so
// nothing reaches the tables before ccConfirm. The references captured by the handlers point at
// constants of the program and stay valid.
void presetInstall(ParamDialogModel& m)
{
    ccInstall(m);
    const CcMember& c = ccOf(m);
    const Side& s = c.charge ? kCharge : kDischarge;
    ParamDialogModel* model = &m;
    for (const Preset& p : kPresets)
        m.onClick(u(p.button), [model, &s, &p, charge = c.charge] {
            model->setText(u(s.current), u(p.current));
            model->setText(u(s.time), u(p.time));
            model->setText(u(s.limit), u(charge ? p.chargeLimit : p.dischargeLimit));
            model->setText(kPeriod, QStringLiteral(" 1"));
            model->setText(kVScale, u(p.range));
            model->setChecked(kPolarity, true);
            model->setChecked(kLimitLines, true);
        });
}

// The controls of each member, in the order they are laid out.
#define BAT_SIDE_CHARGE(frame)                                                                        \
    {"Label_IofInput", K::Label, "恒定电流(A)", frame}, {"Text_IofInput", K::Text, nullptr, frame},          \
        {"Label_TimeOfInput", K::Label, "限制时间(S)", frame}, {"Text_TimeOfInput", K::Text, nullptr, frame}, \
        {"Label_LimEofInput", K::Label, "限制电压(V)", frame}, {"Text_LimEofInput", K::Text, nullptr, frame}, \
        {"Label_QofInput", K::Label, "充电电量(AH) = ", frame}
// The box names have to match the ones in kDischarge, through which the functions above find them.
#define BAT_SIDE_DISCHARGE(frame)                                                                      \
    {"Label_IofOutput", K::Label, "恒定电流(A)", frame}, {"Text_IofOutput", K::Text, nullptr, frame},          \
        {"Label_TimeOfOutput", K::Label, "限制时间(S)", frame}, {"Text_TimeOfOutput", K::Text, nullptr, frame}, \
        {"Label_LimEofOutput", K::Label, "限制电压(V)", frame}, {"Text_LimEofOutput", K::Text, nullptr, frame}, \
        {"Label_QofOutput", K::Label, "放电电量(AH) = ", frame}
// The caption is a parameter because single-stage dialogs call the value an interval and cycle
// dialogs a period.
#define BAT_MEASURE(periodCaption)                                                                      \
    {"Frame_测量", K::Frame, "测量", nullptr}, {"Label_SamplePeriod", K::Label, periodCaption, "Frame_测量"},    \
        {"Text_SamplePeriod", K::Text, nullptr, "Frame_测量"}, {"Label_VScale", K::Label, "电压量程(V)", "Frame_测量"}

const ControlDesc k151Controls[] = {
    {"Frame_In", K::Frame, "充电", nullptr}, BAT_SIDE_CHARGE("Frame_In"), BAT_MEASURE("采样间隔(S)"),
    {"Check_BatteryPorarity", K::Check, "电池极性检查", "Frame_测量"},
    {"Check_DispBAT", K::Check, "显示限压虚线", "Frame_测量"},
    {"Cmd_铅单体", K::Button, "铅酸单体", nullptr}, {"Cmd_铅三串体", K::Button, "铅酸三串体", nullptr},
    {"Command1", K::Button, "锂离子单体", nullptr},
};
const ControlDesc k152Controls[] = {
    {"Frame_Out", K::Frame, "放电", nullptr}, BAT_SIDE_DISCHARGE("Frame_Out"), BAT_MEASURE("采样间隔(S)"),
    {"Check_BatteryPorarity", K::Check, "电池极性检查", "Frame_测量"},
    {"Check_DispBAT", K::Check, "显示限压虚线", "Frame_测量"},
    {"Cmd_铅单体", K::Button, "铅酸单体", nullptr}, {"Cmd_铅三串体", K::Button, "铅酸三串体", nullptr},
    {"Command1", K::Button, "锂离子单体", nullptr},
};
// The two order choices are separate radio controls without a group, so cycleInstall has to tie
// them together. 143 uses a numbered option group for the same choice.
const ControlDesc k153Controls[] = {
    {"Frame_In", K::Frame, "充电", nullptr}, BAT_SIDE_CHARGE("Frame_In"),
    {"Label_TimeAfterInput", K::Label, "充电后等待时间(S)", "Frame_In"}, {"Text_TimeAfterInput", K::Text, nullptr, "Frame_In"},
    {"Frame_Out", K::Frame, "放电", nullptr}, BAT_SIDE_DISCHARGE("Frame_Out"),
    {"Label_TimeAfterOutput", K::Label, "放电后等待时间(S)", "Frame_Out"}, {"Text_TimeAfterOutput", K::Text, nullptr, "Frame_Out"},
    {"Frame_控制", K::Frame, "控制", nullptr},
    {"Option_FILO", K::Radio, "先充后放", "Frame_控制"}, {"Option_FOLI", K::Radio, "先放后充", "Frame_控制"},
    {"Label_NumSegment", K::Label, "循环次数(N)", "Frame_控制"}, {"Text_NumSegment", K::Text, nullptr, "Frame_控制"},
    BAT_MEASURE("采样周期(S)"),
    {"Check_BatteryPorarity", K::Check, "电池极性检查", "Frame_测量"},
    {"Check_DispBAT", K::Check, "显示限压虚线", "Frame_测量"},
};
// The first argument is joined with the literals around it: "Text_Iof" and "Input" make
// Text_IofInput, the name stored in kCharge.
#define HALF_SIDE(in, frame, caption, currentCaption, stopCaption, check, checkCaption)                   \
    {"Label_Iof" in, K::Label, currentCaption, frame}, {"Text_Iof" in, K::Text, nullptr, frame},               \
        {"Label_TimeOf" in, K::Label, "运行时间(S)", frame}, {"Text_TimeOf" in, K::Text, nullptr, frame},      \
        {"Label_LimEof" in, K::Label, stopCaption, frame}, {"Text_LimEof" in, K::Text, nullptr, frame},       \
        {check, K::Check, checkCaption, frame}, {"Label_Qof" in, K::Label, "预估电量(AH) = 0", frame}
const ControlDesc k141Controls[] = {
    {"Label1", K::Label, "本方法采用阳极电流为正原则", nullptr},
    {"Frame_In", K::Frame, "阳极极化", nullptr},
    HALF_SIDE("Input", "Frame_In", "阳极极化", "阳极电流(A)", "停止条件：电位(V) >", "Check_LimEofInput", "Check1"),
    BAT_MEASURE("采样间隔(S)"), {"Check_DispBAT", K::Check, "显示停止虚线", "Frame_测量"},
};
const ControlDesc k142Controls[] = {
    {"Label1", K::Label, "本方法采用阳极电流为正原则", nullptr},
    {"Frame_Out", K::Frame, "阴极极化", nullptr},
    HALF_SIDE("Output", "Frame_Out", "阴极极化", "阴极电流(A)", "停止条件：电位(V) <", "Check_LimEofOutput", "Check2"),
    BAT_MEASURE("采样间隔(S)"), {"Check_DispBAT", K::Check, "显示停止虚线", "Frame_测量"},
};
// The last number of an option entry is its index in the group, and ccConfirm stores it as the
// order: 0 starts with the anodic stage, 1 with the cathodic one.
const ControlDesc k143Controls[] = {
    {"Label1", K::Label, "本方法采用阳极电流为正原则", nullptr},
    {"Frame_In", K::Frame, "阳极极化", nullptr},
    HALF_SIDE("Input", "Frame_In", "阳极极化", "阳极电流(A)", "停止条件：电位(V) >", "Check_LimEofInput", "Check1"),
    {"Label_TimeAfterInput", K::Label, "运行后等待时间(S)", "Frame_In"}, {"Text_TimeAfterInput", K::Text, nullptr, "Frame_In"},
    {"Frame_Out", K::Frame, "阴极极化", nullptr},
    HALF_SIDE("Output", "Frame_Out", "阴极极化", "阴极电流(A)", "停止条件：电位(V) <", "Check_LimEofOutput", "Check2"),
    {"Label_TimeAfterOutput", K::Label, "运行后等待时间(S)", "Frame_Out"}, {"Text_TimeAfterOutput", K::Text, nullptr, "Frame_Out"},
    BAT_MEASURE("采样周期(S)"),
    {"Frame_控制", K::Frame, "控制", nullptr},
    {"Option_RunControl(0)", K::Option, "先阳极后阴极", "Frame_控制", "Option_RunControl", 0},
    {"Option_RunControl(1)", K::Option, "先阴极后阳极", "Frame_控制", "Option_RunControl", 1},
    {"Label_NumSegment", K::Label, "循环次数(N)", "Frame_控制"}, {"Text_NumSegment", K::Text, nullptr, "Frame_控制"},
    {"Check_DispBAT", K::Check, "显示停止虚线", "Frame_测量"},
};
#undef HALF_SIDE
#undef BAT_SIDE_CHARGE
#undef BAT_SIDE_DISCHARGE
#undef BAT_MEASURE

// 153: the two order options act as one pair.
void cycleInstall(ParamDialogModel& m)
{
    // The common handlers come first, then the pair of options.
    ccInstall(m);
    ParamDialogModel* model = &m;
    const QString first = QStringLiteral("Option_FILO"), second = QStringLiteral("Option_FOLI");
    // Either option sets the other to its opposite. The two handlers come to rest only as long as
    // setChecked reports no toggle for a state the box already has.
    m.onToggle(first, [model, second](bool on) { model->setChecked(second, !on); });
    m.onToggle(second, [model, first](bool on) { model->setChecked(first, !on); });
}

// Builds the description shared by the six constant-current dialogs. Filling and checking are the
// same functions for all of them and consult the member row; what varies is the form name, the
// list of controls and the install function.
DialogDesc ccDialog(const char* form, std::span<const ControlDesc> controls, void (*install)(ParamDialogModel&))
{
    DialogDesc s{};
    s.formName = form;
    s.baseHeight = 6000;
    s.trigger = CheckTrigger::ApplyAndOk;
    s.e2OnOk = E2OnOk::None;
    s.frames = 0;
    s.extraControls = controls;
    s.install = install;
    s.activated = ccActivated;
    s.checkAll = ccConfirm;
    return withFrameOptions(s);
}

} // namespace

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid and later calls give the same object. The other dialog functions here work the same way.
const DialogDesc& batteryChargeDialog()
{
    static const DialogDesc s = ccDialog("frmSetPara151电池恒流充电", k151Controls, presetInstall);
    return s;
}
const DialogDesc& batteryDischargeDialog()
{
    static const DialogDesc s = ccDialog("frmSetPara152电池恒流放电", k152Controls, presetInstall);
    return s;
}
const DialogDesc& batteryCycleDialog()
{
    static const DialogDesc s = ccDialog("frmSetPara153电池恒流循环充放电", k153Controls, cycleInstall);
    return s;
}
const DialogDesc& halfCellAnodicDialog()
{
    static const DialogDesc s = ccDialog("frmSetPara141半电池恒流阳极Et", k141Controls, ccInstall);
    return s;
}
const DialogDesc& halfCellCathodicDialog()
{
    static const DialogDesc s = ccDialog("frmSetPara142半电池恒流阴极Et", k142Controls, ccInstall);
    return s;
}
const DialogDesc& halfCellCycleDialog()
{
    static const DialogDesc s = ccDialog("frmSetPara143半电池恒流循环Et", k143Controls, ccInstall);
    return s;
}

// ---- 155, 156: stages as C-rates of a capacity ------------------------------------------

namespace {

const QString kCapacity = QStringLiteral("Text_BatteryCapacity");
const QString kTrickleOn = QStringLiteral("Check_Input5En");

// One stage of the staged dialogs: its boxes and read-outs.
struct StagedStage {
    int stage;
    const char* rate;
    const char* time;
    const char* currentLabel;
    const char* chargeLabel;
    const char* voltageLabel; // null in 156
    int before;               // the stage whose rate it starts from (trapezoid), -1: none
};
// Stages 3 and 5 hold a voltage while the current falls, so their rate is the one they end with
// and the falling part starts from the stage named last: 1 for stage 3, and 3 for stage 5.
constexpr StagedStage kChargeStages[] = {
    {0, "Text_ICRofInput0", "Text_TimeOfInput0", "Label_IofInput0", "Label_QofInput0", "Label_UofInput0", -1},
    {1, "Text_ICRofInput1", "Text_TimeOfInput1", "Label_IofInput1", "Label_QofInput1", "Label_UofInput1", -1},
    {3, "Text_ICRofInput3", "Text_TimeOfInput3", "Label_IofInput3", "Label_QofInput3", "Label_UofInput3", 1},
    {5, "Text_ICRofInput5", "Text_TimeOfInput5", "Label_IofInput5", "Label_QofInput5", "Label_UofInput5", 3},
};
// Discharge has the same shape: stage 9 runs at constant current, and stage 11 falls from the rate
// of 9 to its own.
constexpr StagedStage kDischargeStages[] = {
    {9, "Text_ICRofOutput9", "Text_TimeOfOutput9", "Label_IofOutput9", "Label_QofOutput9", nullptr, -1},
    {11, "Text_ICRofOutput11", "Text_TimeOfOutput11", "Label_IofOutput11", "Label_QofOutput11", nullptr, 9},
};

// 155 is the charge dialog; another code, or none, is handled as discharge.
bool stagedCharge(const ParamDialogModel& m) { return !m.desc().codes.empty() && m.desc().codes[0] == 155; }
std::span<const StagedStage> stagedStages(const ParamDialogModel& m)
{
    return stagedCharge(m) ? std::span<const StagedStage>(kChargeStages) : std::span<const StagedStage>(kDischargeStages);
}
// Gives null for a stage the dialog does not have, and stagedReadout then does nothing.
const StagedStage* stagedStage(std::span<const StagedStage> stages, int k)
{
    for (const StagedStage& s : stages)
        if (s.stage == k)
            return &s;
    return nullptr;
}

QString voltsText(float v) { return formatPicture(v, QStringLiteral("0.000###")); }

// Rewrites the read-outs of one stage from its boxes and the capacity in limit slot 0. The
// capacity is taken from the slot and not from its box, so the box handler has to store it before
// calling this.
void stagedReadout(ParamDialogModel& m, int k)
{
    const auto stages = stagedStages(m);
    const StagedStage* s = stagedStage(stages, k);
    if (!s)
        return;
    const bool charge = stagedCharge(m);
    const double c = limitAt(0);
    const double rate = numberOf(m, u(s->rate));
    const double time = numberOf(m, u(s->time));
    // With a capacity of 10 AH, a rate of 0.5 for 7200 s gives 10 AH.
    double q = c * rate * time / 3600;
    // A stage with falling current counts as a trapezoid, using the mean of both rates. From 0.5
    // down to 0.1 at 10 AH over 3600 s that is (0.5 + 0.1) * 10 / 2 = 3 AH.
    if (s->before >= 0)
        if (const StagedStage* b = stagedStage(stages, s->before))
            q = (numberOf(m, u(b->rate)) + rate) * c * time / 2 / 3600;
    m.setText(u(s->currentLabel), stageReadout(charge ? "充电电流(A)  = " : "放电电流(A)  = ", c * rate));
    m.setText(u(s->chargeLabel), stageReadout(charge ? "充电电量(AH) = " : "放电电量(AH) = ", q));
    if (!s->voltageLabel)
        return;
    QString volts;
    // The voltages follow the course of the charge: stage 0 from 0 to the low-voltage threshold,
    // stage 1 from there to the constant voltage in slot 8, stage 3 at that voltage, and stage 5
    // at the trickle voltage in slot 6.
    switch (k) {
    case 0: volts = QStringLiteral("0 ～ ") + voltsText(limitAt(2)); break;
    case 1: volts = voltsText(limitAt(2)) + QStringLiteral(" ～ ") + voltsText(limitAt(8)); break;
    case 3: volts = voltsText(limitAt(8)); break;
    default: volts = voltsText(limitAt(6)); break;
    }
    m.setText(u(s->voltageLabel), QStringLiteral("充电电压(V)  = ") + volts);
}

// A limit box stored as the user types, with the read-outs that show it.
struct LimitBox {
    const char* box;
    int slot;
    // True stores the value without its sign; false keeps the sign as typed.
    bool magnitude;
    std::array<int, 2> readouts; // -1: none
};
// The stages named last are those whose voltage text uses the slot: slot 2 appears in stages 0 and
// 1, slot 8 in 1 and 3, and slot 6 in 5.
constexpr LimitBox kChargeLimits[] = {
    {"Text_ULack", 2, true, {0, 1}},
    {"Text_UMax", 8, true, {1, 3}},
    {"Text_UFloat", 6, true, {5, -1}},
};
constexpr LimitBox kDischargeLimits[] = {
    {"Text_UMin", 4, false, {9, 11}},
};

// Attaches handlers that keep the read-outs current. Capacity and limits are written to gBatLimit
// as the user types, before any confirmation, so a cancelled dialog depends on the backup of that
// table.
void stagedInstall(ParamDialogModel& m)
{
    ParamDialogModel* model = &m;
    const bool charge = stagedCharge(m);
    for (const StagedStage& s : stagedStages(m))
        for (const char* box : {s.rate, s.time})
            m.onTextChange(u(box), [model, k = s.stage] { stagedReadout(*model, k); });
    // Stores the capacity first and then redraws the stages, since each read-out multiplies by it.
    m.onTextChange(kCapacity, [model] {
        limitAt(0) = numberOf(*model, kCapacity);
        for (const StagedStage& s : stagedStages(*model))
            stagedReadout(*model, s.stage);
    });
    for (const LimitBox& l : charge ? std::span<const LimitBox>(kChargeLimits) : std::span<const LimitBox>(kDischargeLimits))
        m.onTextChange(u(l.box), [model, &l] {
            const float v = numberOf(*model, u(l.box));
            limitAt(l.slot) = l.magnitude ? std::fabs(v) : v;
            for (const int k : l.readouts)
                if (k >= 0)
                    stagedReadout(*model, k);
        });
    // The polarity is always checked: the box only says so.
    m.setChecked(kPolarity, true);
    // stagedConfirm sets the flag to -1 without looking at this box, so the box is locked to keep
    // the display in line with that.
    m.setEnabled(kPolarity, false);
    m.setChecked(kLimitLines, true);
    if (charge) {
        // Ticked before the handler is attached; from then on a toggle enables or disables the
        // trickle voltage and the controls of stage 5. The texts are kept, and stagedConfirm is
        // what takes the stage out of the run.
        m.setChecked(kTrickleOn, true);
        m.onToggle(kTrickleOn, [model](bool on) {
            for (const char* name : {"Label_UFloat", "Text_UFloat", "Frame_Input5", "Label_ICRofInput5",
                                     "Text_ICRofInput5", "Label_TimeOfInput5", "Text_TimeOfInput5",
                                     "Label_IofInput5", "Label_QofInput5", "Label_UofInput5"})
                model->setEnabled(u(name), on);
        });
    }
}

// Fills the boxes when the dialog is shown. Rates are C-rates here, and those of a discharge are
// stored negative but shown as magnitudes.
void stagedActivated(ParamDialogModel& m)
{
    const bool charge = stagedCharge(m);
    for (const StagedStage& s : stagedStages(m)) {
        const float rate = gBatCurrent[static_cast<std::size_t>(s.stage)];
        m.setText(u(s.rate), formatPicture(charge ? rate : std::fabs(rate), QStringLiteral("0.######")));
        m.setText(u(s.time), formatPicture(gBatTime[static_cast<std::size_t>(s.stage)], QStringLiteral("0.###")));
    }
    m.setText(kPeriod, formatPicture(gTechnicPara.piperiodP, QStringLiteral("0.###")));
    m.setText(kCapacity, formatPicture(limitAt(0), QStringLiteral("0.###")));
    for (const LimitBox& l : charge ? std::span<const LimitBox>(kChargeLimits) : std::span<const LimitBox>(kDischargeLimits))
        m.setText(u(l.box), plainNumberText(limitAt(l.slot)));
}

// Reads the stages, the interval and the ticks, while capacity and limits are already in gBatLimit
// from the typing. gBatCurrent keeps C-rates, and amperes first appear in the step values when
// deriveStageTables multiplies by the capacity.
bool stagedConfirm(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    const bool charge = stagedCharge(m);
    clearBatteryStages();
    gRunCheckFlags[0] = -1;
    p.piperiodP = std::fabs(numberOf(m, kPeriod));
    if (!periodPositive(p.piperiodP)) {
        m.requestFocus(kPeriod);
        return false;
    }
    float largest = 0;
    for (const StagedStage& s : stagedStages(m)) {
        const auto k = static_cast<std::size_t>(s.stage);
        const float rate = std::fabs(numberOf(m, u(s.rate)));
        // The direction gives the sign: a rate of 0.2 is stored as 0.2 in a charge and as -0.2 in
        // a discharge.
        gBatCurrent[k] = charge ? rate : -rate;
        gBatTime[k] = std::fabs(numberOf(m, u(s.time)));
        largest = std::max(largest, rate);
    }
    if (charge) {
        gBatCurrent[4] = 0;
        gBatTime[4] = 0;
        // Without trickle charging, stage 5 keeps its rate but gets no time, so it comes to 0
        // samples.
        if (!m.checked(kTrickleOn))
            gBatTime[5] = 0;
    }
    // A capacity of 0 or less would turn every stage current round or to nothing.
    const float capacity = limitAt(0);
    if (!(capacity > 0)) {
        tell(QStringLiteral("<电池容量>应大于0，请输入电池容量。"));
        m.requestFocus(kCapacity);
        return false;
    }
    // The range is chosen in amperes: a largest rate of 0.5 at 10 AH asks for 5 A.
    if (!selectStageRange(largest * capacity))
        return false;
    if (!deriveStageTables(capacity))
        return false;
    // Counted in samples and not seconds, so a run whose stages all round down to 0 samples is
    // refused too. One stage with samples is enough.
    std::int64_t used = 0;
    for (const StagedStage& s : stagedStages(m))
        used += gStepTime[static_cast<std::size_t>(s.stage)];
    if (used == 0) {
        tell(kRunTooShort);
        return false;
    }
    p.plnumsegment = 1;
    if (!CalcSampleTime())
        return false;
    takeRange(p.EvScale, m.text(kVScale));
    // Charging arms condition 1 and discharging condition 3; the other is switched off so that
    // none stays on from an earlier technique.
    p.NumCondition1En = charge ? 1 : 0;
    p.NumCondition3En = charge ? 0 : 1;
    const bool lines = m.checked(kLimitLines);
    if (charge)
        setLimitLines({2, 6, 8}, lines);
    else
        setLimitLines({4}, lines);
    const bool over = charge ? (limitAt(6) > p.EvScale || limitAt(8) > p.EvScale || limitAt(2) > p.EvScale)
                             : limitAt(4) > p.EvScale;
    if (over) {
        tell(kRangeMessage);
        return false;
    }
    return true;
}

// The stage number k is turned into text and joined to the names, so k = 3 gives Text_ICRofInput3.
// These names have to agree with kChargeStages.
#define STAGED_STAGE(frame, caption, k, rateCaption)                                                           \
    {frame, K::Frame, caption, nullptr}, {"Label_ICRofInput" #k, K::Label, rateCaption, frame},                   \
        {"Text_ICRofInput" #k, K::Text, nullptr, frame}, {"Label_TimeOfInput" #k, K::Label, "限制时间(S)", frame},  \
        {"Text_TimeOfInput" #k, K::Text, nullptr, frame}, {"Label_IofInput" #k, K::Label, "充电电流(A)  = ", frame}, \
        {"Label_QofInput" #k, K::Label, "充电电量(AH) = ", frame}, {"Label_UofInput" #k, K::Label, "充电电压(V)  = ", frame}
// The discharge counterpart has no voltage label, which matches the null voltageLabel in
// kDischargeStages.
#define STAGED_OUT(frame, caption, k, rateCaption)                                                              \
    {frame, K::Frame, caption, nullptr}, {"Label_ICRofOutput" #k, K::Label, rateCaption, frame},                   \
        {"Text_ICRofOutput" #k, K::Text, nullptr, frame}, {"Label_TimeOfOutput" #k, K::Label, "限制时间(S)", frame}, \
        {"Text_TimeOfOutput" #k, K::Text, nullptr, frame}, {"Label_IofOutput" #k, K::Label, "放电电流(A)  = ", frame}, \
        {"Label_QofOutput" #k, K::Label, "放电电量(AH) = ", frame}
#define STAGED_MEASURE                                                                                        \
    {"Frame_测量", K::Frame, "测量", nullptr}, {"Label_SamplePeriod", K::Label, "采样间隔(S)", "Frame_测量"},         \
        {"Text_SamplePeriod", K::Text, nullptr, "Frame_测量"}, {"Label_VScale", K::Label, "电压量程(V)", "Frame_测量"}, \
        {"Check_DispBAT", K::Check, "显示限压虚线", "Frame_测量"}, {"Check_BatteryPorarity", K::Check, "电池极性检查", "Frame_测量"}

const ControlDesc k155Controls[] = {
    {"Frame_电池属性", K::Frame, "电池属性", nullptr},
    {"Label_BatteryCapacity", K::Label, "电池容量(AH)", "Frame_电池属性"}, {"Text_BatteryCapacity", K::Text, nullptr, "Frame_电池属性"},
    {"Label_ULack", K::Label, "欠压门槛电压(V)", "Frame_电池属性"}, {"Text_ULack", K::Text, nullptr, "Frame_电池属性"},
    {"Label_UMax", K::Label, "恒压充电电压(V)", "Frame_电池属性"}, {"Text_UMax", K::Text, nullptr, "Frame_电池属性"},
    {"Label_UFloat", K::Label, "涓流充电电压(V)", "Frame_电池属性"}, {"Text_UFloat", K::Text, nullptr, "Frame_电池属性"},
    {"Check_Input5En", K::Check, "允许涓流充电", "Frame_电池属性"},
    STAGED_STAGE("Frame_Input0", "欠压激活(修复电池)", 0, "恒定电流容量比(A)"),
    STAGED_STAGE("Frame_Input1", "恒流充电(第一段)", 1, "恒定电流容量比(C)"),
    STAGED_STAGE("Frame_Input3", "恒压充电(第二段)", 3, "终止电流容量比(C)"),
    STAGED_STAGE("Frame_Input5", "涓流充电(第三段)", 5, "终止电流容量比(C)"),
    STAGED_MEASURE,
};
const ControlDesc k156Controls[] = {
    {"Frame_电池属性", K::Frame, "电池属性", nullptr},
    {"Label_BatteryCapacity", K::Label, "电池容量(AH)", "Frame_电池属性"}, {"Text_BatteryCapacity", K::Text, nullptr, "Frame_电池属性"},
    {"Label_UMin", K::Label, "放电终止电压(V)", "Frame_电池属性"}, {"Text_UMin", K::Text, nullptr, "Frame_电池属性"},
    STAGED_OUT("Frame_Output9", "恒流放电", 9, "恒定电流容量比(C)"),
    STAGED_OUT("Frame_Output11", "恒压放电", 11, "终止电流容量比(C)"),
    STAGED_MEASURE,
};
#undef STAGED_STAGE
#undef STAGED_OUT
#undef STAGED_MEASURE

// Both staged dialogs get the same functions; stagedCharge tells them apart by the code in the
// description.
DialogDesc stagedDialog(const char* form, std::span<const ControlDesc> controls)
{
    DialogDesc s{};
    s.formName = form;
    s.baseHeight = 7000;
    s.trigger = CheckTrigger::ApplyAndOk;
    s.e2OnOk = E2OnOk::None;
    s.extraControls = controls;
    s.install = stagedInstall;
    s.activated = stagedActivated;
    s.checkAll = stagedConfirm;
    return withFrameOptions(s);
}

} // namespace

const DialogDesc& stagedChargeDialog()
{
    static const DialogDesc s = stagedDialog("frmSetPara155电池全容量分段充电", k155Controls);
    return s;
}
const DialogDesc& stagedDischargeDialog()
{
    static const DialogDesc s = stagedDialog("frmSetPara156电池全容量分段放电", k156Controls);
    return s;
}

// ---- 161: constant current between two voltage limits, in A or in A/g ------------------

namespace {


const QString kSystem = QStringLiteral("Option_电极体系");
const QString kChargeMode = QStringLiteral("Option_充电电流率");
const QString kDischargeMode = QStringLiteral("Option_放电电流率");
constexpr std::int32_t kMostCycles = 1000000;
// Smallest current magnitude, 1 µA, that fastConfirm lets either stage have.
constexpr float kLeastCurrent = 1e-6f;

// Makes the name of one element of a control array: Text_充电电流率 and 1 give Text_充电电流率(1). For
// currents, element 0 is in A and 1 in A/g; for masses, 0 belongs to the three-electrode and 1 to
// the two-electrode system.
QString indexed(const QString& base, int i) { return base + QLatin1Char('(') + QString::number(i) + QLatin1Char(')'); }
QString massBox(int i) { return indexed(QStringLiteral("Text_电极体系"), i); }
QString chargeBox(int i) { return indexed(QStringLiteral("Text_充电电流率"), i); }
QString dischargeBox(int i) { return indexed(QStringLiteral("Text_放电电流率"), i); }

bool threeElectrode(const ParamDialogModel& m) { return m.selectedOption("Option_电极体系") == 0; }

// The mass a rate refers to: the electrode's in the three-electrode system, the whole
// capacitor's (twice it) in the two-electrode system.
float rateMass(const ParamDialogModel& m) { return threeElectrode(m) ? gActiveMass : 2 * gActiveMass; }

// One current pair converted by its entry mode: from A to A/g or back. With no mass the
// rate shows 0 rather than dividing by it.
void convertPair(ParamDialogModel& m, const char* mode, QString (*box)(int))
{
    const float mass = rateMass(m);
    // The entry mode decides which box is the source, whichever of the two has changed. With 0.02
    // g and three electrodes, 0.1 A shows as 5 A/g; with two electrodes the mass counts double and
    // the rate is 2.5 A/g. fastConfirm reads the box in A, so it has to be kept up to date in both
    // modes.
    if (m.selectedOption(mode) == 1) {
        m.setText(box(0), plainNumberText(m.number(box(1)) * mass));
    } else {
        const float a = m.number(box(0));
        m.setText(box(1), plainNumberText(mass != 0 ? a / mass : 0.0f));
    }
}

void convertBoth(ParamDialogModel& m)
{
    convertPair(m, "Option_充电电流率", chargeBox);
    convertPair(m, "Option_放电电流率", dischargeBox);
}

// Takes a change in one of the mass boxes and stores the mass of a single electrode in
// gActiveMass. Box 1 holds the whole capacitor and is halved: 0.05 g stores 0.025 g.
void massChange(ParamDialogModel& m, int i)
{
    float mass = 0;
    if (i == 0) {
        mass = std::fabs(m.number(massBox(0)));
    } else {
        const float whole = std::fabs(m.number(massBox(1)));
        mass = whole > 0 ? std::fabs(whole / 2) : 0.0f;
    }
    gActiveMass = mass;
    // Only the box of the system not in use is rewritten, so the one the user types in is left
    // alone.
    if (threeElectrode(m))
        m.setText(massBox(1), plainNumberText(2 * mass));
    else
        m.setText(massBox(0), plainNumberText(mass));
    // The rates depend on the mass, so both pairs are worked out again after gActiveMass has been
    // stored.
    convertBoth(m);
}

// The two entry modes move together, and only the chosen mode's fields are enabled.
void entryMode(ParamDialogModel& m, int i)
{
    m.selectOption("Option_充电电流率", i);
    m.selectOption("Option_放电电流率", i);
    for (int k = 0; k < 2; ++k) {
        const bool on = k == i;
        for (const QString& base : {QStringLiteral("Text_充电电流率"), QStringLiteral("Label_充电电流率"),
                                    QStringLiteral("Text_放电电流率"), QStringLiteral("Label_放电电流率")})
            m.setEnabled(indexed(base, k), on);
    }
}

void fastInstall(ParamDialogModel& m)
{
    ParamDialogModel* model = &m;
    // Choosing a system enables its mass box and label and disables those of the other.
    m.onSelect(kSystem, [model](int i) {
        model->setEnabled(massBox(i), true);
        model->setEnabled(indexed(QStringLiteral("Label_电极体系"), i), true);
        model->setEnabled(massBox(1 - i), false);
        model->setEnabled(indexed(QStringLiteral("Label_电极体系"), 1 - i), false);
    });
    m.onSelect(kChargeMode, [model](int i) { entryMode(*model, i); });
    m.onSelect(kDischargeMode, [model](int i) { entryMode(*model, i); });
    for (int i = 0; i < 2; ++i) {
        m.onTextChange(massBox(i), [model, i] { massChange(*model, i); });
        m.onTextChange(chargeBox(i), [model] { convertPair(*model, "Option_充电电流率", chargeBox); });
        m.onTextChange(dischargeBox(i), [model] { convertPair(*model, "Option_放电电流率", dischargeBox); });
    }
}

void fastActivated(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    // A set that is not confirmed brings its own cycle count; for a confirmed one gSetCycles keeps
    // the user's count.
    if (gParaState != ParaConfirmed)
        gSetCycles = p.plnumsegment;
    // Starts in A mode because the stored currents are in A; convertBoth at the end fills in the
    // rates from them.
    m.selectOption("Option_充电电流率", 0);
    m.setText(chargeBox(0), formatPicture(gBatCurrent[1], QStringLiteral("0.######")));
    m.setText(dischargeBox(0), formatPicture(gBatCurrent[9], QStringLiteral("0.######")));
    m.setText(kPeriod, formatPicture(p.piperiodP, QStringLiteral("0.###")));
    // Only the value 2 means two electrodes; others, including an initial 0, select the
    // three-electrode system.
    m.selectOption("Option_电极体系", gElectrodeSystem == 2.0f ? 1 : 0);
    // Read once before the mass boxes are filled, because massChange, the handler of those boxes,
    // writes gActiveMass.
    const float mass = gActiveMass;
    m.setText(QStringLiteral("Text_电极面积"), plainNumberText(p.piMultiArer));
    m.setText(massBox(0), plainNumberText(mass));
    m.setText(massBox(1), plainNumberText(2 * mass));
    m.setText(u(kCharge.limit), plainNumberText(limitAt(8)));
    m.setText(u(kDischarge.limit), plainNumberText(limitAt(4)));
    m.setText(kSegments, plainNumberText(gSetCycles));
    convertBoth(m);
}

// The factory example: its cycle count is also the count the user has set.
void fastFactory(int code)
{
    // Has to run first, since the next line copies the cycle count that the defaults bring.
    SetDefaultPara(static_cast<std::int16_t>(code));
    gSetCycles = gTechnicPara.plnumsegment;
}

// Checks and stores the fast cycling set. The stages have no time boxes and get a fixed number of
// samples, so this works without deriveStageTables, which would overwrite gStepTime from the
// cleared gBatTime.
bool fastConfirm(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    p.piEvQuiet = 0;
    clearBatteryStages();
    p.piperiodP = std::fabs(m.number(kPeriod));
    if (!periodPositive(p.piperiodP)) {
        m.requestFocus(kPeriod);
        return false;
    }
    gBatCurrent[1] = std::fabs(m.number(chargeBox(0)));
    gBatCurrent[9] = -std::fabs(m.number(dischargeBox(0)));
    // Raises a current below 1 µA and shows the value used, so neither stage runs at zero current.
    // An empty charge box thus becomes 1E-06.
    if (gBatCurrent[1] < kLeastCurrent) {
        gBatCurrent[1] = kLeastCurrent;
        m.setText(chargeBox(0), QStringLiteral("1E-06"));
    }
    if (gBatCurrent[9] > -kLeastCurrent) {
        gBatCurrent[9] = -kLeastCurrent;
        m.setText(dischargeBox(0), QStringLiteral("-1E-06"));
    }
    gStepTime[1] = 10000;
    gStepTime[9] = 10000;
    const QString typed = m.text(kSegments).left(8);
    // Limited before rounding, because llround has no defined result for a value too large for its
    // type. The text is cut to 8 characters and the sign dropped: -50 gives 50 cycles, and 2000000
    // is reduced to 1000000 and shown that way.
    std::int64_t cycles = std::llabs(std::llround(std::clamp(readValueText(typed), -1e12, 1e12)));
    if (cycles > kMostCycles) {
        cycles = kMostCycles;
        m.setText(kSegments, plainNumberText(cycles));
    }
    // Both counts get the same number, so the command's later setSetCycles from plnumsegment does
    // not change a confirmed count.
    gSetCycles = static_cast<std::int32_t>(cycles);
    p.plnumsegment = static_cast<std::int32_t>(cycles);
    gElectrodeSystem = threeElectrode(m) ? 3.0f : 2.0f;
    if (p.piMultiArer == 0)
        p.piMultiArer = 1;
    if (gActiveMass == 0)
        gActiveMass = 1;
    if (!chooseCurrentRange(std::max(std::fabs(gBatCurrent[1]), std::fabs(gBatCurrent[9]))))
        return false;
    // Computed after the range has been chosen, as RhScale belongs to it; gStepTime is left as set
    // above.
    for (std::size_t k = 0; k < gStepValue.size(); ++k)
        gStepValue[k] = p.RhScale * gBatCurrent[k];
    if (!CalcSampleTime())
        return false;
    takeRange(p.EvScale, m.text(kVScale));
    limitAt(4) = m.number(u(kDischarge.limit));
    limitAt(8) = m.number(u(kCharge.limit));
    p.NumCondition1En = 1;
    p.NumCondition3En = 1;
    // The magnitudes are compared here, so a limit of -3 V with a range of 2.5 V is refused just
    // like +3 V.
    if (std::fabs(limitAt(8)) > p.EvScale || std::fabs(limitAt(4)) > p.EvScale) {
        tell(QStringLiteral("电压量程 < 限制电压，请增大电压量程。"));
        return false;
    }
    p.NumSaInCurve = 0;
    p.TimeAll = 0;
    // One cycle is 10000 + 10000 = 20000 samples, while the totals for the run are set to 0.
    p.NumSaPerSegment = gStepTime[9] + gStepTime[1];
    return true;
}

// The numbers in brackets are the ones indexed() adds, and the last value of an option entry is
// its index within the group.
const ControlDesc k161Controls[] = {
    {"Frame_超级电容属性", K::Frame, "超级电容属性", nullptr},
    {"Option_电极体系(0)", K::Option, "Option1", "Frame_超级电容属性", "Option_电极体系", 0},
    {"Label_电极体系(0)", K::Label, "三电极体系 半电容活性物质质量(g)", "Frame_超级电容属性"},
    {"Text_电极体系(0)", K::Text, nullptr, "Frame_超级电容属性"},
    {"Label1", K::Label, "电容为工作电极，另有参比电极和对电极", "Frame_超级电容属性"},
    {"Option_电极体系(1)", K::Option, "Option2", "Frame_超级电容属性", "Option_电极体系", 1},
    {"Label_电极体系(1)", K::Label, "二电极体系 全电容活性物质质量(g)", "Frame_超级电容属性"},
    {"Text_电极体系(1)", K::Text, nullptr, "Frame_超级电容属性"},
    {"Label2", K::Label, "由两个对称电容电极构成的成品电容器", "Frame_超级电容属性"},
    {"Label_电极面积", K::Label, "电极面积(cm^2)", "Frame_超级电容属性"},
    {"Text_电极面积", K::Text, nullptr, "Frame_超级电容属性"},
    {"Frame_充电", K::Frame, "充电", nullptr},
    {"Option_充电电流率(0)", K::Option, "Option1", "Frame_充电", "Option_充电电流率", 0},
    {"Label_充电电流率(0)", K::Label, "充电电流(A)", "Frame_充电"},
    {"Text_充电电流率(0)", K::Text, nullptr, "Frame_充电"},
    {"Option_充电电流率(1)", K::Option, "Option2", "Frame_充电", "Option_充电电流率", 1},
    {"Label_充电电流率(1)", K::Label, "充电电流率(A/g)", "Frame_充电"},
    {"Text_充电电流率(1)", K::Text, nullptr, "Frame_充电"},
    {"Label_LimEofInput", K::Label, "限制电压(V)", "Frame_充电"},
    {"Text_LimEofInput", K::Text, nullptr, "Frame_充电"},
    {"Frame_放电", K::Frame, "放电", nullptr},
    {"Option_放电电流率(0)", K::Option, "Option1", "Frame_放电", "Option_放电电流率", 0},
    {"Label_放电电流率(0)", K::Label, "放电电流(A)", "Frame_放电"},
    {"Text_放电电流率(0)", K::Text, nullptr, "Frame_放电"},
    {"Option_放电电流率(1)", K::Option, "Option2", "Frame_放电", "Option_放电电流率", 1},
    {"Label_放电电流率(1)", K::Label, "放电电流率(A/g)", "Frame_放电"},
    {"Text_放电电流率(1)", K::Text, nullptr, "Frame_放电"},
    {"Label_LimEofOutput", K::Label, "限制电压(V)", "Frame_放电"},
    {"Text_LimEofOutput", K::Text, nullptr, "Frame_放电"},
    {"Frame_测量", K::Frame, "测量", nullptr},
    {"Label_VScale", K::Label, "电压量程(V)", "Frame_测量"},
    {"Label_SamplePeriod", K::Label, "采样周期(S)", "Frame_测量"},
    {"Text_SamplePeriod", K::Text, nullptr, "Frame_测量"},
    {"Frame_控制", K::Frame, "控制", nullptr},
    {"Label_NumSegment", K::Label, "设定循环圈数(N)", "Frame_控制"},
    {"Text_NumSegment", K::Text, nullptr, "Frame_控制"},
    {"Check_快速监测", K::Check, "快速监测", "Frame_控制"},
};

} // namespace


// Sets loadFactory to fastFactory, so loading the example brings gSetCycles along with the
// parameter set.
const DialogDesc& fastCyclingDialog()
{
    static const DialogDesc s = [] {
        DialogDesc d{};
        d.formName = "frmSetPara161恒流限压快速循环充放电";
        d.baseHeight = 7000;
        d.trigger = CheckTrigger::ApplyAndOk;
        d.e2OnOk = E2OnOk::None;
        d.extraControls = k161Controls;
        d.install = fastInstall;
        d.activated = fastActivated;
        d.checkAll = fastConfirm;
        d.loadFactory = fastFactory;
        return withFrameOptions(d);
    }();
    return s;
}

// ---- 159: up to six current pulses of either sign, repeated -----------------------------

namespace {

using PT = FieldTarget;
constexpr FieldIndex k159Period = 0, k159Segments = 1;
// Row i takes its current from field 10 + i and its time from field 30 + i, hence the first fields
// 11 and 31 for six rows.
constexpr StepRows k159Rows{6, "Check_Step", 11, 31, k159Period, k159Segments, 65000};

// The step currents of the dialog in A, entries 0 to 16, kept between activation and OK.
std::array<float, 17>& pulseCurrents()
{
    static std::array<float, 17> mStepCurrent{};
    return mStepCurrent;
}

// The pulse current bounds of the model.
std::pair<float, float> pulseBounds()
{
    // The bounds are in A and symmetrical; a model code not listed gets the narrowest, 0.5 A
    // either way.
    switch (RangeSettings::current().gModelCode()) {
    case 7821: case 7921: return {-1, 1};
    case 7822: case 7922: return {-2, 2};
    default: return {-0.5f, 0.5f};
    }
}

// These rows carry no entry check of their own, because check159 goes through currents and times
// itself for the rows in use.
constexpr FieldDesc row159(FieldDesc f, const char* name, const char* label) { return named(f, name, label); }

// The current fields have an empty target: their values live in pulseCurrents, are shown by
// afterFill159 and checked in check159. The times are bound to the sample counts of steps 1 to 6.
constexpr std::array<FieldDesc, 14> k159Fields{{
    entryBox(field(k159Period, "采样间隔(S)", PT::of(&TechnicPara::piperiodP), "0.#####", 0, 0), "Text_SamplePeriod",
             "Label_SamplePeriod", EntryCheck::SamplePeriod),
    entryBox(field(k159Segments, "重复次数(N)", PT::of(&TechnicPara::plnumsegment), "0", 1, 65000), "Text_NumSegment",
             "Label_NumSegment", EntryCheck::Long),
    row159(field(11, "脉冲电流1(A)", PT{}, "0.######", 0, 0), "Text_StepCurrent(1)", "Label_StepCurrent(1)"),
    row159(field(12, "脉冲电流2(A)", PT{}, "0.######", 0, 0), "Text_StepCurrent(2)", "Label_StepCurrent(2)"),
    row159(field(13, "脉冲电流3(A)", PT{}, "0.######", 0, 0), "Text_StepCurrent(3)", "Label_StepCurrent(3)"),
    row159(field(14, "脉冲电流4(A)", PT{}, "0.######", 0, 0), "Text_StepCurrent(4)", "Label_StepCurrent(4)"),
    row159(field(15, "脉冲电流5(A)", PT{}, "0.######", 0, 0), "Text_StepCurrent(5)", "Label_StepCurrent(5)"),
    row159(field(16, "脉冲电流6(A)", PT{}, "0.######", 0, 0), "Text_StepCurrent(6)", "Label_StepCurrent(6)"),
    row159(field(31, "持续时间1(S)", PT::samples(1, true), "0.######", 0, 0), "Text_StepTime(1)", "Label_StepTime(1)"),
    row159(field(32, "持续时间2(S)", PT::samples(2, true), "0.######", 0, 0), "Text_StepTime(2)", "Label_StepTime(2)"),
    row159(field(33, "持续时间3(S)", PT::samples(3, true), "0.######", 0, 0), "Text_StepTime(3)", "Label_StepTime(3)"),
    row159(field(34, "持续时间4(S)", PT::samples(4, true), "0.######", 0, 0), "Text_StepTime(4)", "Label_StepTime(4)"),
    row159(field(35, "持续时间5(S)", PT::samples(5, true), "0.######", 0, 0), "Text_StepTime(5)", "Label_StepTime(5)"),
    row159(field(36, "持续时间6(S)", PT::samples(6, true), "0.######", 0, 0), "Text_StepTime(6)", "Label_StepTime(6)"),
}};

constexpr ControlDesc k159Controls[] = {
    {"Frame1", K::Frame, "测量", nullptr},
    {"Label_VScale", K::Label, "电压量程(V)", "Frame1"},
    {"Text_SamplePeriod", K::Field, nullptr, "Frame1"},
    {"Text_NumSegment", K::Field, nullptr, "Frame1"},
    {"Frame_Multi", K::Frame, "充电(工作电极为阴极过程，电流为正)", nullptr},
    KVN_CURRENT_STEP_ROW(1), KVN_CURRENT_STEP_ROW(2), KVN_CURRENT_STEP_ROW(3),
    KVN_CURRENT_STEP_ROW(4), KVN_CURRENT_STEP_ROW(5), KVN_CURRENT_STEP_ROW(6),
};

// Checks interval, currents and times in that order, for the rows in use alone. The interval comes
// first because the times are held as sample counts, and the current range comes before the step
// values, which need its RhScale.
bool check159(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    auto& c = pulseCurrents();
    takeRange(p.EvScale, m.text(kVScale));
    RefreshStepFields(m, k159Rows);
    if (!m.withEntry(k159Period, [] { return CheckSamplePeriod(); }))
        return false;
    // The number of rows in use; the loops below run from 1 to it and leave the other rows
    // unchecked.
    p.NumSpringLevel = tickedRun(m, k159Rows);
    const auto [lo, hi] = pulseBounds();
    for (int i = 1; i <= p.NumSpringLevel; ++i) {
        float& target = c[std::size_t(i)];
        // The reference points into the lasting array behind pulseCurrents, and the two bounds are
        // copied into the lambda. A failed check ends the confirmation at that row.
        if (!m.withEntry(k159Rows.firstValue + i - 1, [&target, lo = lo, hi = hi] {
                return CheckEntryReal(target, lo, hi, QStringLiteral("<阶跃电流>超限"));
            }))
            return false;
    }
    // Rows that are not in use do not count, so an old large value in one of them cannot force a
    // wider range.
    float largest = 0;
    for (int i = 1; i <= p.NumSpringLevel; ++i)
        largest = std::max(largest, std::fabs(c[std::size_t(i)]));
    if (!chooseCurrentRange(largest))
        return false;
    // Converts all 17 entries, including entry 0 and unused rows; NumSpringLevel marks how many
    // rows are in use.
    for (std::size_t k = 0; k < c.size(); ++k)
        gStepValue[k] = c[k] * p.RhScale;
    for (int i = 1; i <= p.NumSpringLevel; ++i)
        if (!checkStepSamples(m, k159Rows, i))
            return false;
    if (!CheckStepMultiples(m, k159Rows))
        return false;
    // Entry 0 is never shown here, yet counts into the run: it is no stage of this run.
    gStepTime[0] = 0;
    if (!CheckStepTotals(m, k159Rows))
        return false;
    takeRange(p.EvScale, m.text(kVScale));
    return CalcSampleTime();
}

// Turns the stored step values back into amperes for display, the reverse of check159: a step
// value of 5 at RhScale 10 shows as 0.5 A.
void activated159(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    // Has to come before the loop, which divides by the RhScale of this range.
    SetScaleResistor(p.piIaScale);
    // With no range stored the currents show as 0 rather than being divided by it.
    auto& c = pulseCurrents();
    for (std::size_t k = 0; k < c.size(); ++k)
        c[k] = p.RhScale != 0 ? gStepValue[k] / p.RhScale : 0.0f;
    // Begins at row 2 and stops at row 6 even if a set from another technique has a larger step
    // count.
    for (int i = 2; i <= std::min<int>(p.NumSpringLevel, k159Rows.count); ++i)
        m.setChecked(tickName(k159Rows, i), true);
}

// Writes the currents after the general fill, which has no target to read them from.
void afterFill159(ParamDialogModel& m)
{
    const auto& c = pulseCurrents();
    for (int i = 1; i <= k159Rows.count; ++i)
        m.setFieldText(k159Rows.firstValue + i - 1, formatPicture(c[std::size_t(i)], QStringLiteral("0.######")));
}

void install159(ParamDialogModel& m) { installStepRows(m, k159Rows); }
// Runs after activated159 has set the ticks, so the fields are refreshed for the right number of
// rows.
void afterActivation159(ParamDialogModel& m) { RefreshStepFields(m, k159Rows); }

} // namespace

const DialogDesc& pulseChargingDialog()
{
    static const DialogDesc s = [] {
        DialogDesc d{};
        d.formName = "frmSetPara159电池正负脉冲充电";
        d.fields = k159Fields;
        d.baseHeight = 7000;
        d.trigger = CheckTrigger::ApplyAndOk;
        d.e2OnOk = E2OnOk::None;
        d.extraControls = k159Controls;
        d.entryChecks = true;
        d.install = install159;
        d.activated = activated159;
        d.afterFill = afterFill159;
        d.afterActivation = afterActivation159;
        d.checkAll = check159;
        return withFrameOptions(d);
    }();
    return s;
}

// Makes the ten dialogs known to the registry. The menu command finds a dialog by its form name,
// so that name has to equal the one the catalogue gives for the code; a dialog left out here is
// reported to the user as not available.
void addBatteryDialogs(ParamDialogRegistry& registry)
{
    registry.addDesc(halfCellAnodicDialog());
    registry.addDesc(halfCellCathodicDialog());
    registry.addDesc(halfCellCycleDialog());
    registry.addDesc(batteryChargeDialog());
    registry.addDesc(batteryDischargeDialog());
    registry.addDesc(batteryCycleDialog());
    registry.addDesc(stagedChargeDialog());
    registry.addDesc(stagedDischargeDialog());
    registry.addDesc(fastCyclingDialog());
    registry.addDesc(pulseChargingDialog());
}

} // namespace kvn::dialogs
