/*
 * Describes six technique parameter dialogs and turns what is typed in them into the global run
 * settings gTechnicPara, gStepValue and gStepTime. Each dialog is a DialogDesc from base(),
 * completed by its make function with hooks that install handlers, fill the boxes and check the
 * entries. Controlled currents are shown in amperes but stored as control voltages: filling
 * divides by RhScale, and the check multiplies by it again. A check therefore has to store the
 * sampling period before it counts samples, and choose the current range before it scales
 * currents. The amperes live between hooks in one static set for each dialog that controls a
 * current.
 */
#include "dialogs/steps/current_dialogs.h"

#include "core/number_text.h"
#include "core/user_messages.h"
#include "dialogs/param_dialog_model.h"
#include "dialogs/steps/frame_options.h"
#include "dialogs/steps/step_rows.h"
#include "technique/current_range.h"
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

// Floors in seconds for the sampling interval. A smaller entry is raised to the floor, not
// refused: 0 typed in the 081 dialog is stored as 0.00005 s.
constexpr float kMinPeriod081 = 0.00005f;
constexpr float kMinPeriod086 = 0.1f;
constexpr double kPi = 3.14159265358979;

const QString kVScale = QStringLiteral("Combo_VScale");
const QString kAScale = QStringLiteral("Combo_AScale");

// The result has to be spelled exactly like the literal control names such as Text_Left(0),
// because positivePeriod compares it with field names and the 086 dialog reaches its boxes through
// it.
QString leftBox(int i) { return indexedName("Text_Left", i); }
QString leftLabel(int i) { return indexedName("Label_Left", i); }

// Text that is not a number, such as an empty selection, leaves the range as it was, so a caller
// needs no check of its own.
void takeRange(float& range, const QString& text)
{
    double v = 0;
    if (isNumericText(text.trimmed(), &v))
        range = float(v);
}

// The currents in amperes of the dialogs (entries 0 .. 16 as gStepValue), one set a dialog.
struct Currents {
    // Index k belongs to gStepValue[k], but the unit differs: amperes here, amperes times RhScale
    // there. The amperes stay valid when another range changes RhScale.
    std::array<float, 17> a{};
};
// The sets are static, so they keep their values after a dialog closes, and references to them
// stay valid. Any code other than 81, 82 or 83 gets the set of 086.
Currents& currentsOf(int code)
{
    static Currents c081, c082, c083, c086;
    return code == 81 ? c081 : code == 82 ? c082 : code == 83 ? c083 : c086;
}

// RhScale from the stored range, then the stored control voltages back to amperes.
void currentsFromSet(int code, std::initializer_list<int> entries)
{
    // SetScaleResistor has to run before the division, which needs the RhScale that belongs to
    // piIaScale. With RhScale 100 a stored 0.05 becomes 0.0005 A; an RhScale of 0 gives 0 A
    // instead of a division by zero. Entries not listed keep their earlier amperes.
    TechnicPara& p = gTechnicPara;
    SetScaleResistor(p.piIaScale);
    for (const int k : entries)
        currentsOf(code).a[std::size_t(k)] = p.RhScale != 0 ? gStepValue[std::size_t(k)] / p.RhScale : 0.0f;
}

// The one-segment totals of the current dialogs.
void segmentTotals()
{
    // Needs both sample counts and the period already stored. Counts of 100 and 900 give 1000
    // samples in the segment and 1001 in the curve; at 0.01 s that adds 10.01 s to the quiet and
    // enrichment times.
    TechnicPara& p = gTechnicPara;
    p.plnumsegment = 1;
    p.NumSaPerSegment = gStepTime[1] + gStepTime[0];
    p.NumSaInCurve = p.NumSaPerSegment + 1;
    p.TimeAll = p.pitimequiet + p.piTimeEnrich + p.piperiodP * float(p.NumSaInCurve);
}

std::int32_t samplesOf(float seconds)
{
    const double period = gTechnicPara.piperiodP;
    return period > 0 ? roundToInt32(double(seconds) / period) : 0;
}

// A period that is no positive number is refused with the period check's message.
bool positivePeriod(ParamDialogModel& m, const QString& box)
{
    // A good value is stored here without calling CheckSamplePeriod. Otherwise that check runs on
    // the matching field, and its answer becomes the result.
    const float v = m.number(box);
    if (v > 0) {
        gTechnicPara.piperiodP = v;
        return true;
    }
    // The check reads the box through gEntryControl: its field index.
    for (const FieldDesc& f : m.desc().fields)
        if (fieldName(f) == box)
            return m.withEntry(f.index, [] { return CheckSamplePeriod(); });
    // Reached when no field bears the name of the box; the entry then counts as refused.
    return false;
}

// Fits CalcSampleTime to the signature of the derive hook, which passes a model that the
// calculation does not take.
bool deriveCalc(ParamDialogModel&) { return CalcSampleTime(); }

// Leaves the box name null for leftField, which supplies box and label names through named().
constexpr FieldDesc left(int i, const char* label, FieldTarget t, const char* picture, int labelIndex = -1)
{
    FieldDesc f = field(i, label, t, picture, 0, 0);
    f.box = nullptr;
    (void)labelIndex;
    return f;
}

// Names Text_Left(i) / Label_Left(j) in static storage for the field table.
constexpr std::array<const char*, 7> kLeftBoxes{"Text_Left(0)", "Text_Left(1)", "Text_Left(2)", "Text_Left(3)",
                                                "Text_Left(4)", "Text_Left(5)", "Text_Left(6)"};
// Seven entries, because a label index may reach 6 even where the boxes end at 5, as in the 083
// dialog.
constexpr std::array<const char*, 7> kLeftLabels{"Label_Left(0)", "Label_Left(1)", "Label_Left(2)", "Label_Left(3)",
                                                 "Label_Left(4)", "Label_Left(5)", "Label_Left(6)"};
