/*
 * Builds the four resistance dialogs, 271 to 274, from one control list, one excitation table and
 * one set of handlers; kMembers holds what differs between them. Activation turns the global
 * technique parameters into box texts, and confirmation turns the boxes back into step levels,
 * sample counts and the curve length in those same globals. The handlers find their row of
 * kMembers through the first code of the dialog's description. Excitation levels are kept per
 * dialog in static storage, so a confirmation without a selected current reuses the last one.
 */
#include "dialogs/steps/resistance_dialogs.h"

#include "core/number_text.h"
#include "dialogs/param_dialog_model.h"
#include "dialogs/steps/frame_options.h"
#include "technique/current_range.h"
#include "technique/factory_examples.h"
#include "technique/sample_plan.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kvn::dialogs {

namespace {

// The row index is the number of the Option_IR control, so rows and IR_OPTION entries must keep
// the same order and count. The last three rows share 10 nA and differ only in evScale, which is
// how excitationOptionFor tells them apart.
constexpr std::array<ExcitationOption, 14> kExcitation{{
    {"2000mA       0.01mΩ ~ 0.25Ω", 2, 0.5f},
    {"1000mA       0.01mΩ ~ 0.50Ω", 1, 0.5f},
    {" 500mA        0.1mΩ ~ 1.00Ω", 0.5f, 0.5f},
    {" 200mA        0.1mΩ ~ 2.50Ω", 0.2f, 0.5f},
    {" 100mA        0.1mΩ ~    5Ω", 0.1f, 0.5f},
    {"  10mA        1.0mΩ ~   50Ω", 0.01f, 0.5f},
    {"   1mA       10.0mΩ ~  500Ω", 0.001f, 0.5f},
    {"100μA        100mΩ ~   5kΩ", 1e-4f, 0.5f},
    {" 10μA           1Ω ~  50kΩ", 1e-5f, 0.5f},
    {"  1μA          10Ω ~ 500kΩ", 1e-6f, 0.5f},
    {" 100nA         100Ω ~   5MΩ", 1e-7f, 0.5f},
    {"  10nA          1kΩ ~  50MΩ", 1e-8f, 0.5f},
    {"  10nA         10kΩ ~ 500MΩ", 1e-8f, 5},
    {"  10nA         20kΩ ~   1GΩ", 1e-8f, 10},
}};
constexpr int kTenMilliamps = 5;     // the option of a current the table does not hold
// Indexed by the selected Option_E. Entry 0 only keeps the index aligned: confirmResistance raises
// the range for options 1 to 3 alone.
constexpr float kSourceRanges[] = {0, 2, 5, 10}; // Option_E: the least range for the source

constexpr float kMaxEntrySeconds = 200;
// Warm-up and phase limits count samples, not seconds. Both phase limits are even, so clamping
// keeps the half phase w / 2 a whole number.
constexpr std::int32_t kMaxWarmup = 64000, kMaxPhase = 32000, kMinPhase = 50;
constexpr std::int32_t kMinCount = 2, kMaxCount = 30000;

const QString kWarmup = QStringLiteral("Text_预热时间");
const QString kInterval = QStringLiteral("Text_样点间隔");
const QString kCount = QStringLiteral("Text_样点数量");
const QString kDrift = QStringLiteral("Check_抑制漂移");
const QString kWave = QStringLiteral("Check_测阻波形图");
const char* const kIrGroup = "Option_IR";
const char* const kSourceGroup = "Option_E";

// A geometry box of 272-274: shown with its picture, read as the magnitude of its number.
struct Geometry {
    const char* box;
    // Points at a global that several dialogs may share: 272 and 274 both edit gMaterialLength,
    // 273 and 274 both edit gMaterialThickness, so a value confirmed in one appears in the other.
    float* target;
    const char* picture;
};

struct Member {
    std::int16_t code;
    bool source; // 271: the source option and the large currents by model
    std::array<Geometry, 4> geometry;
    // Must equal the number of filled geometry entries. The remaining ones hold null pointers, and
    // the loops stop at this count before reaching them.
    int geometryCount;
};

// The 271 row must stay first, because memberOf falls back to it for a code that is not listed.
const Member kMembers[] = {
    {271, true, {}, 0},
    {272, false, {{{"Text_材料面积", &gMaterialArea, "0.###"}, {"Text_材料长度", &gMaterialLength, "0.###"}}}, 2},
    {273,
     false,
     {{{"Text_材料厚度", &gMaterialThickness, "0.000###"},
       {"Text_直径修正因子", &gDiameterFactor, "0.000###"},
       {"Text_厚度修正因子", &gThicknessFactor, "0.000###"},
       {"Text_间距修正系数", &gSpacingFactor, "0.000###"}}},
     4},
    {274,
     false,
     {{{"Text_材料长度", &gMaterialLength, "0.000###"},
       {"Text_材料宽度", &gMaterialWidth, "0.000###"},
       {"Text_材料厚度", &gMaterialThickness, "0.000###"}}},
     3},
};

const Member& memberOf(int code)
{
    for (const Member& m : kMembers)
        if (m.code == code)
            return m;
    return kMembers[0];
}
// A description without codes is looked up as 0, which matches no row and so yields the 271 entry.
const Member& memberOf(const ParamDialogModel& m) { return memberOf(m.desc().codes.empty() ? 0 : m.desc().codes[0]); }

// mExcitation: -I, +I, -I of each dialog, kept between openings.
std::array<float, 3>& excitationOf(int code)
{
    // Zero until the first activation or confirmation. The index is the code less 271, so 273 uses
    // slot 2; the clamp keeps an unexpected code inside the array by sharing an end slot.
    static std::array<std::array<float, 3>, 4> levels{};
    return levels[std::size_t(std::clamp(code - 271, 0, 3))];
}

// The caption is left null here; install fills it from kExcitation, so the text and the current of
// an option come from one row.
#define IR_OPTION(i) {"Option_IR(" #i ")", ControlKind::Option, nullptr, "Frame_激励电流", kIrGroup, i}
#define E_OPTION(i, c) {"Option_E(" #i ")", ControlKind::Option, c, "Frame_开路电压", kSourceGroup, i}

constexpr ControlDesc kCommon[] = {
    {"Frame_激励电流", ControlKind::Frame, "激励电流----------可测电阻范围", nullptr},
    IR_OPTION(0), IR_OPTION(1), IR_OPTION(2), IR_OPTION(3), IR_OPTION(4), IR_OPTION(5), IR_OPTION(6),
    IR_OPTION(7), IR_OPTION(8), IR_OPTION(9), IR_OPTION(10), IR_OPTION(11), IR_OPTION(12), IR_OPTION(13),
    {"Frame_测量", ControlKind::Frame, "测量", nullptr},
    {"Label_预热时间", ControlKind::Label, "预热时间(S)", "Frame_测量"},
    {"Text_预热时间", ControlKind::Text, "", "Frame_测量"},
    {"Label_样点间隔", ControlKind::Label, "样点间隔(S)", "Frame_测量"},
    {"Text_样点间隔", ControlKind::Text, "", "Frame_测量"},
    {"Label_样点数量", ControlKind::Label, "样点数量(N)", "Frame_测量"},
    {"Text_样点数量", ControlKind::Text, "", "Frame_测量"},
    {"Check_抑制漂移", ControlKind::Check, "抑制漂移", "Frame_测量"},
    {"Check_测阻波形图", ControlKind::Check, "测阻波形图", "Frame_测量"},
    {"Label5", ControlKind::Label, "增大激励电流可提高测量精度，但激励电流应小于被测器件所能承受的最大电流。", nullptr},
    {"Label3", ControlKind::Label, "当激励电流 < 1μA 时，请将被测电阻及电极线夹放置于接地屏蔽箱中，减小电磁干扰。 ", nullptr},
};
constexpr std::size_t kCommonCount = std::size(kCommon);

// Joins the shared controls and a dialog's own at compile time, shared ones first. N is deduced,
// so adding a control to a list needs no count changed elsewhere.
template <std::size_t N>
constexpr std::array<ControlDesc, kCommonCount + N> withCommon(const ControlDesc (&own)[N])
{
    std::array<ControlDesc, kCommonCount + N> all{};
    for (std::size_t i = 0; i < kCommonCount; ++i)
        all[i] = kCommon[i];
    for (std::size_t i = 0; i < N; ++i)
        all[kCommonCount + i] = own[i];
    return all;
}

constexpr ControlDesc k271Own[] = {
    {"Frame_开路电压", ControlKind::Frame, "开路电压", nullptr},
    E_OPTION(0, "E = 0 无源"), E_OPTION(1, "E < 1.5V"), E_OPTION(2, "E < 4.5V"), E_OPTION(3, "E < 9.5V"),
};
constexpr ControlDesc k272Own[] = {
    {"Frame_材料", ControlKind::Frame, "材料", nullptr},
    {"Label_材料面积", ControlKind::Label, "材料截面积(mm^2)", "Frame_材料"},
    {"Text_材料面积", ControlKind::Text, "", "Frame_材料"},
    {"Label_材料长度", ControlKind::Label, "材料长度(mm)", "Frame_材料"},
    {"Text_材料长度", ControlKind::Text, "", "Frame_材料"},
};
constexpr ControlDesc k273Own[] = {
    {"Frame_材料", ControlKind::Frame, "材料", nullptr},
    {"Label_材料厚度", ControlKind::Label, "材料厚度(mm)", "Frame_材料"},
    {"Text_材料厚度", ControlKind::Text, "", "Frame_材料"},
    {"Label_直径修正因子", ControlKind::Label, "直径修正因子", "Frame_材料"},
    {"Text_直径修正因子", ControlKind::Text, "", "Frame_材料"},
    {"Label_厚度修正因子", ControlKind::Label, "厚度修正因子", "Frame_材料"},
    {"Text_厚度修正因子", ControlKind::Text, "", "Frame_材料"},
    {"Frame_探针", ControlKind::Frame, "探针", nullptr},
    {"Label_间距修正系数", ControlKind::Label, "间距修正系数", "Frame_探针"},
    {"Text_间距修正系数", ControlKind::Text, "", "Frame_探针"},
};
constexpr ControlDesc k274Own[] = {
    {"Frame_材料", ControlKind::Frame, "材料", nullptr},
    {"Label_材料长度", ControlKind::Label, "材料长度(mm)", "Frame_材料"},
    {"Text_材料长度", ControlKind::Text, "", "Frame_材料"},
    {"Label_材料宽度", ControlKind::Label, "材料宽度(mm)", "Frame_材料"},
    {"Text_材料宽度", ControlKind::Text, "", "Frame_材料"},
    {"Label_材料厚度", ControlKind::Label, "材料厚度(mm)", "Frame_材料"},
    {"Text_材料厚度", ControlKind::Text, "", "Frame_材料"},
};

constexpr auto k271Controls = withCommon(k271Own);
constexpr auto k272Controls = withCommon(k272Own);
constexpr auto k273Controls = withCommon(k273Own);
constexpr auto k274Controls = withCommon(k274Own);

QString irOption(int i) { return indexedName(kIrGroup, i); }

void install(ParamDialogModel& m)
{
    for (std::size_t i = 0; i < kExcitation.size(); ++i)
        m.setText(irOption(int(i)), QString::fromUtf8(kExcitation[i].caption));
    // The two largest currents wait for the instrument that can drive them.
    m.setEnabled(irOption(0), false);
    // activated lifts this for 271 only; in 272 to 274 these handlers leave both options disabled.
    m.setEnabled(irOption(1), false);
    // The waveform is an engineering view: the engineering switch shows the box.
    m.setVisible(kWave, false);
    // The click handler keeps this raw pointer, so the model has to outlive its handler.
    ParamDialogModel* model = &m;
    m.onClick(QStringLiteral("Cmd_re"), [model] {
        SetDefaultPara(std::int16_t(gTechnicPara.plnumtechnic));
        model->activate();
        // activated fills neither the source option nor the two check boxes, so the reset has to
        // put them back by hand.
        if (memberOf(*model).source)
            model->selectOption(kSourceGroup, 0);
        model->setChecked(kDrift, false);
        model->setChecked(kWave, false);
    });
}

// Every activation rebuilds the boxes from the set; a confirmation leaves them as typed.
void activated(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    const Member& member = memberOf(m);
    auto& levels = excitationOf(member.code);
    SetScaleResistor(p.piIaScale);
    // Reverses confirmResistance, which stores current times RhScale. A zero RhScale gives 0 A,
    // which no table row holds, so the 10 mA option is then selected.
    levels[1] = p.RhScale != 0 ? gStepValue[1] / p.RhScale : 0.0f;
    m.setText(kWarmup, formatPicture(p.piperiodP * float(gStepTime[0]), QStringLiteral("0.####")));
    // A sample interval is two phases of gStepTime[1] samples each, hence the factor 2: 50 samples
    // a phase at a period of 0.01 s show as 1 s.
    m.setText(kInterval, formatPicture(p.piperiodP * float(gStepTime[1]) * 2, QStringLiteral("0.####")));
    m.setText(kCount, formatPicture(double(p.plnumsegment), QStringLiteral("0")));
    for (int g = 0; g < member.geometryCount; ++g) {
        const Geometry& geo = member.geometry[std::size_t(g)];
        m.setText(QString::fromUtf8(geo.box), formatPicture(*geo.target, QString::fromUtf8(geo.picture)));
    }
    // Negative when 10 nA is paired with a range outside the table, such as 2 from the source
    // option "E < 1.5V"; the present selection is then left alone.
    const int option = excitationOptionFor(levels[1], p.EvScale);
    if (option >= 0)
        m.selectOption(kIrGroup, option);
    if (member.source) {
        // The last decimal digit of the model code, made non-negative: -3 gives 7. Digit 1 enables
        // the 1000 mA option, 2 and above enable 2000 mA as well.
        const std::int32_t digit = ((RangeSettings::current().gModelCode() % 10) + 10) % 10;
        if (digit >= 2)
            m.setEnabled(irOption(0), true);
        if (digit >= 1)
            m.setEnabled(irOption(1), true);
    }
    p.plNumXdirection = 1;
    p.plNumydirection = 1;
}

// A number text above 200 s is replaced by 200 in its box.
float capped(ParamDialogModel& m, const QString& box)
{
    // Only the upper end is limited here; negative entries pass through and are clamped by
    // confirmResistance once converted to samples.
    if (m.number(box) > kMaxEntrySeconds)
        m.setText(box, plainNumberText(kMaxEntrySeconds));
    return m.number(box);
}

// Writes the boxes into the global set and always accepts, correcting values out of range instead
// of refusing them. The order matters: EvScale is settled before SelectCurrentScale runs, and
// RhScale is read for the step levels only after it.
bool confirmResistance(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    const Member& member = memberOf(m);
    auto& levels = excitationOf(member.code);

    // 1. - 3. The excitation and the voltage range.
    p.EvScale = 0.5f;
    // With no option selected, levels[1] keeps the current from the last activation or
    // confirmation.
    const int a = m.selectedOption(kIrGroup);
    if (a >= 0 && a < int(kExcitation.size())) {
        levels[1] = kExcitation[std::size_t(a)].amps;
        if (a >= 12)
            p.EvScale = kExcitation[std::size_t(a)].evScale;
    }
    if (member.source) {
        const int b = m.selectedOption(kSourceGroup);
        // The source can only widen the range: 10 nA with range 5 and "E < 9.5V" gives 10, while
        // range 10 with "E < 1.5V" stays 10.
        if (b >= 1 && b <= 3)
            p.EvScale = std::max(p.EvScale, kSourceRanges[b]);
    }
    // A current the high cell voltage raises is raised for both directions alike, so that the
    // excitation stays symmetric.
    float chosen = levels[1];
    SelectCurrentScale(chosen);
    // Written back because the call may have changed the current; the outer two levels then take
    // the opposite sign of the final value.
    levels[1] = chosen;
    levels[0] = levels[2] = -chosen;
    for (std::size_t k = 0; k < 3; ++k)
        gStepValue[k] = p.RhScale * levels[k];

    // 4. - 8. The timing.
    const double period = p.piperiodP;
    const float warmupSeconds = capped(m, kWarmup);
    const float intervalSeconds = capped(m, kInterval);
    // A period of zero or less would make the division meaningless, so both counts become 0 and
    // the phase then rises to its minimum of 50.
    std::int32_t t0 = period > 0 ? roundToInt32(warmupSeconds / period) : 0;
    const std::int32_t n = period > 0 ? roundToInt32(intervalSeconds / period) : 0;
    // Half the interval, rounded down to an even count so that w / 2 below is exact: n = 1003
    // gives 250 * 2 = 500. The interval shown at the next activation is therefore 1000 samples.
    std::int32_t w = (n / 4) * 2;
    // A negative warm-up would put the first sample before the curve.
    t0 = std::clamp(t0, 0, kMaxWarmup);
    w = std::clamp(w, kMinPhase, kMaxPhase);
    gStepTime[0] = t0;
    gStepTime[1] = w;
    gStepTime[2] = w;
    p.piEvQuiet = gStepValue[0];
    // The sign is ignored and the limits apply afterwards: -5 counts as 5, and 0 becomes 2.
    const std::int32_t count =
        std::clamp(roundToInt32(std::fabs(double(m.number(kCount)))), kMinCount, kMaxCount);
    p.plnumsegment = count;
    p.NumSaPerSegment = 2 * w;

    for (int g = 0; g < member.geometryCount; ++g) {
        const Geometry& geo = member.geometry[std::size_t(g)];
        *geo.target = std::fabs(m.number(QString::fromUtf8(geo.box)));
    }

    // 10. - 12. The first sample of the instrument's evaluation, the curve, the handler.
    gSuppressDrift = m.checked(kDrift);
    gResistPeriodSa = w;
    // With t0 = 1000, w = 100 and 10 samples, drift suppression starts at 1050 and the curve has
    // 3000 points; without it the start is 1200 and the curve has 3200, one full pair of phases
    // more.
    gResistFirstSa = gSuppressDrift ? t0 + w / 2 : t0 + 2 * w;
    // Summed in 64 bits. The present limits peak at 128000 + 2 * 32000 * 30000 = 1920128000, which
    // still fits 32 bits; the cap below takes effect only if they are raised.
    const std::int64_t total = gSuppressDrift ? std::int64_t(t0) + 2LL * w * count
                                              : std::int64_t(gResistFirstSa) + 2LL * w * count;
    p.NumSaInCurve = std::int32_t(std::min<std::int64_t>(total, INT32_MAX));
    p.TimeAll = p.piperiodP * float(p.NumSaInCurve);
    p.NumSpringLevel = 2;
    gShowResistWave = m.checked(kWave);
    return true;
}

bool deriveResistance(ParamDialogModel&) { return CalcSampleTime(); }

// A template because each dialog's control array has its own length; everything else in the
// description is common to the four.
template <std::size_t N>
DialogDesc member(const char* form, const std::array<ControlDesc, N>& controls)
{
    DialogDesc s{};
    s.formName = form;
    s.extraControls = controls;
    s.baseHeight = 7000;
    s.trigger = CheckTrigger::ApplyAndOk;
    s.e2OnOk = E2OnOk::None;
    s.install = install;
    s.activated = activated;
    s.checkAll = confirmResistance;
    s.derive = deriveResistance;
    DialogDesc out = withFrameOptions(s);
    // Set on the finished description, so it holds whatever withFrameOptions put there.
    out.yDirection = 1;
    return out;
}

} // namespace

