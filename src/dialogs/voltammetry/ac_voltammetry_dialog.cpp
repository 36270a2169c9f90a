/*
 * Runs one parameter dialog for the technique codes 111 to 115 and computes their sampling plan.
 * applyAcFields copies the boxes into gTechnicPara, checks the increment, passes the values to
 * acVoltammetryPlan and writes the result back, including gSlice and gWavesPerPoint. It serves
 * both as the step after activation and as the check; deriveTimeAll works from the increment and
 * period it leaves behind. The plan function touches no shared state and reports a problem through
 * a non-empty message, which keeps the dialog open.
 */
#include "dialogs/voltammetry/ac_voltammetry_dialog.h"

#include "core/number_text.h"
#include "core/user_messages.h"
#include "dialogs/param_dialog_model.h"
#include "technique/technic_catalogue.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kvn::dialogs {

namespace {

using P = TechnicPara;
using T = FieldTarget;

constexpr std::array<std::int16_t, 5> kCodes{111, 112, 113, 114, 115};
constexpr std::array<HelpTopic, 5> kHelp{{{111, 2021001}, {112, 2021001}, {113, 2021001}, {114, 2021001},
                                          {115, 2021001}}};

bool segmented(int code) { return code == 113 || code == 115; }

// The boxes carry no bounds: ApplyAcFields reads them all at once.
constexpr float kAny = 3.0e38f;
// The first argument is a key, not a position: the last two entries are read as fieldValue(100)
// and fieldValue(101).
constexpr std::array<FieldDesc, 11> kFields{{
    field(0, "静置电位(V)", T::of(&P::piEvQuiet), "0.####", -kAny, kAny),
    field(1, "静置时间(S)", T::of(&P::pitimequiet), "0", -kAny, kAny),
    field(2, "起始电位(V)", T::of(&P::piEvInit), "0.####", -kAny, kAny),
    field(3, "终止电位(V)", T::of(&P::piEvFinal), "0.####", -kAny, kAny),
    field(4, "电位增量(V)", T::of(&P::piEvIncrement), "0.####", -kAny, kAny),
    field(5, "交流频率(Hz)", T::of(&P::FreqInit), "0.####", -kAny, kAny),
    field(6, "交流振幅(V)", T::of(&P::piEvAmplitude), "0.####", -kAny, kAny),
    field(7, "采样周期(S)", T::of(&P::piperiodP), "0.######", -kAny, kAny),
    shownOnlyFor(field(8, "扫描段数(S)", T::of(&P::plnumsegment), "0.###", -kAny, kAny), segmented),
    field(100, "富集电位(V)", T::of(&P::piEvEnrich), "0.####", -kAny, kAny),
    field(101, "富集时间(S)", T::of(&P::piTimeEnrich), "0", -kAny, kAny),
}};

// The increment divides the scan range: it takes the bounds of the sweep's sampling interval.
constexpr float kIncrementMin = 0.0000125f;
constexpr float kIncrementMax = 0.5f;

constexpr std::int32_t kMaxSamples = 65535; // of a run in the non-real-time mode
constexpr std::int32_t kLongestSlice = 126;
constexpr std::int32_t kShortestSlice = 6;
constexpr float kRealTimeSampleRate = 1400; // samples per second shown as they come
constexpr float kHighestFrequency = 110000;

const QString kTitle = QStringLiteral("Label_Titel");
const QString kRate = QStringLiteral("Label_扫描速率");
const QString kWaves = QStringLiteral("Label_正弦波个数");

constexpr std::array<ControlDesc, 3> kControls{{
    {"Label_Titel", ControlKind::Label, "电化学方法：交流伏安法", nullptr},
    {"Label_扫描速率", ControlKind::Label, "扫描速率(V/S) = ", "Frame_Run"},
    {"Label_正弦波个数", ControlKind::Label, "每样点正弦波个数(N) =", "Frame_Run"},
}};

// Whole numbers as the plan rounds them: the nearest, halves to even.
std::int32_t roundEven(double v) { return roundToInt32(v); }

void showPlanLabels(ParamDialogModel& m)
{
    // Needs the plan already stored, since the scan rate uses the adjusted period: 0.005 V at 0.1
    // s shows 0.05 V/s.
    const TechnicPara& p = gTechnicPara;
    m.setText(kRate, QStringLiteral("扫描速率(V/S) = ") +
                         formatPicture(p.piEvIncrement / p.piperiodP, QStringLiteral("0.000###")));
    m.setText(kWaves, QStringLiteral("每样点正弦波个数(N) =") + QString::number(gWavesPerPoint));
}

// ApplyAcFields: every box into the set, the plan derived, the labels refreshed. False after
// a message; the set then holds what the rules reached, and the boxes show it.
bool applyAcFields(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    const int code = p.plnumtechnic;
    // 1. - 2.
    p.piEvQuiet = m.fieldValue(0);
    p.pitimequiet = m.fieldValue(1);
    p.piIaScale = m.number(QStringLiteral("Combo_AScale"));
    // Without enrichment its two boxes are not read and the stored values stay.
    if (p.NumEnrich == 1) {
        p.piEvEnrich = m.fieldValue(100);
        p.piTimeEnrich = m.fieldValue(101);
    }
    p.piEvInit = m.fieldValue(2);
    p.piEvFinal = m.fieldValue(3);
    p.piEvIncrement = m.fieldValue(4);
    p.FreqInit = m.fieldValue(5);
    p.piEvAmplitude = m.fieldValue(6);
    p.piperiodP = m.fieldValue(7);
    // piperiods keeps the period as typed; piperiodP is replaced by the plan's period further
    // down.
    p.piperiods = p.piperiodP;
    // For the other codes plnumsegment keeps its stored value, and the plan still multiplies by
    // it.
    if (segmented(code))
        p.plnumsegment = roundEven(m.fieldValue(8));
    if (!m.checked(QStringLiteral("Check_QuietE")))
        p.piEvQuiet = p.piEvInit;

    // The increment divides the range: out of its bounds the box turns red and keeps the focus.
    m.mFieldIndex = 4;
    // This has to pass before the plan is made, because the plan divides by the increment. On
    // failure the typed values are already in the set, while the counts, gSlice and gWavesPerPoint
    // are still the earlier ones.
    m.checkFieldValue(kIncrementMin, kIncrementMax);
    if (!m.mFieldOK) {
        // The flag is set back so that this failure does not carry over into a later check.
        m.mFieldOK = true;
        return false;
    }

    // 3. - 9.
    const AcPlan plan = acVoltammetryPlan(
        code, {p.piEvInit, p.piEvFinal, p.piEvIncrement, p.FreqInit, p.piperiodP, p.plnumsegment});
    p.NumSaPerSegment = plan.perSegment;
    p.NumSaInCurve = plan.inCurve;
    p.FreqInit = plan.frequency;
    p.NumPreSample = plan.preSample;
    gSlice = plan.slice;
    gWavesPerPoint = plan.waves;
    p.piperiodP = plan.period;
    if (!plan.message.isEmpty())
        UserMessages::current().inform(plan.message);

    // 10. - 11.
    showPlanLabels(m);
    if (!plan.message.isEmpty()) {
        // Shows the adjusted values for a second try: 5 Hz with 0.1 s is stopped once, the period
        // box then shows 0.2 s, and confirming again passes with one wave.
        m.fillFields(); // the dialog stays open with what the rules made of the boxes
        return false;
    }
    return true;
}

void activated(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    if (p.plnumtechnic > 0)
        if (const TechnicInfo* t = findTechnic(p.plnumtechnic))
            m.setText(kTitle, technicCaption(*t));
    if (p.NumEnrich == 0)
        p.piEvEnrich = 0;
    m.setVisible(QStringLiteral("Check_Stir"), false);
}

void afterFill(ParamDialogModel&) { gTechnicPara.plNumydirection = 1; }

// The opening derives the plan from the boxes as filled; its answer is not used.
void afterActivation(ParamDialogModel& m) { applyAcFields(m); }

// 确定: the counts again and the run's whole duration.
bool deriveTimeAll(ParamDialogModel&)
{
    TechnicPara& p = gTechnicPara;
    // Repeats the plan's count formula: 0 V to 0.5 V by 0.005 V is 100 intervals, two segments
    // make 201 samples, and at 0.1 s the run lasts 20.1 s.
    p.NumSaPerSegment = roundEven(std::fabs(p.piEvFinal - p.piEvInit) / p.piEvIncrement);
    p.NumSaInCurve = p.NumSaPerSegment * p.plnumsegment + 1;
    p.TimeAll = p.piperiodP * static_cast<float>(p.NumSaInCurve);
    return true;
}

DialogDesc makeDesc()
{
    DialogDesc s{};
    s.formName = "frmSetPara111交流Iv";
    s.codes = kCodes;
    s.fields = kFields;
    s.baseHeight = 8000;
    s.help = kHelp;
    s.trigger = CheckTrigger::ApplyAndOk;
    s.e2OnOk = E2OnOk::None;
    s.frames = FrameEnrich | FrameApply | FrameQuietE | FrameStir;
    s.quietFollows = &TechnicPara::piEvInit;
    s.extraControls = kControls;
    s.activated = activated;
    s.afterFill = afterFill;
    s.afterActivation = afterActivation;
    s.checkAll = applyAcFields;
    s.derive = deriveTimeAll;
    s.factory = FactoryOnActivation::LoadOnly;
    s.title = TitleKind::None; // its title label is its own
    return s;
}

} // namespace