// A negative labelIndex means that the label has the same number as the box. Both numbers must
// stay within 0 .. 6, the size of the name tables.
constexpr FieldDesc leftField(int i, const char* label, FieldTarget t, const char* picture, int labelIndex = -1)
{
    return named(left(i, label, t, picture), kLeftBoxes[std::size_t(i)],
                 kLeftLabels[std::size_t(labelIndex < 0 ? i : labelIndex)]);
}

// Holds the defaults that the make functions then override, such as the scale label of 082. The
// tables come in as spans, so they must outlive the description, as the arrays at namespace level
// do. withFrameOptions sees only what is set here, not the later overrides.
DialogDesc base(const char* form, std::span<const FieldDesc> fields, std::span<const ControlDesc> controls)
{
    DialogDesc s{};
    s.formName = form;
    s.fields = fields;
    s.extraControls = controls;
    s.baseHeight = 5200;
    s.trigger = CheckTrigger::ApplyAndOk;
    s.e2OnOk = E2OnOk::None;
    s.derive = deriveCalc;
    s.scaleLabel = "Label_AScale";
    s.scaleCaption = "电流量程(A)";
    return withFrameOptions(s);
}

// ---- 081 --------------------------------------------------------------------------------

constexpr std::array<FieldDesc, 5> k081Fields{{
    leftField(0, "静置电流(A)", T{}, "0.#########"),
    leftField(1, "静置时间(S)", T::samples(0), "0.####"),
    leftField(2, "阶跃电流(A)", T{}, "0.#########"),
    leftField(3, "阶跃时间(S)", T::samples(1), "0.####"),
    leftField(4, "采样间隔(S)", T::of(&P::piperiodP), "0.#####"),
}};
// The boxes Text_Left(0) .. Text_Left(n - 1) in the frame Frame_Multi, then the potential range.
#define KVN_LEFT_FIELD(i) ControlDesc{"Text_Left(" #i ")", ControlKind::Field, nullptr, "Frame_Multi"}
// Covers boxes 0 to 4 only; a dialog with a sixth box adds KVN_LEFT_FIELD(5) itself, as 083 does.
#define KVN_LEFT_FIELDS_5                                                                               \
    KVN_LEFT_FIELD(0), KVN_LEFT_FIELD(1), KVN_LEFT_FIELD(2), KVN_LEFT_FIELD(3), KVN_LEFT_FIELD(4)
constexpr ControlDesc kVScaleInMulti{"Label_VScale", ControlKind::Label, "电压量程(V)", "Frame_Multi"};

constexpr ControlDesc k081Controls[] = {
    {"Frame_Multi", ControlKind::Frame, "参数", nullptr},
    KVN_LEFT_FIELDS_5,
    kVScaleInMulti,
};

// Entry 0 is the resting current and entry 1 the step current. This has to happen before
// afterFill081 shows them.
void activated081(ParamDialogModel&) { currentsFromSet(81, {0, 1}); }
void afterFill081(ParamDialogModel& m)
{
    // Fields 0 and 2 have an empty target, because the stored numbers are control voltages and not
    // the amperes to be shown. They are therefore written by hand, field 2 from entry 1.
    const auto& c = currentsOf(81).a;
    m.setFieldText(0, formatPicture(c[0], QStringLiteral("0.#########")));
    m.setFieldText(2, formatPicture(c[1], QStringLiteral("0.#########")));
}

// The period comes first because samplesOf divides by it, and the currents are scaled only after
// the range is chosen. When the range is refused, the period, amperes and sample counts read so
// far stay stored, while gStepValue keeps its old entries.
bool check081(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    auto& c = currentsOf(81).a;
    p.piperiodP = std::max(m.fieldValue(4), kMinPeriod081);
    c[0] = m.fieldValue(0);
    gStepTime[0] = samplesOf(m.fieldValue(1));
    c[1] = m.fieldValue(2);
    gStepTime[1] = samplesOf(m.fieldValue(3));
    // One range serves both currents, so the larger magnitude decides: -0.02 A and 0.005 A ask for
    // a range for 0.02 A.
    if (!chooseCurrentRange(std::max(std::fabs(c[0]), std::fabs(c[1]))))
        return false;
    gStepValue[0] = c[0] * p.RhScale;
    gStepValue[1] = c[1] * p.RhScale;
    // The quiet value repeats entry 0, so it too is a control voltage and not a current in
    // amperes.
    p.piEvQuiet = gStepValue[0];
    segmentTotals();
    takeRange(p.EvScale, m.text(kVScale));
    return true;
}


// ---- 082 --------------------------------------------------------------------------------

constexpr FieldIndex k082Period = 0, k082Segments = 1;
// Ties a row to its fields: currents start at index 11 and times at 31, so step 3 uses fields 13
// and 33. The field table has to keep this numbering.
constexpr StepRows k082Rows{16, "Check_Step", 11, 31, k082Period, k082Segments, 65000};

constexpr FieldDesc row082(FieldDesc f, const char* name, const char* label) { return named(f, name, label); }

