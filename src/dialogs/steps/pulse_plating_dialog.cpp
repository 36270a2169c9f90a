/*
 * Runs the dialog for a group of up to eight current pulses: it reads the boxes, tests them
 * against each other and turns them into levels in gStepValue and sample counts in gStepTime. The
 * activation goes the other way, filling the boxes from those arrays and gTechnicPara, and holds
 * back the refresh until it is done. After that, ticks and options lead to RefreshPulseControls,
 * while 确定 and 应用 run the refresh and then CheckAndStorePulsePara. The steps of that chain must
 * keep their order, since later ones use the currents, mean current, sample count and run time
 * left by earlier ones in PulseForm and gTechnicPara.
 */
#include "dialogs/steps/pulse_plating_dialog.h"

#include "core/number_text.h"
#include "core/user_messages.h"
#include "dialogs/param_dialog_model.h"
#include "dialogs/steps/current_dialogs.h"
#include "dialogs/steps/frame_options.h"
#include "technique/current_range.h"
#include "technique/entry_check.h"
#include "technique/sample_plan.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace kvn::dialogs {

namespace {

using T = FieldTarget;

constexpr int kPulses = 8;
// Pulse i stands in entry 2i - 1 and the base line that follows it in entry 2i, so pulse 3 has
// entries 5 and 6 and the eight pulses need 17 entries in all.
constexpr std::size_t kEntries = 2 * kPulses + 1; // entry 0 (lead-in) and two entries a pulse

// Field indexes: pulse i's current, width and period at 10 + i, 20 + i, 30 + i.
constexpr FieldIndex kCurrent0 = 10, kWidth0 = 20, kTerm0 = 30;
constexpr FieldIndex kBase = 41, kPeriod = 42, kRunTime = 43, kDispOn = 44, kRatio = 45, kNetQ = 46;

// Pulses count from 1, so pulse 8 has fields 18, 28 and 38, below the single boxes that start at
// 41.
constexpr FieldIndex currentField(int i) { return kCurrent0 + i; }
constexpr FieldIndex widthField(int i) { return kWidth0 + i; }
constexpr FieldIndex termField(int i) { return kTerm0 + i; }

// The refusal messages further down spell these limits out in their text, so a changed limit needs
// a changed message as well.
constexpr float kMaxCurrent = 0.5f;
constexpr float kMinPeriod = 0.00005f, kMaxPeriod = 100.0f;
constexpr float kMaxRunTime = 1280000.0f;
constexpr float kLongRun = 100000.0f, kLongRunMinPeriod = 0.001f;
constexpr std::int32_t kMaxDisplayed = 100000;

// The display ratios the automatic reduction steps through, largest first.
constexpr std::array<float, 13> kRatioLadder{1.0f,   0.5f,   0.2f,    0.1f,    0.05f,   0.02f,  0.01f,
                                             0.005f, 0.002f, 0.001f, 0.0005f, 0.0002f, 0.0001f};
// The first ratio by sample period: the first row whose bounds (inclusive) hold it.
struct RatioStart {
    float minPeriod, maxPeriod, ratio;
};
// Neighbouring rows share a bound and the earlier row wins: 0.001 s takes ratio 1, not 0.5, and
// 0.0003 s takes 0.2. A ratio used here must also stand in kRatioLadder, because the reduction
// looks it up there by its exact value.
constexpr std::array<RatioStart, 6> kRatioStart{{
    {0.001f, 1e30f, 1.0f},
    {0.0005f, 0.001f, 0.5f},
    {0.0002f, 0.0005f, 0.2f},
    {0.0001f, 0.0002f, 0.1f},
    {0.00005f, 0.0001f, 0.05f},
    {0.00002f, 0.00005f, 0.02f},
}};

// The names and captions are written out as literals because makeFields builds its table at
// compile time and keeps pointers to them.
struct PulseNames {
    const char* current;
    const char* currentLabel;
    const char* currentCaption;
    const char* width;
    const char* widthLabel;
    const char* widthCaption;
    const char* term;
    const char* termLabel;
    const char* termCaption;
    const char* inGroup;
};
// clang-format off
constexpr std::array<PulseNames, kPulses> kNames{{
    {"Text_I(1)", "Label_I(1)", "脉冲1电流(A)", "Text_PW(1)", "Label_PW(1)", "脉冲1宽度(S)", "Text_Term(1)", "Label_Term(1)", "脉冲1周期(S)", "Check_InGroup(1)"},
    {"Text_I(2)", "Label_I(2)", "脉冲2电流(A)", "Text_PW(2)", "Label_PW(2)", "脉冲2宽度(S)", "Text_Term(2)", "Label_Term(2)", "脉冲2周期(S)", "Check_InGroup(2)"},
    {"Text_I(3)", "Label_I(3)", "脉冲3电流(A)", "Text_PW(3)", "Label_PW(3)", "脉冲3宽度(S)", "Text_Term(3)", "Label_Term(3)", "脉冲3周期(S)", "Check_InGroup(3)"},
    {"Text_I(4)", "Label_I(4)", "脉冲4电流(A)", "Text_PW(4)", "Label_PW(4)", "脉冲4宽度(S)", "Text_Term(4)", "Label_Term(4)", "脉冲4周期(S)", "Check_InGroup(4)"},
    {"Text_I(5)", "Label_I(5)", "脉冲5电流(A)", "Text_PW(5)", "Label_PW(5)", "脉冲5宽度(S)", "Text_Term(5)", "Label_Term(5)", "脉冲5周期(S)", "Check_InGroup(5)"},
    {"Text_I(6)", "Label_I(6)", "脉冲6电流(A)", "Text_PW(6)", "Label_PW(6)", "脉冲6宽度(S)", "Text_Term(6)", "Label_Term(6)", "脉冲6周期(S)", "Check_InGroup(6)"},
    {"Text_I(7)", "Label_I(7)", "脉冲7电流(A)", "Text_PW(7)", "Label_PW(7)", "脉冲7宽度(S)", "Text_Term(7)", "Label_Term(7)", "脉冲7周期(S)", "Check_InGroup(7)"},
    {"Text_I(8)", "Label_I(8)", "脉冲8电流(A)", "Text_PW(8)", "Label_PW(8)", "脉冲8宽度(S)", "Text_Term(8)", "Label_Term(8)", "脉冲8周期(S)", "Check_InGroup(8)"},
}};
// clang-format on

constexpr FieldDesc box(FieldIndex i, const char* caption, const char* name, const char* label)
{
    // The field gets no target, no number format and no range, so reading, testing and storing its
    // value are left to the functions below.
    FieldDesc f = named(field(i, caption, T{}, "", 0, 0), name, label);
    f.filled = false; // the activation fills the boxes itself, the confirmation leaves them
    return f;
}

// Fills 3 x 8 + 6 = 30 fields. The size must be changed together with the entries: one too many
// breaks the constant evaluation, while one too few leaves an empty field at the end of the table.
constexpr std::array<FieldDesc, 3 * kPulses + 6> makeFields()
{
    std::array<FieldDesc, 3 * kPulses + 6> a{};
    std::size_t n = 0;
    for (int i = 1; i <= kPulses; ++i) {
        const PulseNames& p = kNames[std::size_t(i - 1)];
        a[n++] = box(currentField(i), p.currentCaption, p.current, p.currentLabel);
        a[n++] = box(widthField(i), p.widthCaption, p.width, p.widthLabel);
        a[n++] = box(termField(i), p.termCaption, p.term, p.termLabel);
    }
    a[n++] = box(kBase, "基线电流(A)", "Text_BaseLineCurrent", "Label_BaseLineCurrent");
    a[n++] = box(kPeriod, "采样间隔(S)", "Text_SamplePeriod", "Label_SamplePeriod");
    a[n++] = box(kRatio, "抽样显示率", "Text_RatioDisp", "Label_RatioDisp");
    a[n++] = box(kDispOn, "连续显示群数", "Text_DispOnGroup", "Label_DispOnGroup");
    a[n++] = box(kRunTime, "运行时间(S)", "Text_RealRunTime", "Label_RealRunTime");
    a[n++] = box(kNetQ, "净镀电量(AH)", "Text_NetQAH", "Label_NetQAH");
    return a;
}
constexpr auto kFields = makeFields();

const QString kSeparateTerm = QStringLiteral("Check_SeparateTerm");
const QString kSeparateTermLabel = QStringLiteral("Label_SeparateTerm");
const QString kBaseLine = QStringLiteral("Check_BaseLineCurrent");
const QString kDispGroup = QStringLiteral("Check_DispGroup");
const QString kDisplayDots = QStringLiteral("Label_NumDisplayDot");
// Option 0 means that the run time is entered and the charge follows from it; option 1 turns this
// round.
const char* const kRunTimeGroup = "Option_RealRunTime";

// The pulses stand in the run frame "脉冲"; the measuring, display and charge boxes in frames
// of their own, each box beside its label and a tick or option before the box it enables.
constexpr ControlDesc kControls[] = {
    {"Check_InGroup(1)", ControlKind::Check, "", "Frame_Run"},
    {"Check_InGroup(2)", ControlKind::Check, "", "Frame_Run"},
    {"Check_InGroup(3)", ControlKind::Check, "", "Frame_Run"},
    {"Check_InGroup(4)", ControlKind::Check, "", "Frame_Run"},
    {"Check_InGroup(5)", ControlKind::Check, "", "Frame_Run"},
    {"Check_InGroup(6)", ControlKind::Check, "", "Frame_Run"},
    {"Check_InGroup(7)", ControlKind::Check, "", "Frame_Run"},
    {"Check_InGroup(8)", ControlKind::Check, "", "Frame_Run"},
    {"Check_SeparateTerm", ControlKind::Check, "", "Frame_Run"},
    {"Label_SeparateTerm", ControlKind::Label, "独立设置各脉冲周期", "Frame_Run"},
    {"Check_BaseLineCurrent", ControlKind::Check, "", "Frame_Run"},
    {"Text_BaseLineCurrent", ControlKind::Field, nullptr, "Frame_Run"},
    {"Frame_测量", ControlKind::Frame, "测量", nullptr},
    {"Label_VScale", ControlKind::Label, "电压量程(V)", "Frame_测量"},
    {"Text_SamplePeriod", ControlKind::Field, nullptr, "Frame_测量"},
    {"Frame_显示", ControlKind::Frame, "显示", nullptr},
    {"Check_DispGroup", ControlKind::Check, "", "Frame_显示"},
    {"Text_RatioDisp", ControlKind::Field, nullptr, "Frame_显示"},
    {"Text_DispOnGroup", ControlKind::Field, nullptr, "Frame_显示"},
    {"Label_NumDisplayDot", ControlKind::Label, "显示样点数 = 0", "Frame_显示"},
    {"Frame_电量", ControlKind::Frame, "电量", nullptr},
    {"Option_RealRunTime(0)", ControlKind::Option, "", "Frame_电量", "Option_RealRunTime", 0},
    {"Text_RealRunTime", ControlKind::Field, nullptr, "Frame_电量"},
    {"Option_RealRunTime(1)", ControlKind::Option, "", "Frame_电量", "Option_RealRunTime", 1},
    {"Text_NetQAH", ControlKind::Field, nullptr, "Frame_电量"},
};

// The form's own variables, kept as long as the dialog.
struct PulseForm : FormPart {
    bool activated = false; // false while the activation fills the controls
    std::array<float, kEntries> currents{}; // A, in the layout of gStepValue
    // Largest magnitude among the entries in use, from which the current range is chosen.
    float maxCurrent = 0;
    // Sum of current times sample count over one group, so its unit is ampere-samples and its sign
    // shows the net direction.
    double chargeSum = 0;
    // Samples in one pass of the group, without the lead-in entry.
    std::int32_t groupSamples = 0;
    // Signed mean over one group, chargeSum divided by the samples; it links run time and charge,
    // so it must not be 0 once the chain goes on.
    float meanCurrent = 0;
};

// Valid only after install has put a PulseForm into formPart; before that the cast would give a
// null pointer.
PulseForm& formOf(ParamDialogModel& m) { return *dynamic_cast<PulseForm*>(m.formPart.get()); }

QString inGroup(int i) { return QString::fromUtf8(kNames[std::size_t(i - 1)].inGroup); }

// Rounds to single precision for values that are compared with float limits or stored as float;
// dbl below keeps the full precision that the quotients of times need.
float single(ParamDialogModel& m, FieldIndex i) { return float(readValueText(m.fieldText(i))); }
double dbl(ParamDialogModel& m, FieldIndex i) { return readValueText(m.fieldText(i)); }
// The boxes of unticked pulses are not put through numeric, so the storing steps ask here first
// and leave the old entry alone when the text is no number.
bool holdsNumber(ParamDialogModel& m, FieldIndex i) { return isNumericText(m.fieldText(i)); }

// Sample counts of nine-digit texts over a 50 µs period exceed 32 bits: sums and differences
// are formed wide and held at the limits of a count.
std::int32_t count(std::int64_t n) { return std::int32_t(std::clamp<std::int64_t>(n, INT32_MIN, INT32_MAX)); }

// The boxes in the order the chain reads them.
std::vector<FieldIndex> chainOrder()
{
    std::vector<FieldIndex> order;
    for (int i = 1; i <= kPulses; ++i)
        order.insert(order.end(), {currentField(i), widthField(i), termField(i)});
    order.insert(order.end(), {kBase, kPeriod, kRunTime, kDispOn, kRatio, kNetQ});
    return order;
}

// The focus goes to the named box; one the user cannot reach hands it to the first reachable
// box of those marked, else to the first reachable box of the chain.
void focusReachable(ParamDialogModel& m, FieldIndex preferred, const std::vector<FieldIndex>& marked)
{
    std::vector<FieldIndex> candidates{preferred};
    candidates.insert(candidates.end(), marked.begin(), marked.end());
    const std::vector<FieldIndex> order = chainOrder();
    candidates.insert(candidates.end(), order.begin(), order.end());
    // A box can occur in more than one of the joined lists, which does no harm because the first
    // reachable one ends the search. If none can be reached, the focus stays where it is.
    for (const FieldIndex i : candidates) {
        const QString name = m.boxOf(i);
        if (m.enabled(name) && m.visible(name)) {
            m.requestFocus(name);
            return;
        }
    }
}

// Marks the boxes and moves the focus before the message appears, so the user sees at once which
// entries it speaks of. It returns false so that a check can refuse in a single return statement.
// The red stays until the next refresh.
bool refuse(ParamDialogModel& m, const std::vector<FieldIndex>& marked, FieldIndex focus, const QString& message)
{
    for (const FieldIndex i : marked)
        m.setColor(m.boxOf(i), kEntryRed);
    focusReachable(m, focus, marked);
    UserMessages::current().inform(message, QString(), MsgIcon::None);
    return false;
}

bool numeric(ParamDialogModel& m, FieldIndex i)
{
    if (m.withEntry(i, [] { return CheckEntryNumeric(); }))
        return true;
    // A closed box cannot take the focus, so it is handed on to one that can.
    if (!m.enabled(m.boxOf(i)))
        focusReachable(m, i, {});
    return false;
}

// ---- RefreshPulseControls ----------------------------------------------------------------

void RefreshPulseControls(ParamDialogModel& m)
{
    // Filling the controls sets off their click handlers. A refresh at that moment would copy the
    // period of pulse 1 over periods that are still to be filled, and would write 0 into the base
    // line.
    if (!formOf(m).activated)
        return;
    // Takes away the red of an earlier refusal; the chain that may follow marks its boxes afresh.
    for (const FieldDesc& f : kFields)
        m.setColor(fieldName(f), kEntryBlack);
    const bool separate = m.checked(kSeparateTerm);
    const QString term1 = m.fieldText(termField(1));
    for (int i = 2; i <= kPulses; ++i) {
        const bool ticked = m.checked(inGroup(i));
        for (const FieldIndex f : {currentField(i), widthField(i)}) {
            m.setEnabled(m.labelOf(f), ticked);
            m.setEnabled(m.boxOf(f), ticked);
        }
        const FieldIndex t = termField(i);
        const bool termOn = ticked && separate;
        if (ticked)
            m.setEnabled(kSeparateTermLabel, separate);
        m.setEnabled(m.labelOf(t), termOn);
        m.setEnabled(m.boxOf(t), termOn);
        // Without separate periods the other seven boxes repeat the text of pulse 1, so the chain
        // can read a period for each pulse without knowing about this tick.
        if (!separate)
            m.setFieldText(t, term1);
    }
    const bool base = m.checked(kBaseLine);
    m.setEnabled(m.labelOf(kBase), base);
    m.setEnabled(m.boxOf(kBase), base);
    // The closed box is set to 0 because the chain reads it in either case; an entered base line
    // is lost when the tick goes.
    if (!base)
        m.setFieldText(kBase, QStringLiteral("0"));
    const bool manual = m.checked(kDispGroup);
    if (!manual)
        m.setFieldText(kDispOn, QStringLiteral("1"));
    // The ratio text is left alone in the automatic case, since SetDisplayReduction writes the
    // ratio it has found there.
    for (const FieldIndex f : {kDispOn, kRatio}) {
        m.setEnabled(m.labelOf(f), manual);
        m.setEnabled(m.boxOf(f), manual);
    }
    // The closed one of the two boxes shows the computed value. It must still hold a number,
    // because the chain tests both.
    const bool timeGiven = m.selectedOption(kRunTimeGroup) == 0;
    m.setEnabled(m.labelOf(kRunTime), timeGiven);
    m.setEnabled(m.boxOf(kRunTime), timeGiven);
    m.setEnabled(m.labelOf(kNetQ), !timeGiven);
    m.setEnabled(m.boxOf(kNetQ), !timeGiven);
}

// ---- the check-and-store chain -----------------------------------------------------------

bool CheckPulseCurrents(ParamDialogModel& m)
{
    // The number of pulses is half of NumSpringLevel, which must therefore be set beforehand. Both
    // directions have the same limit and the limit itself passes: -0.5 is accepted, 0.51 is not.
    const QString message = QStringLiteral("电流超限：[-0.5, 0.5]");
    for (int i = 1; i <= gTechnicPara.NumSpringLevel / 2; ++i)
        if (std::fabs(single(m, currentField(i))) > kMaxCurrent)
            return refuse(m, {currentField(i)}, currentField(i), message);
    if (std::fabs(single(m, kBase)) > kMaxCurrent)
        return refuse(m, {kBase}, kBase, message);
    return true;
}

bool CheckPulseSamplePeriod(ParamDialogModel& m)
{
    // The period is stored before it is tested, so a refused value stays in gTechnicPara. The
    // bounds are floats like the stored period, which lets an entered 0.00005 pass as equal to the
    // lower one.
    TechnicPara& p = gTechnicPara;
    p.piperiodP = single(m, kPeriod);
    if (kMinPeriod <= p.piperiodP && p.piperiodP <= kMaxPeriod) {
        // The box is rewritten from the stored value because the timing check reads its text
        // again.
        m.setFieldText(kPeriod, plainNumberText(p.piperiodP));
        return true;
    }
    return refuse(m, {kPeriod}, kPeriod, QStringLiteral("采样周期超限：[0.00005,100]，请重新设置！"));
}

// Whether a quotient of decimal texts is a whole number, taken to single precision so that
// 0.0003 / 0.0001 counts as 3.
bool whole(double q) { return double(float(q)) == roundHalfEven(q); }

bool CheckPulseTiming(ParamDialogModel& m)
{
    // The period has passed its own check by now, so it is above 0 and can be a divisor.
    for (int i = 1; i <= kPulses; ++i) {
        if (!m.checked(inGroup(i)))
            continue;
        const FieldIndex w = widthField(i), t = termField(i);
        // Within this loop T is the pulse period and hides the alias of the same name.
        const double P = dbl(m, kPeriod), W = dbl(m, w), T = dbl(m, t);
        if (P > W)
            return refuse(m, {kPeriod, w}, w,
                          QStringLiteral("<脉冲宽度>应大于<采样周期>！请增大<脉冲宽度>，或减小<采样周期>。"));
        if (P > T)
            return refuse(m, {kPeriod, t}, t,
                          QStringLiteral("<脉冲周期>应大于<采样周期>！请增大<脉冲周期>，或减小<采样周期>。"));
        // The message offers the nearest whole multiple: with a sample period of 0.01 and a width
        // of 0.024 the quotient 2.4 rounds to 2 and the example given is 0.02.
        if (!whole(W / P))
            return refuse(m, {kPeriod, w}, w,
                          QStringLiteral("<脉冲宽度>应是<采样周期>的整数倍！如：") +
                              plainNumberText(P * roundHalfEven(W / P)) + QStringLiteral("，或减小<采样周期>。"));
        if (!whole(T / P))
            return refuse(m, {kPeriod, t}, t,
                          QStringLiteral("<脉冲周期>应是<采样周期>的整数倍！如：") +
                              plainNumberText(P * roundHalfEven(T / P)) + QStringLiteral("，或减小<采样周期>。"));
        // Both times are whole multiples here, so a period above the width leaves at least one
        // sample for the base line after the pulse.
        if (!(T > W))
            return refuse(m, {w, t}, w,
                          QStringLiteral("<脉冲宽度>应小于<脉冲周期>！请减小<脉冲宽度>，或增大<脉冲周期>。"));
    }
    return true;
}

void StorePulseCurrents(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    PulseForm& f = formOf(m);
    f.currents[0] = 0;
    const float base = single(m, kBase);
    for (int i = 1; i <= kPulses; ++i) {
        // An unticked pulse whose text is no number keeps the current that the form held before.
        if (holdsNumber(m, currentField(i)))
            f.currents[std::size_t(2 * i - 1)] = single(m, currentField(i));
        f.currents[std::size_t(2 * i)] = base;
    }
    f.maxCurrent = 0;
    // Only the entries in use count: with two pulses these are 0 to 4, so a large current in an
    // unticked pulse does not widen the range. The clamp keeps the index inside the 17 entries.
    for (std::size_t k = 0; k <= std::size_t(std::clamp(p.NumSpringLevel, 0, 2 * kPulses)); ++k)
        f.maxCurrent = std::max(f.maxCurrent, std::fabs(f.currents[k]));
    // The range has to be chosen before the levels are formed, because the loop below multiplies
    // by RhScale, which belongs to the range.
    chooseCurrentRange(f.maxCurrent);
    for (std::size_t k = 0; k < kEntries; ++k)
        gStepValue[k] = p.RhScale * f.currents[k];
}

void StorePulseTimes(ParamDialogModel& m)
{
    // Turns seconds into sample counts. At 0.01 s a width of 0.02 and a period of 0.05 give 2
    // samples for the pulse and 5 - 2 = 3 for the base line after it. The width must be stored
    // first, as the second entry is the rest of the period.
    const double period = gTechnicPara.piperiodP;
    gStepTime[0] = 1;
    for (int i = 1; i <= kPulses; ++i) {
        const std::size_t pulse = std::size_t(2 * i - 1);
        if (holdsNumber(m, widthField(i)))
            gStepTime[pulse] = roundToInt32(dbl(m, widthField(i)) / period);
        if (holdsNumber(m, termField(i)))
            gStepTime[pulse + 1] = count(std::int64_t(roundToInt32(dbl(m, termField(i)) / period)) - gStepTime[pulse]);
    }
    // The ticked pulses already have counts of 1 or more; an unticked one may hold a width of 0 or
    // one above its period, and would leave a count of 0 or less.
    for (std::size_t k = 0; k < kEntries; ++k)
        gStepTime[k] = std::max(gStepTime[k], 1);
}

bool CheckNetCharge(ParamDialogModel& m)
{
    PulseForm& f = formOf(m);
    // At least one pulse with its base line is counted. Since no entry is below 1 sample, the sum
    // of the samples cannot be 0 in the division below.
    const std::size_t levels = std::size_t(std::clamp(gTechnicPara.NumSpringLevel, 2, 2 * kPulses));
    std::int64_t samples = 0;
    f.chargeSum = 0;
    for (std::size_t k = 1; k <= levels; ++k) {
        samples += gStepTime[k];
        f.chargeSum += double(f.currents[k]) * gStepTime[k];
    }
    f.groupSamples = count(samples);
    // For 0.1 A over 2 samples and a base line of 0 over 3, the sum is 0.2 and the mean 0.2 / 5 =
    // 0.04 A. A mean of 0 is refused because the next step may divide by it.
    f.meanCurrent = float(f.chargeSum / double(samples));
    if (f.meanCurrent != 0)
        return true;
    std::vector<FieldIndex> all;
    for (int i = 1; i <= kPulses; ++i)
        all.insert(all.end(), {currentField(i), widthField(i), termField(i)});
    return refuse(m, all, currentField(1), QStringLiteral("您所设计的群脉冲电量代数和为0，请重新设计！"));
}

bool SetRunTimeAndCharge(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    const float mean = formOf(m).meanCurrent;
    if (m.selectedOption(kRunTimeGroup) == 0) {
        p.TimeAll = single(m, kRunTime);
        if (p.TimeAll > kMaxRunTime)
            return refuse(m, {kRunTime}, kRunTime, QStringLiteral("运行时间应小于1280000秒。请重新设置！"));
        // No run time would leave nothing to plate and nothing to divide the display by.
        if (!(p.TimeAll > 0))
            return refuse(m, {kRunTime}, kRunTime, QStringLiteral("<运行时间>应大于0秒。请重新设置！"));
        // Ampere-seconds over 3600 give ampere-hours: a mean of 0.04 A for 3600 s is 0.04 AH.
        p.QAmpereHour = p.TimeAll * mean / 3600;
        m.setFieldText(kNetQ, plainNumberText(p.QAmpereHour));
    } else {
        p.QAmpereHour = single(m, kNetQ);
        // The same relation solved for the time: 0.04 AH at a mean of 0.04 A takes 3600 s. A
        // negative charge is fine as long as the mean is negative too.
        p.TimeAll = p.QAmpereHour * 3600 / mean;
        if (p.TimeAll > kMaxRunTime)
            return refuse(m, {kNetQ}, kNetQ,
                          QStringLiteral("电量过大，运行时间超过1280000秒。请重新设置：<净镀电量>、<脉冲电流>、<脉冲宽度>、<脉冲周期>！"));
        // A charge of 0, or one against the group's mean current, is never reached.
        if (!(p.TimeAll > 0))
            return refuse(m, {kNetQ}, kNetQ,
                          QStringLiteral("<净镀电量>应不为0，且与群脉冲的平均电流同号。请重新设置！"));
        m.setFieldText(kRunTime, formatPicture(p.TimeAll, QStringLiteral("0.###")));
    }
    // This test needs both the stored period and the final run time, so it follows both branches.
    if (p.TimeAll > kLongRun && p.piperiodP < kLongRunMinPeriod)
        return refuse(m, {kPeriod, kRunTime}, kPeriod,
                      QStringLiteral("运行时间超过100000秒时，采样周期不得小于0.001秒。请重新设置<运行时间>、<采样周期>！"));
    return true;
}

// Works out the shown part of the run from TimeAll, RatioDisp and piperiodP, which must be set
// before. A run of 3600 s at ratio 0.1 shows 360 s, and at 0.01 s a sample that makes 36000
// samples.
void displayedSamples()
{
    TechnicPara& p = gTechnicPara;
    p.TimeDisplay = p.TimeAll * p.RatioDisp;
    p.NumSaInCurve = roundToInt32(double(p.TimeDisplay / p.piperiodP));
}

bool SetDisplayReduction(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    const auto tooMany = [&m] {
        return refuse(m, {kRunTime, kPeriod}, kPeriod,
                      QStringLiteral("样点过多，超过100000点。请增大<采样周期>，或缩短<运行时间>！"));
    };
    if (m.checked(kDispGroup)) {
        // A ratio of 0 or less, or above 1, and no pass in a row would divide or record nothing.
        const float ratio = single(m, kRatio);
        if (!(ratio > 0 && ratio <= 1))
            return refuse(m, {kRatio}, kRatio, QStringLiteral("<抽样显示率>应大于0，且不大于1。请重新设置！"));
        if (roundToInt32(dbl(m, kDispOn)) < 1)
            return refuse(m, {kDispOn}, kDispOn, QStringLiteral("<连续显示群数>应不小于1。请重新设置！"));
        // The entered ratio is stored only after both entries have passed, so a refusal above
        // leaves the earlier one in place.
        p.RatioDisp = ratio;
        displayedSamples();
        if (p.NumSaInCurve > kMaxDisplayed)
            return tooMany();
    } else {
        for (const RatioStart& r : kRatioStart)
            if (r.minPeriod <= p.piperiodP && p.piperiodP <= r.maxPeriod) {
                p.RatioDisp = r.ratio;
                break;
            }
        // Goes down the ladder until the curve fits. At 0.01 s a run of 3600 s gives 360000
        // samples at ratio 1 and 180000 at 0.5, and stops at 0.2 with 72000. If the smallest ratio
        // still gives too many, the set is refused.
        for (;;) {
            displayedSamples();
            if (p.NumSaInCurve <= kMaxDisplayed)
                break;
            const auto at = std::find(kRatioLadder.begin(), kRatioLadder.end(), p.RatioDisp);
            if (at == kRatioLadder.end() || at + 1 == kRatioLadder.end())
                return tooMany();
            p.RatioDisp = *(at + 1);
        }
        // The text must be written before the group counts are formed, because they are read from
        // the box and not from RatioDisp.
        m.setFieldText(kRatio, plainNumberText(p.RatioDisp));
    }
    m.setText(kDisplayDots, QStringLiteral("显示样点数 =") + plainNumberText(p.NumSaInCurve));
    p.NumDispOnGroup = roundToInt32(dbl(m, kDispOn));
    // The groups left out for those shown: 2 shown in a row at a ratio of 0.1 give 2 x (10 - 1) =
    // 18 left out. With 5 samples a group, a segment then has (18 + 2) x 5 = 100 samples.
    p.NumDispOffGroup = roundToInt32(dbl(m, kDispOn) * (1 / dbl(m, kRatio) - 1));
    p.NumSaPerSegment = count((std::int64_t(p.NumDispOffGroup) + p.NumDispOnGroup) * formOf(m).groupSamples);
    return true;
}

bool CheckAndStorePulsePara(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    // Pulse 1 belongs to the group in any case, so the number of levels starts at 2.
    p.NumSpringLevel = 2;
    // The count ends at the first pulse without a tick, which relies on inGroupClick keeping the
    // ticks in one run from pulse 1. Three ticked pulses give 6 levels. The texts of later pulses
    // are not tested.
    for (int i = 1; i <= kPulses && m.checked(inGroup(i)); ++i) {
        p.NumSpringLevel = 2 * i;
        for (const FieldIndex f : {currentField(i), widthField(i), termField(i)})
            if (!numeric(m, f))
                return false;
    }
    for (const FieldIndex f : {kBase, kPeriod, kRunTime, kDispOn, kRatio, kNetQ})
        if (!numeric(m, f))
            return false;
    // The period is tested before the timing because the timing check divides by it.
    if (!CheckPulseCurrents(m) || !CheckPulseSamplePeriod(m) || !CheckPulseTiming(m))
        return false;
    StorePulseCurrents(m);
    StorePulseTimes(m);
    // The net charge needs the stored currents and times, the run time needs the mean current from
    // that, and the display needs the run time and the samples of a group.
    if (!CheckNetCharge(m) || !SetRunTimeAndCharge(m) || !SetDisplayReduction(m))
        return false;
    // A range text that is no number leaves EvScale as it was and does not refuse the set.
    double range = 0;
    if (isNumericText(m.text(QStringLiteral("Combo_VScale")).trimmed(), &range))
        p.EvScale = float(range);
    return true;
}

// 确定 runs the refresh and the chain; the framework then derives the sampling plan.
bool checkAll(ParamDialogModel& m)
{
    // The refresh writes the texts of the closed boxes, such as the shared pulse period or a base
    // line of 0, and the chain reads them, so it has to come first.
    RefreshPulseControls(m);
    return CheckAndStorePulsePara(m);
}

bool derive(ParamDialogModel&) { return CalcSampleTime(); }

// ---- activation and clicks ---------------------------------------------------------------

void inGroupClick(ParamDialogModel& m, int index)
{
    // Pulse 1 cannot be left out. The rest keeps the ticks in one run: ticking pulse 4 ticks 2 and
    // 3 with it, and clearing pulse 3 clears 4 to 8 as well.
    m.setChecked(inGroup(1), true);
    if (m.checked(inGroup(index))) {
        for (int i = index; i >= 2; --i)
            m.setChecked(inGroup(i), true);
    } else {
        for (int i = index; i <= kPulses; ++i)
            m.setChecked(inGroup(i), false);
    }
    RefreshPulseControls(m);
}

void activated(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    PulseForm& f = formOf(m);
    f.activated = false;
    // Two levels belong to a pulse, so 6 levels tick pulses 2 and 3 beside the first.
    for (int i = 2; i <= kPulses; ++i)
        m.setChecked(inGroup(i), i <= p.NumSpringLevel / 2);
    m.setChecked(kBaseLine, gStepValue[2] != 0);
    m.setChecked(kSeparateTerm, false);
    // Counts are compared and not texts, so rounding plays no part: 2 + 3 and 4 + 1 samples are
    // the same period, while 2 + 4 in another pulse sets the tick. The entries of unticked pulses
    // are compared too.
    const std::int32_t firstPeriod = gStepTime[1] + gStepTime[2];
    for (int i = 2; i <= kPulses; ++i)
        if (gStepTime[std::size_t(2 * i - 1)] + gStepTime[std::size_t(2 * i)] != firstPeriod)
            m.setChecked(kSeparateTerm, true);
    // The stored levels are currents times RhScale, so the resistor of the stored range must be
    // set before they are divided back. A resistor of 0 shows currents of 0 instead of dividing by
    // it.
    SetScaleResistor(p.piIaScale);
    f.currents[0] = 0;
    for (std::size_t k = 1; k < kEntries; ++k)
        f.currents[k] = p.RhScale != 0 ? gStepValue[k] / p.RhScale : 0.0f;
    const QString amps = QStringLiteral("0.######"), seconds = QStringLiteral("0.#####");
    for (int i = 1; i <= kPulses; ++i) {
        const std::size_t pulse = std::size_t(2 * i - 1);
        m.setFieldText(currentField(i), formatPicture(f.currents[pulse], amps));
        m.setFieldText(widthField(i), formatPicture(p.piperiodP * float(gStepTime[pulse]), seconds));
        // The period box shows the pulse and its base line together, the reverse of the
        // subtraction in StorePulseTimes.
        m.setFieldText(termField(i),
                       formatPicture(p.piperiodP * float(gStepTime[pulse] + gStepTime[pulse + 1]), seconds));
    }
    m.setFieldText(kBase, formatPicture(f.currents[2], amps));
    m.setFieldText(kPeriod, formatPicture(p.piperiodP, seconds));
    m.setFieldText(kRatio, formatPicture(p.RatioDisp, QStringLiteral("0.######")));
    // A set without a display ratio shows its run time as it stands.
    const float runTime = p.RatioDisp > 0 ? p.TimeDisplay / p.RatioDisp : p.TimeAll;
    m.setFieldText(kRunTime, formatPicture(runTime, QStringLiteral("0.###")));
    m.setFieldText(kNetQ, plainNumberText(p.QAmpereHour));
    m.setFieldText(kDispOn, plainNumberText(p.NumDispOnGroup));
}

void afterActivation(ParamDialogModel& m)
{
    // The flag must be set before the call, or the refresh would return at once. This one pass
    // makes up for those held back while the boxes were being filled.
    formOf(m).activated = true;
    RefreshPulseControls(m);
}

void install(ParamDialogModel& m)
{
    // The form's variables must exist before the handlers are set and the first tick is made
    // below, since the refresh reads them through formOf.
    m.formPart = std::make_unique<PulseForm>();
    ParamDialogModel* model = &m;
    for (int i = 1; i <= kPulses; ++i)
        m.onToggle(inGroup(i), [model, i](bool) { inGroupClick(*model, i); });
    for (const QString& name : {kBaseLine, kSeparateTerm, kDispGroup})
        m.onToggle(name, [model](bool) { RefreshPulseControls(*model); });
    m.onSelect(QString::fromUtf8(kRunTimeGroup), [model](int) { RefreshPulseControls(*model); });
    // 应用 stores the set as 确定 would, without the sampling plan or the verdict.
    m.onClick(QStringLiteral("Cmd_Apply"), [model] {
        RefreshPulseControls(*model);
        CheckAndStorePulsePara(*model);
    });
    m.onClick(QStringLiteral("Cmd_Help"), [model] { model->host().ShowHelpTopic(model->desc().helpId); });
    // Starts with one pulse and an entered run time, the state that the activation then builds on.
    m.setChecked(inGroup(1), true);
    m.selectOption(kRunTimeGroup, 0);
}

DialogDesc makeDesc()
{
    DialogDesc s{};
    s.formName = kPulsePlatingForm;
    s.fields = kFields;
    s.extraControls = kControls;
    s.runFrameCaption = "脉冲";
    s.framesPerRow = 1; // measuring, display and charge beside the pulses
    s.baseHeight = 8400;
    s.width = 9600;
    s.trigger = CheckTrigger::ApplyAndOk;
    s.e2OnOk = E2OnOk::None;
    s.entryChecks = true;
    s.install = install;
    s.activated = activated;
    s.afterActivation = afterActivation;
    // The fields carry no checks of their own, so the whole test of the entries hangs on this
    // function.
    s.checkAll = checkAll;
    s.derive = derive;
    return withFrameOptions(s);
}

} // namespace

// Built once at the first call and kept until the program ends, so the reference given to the
// registry stays valid.
const DialogDesc& pulsePlatingDialog()
{
    static const DialogDesc desc = makeDesc();
    return desc;
}

} // namespace kvn::dialogs