// The highest frequency still handled in real time; the plan compares with greater-than, so
// exactly 200 Hz or 100 Hz stays in that mode.
float acRealTimeLimit(std::int32_t code) { return code == 114 || code == 115 ? 100.0f : 200.0f; }

// The caller must pass a non-zero increment. The message stays empty when the input can be used as
// it is.
AcPlan acVoltammetryPlan(std::int32_t code, const AcPlanInput& in)
{
    AcPlan plan;
    // 3.
    plan.perSegment = roundEven(std::fabs(in.final - in.init) / in.increment);
    // Neighbouring segments share their turning point, so just one extra sample is added for the
    // start of the whole curve.
    plan.inCurve = plan.perSegment * in.segments + 1;
    // 4.
    float f = in.frequency;
    // Frequencies up to 110000 Hz are kept; anything higher drops to 100000 Hz, not to the limit
    // itself.
    if (f > kHighestFrequency)
        f = 100000;
    if (f == 0)
        f = 10;
    plan.frequency = f;
    // 5. - 8.
    std::int32_t n = 0;
    if (f > acRealTimeLimit(code)) {
        plan.preSample = 1;
        const std::int32_t a = roundEven(static_cast<double>(kMaxSamples) / plan.inCurve);
        // Slices have the form 4k + 2, so 12 to 15 all become 14. The slice can thus exceed its
        // share of the sample limit, which is why the product is tested again below.
        n = a / 4 * 4 + 2;
        const std::int32_t b = 635000 / std::max(roundEven(f), 1);
        const std::int32_t mm = b / 4 * 4 + 2;
        n = std::clamp(std::min(n, mm), kShortestSlice, kLongestSlice);
        // Widened to 64 bits before multiplying, so a very long curve is caught by the limit
        // instead of wrapping.
        const std::int64_t samples = static_cast<std::int64_t>(plan.inCurve) * n;
        if (samples > kMaxSamples) {
            plan.message = QStringLiteral("非实时显示模式。样点超限，请增加电位增量或缩小扫描范围。");
            plan.waves = 0;
        } else {
            plan.waves = static_cast<std::int32_t>(std::floor(in.period * f + 0.000001f));
            if (plan.waves * samples > kMaxSamples) {
                // Samples are within the limit here, so the quotient is at least 1. At 1000 Hz,
                // 201 points of 126 samples make 25326; two waves fit, and the longest period is 2
                // / 1000 = 0.002 s.
                const float longest = static_cast<float>(kMaxSamples / samples) / f;
                plan.message = QStringLiteral("非实时显示模式，样点超限，请减小采样周期。最大采样周期 = ") +
                               formatPicture(longest, QStringLiteral("0.######"));
            }
        }
    } else {
        plan.preSample = 16;
        if (1 / f > in.period) {
            plan.message = QStringLiteral("采样周期 < 正弦波数周期，将增加采样周期。");
            plan.waves = 0;
        } else {
            // Whole waves only: 0.25 s at 10 Hz gives 2, and the period below becomes 0.2 s. The
            // small addend keeps a product such as 2.9999998 from losing a wave.
            plan.waves = static_cast<std::int32_t>(std::floor(in.period * f + 0.000001f));
        }
        n = kLongestSlice;
        // Steps of 4 keep the 4k + 2 form: at 50 Hz the slice falls from 126 to 26, as 30 would
        // need 1500 samples a second.
        while (n > 2 && f * static_cast<float>(n) > kRealTimeSampleRate)
            n -= 4;
    }
    // With no whole wave, the period set next falls back to a single wave, so it does not become
    // zero.
    plan.slice = n;
    // 9.
    plan.period = plan.waves >= 1 ? static_cast<float>(plan.waves) / f : 1 / f;
    return plan;
}

const DialogDesc& acVoltammetryDialog()
{
    static const DialogDesc desc = makeDesc();
    return desc;
}

} // namespace kvn::dialogs