constexpr std::array<FieldDesc, 34> k082Fields{{
    entryBox(field(k082Period, "采样间隔(S)", T::of(&P::piperiodP), "0.#####", 0, 0), "Text_SamplePeriod",
             "Label_SamplePeriod", EntryCheck::SamplePeriod),
    entryBox(field(k082Segments, "重复次数(N)", T::of(&P::plnumsegment), "0", 1, 65000), "Text_NumSegment",
             "Label_NumSegment", EntryCheck::Long),
    row082(field(11, "阶跃1电流(A)", T{}, "0.000######", 0, 0), "Text_StepCurrent(1)", "Label_StepCurrent(1)"),
    row082(field(12, "阶跃2电流(A)", T{}, "0.000######", 0, 0), "Text_StepCurrent(2)", "Label_StepCurrent(2)"),
    row082(field(13, "阶跃3电流(A)", T{}, "0.000######", 0, 0), "Text_StepCurrent(3)", "Label_StepCurrent(3)"),
    row082(field(14, "阶跃4电流(A)", T{}, "0.000######", 0, 0), "Text_StepCurrent(4)", "Label_StepCurrent(4)"),
    row082(field(15, "阶跃5电流(A)", T{}, "0.000######", 0, 0), "Text_StepCurrent(5)", "Label_StepCurrent(5)"),
    row082(field(16, "阶跃6电流(A)", T{}, "0.000######", 0, 0), "Text_StepCurrent(6)", "Label_StepCurrent(6)"),
    row082(field(17, "阶跃7电流(A)", T{}, "0.000######", 0, 0), "Text_StepCurrent(7)", "Label_StepCurrent(7)"),
    row082(field(18, "阶跃8电流(A)", T{}, "0.000######", 0, 0), "Text_StepCurrent(8)", "Label_StepCurrent(8)"),
    row082(field(19, "阶跃9电流(A)", T{}, "0.000######", 0, 0), "Text_StepCurrent(9)", "Label_StepCurrent(9)"),
    row082(field(20, "阶跃10电流(A)", T{}, "0.000######", 0, 0), "Text_StepCurrent(10)", "Label_StepCurrent(10)"),
    row082(field(21, "阶跃11电流(A)", T{}, "0.000######", 0, 0), "Text_StepCurrent(11)", "Label_StepCurrent(11)"),
    row082(field(22, "阶跃12电流(A)", T{}, "0.000######", 0, 0), "Text_StepCurrent(12)", "Label_StepCurrent(12)"),
    row082(field(23, "阶跃13电流(A)", T{}, "0.000######", 0, 0), "Text_StepCurrent(13)", "Label_StepCurrent(13)"),
    row082(field(24, "阶跃14电流(A)", T{}, "0.000######", 0, 0), "Text_StepCurrent(14)", "Label_StepCurrent(14)"),
    row082(field(25, "阶跃15电流(A)", T{}, "0.000######", 0, 0), "Text_StepCurrent(15)", "Label_StepCurrent(15)"),
    row082(field(26, "阶跃16电流(A)", T{}, "0.000######", 0, 0), "Text_StepCurrent(16)", "Label_StepCurrent(16)"),
    row082(field(31, "阶跃1时间(S)", T::samples(1, true), "0.######", 0, 0), "Text_StepTime(1)", "Label_StepTime(1)"),
    row082(field(32, "阶跃2时间(S)", T::samples(2, true), "0.######", 0, 0), "Text_StepTime(2)", "Label_StepTime(2)"),
    row082(field(33, "阶跃3时间(S)", T::samples(3, true), "0.######", 0, 0), "Text_StepTime(3)", "Label_StepTime(3)"),
    row082(field(34, "阶跃4时间(S)", T::samples(4, true), "0.######", 0, 0), "Text_StepTime(4)", "Label_StepTime(4)"),
    row082(field(35, "阶跃5时间(S)", T::samples(5, true), "0.######", 0, 0), "Text_StepTime(5)", "Label_StepTime(5)"),
    row082(field(36, "阶跃6时间(S)", T::samples(6, true), "0.######", 0, 0), "Text_StepTime(6)", "Label_StepTime(6)"),
    row082(field(37, "阶跃7时间(S)", T::samples(7, true), "0.######", 0, 0), "Text_StepTime(7)", "Label_StepTime(7)"),
    row082(field(38, "阶跃8时间(S)", T::samples(8, true), "0.######", 0, 0), "Text_StepTime(8)", "Label_StepTime(8)"),
    row082(field(39, "阶跃9时间(S)", T::samples(9, true), "0.######", 0, 0), "Text_StepTime(9)", "Label_StepTime(9)"),
    row082(field(40, "阶跃10时间(S)", T::samples(10, true), "0.######", 0, 0), "Text_StepTime(10)", "Label_StepTime(10)"),
    row082(field(41, "阶跃11时间(S)", T::samples(11, true), "0.######", 0, 0), "Text_StepTime(11)", "Label_StepTime(11)"),
    row082(field(42, "阶跃12时间(S)", T::samples(12, true), "0.######", 0, 0), "Text_StepTime(12)", "Label_StepTime(12)"),
    row082(field(43, "阶跃13时间(S)", T::samples(13, true), "0.######", 0, 0), "Text_StepTime(13)", "Label_StepTime(13)"),
    row082(field(44, "阶跃14时间(S)", T::samples(14, true), "0.######", 0, 0), "Text_StepTime(14)", "Label_StepTime(14)"),
    row082(field(45, "阶跃15时间(S)", T::samples(15, true), "0.######", 0, 0), "Text_StepTime(15)", "Label_StepTime(15)"),
    row082(field(46, "阶跃16时间(S)", T::samples(16, true), "0.######", 0, 0), "Text_StepTime(16)", "Label_StepTime(16)"),
}};

constexpr ControlDesc k082Controls[] = {
    {"Frame1", ControlKind::Frame, "测量", nullptr},
    {"Label_VScale", ControlKind::Label, "电压量程(V)", "Frame1"},
    {"Text_NumSegment", ControlKind::Field, nullptr, "Frame1"},
    {"Text_SamplePeriod", ControlKind::Field, nullptr, "Frame1"},
    {"Frame_Multi", ControlKind::Frame, "阶跃", nullptr},
    KVN_CURRENT_STEP_ROW(1),  KVN_CURRENT_STEP_ROW(2),  KVN_CURRENT_STEP_ROW(3),  KVN_CURRENT_STEP_ROW(4),
    KVN_CURRENT_STEP_ROW(5),  KVN_CURRENT_STEP_ROW(6),  KVN_CURRENT_STEP_ROW(7),  KVN_CURRENT_STEP_ROW(8),
    KVN_CURRENT_STEP_ROW(9),  KVN_CURRENT_STEP_ROW(10), KVN_CURRENT_STEP_ROW(11), KVN_CURRENT_STEP_ROW(12),
    KVN_CURRENT_STEP_ROW(13), KVN_CURRENT_STEP_ROW(14), KVN_CURRENT_STEP_ROW(15), KVN_CURRENT_STEP_ROW(16),
};