std::span<const ExcitationOption> excitationOptions() { return kExcitation; }

// Compares floats exactly. At 10 nA evScale picks among options 11 to 13, with -1 for no match; at
// other currents evScale is ignored and an unlisted current gives option 5.
int excitationOptionFor(float amps, float evScale)
{
    if (amps == 1e-8f) {
        for (int i = 11; i <= 13; ++i)
            if (evScale == kExcitation[std::size_t(i)].evScale)
                return i;
        return -1;
    }
    for (int i = 0; i <= 10; ++i)
        if (amps == kExcitation[std::size_t(i)].amps)
            return i;
    return kTenMilliamps;
}

std::span<const DialogDesc* const> resistanceDialogs()
{
    // Static, so the descriptions are built once on the first call and the returned pointers and
    // span stay valid afterwards.
    static const DialogDesc d271 = member("frmSetPara271分立器件内阻测量", k271Controls);
    static const DialogDesc d272 = member("frmSetPara272线状材料电阻率测量", k272Controls);
    static const DialogDesc d273 = member("frmSetPara273四探针方块电阻测量", k273Controls);
    static const DialogDesc d274 = member("frmSetPara274刀型探头方块电阻测量", k274Controls);
    static const std::array<const DialogDesc*, 4> all{&d271, &d272, &d273, &d274};
    return all;
}

const DialogDesc* resistanceDialog(int code) { return dialogForCode(resistanceDialogs(), code); }

void addResistanceDialogs(ParamDialogRegistry& registry) { registry.addDescs(resistanceDialogs()); }

// Undoes the hiding done in install, for the dialogs whose model the registry returns; a null
// model is skipped.
void showResistWaveChecks(ParamDialogRegistry& registry)
{
    for (const DialogDesc* dialog : resistanceDialogs())
        if (ParamDialogModel* m = registry.model(QString::fromUtf8(dialog->formName)))
            m->setVisible(kWave, true);
}

} // namespace kvn::dialogs
