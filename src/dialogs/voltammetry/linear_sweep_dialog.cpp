/*
 * Describes the dialog shared by linear sweep (11) and its stripping variant (12), and registers
 * the voltammetry dialogs. The fields, help topics and presets are constant tables that makeDesc
 * joins with two hooks. After field checks oneSegment fixes the segment count, and deriveSweep
 * tests the potential span before asking CalcSampleSweep for a plan. Both work on the global
 * gTechnicPara, which other techniques' dialogs use too. addVoltammetryDialogs then hands this
 * descriptor and those of the sibling dialogs to the registry.
 */
#include "dialogs/voltammetry/linear_sweep_dialog.h"

#include "dialogs/voltammetry/ac_voltammetry_dialog.h"
#include "dialogs/voltammetry/cyclic_voltammetry_dialog.h"
#include "dialogs/voltammetry/lumi_cv_dialog.h"
#include "dialogs/voltammetry/potentiodynamic_dialog.h"
#include "dialogs/voltammetry/pulse_voltammetry_dialogs.h"

#include "core/user_messages.h"
#include "dialogs/param_dialog_model.h"
#include "dialogs/param_dialogs.h"
#include "technique/sample_plan.h"

#include <array>
#include <cmath>

namespace kvn::dialogs {

namespace {

using P = TechnicPara;
using T = FieldTarget;

// Both techniques use one descriptor, so a change to the fields or hooks below affects 11 and 12
// alike.
constexpr std::array<std::int16_t, 2> kCodes{11, 12};

// In the order 确定 checks them; the deposition fields also while their frame is hidden.
constexpr std::array<FieldDesc, 8> kFields{{
    field(100, "富集电位(V)", T::of(&P::piEvEnrich), "0.####", -12.8f, 12.8f),
    field(101, "富集时间(S)", T::of(&P::piTimeEnrich), "0", 0.0f, 1280000.0f),
    field(0, "静置电位(V)", T::of(&P::piEvQuiet), "0.####", -12.8f, 12.8f),
    field(1, "静置时间(S)", T::of(&P::pitimequiet), "0", 0.0f, 1280000.0f),
    field(2, "起始电位(V)", T::of(&P::piEvInit), "0.####", -12.8f, 12.8f),
    field(3, "终止电位(V)", T::of(&P::piEvFinal), "0.####", -12.8f, 12.8f),
    divisor(field(4, "扫描速率(V/S)", T::of(&P::piRatioScan), "0.######", 0.000001f, 20000.0f)),
    divisor(field(5, "采样间隔(V)", T::of(&P::piEvIncrement), "0.#######", 0.0000125f, 0.5f)),
}};

// Pairs each technique code with its own help topic; a code added to kCodes needs an entry here as
// well.
constexpr std::array<HelpTopic, 2> kHelp{{{11, 2020101}, {12, 2020102}}};

// The final-check presets of the factory test set-up: test resistor, range, expected overload.
// 15 and 16 sweep ±0.2 V although their captions read +/-1.1V.
constexpr std::array<PresetDesc, 20> kPresets{{
    {" 5Ω  +/-12.8V 5V/S 0.01V 2A    10V*@2A   溢出", {"-12.8", "0", "-12.8", "12.8", "5", "0.01"}, "2"},
    {"10Ω  +/-12.8V 5V/S 0.01V 1A    10V*@1A   溢出", {"-12.8", "0", "-12.8", "12.8", "5", "0.01"}, "1"},
    {"10Ω  +/-12.8V 5V/S 0.01V 5E-1  5V*@500mA 溢出", {"-12.8", "0", "-12.8", "12.8", "5", "0.01"}, "5E-1"},
    {"100Ω +/-12.8V 5V/S 0.01V 2E-1  10V*100mA 不溢", {"-12.8", "0", "-12.8", "12.8", "5", "0.01"}, "2E-1"},
    {"100Ω +/-12.8V 5V/S 0.01V 1E-1  10V*100mA 溢出", {"-12.8", "0", "-12.8", "12.8", "5", "0.01"}, "1E-1"},
    {"1kΩ  +/-12.8V 5V/S 0.01V 1E-2  10V*100mA 溢出", {"-12.8", "0", "-12.8", "12.8", "5", "0.01"}, "1E-2"},
    {"1kΩ   +/-6.4V 5V/S 0.01V 1E-3       1V*1mA 溢出", {"-6.4", "0", "-6.4", "6.4", "5", "0.01"}, "1E-3"},
    {"1kΩ   +/-3.2V 5V/S 0.01V 1E-3       1V*1mA 溢出", {"-3.2", "0", "-3.2", "3.2", "5", "0.01"}, "1E-3"},
    {"1kΩ   +/-1.6V 5V/S 0.01V 1E-3       1V*1mA 溢出", {"-1.6", "0", "-1.6", "1.6", "5", "0.01"}, "1E-3"},
    {"1kΩ   +/-0.8V 5V/S 0.01V 1E-3   0.8V*0.8mA 不溢", {"-0.8", "0", "-0.8", "0.8", "5", "0.01"}, "1E-3"},
    {" 10kΩ  +/-1.1V 5V/S 0.01V 1E-4   1V*100uA 溢出", {"-1.1", "0", "-1.1", "1.1", "5", "0.01"}, "1E-4"},
    {"100kΩ  +/-1.1V 5V/S 0.01V 1E-5    1V*10uA 溢出", {"-1.1", "0", "-1.1", "1.1", "5", "0.01"}, "1E-5"},
    {"  1MΩ  +/-1.1V 5V/S 0.01V 1E-6     1V*1uA 溢出", {"-1.1", "0", "-1.1", "1.1", "5", "0.01"}, "1E-6"},
    {" 10MΩ  +/-1.1V 5V/S 0.01V 1E-7   1V*100uA 溢出", {"-1.1", "0", "-1.1", "1.1", "5", "0.01"}, "1E-7"},
    {" 10MΩ  +/-1.1V 5V/S 0.01V 1E-8   1V*100uA 溢出", {"-0.2", "0", "-0.2", "0.2", "5", "0.01"}, "1E-8"},
    {" 10MΩ  +/-1.1V 5V/S 0.01V 5E-9   1V*100uA 溢出", {"-0.2", "0", "-0.2", "0.2", "5", "0.01"}, "5E-9"},
    {"1kΩ -0.2~0.6V 0.05V/S 0.001V 1E-4 0.1V*0.1mA 溢出", {"-0.2", "0", "-0.2", "0.6", "0.05", "0.001"}, "1E-4"},
    {"1kΩ 0V ~ 0.6V 0.05V/S 静置300S 1E-4", {"0", "300", "0", "0.6", "0.05", "0.001"}, "1E-4"},
    {"1kΩ 0V ~ 0.6V 0.05V/S 静置300S 1E-2", {"0", "300", "0", "0.6", "0.05", "0.001"}, "1E-2"},
    {"1kΩ 1.9V ~ 0V 0.05V/S 静置300S 1E-4", {"1.9", "300", "1.9", "0", "0.05", "0.001"}, "1E-4"},
}};

// This dialog has no segment box. Without this hook a count left in gTechnicPara by a cyclic
// technique would stay in force for a single sweep.
void oneSegment(ParamDialogModel&) { gTechnicPara.plnumsegment = 1; }

bool deriveSweep(ParamDialogModel&)
{
    TechnicPara& p = gTechnicPara;
    // Only the size of the span counts, so falling sweeps are accepted, as in the preset from 1.9
    // V to 0 V. A sweep from 0 V to 0.005 V is refused, since it is shorter than 0.01 V.
    if (std::fabs(p.piEvFinal - p.piEvInit) < 0.01f) {
        UserMessages::current().inform(QStringLiteral("扫描范围过小，请重新设置。"), QStringLiteral("扫描范围检查"),
                                       MsgIcon::None);
        return false;
    }
    // Passed as local copies, so the typed rate and increment in gTechnicPara are not altered
    // through the arguments.
    float rate = p.piRatioScan;
    float increment = p.piEvIncrement;
    // The outcome of the plan decides whether the values are accepted; nothing is written back
    // here.
    return CalcSampleSweep(rate, increment);
}

DialogDesc makeDesc()
{
    DialogDesc s{};
    s.formName = "frmSetPara011线性扫描Iv";
    s.codes = kCodes;
    s.fields = kFields;
    s.baseHeight = 7400;
    s.help = kHelp;
    s.trigger = CheckTrigger::LostFocusAndOk;
    s.e2OnOk = E2OnOk::ByMode;
    // FramePresets is added here to the frames that the cyclic dialog also uses, and goes with the
    // preset table assigned below.
    s.frames = FrameEnrich | FrameE2 | FrameFilter | FrameAutoRange | FrameOpenE | FrameQuietE | FrameStir |
               FramePresets;
    // In this dialog piEvInit is the start of the sweep, so the quiet potential follows it. The
    // cyclic dialogs name piEvStart instead, because there piEvInit is a vertex.
    s.quietFollows = &TechnicPara::piEvInit;
    // Index of the scan rate field here; the cyclic table has it at 5, so the two are not
    // interchangeable.
    s.rateField = 4;
    // The six texts of a preset stand in the order of fields 0 to 5, followed by the current
    // range. The last one rests at 1.9 V for 300 s, then sweeps from 1.9 V to 0 V at 0.05 V/s with
    // a point every 0.001 V. The deposition fields 100 and 101 have no text in a preset.
    s.presets = kPresets;
    // Runs after the field checks, so the count is already 1 when derive asks for the plan.
    s.afterField = oneSegment;
    s.derive = deriveSweep;
    s.widthEngineering = 18100;
    s.heightEngineering = 9900;
    s.width = 7600;
    return s;
}

} // namespace

const DialogDesc& linearSweepDialog()
{
    // One descriptor for the whole program, created at the first call; the reference handed to the
    // registry stays valid.
    static const DialogDesc desc = makeDesc();
    return desc;
}

void addVoltammetryDialogs(ParamDialogRegistry& registry)
{
    // A new voltammetry dialog needs its own line in this list to be registered by this function.
    registry.addDesc(linearSweepDialog());
    registry.addDesc(cyclicVoltammetryDialog());
    registry.addDesc(potentiodynamicDialog());
    registry.addDesc(lumiCyclicVoltammetryDialog());
    registry.addDesc(staircaseDialog());
    registry.addDesc(squareWaveDialog());
    registry.addDesc(differentialPulseDialog());
    registry.addDesc(normalPulseDialog());
    registry.addDesc(differentialNormalPulseDialog());
    registry.addDesc(acVoltammetryDialog());
}

} // namespace kvn::dialogs