// The current bounds of the instrument: the extender's, else by model.
std::pair<float, float> stepCurrentBounds()
{
    // The extender overrides the model. Without it a model 7822 accepts -2 to 2 A, and a model not
    // listed only -0.5 to 0.5 A, which is narrower than the 2 A that chooseCurrentRange lets
    // through.
    const RangeSettings& r = RangeSettings::current();
    if (r.gf_Expander())
        return {-10, 10};
    switch (r.gModelCode()) {
    case 7821: case 7921: return {-1, 1};
    case 7822: case 7922: return {-2, 2};
    default: return {-0.5f, 0.5f};
    }
}

// Runs from the period through the currents and the range to the sample counts, and stops at the
// first refusal. What earlier steps have stored by then stays stored.
bool validate082(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    auto& c = currentsOf(82).a;
    if (!m.withEntry(k082Period, [] { return CheckSamplePeriod(); }))
        return false;
    // Set before the loops because it bounds them: currents and times of steps beyond this number
    // are not checked.
    p.NumSpringLevel = tickedRun(m, k082Rows);
    const auto [lo, hi] = stepCurrentBounds();
    for (int i = 1; i <= p.NumSpringLevel; ++i) {
        // Refers to the set in amperes, not to gStepValue, because RhScale for the new range is
        // not known yet. The lambda copies lo and hi by name, since structured bindings cannot be
        // captured implicitly in every language version.
        float& target = c[std::size_t(i)];
        if (!m.withEntry(k082Rows.firstValue + i - 1,
                         [&target, lo = lo, hi = hi] { return CheckEntryReal(target, lo, hi, QStringLiteral("<阶跃电流>超限")); }))
            return false;
    }
    // Looks at the active steps only, so an old large current in an inactive row does not force a
    // coarser range. Steps of 0.001 A and -0.2 A give 0.2.
    float largest = 0;
    for (int i = 1; i <= p.NumSpringLevel; ++i)
        largest = std::max(largest, std::fabs(c[std::size_t(i)]));
    if (!chooseCurrentRange(largest))
        return false;
    // Every entry under the new range, entry 0 too.
    for (std::size_t k = 0; k < c.size(); ++k)
        gStepValue[k] = c[k] * p.RhScale;
    for (int i = 1; i <= p.NumSpringLevel; ++i)
        if (!checkStepSamples(m, k082Rows, i))
            return false;
    // The totals come from the step rows and not from segmentTotals, which would set the repeat
    // count typed by the user back to 1.
    if (!CheckStepMultiples(m, k082Rows) || !CheckStepTotals(m, k082Rows))
        return false;
    takeRange(p.EvScale, m.text(kVScale));
    return true;
}

bool checkAll082(ParamDialogModel& m)
{
    // Taken ahead of the checks, so the chosen voltage range is kept even when an entry is
    // refused. The Apply handler skips this step and gets the range only when validate082
    // succeeds.
    takeRange(gTechnicPara.EvScale, m.text(kVScale));
    RefreshStepFields(m, k082Rows);
    return validate082(m);
}

void install082(ParamDialogModel& m)
{
    installStepRows(m, k082Rows);
    // The handler keeps a plain pointer, so the model has to live as long as its click handlers
    // can run.
    ParamDialogModel* model = &m;
    m.onClick(QStringLiteral("Cmd_Apply"), [model] {
        RefreshStepFields(*model, k082Rows);
        validate082(*model);
    });
}

