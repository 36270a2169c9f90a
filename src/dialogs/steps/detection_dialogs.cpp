/*
 * Builds the descriptors of four pulsed detection dialogs, together with the store routines that
 * turn their boxes into a cycle of levels. A store first checks the potentials and writes them to
 * gStepValue, then converts the typed seconds to sample counts in gStepTime, and last compares the
 * total with the gathering limit. A false answer stops the confirmation, and the values written up
 * to that point stay in the shared globals. The 073 dialog also runs its store when it opens, and
 * its fill, change and toggle hooks keep the increment and the repeat count consistent with each
 * other.
 */
#include "dialogs/steps/detection_dialogs.h"

#include "core/number_text.h"
#include "core/user_messages.h"
#include "dialogs/param_dialog_model.h"
#include "dialogs/steps/frame_options.h"
#include "technique/entry_check.h"
#include "technique/factory_examples.h"
#include "technique/sample_plan.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kvn::dialogs {

namespace {

using P = TechnicPara;
using T = FieldTarget;

const QString kScale = QStringLiteral("Combo_AScale");
const QString kHelp = QStringLiteral("Cmd_Help");
const QString kStepLabel = QStringLiteral("<阶跃电位>超限");
const QString kRepeatLabel = QStringLiteral("<重复次数>超限");
const QString kTooManySamples = QStringLiteral("样点过多，请减少重复次数，或减小脉冲宽度差别。");
// The W board counts a step in a 16-bit timer word.
const QString kStepTooLong = QStringLiteral("脉冲时间过长：每段时间不能超过65535个采样点。");

constexpr std::int32_t kMaxGather = 16777215; // 24 bits
constexpr std::int32_t kMaxStepSamples = 65535;
constexpr std::int32_t kShortestMs = 5;
constexpr float kMaxPotential = 12.8f;

void tell(const QString& text) { UserMessages::current().inform(text, QString(), MsgIcon::None); }

// Milliseconds of a time in seconds, halves to even.
std::int32_t msOf(float seconds) { return roundToInt32(double(seconds * 1000.0f)); }

// The combo's range; a text that is not a number keeps the range.
void takeScale(ParamDialogModel& m)
{
    // v is only used when the whole trimmed text parses, so an empty or half-typed range leaves
    // piIaScale as it was and does not stop the confirmation.
    double v = 0;
    if (isNumericText(m.text(kScale).trimmed(), &v))
        gTechnicPara.piIaScale = float(v);
}

// A potential box through CheckEntryReal into `target`.
bool checkPotential(ParamDialogModel& m, FieldIndex i, float& target)
{
    // target is captured by reference and is written during the check, so it has to be the final
    // storage: a gTechnicPara member or a gStepValue element.
    return m.withEntry(i, [&target] { return CheckEntryReal(target, -kMaxPotential, kMaxPotential, kStepLabel); });
}

bool checkQuietTime(ParamDialogModel& m, FieldIndex i)
{
    return m.withEntry(i, [] { return CheckQuietTime(); });
}

bool checkRepeats(ParamDialogModel& m, FieldIndex i)
{
    return m.withEntry(i, [] { return CheckEntryLong(gTechnicPara.plnumsegment, 1, 65000, kRepeatLabel); });
}

// Durations the W board cannot time are refused.
bool stepsFit(int first, int last)
{
    // Both ends are included, and the loop stops at the first overlong step so that only one
    // message appears. The limit applies to sample counts, not seconds, so this must run after the
    // times are converted: 65535 passes, which is 65.535 s at a 1 ms period and 655.35 s at 10 ms.
    for (int k = first; k <= last; ++k)
        if (gStepTime[std::size_t(k)] > kMaxStepSamples) {
            tell(kStepTooLong);
            return false;
        }
    return true;
}

void hideHelp(ParamDialogModel& m) { m.setVisible(kHelp, false); }

// Common base of the four descriptors; the make functions add their own hooks and controls to the
// returned copy. The descriptor keeps only a span of the fields, so the array passed in must live
// as long as the descriptor, as the namespace-scope tables here do.
DialogDesc detectionDesc(const char* form, std::span<const FieldDesc> fields, const char* scaleLabel)
{
    DialogDesc s{};
    s.formName = form;
    s.fields = fields;
    s.baseHeight = 6000;
    s.trigger = CheckTrigger::ApplyAndOk;
    s.e2OnOk = E2OnOk::None;
    s.frames = 0;
    s.scaleLabel = scaleLabel;
    s.scaleCaption = "电流量程(A)";
    s.entryChecks = true;
    // The range, the quiet and repeat boxes stand in a frame without a caption; the pulses
    // have frames of their own.
    s.runFrameCaption = "";
    return s;
}

// A field in a frame of the dialog's own.
constexpr ControlDesc placed(const char* box, const char* frame) { return {box, ControlKind::Field, nullptr, frame}; }

// A pulse's potential and time boxes, Text_<group>E<n> and Text_<group>T<n>, in `frame`.
#define KVN_PULSE_FIELDS(frame, group, n) placed("Text_" group "E" #n, frame), placed("Text_" group "T" #n, frame)
// The three pulses of a differential cycle, or of one of its groups.
#define KVN_PULSE_GROUP(frame, group)                                                              \
    KVN_PULSE_FIELDS(frame, group, 1), KVN_PULSE_FIELDS(frame, group, 2), KVN_PULSE_FIELDS(frame, group, 3)
// Pulse or step n in a frame of its own captioned <caption>n, with Text_E<n> and Text_T<n>.
#define KVN_PULSE_FRAME(caption, n)                                                                \
    ControlDesc{"Frame_" caption #n, ControlKind::Frame, caption #n, nullptr}, KVN_PULSE_FIELDS("Frame_" caption #n, "", n)

// ---- 071, 072 ----

// The pulses of one cycle: 071 uses the first three rows, 072 all six.
enum class Role : std::uint8_t { Cleaning, CleaningB, Pulse };
struct PulseRow {
    FieldIndex e, t; // field indices of its potential and time boxes
    Role role;
};
// Row k feeds level k + 1 of gStepValue and gStepTime, so the row order is the order of the pulses
// in time. Potential boxes are numbered 10 + level and time boxes 20 + level.
constexpr std::array<PulseRow, 6> kPulseRows{{
    {11, 21, Role::Cleaning}, {12, 22, Role::Pulse}, {13, 23, Role::Pulse},
    {14, 24, Role::CleaningB}, {15, 25, Role::Pulse}, {16, 26, Role::Pulse},
}};
constexpr FieldIndex kQuietE = 1, kQuietTime = 2, kRepeats = 3;

FieldDesc potentialBox(FieldIndex i, int level, const char* label, const char* box, const char* labelBox)
{
    return named(field(i, label, T::step(level), "0.####", 0, 0), box, labelBox);
}
// The box shows seconds while the level behind it holds a sample count, which is why the store
// routines convert the typed value themselves. The default picture keeps five decimals; 077 passes
// a shorter one.
FieldDesc timeBox(FieldIndex i, int level, const char* label, const char* box, const char* labelBox,
                  const char* picture = "0.#####")
{
    return named(field(i, label, T::samples(level), picture, 0, 0), box, labelBox);
}

constexpr FieldDesc quietE(FieldIndex i)
{
    return named(field(i, "静置电位(V)", T::of(&P::piEvQuiet), "0.####", 0, 0), "Text_静置电位", "Label_静置电位");
}
constexpr FieldDesc quietTime(FieldIndex i, const char* picture)
{
    return named(field(i, "静置时间(S)", T::of(&P::pitimequiet), picture, 0, 0), "Text_静置时间", "Label_静置时间");
}
constexpr FieldDesc repeats(FieldIndex i)
{
    return named(field(i, "重复次数(N)", T::of(&P::plnumsegment), "0", 0, 0), "Text_重复次数", "Label_重复次数");
}

const std::array<FieldDesc, 9> kFields071{{
    quietE(kQuietE), quietTime(kQuietTime, "0.####"), repeats(kRepeats),
    potentialBox(11, 1, "清洗脉冲电位 E1(V)", "Text_E1", "Label_E1"),
    timeBox(21, 1, "清洗脉冲时间 T1(S)", "Text_T1", "Label_T1"),
    potentialBox(12, 2, "前置脉冲电位 E2(V)", "Text_E2", "Label_E2"),
    timeBox(22, 2, "前置脉冲时间 T2(S)", "Text_T2", "Label_T2"),
    potentialBox(13, 3, "后置脉冲电位 E3(V)", "Text_E3", "Label_E3"),
    timeBox(23, 3, "后置脉冲时间 T3(S)", "Text_T3", "Label_T3"),
}};

const std::array<FieldDesc, 15> kFields072{{
    quietE(kQuietE), quietTime(kQuietTime, "0.####"), repeats(kRepeats),
    potentialBox(11, 1, "清洗脉冲电位 AE1(V)", "Text_AE1", "Label_AE1"),
    timeBox(21, 1, "清洗脉冲时间 AT1(S)", "Text_AT1", "Label_AT1"),
    potentialBox(12, 2, "前置脉冲电位 AE2(V)", "Text_AE2", "Label_AE2"),
    timeBox(22, 2, "前置脉冲时间 AT2(S)", "Text_AT2", "Label_AT2"),
    potentialBox(13, 3, "后置脉冲电位 AE3(V)", "Text_AE3", "Label_AE3"),
    timeBox(23, 3, "后置脉冲时间 AT3(S)", "Text_AT3", "Label_AT3"),
    potentialBox(14, 4, "清洗脉冲电位 BE1(V)", "Text_BE1", "Label_BE1"),
    timeBox(24, 4, "清洗脉冲时间 BT1(S)", "Text_BT1", "Label_BT1"),
    potentialBox(15, 5, "前置脉冲电位 BE2(V)", "Text_BE2", "Label_BE2"),
    timeBox(25, 5, "前置脉冲时间 BT2(S)", "Text_BT2", "Label_BT2"),
    potentialBox(16, 6, "后置脉冲电位 BE3(V)", "Text_BE3", "Label_BE3"),
    timeBox(26, 6, "后置脉冲时间 BT3(S)", "Text_BT3", "Label_BT3"),
}};

constexpr ControlDesc kOpenWhileCleaning{"Check_清洗期间开路", ControlKind::Check, "清洗期间开路", "Frame_Run"};

constexpr ControlDesc kControls071[] = {
    kOpenWhileCleaning,
    {"Frame_Multi", ControlKind::Frame, "脉冲", nullptr},
    KVN_PULSE_GROUP("Frame_Multi", ""),
};

// Group B's frame has no name in the form; Frame_B is ours.
constexpr ControlDesc kControls072[] = {
    kOpenWhileCleaning,
    {"Frame_Multi", ControlKind::Frame, "A组脉冲", nullptr},
    KVN_PULSE_GROUP("Frame_Multi", "A"),
    {"Frame_B", ControlKind::Frame, "B组脉冲", nullptr},
    KVN_PULSE_GROUP("Frame_B", "B"),
};

#undef KVN_PULSE_GROUP

// Tells the two dialogs apart by the length of their field tables. If both tables ever had the
// same length, 071 would be taken for a six-level cycle and would look for boxes it does not have.
int levelsOf(const ParamDialogModel& m) { return m.desc().fields.size() == kFields072.size() ? 6 : 3; }

// Reads and stores the fields, derives the sampling and checks the repeat count and the
// total; true when the confirmation may go on.
bool StoreDiffPulseFields(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    // The quiet entries are checked first, then the pulses in level order, and the first refusal
    // ends the routine before any time is read.
    const int levels = levelsOf(m);
    // A potential beyond the scan range would reach the W board as a wrapped code.
    if (!checkQuietTime(m, kQuietTime) || !checkPotential(m, kQuietE, p.piEvQuiet))
        return false;
    // Level 0 is reserved for the quiet potential, so the pulses start at level 1: boxes 11, 12
    // and 13 go to levels 1, 2 and 3.
    for (int k = 0; k < levels; ++k)
        if (!checkPotential(m, kPulseRows[std::size_t(k)].e, gStepValue[std::size_t(k + 1)]))
            return false;

    // 1. - 3. The times in ms; the shortest pulse that takes part sets the period.
    std::array<std::int32_t, 6> ms{};
    // Kept beside the milliseconds because the two serve different steps: the rounded milliseconds
    // choose the period, and the seconds are later divided by it to give the counts. Each
    // correction below therefore has to change both.
    std::array<float, 6> seconds{};
    // Zero means that no pulse has been counted yet.
    std::int32_t shortest = 0;
    for (int k = 0; k < levels; ++k) {
        const PulseRow& row = kPulseRows[std::size_t(k)];
        seconds[std::size_t(k)] = m.fieldValue(row.t);
        std::int32_t& v = ms[std::size_t(k)];
        v = msOf(seconds[std::size_t(k)]);
        const bool cleaning = row.role != Role::Pulse;
        // Only cleaning pulses may be left out. The continue skips both the 5 ms floor and the
        // search for the shortest pulse, so an omitted pulse cannot influence the period. A time
        // that rounds to 0 ms, such as 0.0004 s, counts as omitted too.
        if (cleaning && v <= 0) {
            // No cleaning pulse; a negative time is stored as none too.
            v = 0;
            seconds[std::size_t(k)] = 0;
            if (m.fieldValue(row.t) < 0)
                m.setFieldText(row.t, QStringLiteral("0"));
            continue;
        }
        // Pulses that do take part last at least 5 ms. An entry of 0.003 s becomes 5 ms, and the
        // box is rewritten so that the user sees the value in use.
        if (v < kShortestMs) {
            v = kShortestMs;
            seconds[std::size_t(k)] = 0.005f;
            m.setFieldText(row.t, QStringLiteral("0.005"));
        }
        // The cleaning pulse of group B has no say in the period; its time is rounded to whatever
        // period the other pulses lead to.
        if (row.role == Role::CleaningB)
            continue;
        shortest = shortest == 0 ? v : std::min(shortest, v);
    }
    // Zero is divisible by 100, 1000 and 10000, so without this floor an empty search would select
    // the 1 s period.
    shortest = std::max(shortest, kShortestMs);

    // 4. The longest period that divides the shortest pulse: 1 ms, 10 ms, 0.1 s or 1 s.
    float period = 0.001f;
    // q is the period in milliseconds. A longer period is taken only when the shortest pulse then
    // spans a multiple of ten samples: 50 ms stays at 1 ms, 100 ms moves to 10 ms and 2000 ms to
    // 0.1 s. The tests run from small to large, so the last one that holds wins. Only the shortest
    // pulse is tested; at a 10 ms period a pulse of 0.124 s is stored as 12 samples.
    std::int32_t q = 1;
    if (shortest % 100 == 0)
        period = 0.01f, q = 10;
    if (shortest % 1000 == 0)
        period = 0.1f, q = 100;
    if (shortest % 10000 == 0)
        period = 1.0f, q = 1000;
    p.piperiodP = period;

    // 5. - 7.
    for (int k = 0; k < levels; ++k)
        gStepTime[std::size_t(k + 1)] = roundToInt32(double(seconds[std::size_t(k)] / period));
    p.NumPreSample = 16;
    p.NumOverSample = q;
    p.piRatioConvert = 1000;
    // Both divisions are whole-number ones: the samples in the shortest pulse, then a fifth of
    // them. 100 ms at q = 10 gives 10 samples and a result of 2; 12 ms at q = 1 gives 2. The 5 ms
    // floor keeps the result at 1 or more.
    p.piperiods = float((shortest / q) / 5);
    gStepValue[0] = p.piEvQuiet;
    gStepTime[0] = 1;
    // Level 0 is left out because it was just set to a single sample.
    if (!stepsFit(1, levels))
        return false;

    // The repeat count, then the totals.
    if (!checkRepeats(m, kRepeats))
        return false;
    // Summed in 64 bits because the product can pass the 32-bit range: six steps of 65535 samples
    // repeated 65000 times make about 25.6 thousand million.
    std::int64_t perSegment = 0;
    // NumSpringLevel is not set in this routine but by diffActivated, so the dialog must have been
    // activated for the sum to cover its 3 or 6 levels. The second condition keeps the index
    // inside the table.
    for (int k = 1; k <= p.NumSpringLevel && k < int(gStepTime.size()); ++k)
        perSegment += gStepTime[std::size_t(k)];
    // The single quiet sample and one more are added to the cycles. Pulses of 0.2, 0.1 and 0.1 s
    // give a 10 ms period and 20 + 10 + 10 = 40 samples; 100 repeats make 4000 + 1 + 1 = 4002, so
    // TimeAll becomes 40.02 s.
    const std::int64_t total = perSegment * p.plnumsegment + gStepTime[0] + 1;
    p.NumSaPerSegment = std::int32_t(perSegment);
    if (total > kMaxGather) {
        tell(kTooManySamples);
        return false;
    }
    // The cast cannot lose digits here, since the total has already passed the 24-bit limit.
    p.NumSaInCurve = std::int32_t(total);
    p.TimeAll = p.piperiodP * float(p.NumSaInCurve);
    return true;
}

bool storeDiffPulse(ParamDialogModel& m)
{
    takeScale(m);
    return StoreDiffPulseFields(m);
}

// Sets the cycle length that StoreDiffPulseFields sums over.
void diffActivated(ParamDialogModel& m) { gTechnicPara.NumSpringLevel = levelsOf(m); }

void diffInstall(ParamDialogModel& m)
{
    hideHelp(m);
    // Disabled in the design; nothing reads or sets it.
    m.setEnabled(QStringLiteral("Check_清洗期间开路"), false);
}

DialogDesc makeDiffDesc(const char* form, std::span<const FieldDesc> fields, std::span<const ControlDesc> controls)
{
    DialogDesc s = detectionDesc(form, fields, "Label1_电流量程");
    s.extraControls = controls;
    s.checkAll = storeDiffPulse;
    s.activated = diffActivated;
    s.install = diffInstall;
    return withFrameOptions(s);
}

// ---- 073 ----

constexpr FieldIndex kE1 = 11, kE2 = 12, kE3I = 13, kE3F = 14, kT1 = 21, kT2 = 22, kT3 = 23, kIncrement = 4;
const QString kIncrementBox = QStringLiteral("Check_电位增量");

// The three times belong to levels 1 to 3. Level 4 holds only the end potential of the walk and
// gets no duration, so E3I and E3F share the time box T3.
const std::array<FieldDesc, 11> kFields073{{
    potentialBox(kE1, 1, "清洗电位 E1(V)", "Text_E1", "Label_E1"),
    timeBox(kT1, 1, "清洗时间 T1(S)", "Text_T1", "Label_T1"),
    potentialBox(kE2, 2, "清洗电位 E2(V)", "Text_E2", "Label_E2"),
    timeBox(kT2, 2, "清洗时间 T2(S)", "Text_T2", "Label_T2"),
    potentialBox(kE3I, 3, "起始电位 E3I(V)", "Text_E3I", "Label_E3I"),
    potentialBox(kE3F, 4, "终止电位 E3F(V)", "Text_E3F", "Label_E3F"),
    timeBox(kT3, 3, "脉冲时间 T3(S)", "Text_T3", "Label_T3"),
    named(field(kIncrement, "电位增量 (V)", T::of(&P::piEvIncrement), "0.####", 0, 0), "Text_电位增量", "Label_电位增量"),
    quietE(kQuietE), quietTime(kQuietTime, "0.####"), repeats(kRepeats),
}};

// The increment is the measuring pulse's advance per cycle: it stands with that pulse.
constexpr ControlDesc kTripleControls[] = {
    KVN_PULSE_FRAME("清洗脉冲", 1),
    KVN_PULSE_FRAME("清洗脉冲", 2),
    {"Frame_采集脉冲3", ControlKind::Frame, "采集脉冲3", nullptr},
    placed("Text_E3I", "Frame_采集脉冲3"),
    placed("Text_E3F", "Frame_采集脉冲3"),
    placed("Text_T3", "Frame_采集脉冲3"),
    {"Check_电位增量", ControlKind::Check, "Check1", "Frame_采集脉冲3"},
    placed("Text_电位增量", "Frame_采集脉冲3"),
};

// The increment and repeat-count boxes from the scan fields.
void CountScanPoints(ParamDialogModel& m)
{
    // Without the tick there is no walk: the increment shows zero and the repeat count stays as
    // the user typed it.
    if (!m.checked(kIncrementBox)) {
        m.setFieldText(kIncrement, formatPicture(0.0, QStringLiteral("0.####")));
        return;
    }
    // The sign is dropped, so a scan may run in either direction with the same increment. The
    // negated comparison also catches a value that is not a number, and the division below is
    // never reached with zero.
    const float increment = std::fabs(m.fieldValue(kIncrement));
    if (!(increment > 0)) {
        m.setFieldText(kRepeats, QString());
        return;
    }
    // The number of increments is rounded to the nearest whole number, and one is added for the
    // starting point. From -0.2 V to 0.8 V in steps of 0.01 V gives 100 + 1 = 101 cycles; in steps
    // of 0.3 V the quotient 3.33 gives 3 + 1 = 4.
    const double span = std::fabs(double(m.fieldValue(kE3F) - m.fieldValue(kE3I)) / double(increment));
    m.setFieldText(kRepeats, QString::number(std::int64_t(std::floor(span + 0.5)) + 1));
}

bool StoreTriplePulseFields(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    // 1. With the bounds of the scan range.
    if (!checkQuietTime(m, kQuietTime) || !checkPotential(m, kQuietE, p.piEvQuiet))
        return false;
    for (const auto& [box, level] : {std::pair{kE1, 1}, std::pair{kE2, 2}, std::pair{kE3I, 3}, std::pair{kE3F, 4}})
        if (!checkPotential(m, box, gStepValue[std::size_t(level)]))
            return false;

    // 2. - 3.
    std::array<std::int32_t, 3> ms{};
    const std::array<FieldIndex, 3> times{kT1, kT2, kT3};
    // The period is fixed at 1 ms in this dialog, so a time in milliseconds is already the sample
    // count. Unlike in 071 and 072, the cleaning pulses cannot be left out: a zero is raised to 5
    // ms like any other short time.
    for (std::size_t k = 0; k < 3; ++k) {
        ms[k] = msOf(m.fieldValue(times[k]));
        if (ms[k] < kShortestMs) {
            ms[k] = kShortestMs;
            m.setFieldText(times[k], QStringLiteral("0.005"));
        }
        gStepTime[k + 1] = ms[k];
    }
    p.piperiodP = 0.001f;
    p.NumPreSample = 16;
    p.piRatioConvert = 1000;
    p.NumOverSample = 1;
    p.piperiods = float(*std::min_element(ms.begin(), ms.end()) / 5);

    // 4. - 6.
    gStepValue[0] = p.piEvQuiet;
    gStepTime[0] = 1;
    p.piEvIncrement = std::fabs(m.fieldValue(kIncrement));
    // Must come before the repeat count is read, because with the increment ticked this call
    // writes the box that the next step takes its number from.
    CountScanPoints(m);

    // 7.
    p.plnumsegment = std::max(roundToInt32(double(m.fieldValue(kRepeats))), 1);
    // The curve holds one point per cycle, so both sample totals equal the repeat count, while the
    // run time still counts all three pulses. Times of 0.1, 0.1 and 0.2 s over 101 cycles give 400
    // × 101 × 0.001 = 40.4 s.
    p.NumSaPerSegment = p.NumSaInCurve = p.plnumsegment;
    p.TimeAll = float(gStepTime[1] + gStepTime[2] + gStepTime[3]) * float(p.plnumsegment) * p.piperiodP;
    if (!stepsFit(1, 3))
        return false;
    // The limit counts only the second and third pulses, over three cycles more than the curve
    // has: 100 + 200 samples and 101 cycles give 300 × 104 = 31200. stepsFit ran before, so the
    // inner sum is at most 131070 and cannot overflow before it is widened.
    if (std::int64_t(gStepTime[2] + gStepTime[3]) * (std::int64_t(p.NumSaInCurve) + 3) > kMaxGather) {
        tell(kTooManySamples);
        return false;
    }

    // 8. - 9.
    if (!m.checked(kIncrementBox)) {
        // A fixed measuring pulse is stored as a walk whose end equals its start. The two checks
        // below concern a real walk only, so they are skipped.
        gStepValue[4] = gStepValue[3];
        return true;
    }
    if (p.piEvIncrement < 0.0001f) {
        tell(QStringLiteral("<电位增量>应大于等于0.0001V"));
        return false;
    }
    // Measured on the stored potentials, not the box texts, and without regard to direction.
    if (std::fabs(gStepValue[4] - gStepValue[3]) < 0.1f) {
        tell(QStringLiteral("<终止电位E3F>与<起始电位E3I>应远离0.1V以上"));
        return false;
    }
    return true;
}

bool storeTriplePulse(ParamDialogModel& m)
{
    takeScale(m);
    return StoreTriplePulseFields(m);
}

// Exactly one of the two boxes is open for editing, since with an increment the repeat count is
// derived from the scan.
void incrementControls(ParamDialogModel& m, bool on)
{
    m.setEnabled(QStringLiteral("Label_电位增量"), on);
    m.setEnabled(QStringLiteral("Text_电位增量"), on);
    m.setEnabled(QStringLiteral("Label_重复次数"), !on);
    m.setEnabled(QStringLiteral("Text_重复次数"), !on);
}

void tripleInstall(ParamDialogModel& m)
{
    hideHelp(m);
    // The design: ticked, the repeat count disabled.
    m.setChecked(kIncrementBox, true);
    // Called directly because the toggle handler is attached only afterwards and so cannot react
    // to the tick above.
    incrementControls(m, true);
    ParamDialogModel* model = &m;
    m.onToggle(kIncrementBox, [model](bool on) {
        if (!on)
            model->setFieldText(kIncrement, QStringLiteral("0"));
        incrementControls(*model, on);
        model->fillFields(); // the boxes back to the stored set
    });
    // The tick goes first because CountScanPoints reads it, and the defaults must be in the
    // globals before activate shows the set again.
    m.onClick(QStringLiteral("Cmd_re"), [model] {
        model->setChecked(kIncrementBox, true);
        SetDefaultPara(std::int16_t(gTechnicPara.plnumtechnic));
        model->activate();
    });
}

void tripleChange(ParamDialogModel& m, FieldIndex i)
{
    // The repeat count is not in this list, so the text that CountScanPoints writes there does not
    // start another count.
    if (i == kE3I || i == kE3F || i == kIncrement)
        CountScanPoints(m);
}

// Opening normalises the set: the store runs between two fills, its answer unused.
void tripleAfterActivation(ParamDialogModel& m)
{
    // Calls the inner routine rather than storeTriplePulse, so opening the dialog does not read
    // the range combo. The second fill shows what was corrected, for example a pulse of 0.003 s as
    // 0.005.
    StoreTriplePulseFields(m);
    m.fillFields();
}

DialogDesc makeTripleDesc()
{
    DialogDesc s = detectionDesc("frmSetPara073三脉冲电流检测", kFields073, "Label1");
    s.extraControls = kTripleControls;
    s.checkAll = storeTriplePulse;
    s.install = tripleInstall;
    s.onChange = tripleChange;
    s.afterFill = CountScanPoints;
    s.afterActivation = tripleAfterActivation;
    return withFrameOptions(s);
}

// ---- 077 ----

// Potentials E1 .. E6 at the levels 1, 7, 13, 14, 15, 16, durations T1 .. T6.
struct IntegralStep {
    FieldIndex e, t;
    int level;
};
// The gaps in the level column are the staircases: levels 2 to 6 and 8 to 12 have no box and are
// computed between their typed neighbours.
constexpr std::array<IntegralStep, 6> kIntegralSteps{{
    {11, 21, 1}, {12, 22, 7}, {13, 23, 13}, {14, 24, 14}, {15, 25, 15}, {16, 26, 16},
}};

// T2 and T3 are bound to levels 2 and 8, the first of their six steps, while the potentials E2 and
// E3 sit on the last ones, 7 and 13. The plain fill would show a single step's time, so
// integralFill replaces both texts.
const std::array<FieldDesc, 14> kFields077{{
    quietTime(kQuietTime, "0"), repeats(kRepeats),
    potentialBox(11, 1, "起始电位 E1(V)", "Text_E1", "Label_E1"),
    timeBox(21, 1, "起始时间 T1(S)", "Text_T1", "Label_T1", "0.###"),
    potentialBox(12, 7, "正扫终止电位E2(V)", "Text_E2", "Label_E2"),
    timeBox(22, 2, "正扫时间 T2(S)", "Text_T2", "Label_T2", "0.###"),
    potentialBox(13, 13, "反扫终止电位E3(V)", "Text_E3", "Label_E3"),
    timeBox(23, 8, "反扫时间 T3(S)", "Text_T3", "Label_T3", "0.###"),
    potentialBox(14, 14, "闲置电位 E4(V)", "Text_E4", "Label_E4"),
    timeBox(24, 14, "闲置时间 T4(S)", "Text_T4", "Label_T4", "0.###"),
    potentialBox(15, 15, "氧化电位 E5(V)", "Text_E5", "Label_E5"),
    timeBox(25, 15, "氧化时间 T5(S)", "Text_T5", "Label_T5", "0.###"),
    potentialBox(16, 16, "还原电位 E6(V)", "Text_E6", "Label_E6"),
    timeBox(26, 16, "还原时间 T6(S)", "Text_T6", "Label_T6", "0.###"),
}};

constexpr ControlDesc kIntegralControls[] = {
    KVN_PULSE_FRAME("工步", 1), KVN_PULSE_FRAME("工步", 2), KVN_PULSE_FRAME("工步", 3),
    KVN_PULSE_FRAME("工步", 4), KVN_PULSE_FRAME("工步", 5), KVN_PULSE_FRAME("工步", 6),
};

#undef KVN_PULSE_FRAME
#undef KVN_PULSE_FIELDS

void ResetIntegralColors(ParamDialogModel& m)
{
    // Fields whose target has a stepTime of zero or more keep their colour. The store calls this
    // before the checks and again once the potentials have passed.
    for (const FieldDesc& f : kFields077)
        if (f.target.stepTime < 0)
            m.setColor(fieldName(f), kEntryBlack);
}

// T2 and T3 show the sum of their six steps.
void integralFill(ParamDialogModel& m)
{
    const float period = gTechnicPara.piperiodP;
    for (const auto& [box, first] : {std::pair{FieldIndex(22), 2}, std::pair{FieldIndex(23), 8}}) {
        std::int64_t sum = 0;
        for (int k = first; k < first + 6; ++k)
            sum += gStepTime[std::size_t(k)];
        m.setFieldText(box, formatPicture(period * float(sum), QStringLiteral("0.###")));
    }
}

bool StoreIntegralPulseFields(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    // 1. - 3.
    p.NumSpringLevel = 16;
    if (!checkQuietTime(m, kQuietTime))
        return false;
    for (const IntegralStep& s : kIntegralSteps)
        if (!checkPotential(m, s.e, gStepValue[std::size_t(s.level)]))
            return false;
    ResetIntegralColors(m);

    // 5. The staircases between E1, E2 and E3 in six equal steps.
    const float e1 = gStepValue[1], e2 = gStepValue[7], e3 = gStepValue[13];
    // Each level is counted back from the typed end. With E1 = 0 and E2 = 0.6 V the step is 0.1 V:
    // level 2 gets 0.6 - 5 × 0.1 = 0.1 V, level 6 gets 0.5 V, and level 7 keeps the exact entry.
    const float up = (e2 - e1) / 6, down = (e3 - e2) / 6;
    for (int k = 2; k <= 6; ++k)
        gStepValue[std::size_t(k)] = e2 - float(7 - k) * up;
    for (int k = 8; k <= 12; ++k)
        gStepValue[std::size_t(k)] = e3 - float(13 - k) * down;

    // 6. The durations in ms; T1, T4, T5 and T6 must be numbers.
    for (const FieldIndex t : {FieldIndex(21), FieldIndex(24), FieldIndex(25), FieldIndex(26)})
        if (!isNumericText(m.fieldText(t).trimmed()))
            return false;
    gStepTime[1] = msOf(m.fieldValue(21));
    for (const auto& [box, first] : {std::pair{FieldIndex(22), 2}, std::pair{FieldIndex(23), 8}}) {
        const float total = m.fieldValue(box) * 1000.0f;
        // Five steps get the rounded sixth and the last one takes the remainder, so the steps add
        // up to the typed time. 1 s gives 1000 / 6, rounded to 167, five times, and 1000 - 835 =
        // 165 for the sixth.
        const std::int32_t share = std::int32_t(std::floor(double(total / 6 + 0.5f)));
        for (int k = first; k < first + 5; ++k)
            gStepTime[std::size_t(k)] = share;
        gStepTime[std::size_t(first + 5)] = roundToInt32(double(total - float(5 * share)));
    }
    // The box index is the level plus 10, so levels 14 to 16 read boxes 24 to 26.
    for (const int k : {14, 15, 16})
        gStepTime[std::size_t(k)] = msOf(m.fieldValue(FieldIndex(k + 10)));

    // 7. - 9.
    if (!checkRepeats(m, kRepeats))
        return false;
    std::int64_t perSegment = 0;
    for (int k = 1; k <= 16; ++k) {
        // No level may last less than one sample, so this runs before the sum and the length
        // check. A T2 of 3 ms shows why: the shares are 1 and the remainder is 3 - 5 = -2, which
        // becomes 1, and the staircase then takes 6 samples.
        gStepTime[std::size_t(k)] = std::max(gStepTime[std::size_t(k)], 1);
        perSegment += gStepTime[std::size_t(k)];
    }
    if (!stepsFit(1, 16))
        return false;
    // One cycle more than the repeat count is reckoned with: 2000 samples per cycle and 100
    // repeats give 2000 × 101 = 202000. TimeAll below uses the plain repeat count.
    const std::int64_t total = perSegment * (std::int64_t(p.plnumsegment) + 1);
    if (total > kMaxGather) {
        tell(kTooManySamples);
        return false;
    }
    p.NumSaPerSegment = std::int32_t(perSegment);
    p.NumSaInCurve = std::int32_t(total);
    p.TimeAll = p.piperiodP * float(p.NumSaPerSegment) * float(p.plnumsegment);
    return true;
}

bool storeIntegralPulse(ParamDialogModel& m)
{
    takeScale(m);
    ResetIntegralColors(m);
    return StoreIntegralPulseFields(m);
}

bool integralDerive(ParamDialogModel&) { return CalcSampleTime(); }

DialogDesc makeIntegralDesc()
{
    DialogDesc s = detectionDesc("frmSetPara077积分脉冲电流检测", kFields077, "Label1");
    s.extraControls = kIntegralControls;
    s.checkAll = storeIntegralPulse;
    s.afterFill = integralFill;
    s.derive = integralDerive;
    s.install = hideHelp;
    return withFrameOptions(s);
}

} // namespace

// Like the three getters below, this builds its descriptor on the first call and returns the same
// object afterwards, so callers may keep the reference.
const DialogDesc& diffPulseDialog()
{
    static const DialogDesc desc = makeDiffDesc("frmSetPara071差分脉冲电流检测", kFields071, kControls071);
    return desc;
}

const DialogDesc& doubleDiffPulseDialog()
{
    static const DialogDesc desc = makeDiffDesc("frmSetPara072双差分脉冲电流检测", kFields072, kControls072);
    return desc;
}

const DialogDesc& triplePulseDialog()
{
    static const DialogDesc desc = makeTripleDesc();
    return desc;
}

const DialogDesc& integralPulseDialog()
{
    static const DialogDesc desc = makeIntegralDesc();
    return desc;
}

} // namespace kvn::dialogs