void activated082(ParamDialogModel& m)
{
    // Entry 0 has no box but is converted as well, because validate082 writes all 17 entries back
    // to gStepValue. Left out, it would be overwritten with whatever the static set held.
    currentsFromSet(82, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    // Starts at 2, so the tick of step 1 is not touched here. A stored level of 4 ticks steps 2, 3
    // and 4; the minimum keeps a stored level above 16 from naming rows that do not exist.
    for (int i = 2; i <= std::min<int>(gTechnicPara.NumSpringLevel, k082Rows.count); ++i)
        m.setChecked(tickName(k082Rows, i), true);
}

void afterFill082(ParamDialogModel& m)
{
    // The current fields have no target of their own, so each row is filled from the amperes set;
    // row i lies at field 10 + i.
    const auto& c = currentsOf(82).a;
    for (int i = 1; i <= k082Rows.count; ++i)
        m.setFieldText(k082Rows.firstValue + i - 1, formatPicture(c[std::size_t(i)], QStringLiteral("0.000######")));
}

// Runs after the ticks and texts are in place, so the refresh sees the final state of the rows.
void afterActivation082(ParamDialogModel& m) { RefreshStepFields(m, k082Rows); }

// ---- 083, 092 ---------------------------------------------------------------------------

const QString kStopLow = QStringLiteral("Check_StopE0");
const QString kStopHigh = QStringLiteral("Check_StopE1");

// The control current has no target because it is kept in amperes and filled by afterFill083. The
// interval sits in box 5 but carries Label_Left(6), hence the extra argument.
constexpr std::array<FieldDesc, 6> k083Fields{{
    leftField(0, "富集电位(V)", T::of(&P::piEvEnrich), "0.####"),
    leftField(1, "富集时间(S)", T::of(&P::piTimeEnrich), "0"),
    leftField(2, "静置时间(S)", T::of(&P::pitimequiet), "0"),
    leftField(3, "控制电流(A)", T{}, "0.#########"),
    leftField(4, "运行时间(S)", T::samples(1), "0.####"),
    leftField(5, "采样间隔(S)", T::of(&P::piperiodP), "0.####", 6),
}};
// There is no current field here, so run time and interval sit one index lower than in 083;
// check092 relies on these positions.
constexpr std::array<FieldDesc, 5> k092Fields{{
    leftField(0, "富集电位(V)", T::of(&P::piEvEnrich), "0.####"),
    leftField(1, "富集时间(S)", T::of(&P::piTimeEnrich), "0"),
    leftField(2, "静置时间(S)", T::of(&P::pitimequiet), "0"),
    leftField(3, "运行时间(S)", T::samples(1), "0.####"),
    leftField(4, "采样间隔(S)", T::of(&P::piperiodP), "0.####"),
}};
#define KVN_LIMIT_CONTROLS                                                                              \
    ControlDesc{"Frame1", ControlKind::Frame, "在下列条件下，终止实验", nullptr},                          \
        ControlDesc{"Check_StopE0", ControlKind::Check, "Check1", "Frame1"},                              \
        ControlDesc{"Label_StopE0", ControlKind::Label, "电位(V) <", "Frame1"},                           \
        ControlDesc{"Text_StopE0", ControlKind::Text, "", "Frame1"},                                      \
        ControlDesc{"Check_StopE1", ControlKind::Check, "Check2", "Frame1"},                              \
        ControlDesc{"Label_StopE1", ControlKind::Label, "电位(V) >", "Frame1"},                           \
        ControlDesc{"Text_StopE1", ControlKind::Text, "", "Frame1"},                                      \
        ControlDesc{"Check_Stir", ControlKind::Check, "富集时搅拌", nullptr}
constexpr ControlDesc k083Controls[] = {
    {"Frame_Multi", ControlKind::Frame, "设定参数", nullptr},
    KVN_LEFT_FIELDS_5,
    KVN_LEFT_FIELD(5),
    kVScaleInMulti,
    KVN_LIMIT_CONTROLS,
};
constexpr ControlDesc k092Controls[] = {
    {"Frame_Multi", ControlKind::Frame, "设定参数", nullptr},
    KVN_LEFT_FIELDS_5,
    kVScaleInMulti,
    KVN_LIMIT_CONTROLS,
};
#undef KVN_LIMIT_CONTROLS
#undef KVN_LEFT_FIELDS_5
#undef KVN_LEFT_FIELD

// The label and box of a limit enabled with its tick; the condition switched at once.
void limitClick(ParamDialogModel& m, bool high)
{
    // Switches only the enable flag, condition 0 for the lower limit and condition 1 for the
    // upper. The limit values are not read until takeLimits.
    const bool on = m.checked(high ? kStopHigh : kStopLow);
    m.setEnabled(high ? QStringLiteral("Label_StopE1") : QStringLiteral("Label_StopE0"), on);
    m.setEnabled(high ? QStringLiteral("Text_StopE1") : QStringLiteral("Text_StopE0"), on);
    (high ? gTechnicPara.NumCondition1En : gTechnicPara.NumCondition0En) = on ? 1 : 0;
}

// Both limits share one handler function and differ only in the flag passed. The handlers hold a
// plain pointer to the model, which must outlive them.
void installLimits(ParamDialogModel& m)
{
    ParamDialogModel* model = &m;
    m.onToggle(kStopLow, [model](bool) { limitClick(*model, false); });
    m.onToggle(kStopHigh, [model](bool) { limitClick(*model, true); });
    // Stirring is offered ticked when the dialog is first shown; later it keeps the user's tick.
    m.setChecked(QStringLiteral("Check_Stir"), true);
}

void fillLimits(ParamDialogModel& m)
{
    const TechnicPara& p = gTechnicPara;
    m.setChecked(kStopLow, p.NumCondition0En != 0);
    // Called directly so that label, box and flag match the tick even if setChecked finds the box
    // already in that state.
    limitClick(m, false);
    m.setChecked(kStopHigh, p.NumCondition1En != 0);
    limitClick(m, true);
    m.setText(QStringLiteral("Text_StopE0"), plainNumberText(p.Condition0Value));
    m.setText(QStringLiteral("Text_StopE1"), plainNumberText(p.Condition1Value));
}

// The limits are taken whether their box is ticked or not; the stirring box at OK.
void takeLimits(ParamDialogModel& m)
{
    // The two enable flags are not set here, because limitClick has kept them in step with the
    // ticks. Storing a limit that is not ticked lets its number reappear when the dialog is filled
    // again.
    TechnicPara& p = gTechnicPara;
    takeRange(p.EvScale, m.text(kVScale));
    p.Condition0Value = m.number(QStringLiteral("Text_StopE0"));
    p.Condition1Value = m.number(QStringLiteral("Text_StopE1"));
    p.NumStir = m.checked(QStringLiteral("Check_Stir")) ? 1 : 0;
}

// Only entry 1 is needed, since check083 always sets entry 0 to zero.
void activated083(ParamDialogModel&) { currentsFromSet(83, {1}); }
void afterFill083(ParamDialogModel& m)
{
    m.setFieldText(3, formatPicture(currentsOf(83).a[1], QStringLiteral("0.#########")));
    fillLimits(m);
}

bool check083(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    auto& c = currentsOf(83).a;
    // Must pass before the run time is read, as samplesOf would otherwise divide by an old period
    // or return 0.
    if (!positivePeriod(m, leftBox(5)))
        return false;
    p.piEvEnrich = m.fieldValue(0);
    p.piTimeEnrich = m.fieldValue(1);
    p.pitimequiet = m.fieldValue(2);
    c[1] = m.fieldValue(3);
    // Even a run time of 0 gives one sample. With 60 s at 0.1 s this is 600; the single
    // zero-current sample of entry 0 makes the segment 601 and the curve 602.
    gStepTime[1] = std::max(samplesOf(m.fieldValue(4)), 1);
    c[0] = 0;
    gStepTime[0] = 1;
    if (!chooseCurrentRange(std::fabs(c[1])))
        return false;
    // Entry 0 is zero under any range, while entry 1 needs the RhScale of the range just chosen.
    gStepValue[0] = 0;
    gStepValue[1] = c[1] * p.RhScale;
    p.piEvQuiet = gStepValue[0];
    segmentTotals();
    takeLimits(m);
    return true;
}

// No current is set in this dialog, so neither chooseCurrentRange nor an amperes set takes part.
// The period still has to be stored first, because the sample count depends on it.
bool check092(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    if (!positivePeriod(m, leftBox(4)))
        return false;
    p.piEvEnrich = m.fieldValue(0);
    p.piTimeEnrich = m.fieldValue(1);
    p.pitimequiet = m.fieldValue(2);
    p.piEvQuiet = 0;
    gStepValue[0] = 0;
    gStepTime[0] = 1;
    gStepTime[1] = std::max(samplesOf(m.fieldValue(3)), 1);
    p.NumSpringLevel = 1;
    p.NumEnrich = 1;
    segmentTotals();
    takeLimits(m);
    return true;
}

// ---- 066 --------------------------------------------------------------------------------

const QString kQuiet = QStringLiteral("Check_Quiet");
// These numbers are both the field indices in k066Fields and the entries that withEntry puts under
// check, so table and constants must change together.
constexpr FieldIndex kQuietE = 0, kQuietTime = 1, kStepE = 2, kStepTime = 3, kPeriod = 4, kRatio = 5;

constexpr std::array<FieldDesc, 6> k066Fields{{
    named(field(kQuietE, "预电解电位(V)", T::of(&P::piEvQuiet), "0.####", 0, 0), "Text_QuietEeee", "Label_QuietEeee"),
    named(field(kQuietTime, "预电解时间(S)", T::of(&P::pitimequiet), "0", 0, 0), "Text_QuietTime", "Label_QuietTime"),
    named(field(kStepE, "电解电位(V)", T::step(1), "0.####", 0, 0), "Text_Step1Eeee", "Label_Step1Eeee"),
    named(field(kStepTime, "电解时间(S)", T::samples(1), "0.####", 0, 0), "Text_Step1Time", "Label_Step1Time"),
    named(field(kPeriod, "采样间隔(S)", T::of(&P::piperiodP), "0.####", 0, 0), "Text_PeriodP", "Label_PeriodP"),
    named(field(kRatio, "终止电流比率(%)", T::of(&P::RatioDisp), "0.###", 0, 0), "Text_终止电流比率", "Label1"),
}};
// The box that enables the pre-electrolysis leads its first row.
constexpr std::array<ControlDesc, 1> k066Controls{{
    {"Check_Quiet", ControlKind::Check, "Check1", "Frame_Run", nullptr, -1, "Text_QuietEeee"},
}};

// Label and box are switched as a pair, for the potential and for the time.
void quietEnabled(ParamDialogModel& m, bool on)
{
    for (const FieldIndex f : {kQuietE, kQuietTime}) {
        m.setEnabled(m.labelOf(f), on);
        m.setEnabled(m.boxOf(f), on);
    }
}

// Ticked: a pre-electrolysis of at least 3 s, stored at once; unticked: none.
void quietClick(ParamDialogModel& m, bool on)
{
    TechnicPara& p = gTechnicPara;
    if (on) {
        // The maximum keeps a longer stored time: 1 s becomes 3 s, while 10 s stays.
        p.pitimequiet = std::max(p.pitimequiet, 3.0f);
        m.setFieldText(kQuietTime, formatPicture(p.pitimequiet, QStringLiteral("0")));
    } else {
        // Only the text of the field is set to 0 here; the stored time is not assigned in this
        // branch.
        m.setFieldText(kQuietTime, QStringLiteral("0"));
    }
    quietEnabled(m, on);
}

void install066(ParamDialogModel& m)
{
    ParamDialogModel* model = &m;
    m.onToggle(kQuiet, [model](bool on) { quietClick(*model, on); });
}

void afterFill066(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    // The charge is drawn upwards for the sign convention's positive current.
    p.plNumydirection = p.NumCurrentSign == 1 ? 1 : -1;
    // A stored quiet time other than 0 means that the pre-electrolysis is on. If the tick has to
    // change, its toggle handler also sets the enabling; if it already fits, nothing would fire,
    // so the enabling is done directly.
    const bool on = p.pitimequiet != 0;
    if (m.checked(kQuiet) != on)
        m.setChecked(kQuiet, on);
    else
        quietEnabled(m, on);
}

bool check066(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    // The period is checked first because the later count of step points is a number of periods.
    if (!m.withEntry(kPeriod, [] { return CheckSamplePeriod(); }))
        return false;
    if (!m.withEntry(kQuietTime, [] { return CheckQuietTime(); }))
        return false;
    // The pre-electrolysis potential matters only when that phase is ticked, so an entry in the
    // disabled box cannot hold up OK.
    if (m.checked(kQuiet) && !m.withEntry(kQuietE, [] { return CheckQuietE(); }))
        return false;
    p.RatioDisp = m.fieldValue(kRatio);
    if (!m.withEntry(kStepE, [] { return CheckStepE(gStepValue[1]); }))
        return false;
    if (!m.withEntry(kStepTime, [] { return CheckStepPoints(gStepTime[1]); }))
        return false;
    // Keeps at least one sample in the step, then gives entry 0 the same potential for one sample.
    // With 500 samples the segment has 501 and the curve 502.
    gStepTime[1] = std::max(gStepTime[1], 1);
    gStepValue[0] = gStepValue[1];
    gStepTime[0] = 1;
    p.plnumsegment = 1;
    p.NumSpringLevel = 1;
    p.NumSaPerSegment = gStepTime[1] + 1;
    p.NumSaInCurve = p.NumSaPerSegment + 1;
    p.TimeAll = p.pitimequiet + p.piTimeEnrich + p.piperiodP * float(p.NumSaInCurve);
    // The potential is controlled here, so no current is known in advance and the range comes from
    // the combo box instead of chooseCurrentRange.
    takeRange(p.piIaScale, m.text(kAScale));
    return true;
}

// ---- 086 --------------------------------------------------------------------------------

const QString kManualDuration = QStringLiteral("Check_人工输入时长");
// The boxes are plain text controls and not fields, so the generic filling and storing do not
// cover them; afterFill086, tinChange and check086 do that by name.
constexpr std::array<ControlDesc, 14> k086Controls{{
    {"Frame_Multi", ControlKind::Frame, "参数", nullptr},
    {"Label_Left(0)", ControlKind::Label, "试样暴露面积(cm^2)", "Frame_Multi"},
    {"Text_Left(0)", ControlKind::Text, "", "Frame_Multi"},
    {"Label_Left(1)", ControlKind::Label, "试样圆形暴露区直径(mm)", "Frame_Multi"},
    {"Text_Left(1)", ControlKind::Text, "", "Frame_Multi"},
    {"Label_Left(2)", ControlKind::Label, "标称镀锡量(g/m^2)", "Frame_Multi"},
    {"Text_Left(2)", ControlKind::Text, "", "Frame_Multi"},
    {"Label_Left(3)", ControlKind::Label, "电解电流(A)", "Frame_Multi"},
    {"Text_Left(3)", ControlKind::Text, "", "Frame_Multi"},
    // The box that lets the maximum time be entered by hand leads that row.
    {"Check_人工输入时长", ControlKind::Check, "Check1", "Frame_Multi"},
    {"Label_Left(4)", ControlKind::Label, "最大记录时长(S)", "Frame_Multi"},
    {"Text_Left(4)", ControlKind::Text, "", "Frame_Multi"},
    {"Label_Left(5)", ControlKind::Label, "采样周期(S)", "Frame_Multi"},
    {"Text_Left(5)", ControlKind::Text, "", "Frame_Multi"},
}};

bool gTinChangeGuard = false; // mChangeGuard: the rule writes boxes whose change it would run

bool numeric(const QString& t) { return isNumericText(t.trimmed()); }

void manualDurationEnabled(ParamDialogModel& m)
{
    const bool on = m.checked(kManualDuration);
    m.setEnabled(leftLabel(4), on);
    m.setEnabled(leftBox(4), on);
}

// The change rule of the boxes: the area and the diameter follow each other, and without a
// recording time typed by hand it is derived from the coating, the area and the current.
void tinChange(ParamDialogModel& m, int index)
{
    // Without the guard, writing the diameter would run the rule for box 1, which would recompute
    // the area from the rounded diameter and overwrite what the user is typing.
    if (gTinChangeGuard)
        return;
    gTinChangeGuard = true;
    TechnicPara& p = gTechnicPara;
    auto& c = currentsOf(86).a;
    // A box whose text is not a number, for instance while it is being edited, changes no stored
    // value; the last good one goes on being used.
    const QString t = m.text(leftBox(index));
    if (index == 0 && numeric(t)) {
        p.piMultiArer = m.number(leftBox(0));
        // The area is in cm² and the diameter in mm: the root gives the radius in cm, and 20
        // doubles it and converts to mm. An area of 3.1416 gives 20 mm.
        m.setText(leftBox(1), formatPicture(std::sqrt(p.piMultiArer / kPi) * 20, QStringLiteral("0.###")));
    } else if (index == 1 && numeric(t)) {
        // The reverse way: 20 mm is 2 cm, so the radius is 1 cm and the area 3.14159 cm².
        const float r = (m.number(leftBox(1)) / 10.0f) / 2;
        p.piMultiArer = float(r * (r * kPi));
        m.setText(leftBox(0), formatPicture(double(p.piMultiArer), QStringLiteral("0.######")));
    } else if (index == 2 && numeric(t)) {
        p.MaterialDensity = m.number(leftBox(2));
    } else if (index == 3 && numeric(t)) {
        c[1] = m.number(leftBox(3));
    }
    if (!m.checked(kManualDuration)) {
        // A current of 0 gives a time of 0 instead of a division by zero. With coating 10, area 10
        // and 0.1 A the formula gives about 292.62 s.
        const float i = c[1];
        const float seconds = i != 0 ? float(p.MaterialDensity * 1.5 * p.piMultiArer / (i * 6.1513 * 5 / 6)) : 0.0f;
        // Going through the sample count makes the box show a whole number of periods: 292.62 s at
        // 0.1 s becomes 2926 samples and is shown as 292.6.
        gStepTime[1] = samplesOf(seconds);
        m.setText(leftBox(4), formatPicture(p.piperiodP * float(gStepTime[1]), QStringLiteral("0.####")));
    }
    gTinChangeGuard = false;
}

void install086(ParamDialogModel& m)
{
    ParamDialogModel* model = &m;
    // The index is captured by value, so each handler keeps the number of its own box after the
    // loop ends.
    for (int i = 0; i < 6; ++i)
        m.onTextChange(leftBox(i), [model, i] { tinChange(*model, i); });
    // The calls for boxes 2 and 3 read coating and current again. When the tick is taken away they
    // also replace the typed time with the derived one; when it is set, the time stays and only
    // its box opens.
    m.onToggle(kManualDuration, [model](bool) {
        manualDurationEnabled(*model);
        tinChange(*model, 2);
        tinChange(*model, 3);
    });
}

void afterFill086(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    // The amperes must be in place before any box is written, because a text change can run
    // tinChange, which derives the time from entry 1.
    currentsFromSet(86, {0, 1});
    const auto& c = currentsOf(86).a;
    m.setText(leftBox(0), formatPicture(double(p.piMultiArer), QStringLiteral("0.######")));
    m.setText(leftBox(1), formatPicture(std::sqrt(p.piMultiArer / kPi) * 20, QStringLiteral("0.###")));
    m.setText(leftBox(2), formatPicture(p.MaterialDensity, QStringLiteral("0.####")));
    m.setText(leftBox(3), formatPicture(c[1], QStringLiteral("0.#########")));
    m.setText(leftBox(4), formatPicture(p.piperiodP * float(gStepTime[1]), QStringLiteral("0.####")));
    m.setText(leftBox(5), formatPicture(p.piperiodP, QStringLiteral("0.#####")));
    manualDurationEnabled(m);
    p.plNumydirection = 1;
}

// A value the measurement cannot use is refused by its field's name.
bool refuse086(const QString& text)
{
    UserMessages::current().inform(text, QStringLiteral("参数范围检测"));
    return false;
}

// Period, current and sample count are stored before the refusals below, so they stay even when a
// later test fails. The limits on area, coating, current and time come before the range choice, so
// an unusable entry does not switch the range.
bool check086(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    auto& c = currentsOf(86).a;
    p.piperiodP = std::max(m.number(leftBox(5)), kMinPeriod086);
    c[0] = 0;
    gStepTime[0] = 1;
    c[1] = m.number(leftBox(3));
    gStepTime[1] = samplesOf(m.number(leftBox(4)));
    if (m.number(leftBox(0)) <= 0)
        return refuse086(QStringLiteral("<试样暴露面积> 应大于0。"));
    if (m.number(leftBox(2)) <= 0)
        return refuse086(QStringLiteral("<标称镀锡量> 应大于0。"));
    if (c[1] == 0)
        return refuse086(QStringLiteral("<电解电流> 不能为0。"));
    // The count is tested and not the typed time, so a time that rounds to no sample is refused
    // too: 0.04 s at 0.1 s gives 0.
    if (gStepTime[1] <= 0)
        return refuse086(QStringLiteral("<最大记录时长> 应大于0。"));
    if (!chooseCurrentRange(std::fabs(c[1])))
        return false;
    gStepValue[0] = 0;
    gStepValue[1] = p.RhScale * c[1];
    p.plnumsegment = 1;
    p.piEvQuiet = gStepValue[0];
    p.NumSaPerSegment = gStepTime[1] + gStepTime[0];
    p.NumSaInCurve = p.NumSaPerSegment + 1;
    p.TimeAll = p.pitimequiet + p.piTimeEnrich + p.piperiodP * float(p.NumSaInCurve);
    takeRange(p.EvScale, m.text(kVScale));
    // Read again from the boxes, so the set matches what is shown at the moment of the check.
    p.piMultiArer = m.number(leftBox(0));
    p.MaterialDensity = m.number(leftBox(2));
    return true;
}

// ---- descriptions -----------------------------------------------------------------------

DialogDesc make081()
{
    DialogDesc s = base("frmSetPara081单电流阶跃Et", k081Fields, k081Controls);
    s.activated = activated081;
    s.afterFill = afterFill081;
    s.checkAll = check081;
    return s;
}

DialogDesc make082()
{
    // The field table mixes entry checks with step rows, so entryChecks is switched on here, and
    // the scale label has another name in this form than the default of base().
    DialogDesc s = base("frmSetPara082多电流阶跃Et", k082Fields, k082Controls);
    s.entryChecks = true;
    s.scaleLabel = "Label1";
    s.install = install082;
    s.activated = activated082;
    s.afterFill = afterFill082;
    s.afterActivation = afterActivation082;
    s.checkAll = checkAll082;
    return s;
}

DialogDesc make083()
{
    DialogDesc s = base("frmSetPara083控制电流Et", k083Fields, k083Controls);
    s.activated = activated083;
    s.afterFill = afterFill083;
    s.install = installLimits;
    s.checkAll = check083;
    return s;
}

// With no current to convert there is no activated hook, and fillLimits can serve directly as the
// fill hook.
DialogDesc make092()
{
    DialogDesc s = base("frmSetPara092电位溶出Et", k092Fields, k092Controls);
    s.afterFill = fillLimits;
    s.install = installLimits;
    s.checkAll = check092;
    return s;
}

DialogDesc make066()
{
    DialogDesc s = base("frmSetPara066控制电位电解库仑法", k066Fields, k066Controls);
    s.entryChecks = true;
    s.install = install066;
    s.afterFill = afterFill066;
    s.checkAll = check066;
    return s;
}

// The empty field list goes with the plain text boxes of k086Controls, and the three hooks do the
// whole transfer.
DialogDesc make086()
{
    DialogDesc s = base("frmSetPara086镀锡量测定", {}, k086Controls);
    s.install = install086;
    s.afterFill = afterFill086;
    s.checkAll = check086;
    s.formCaption = "镀锡量测定";
    return s;
}

} // namespace

bool chooseCurrentRange(float largestAmps)
{
    // A current beyond every range keeps the ranges; the routine has said so.
    const float limit = RangeSettings::current().gf_Expander() ? 10.0f : 2.0f;
    // The routine gets a copy, so the comparison below uses the caller's value whatever happens to
    // the argument. Callers pass a magnitude; a negative number would pass the limit. Without the
    // extender 2 A is accepted and 2.5 A refused.
    float copy = largestAmps;
    SelectCurrentScale(copy);
    return largestAmps <= limit;
}

// The descriptions are built on the first call and live until the program ends, so the returned
// span and the pointers in it stay valid for the registry. The array size must match the number of
// descriptions.
std::span<const DialogDesc* const> currentDialogs()
{
    static const DialogDesc d081 = make081();
    static const DialogDesc d082 = make082();
    static const DialogDesc d083 = make083();
    static const DialogDesc d092 = make092();
    static const DialogDesc d066 = make066();
    static const DialogDesc d086 = make086();
    static const std::array<const DialogDesc*, 6> all{&d081, &d082, &d083, &d092, &d066, &d086};
    return all;
}

const DialogDesc* currentDialog(int code) { return dialogForCode(currentDialogs(), code); }

void addCurrentDialogs(ParamDialogRegistry& registry) { registry.addDescs(currentDialogs()); }

} // namespace kvn::dialogs
