/*
 * Describes the cyclic voltammetry dialog with luminescence detection (251): the shared cyclic
 * sweep plus option groups for the detector and a mains rejection box. The option handlers write
 * the choices straight into the global gLumiSettings. Check_Anti50Hz mirrors gRunCheckFlags[1] in
 * both directions: beforeFill sets the box from the flag, and a toggle sets the flag from the box.
 * gFollowingFlag tells the two apart, so that only a toggle from outside beforeFill runs the check
 * of field 4.
 */
#include "dialogs/voltammetry/lumi_cv_dialog.h"

#include "core/lumi_settings.h"
#include "dialogs/param_dialog_model.h"
#include "dialogs/voltammetry/cyclic_sweep.h"

namespace kvn::dialogs {

namespace {

const QString kAnti50Hz = QStringLiteral("Check_Anti50Hz");
constexpr const char* kGain = "Option_放大倍数";
constexpr const char* kFilter = "Option_滤波频率";
constexpr const char* kBias = "Option_偏置电压";

constexpr std::array<std::int16_t, 1> kCodes{251};
// The dialog sets no help context of its own.
constexpr std::array<HelpTopic, 1> kHelp{{{251, 0}}};

// cyclic::fields needs a rule for the segment count. Having no endless mode, this dialog puts no
// evenness on it, so an odd count such as 3 is kept.
void roundOnly(ParamDialogModel&) {}

constexpr std::array<FieldDesc, 10> kFields = cyclic::fields(roundOnly);

constexpr ControlDesc option(const char* name, const char* group, int index, const char* caption,
                             const char* frame)
{
    // Reorders the arguments: the table lines name group and index first, while ControlDesc takes
    // caption and frame before them.
    return ControlDesc{name, ControlKind::Option, caption, frame, group, index};
}

constexpr std::array<ControlDesc, 30> kControls{{
    {"Check_CBE2", ControlKind::Check, "", "Frame_Run"},
    {"Check_Anti50Hz", ControlKind::Check, "抑制工频干扰", "Frame_Run"},
    {"Label_扫描时间", ControlKind::Label, "", "Frame_Run"},
    {"Frame_放大倍数", ControlKind::Frame, "放大倍数", nullptr},
    option("Option_放大倍数(0)", kGain, 0, "x1", "Frame_放大倍数"),
    option("Option_放大倍数(1)", kGain, 1, "x2", "Frame_放大倍数"),
    option("Option_放大倍数(2)", kGain, 2, "x5", "Frame_放大倍数"),
    option("Option_放大倍数(3)", kGain, 3, "x10", "Frame_放大倍数"),
    option("Option_放大倍数(4)", kGain, 4, "x15", "Frame_放大倍数"),
    option("Option_放大倍数(5)", kGain, 5, "x20", "Frame_放大倍数"),
    option("Option_放大倍数(6)", kGain, 6, "x30", "Frame_放大倍数"),
    option("Option_放大倍数(7)", kGain, 7, "x50", "Frame_放大倍数"),
    {"Frame_滤波频率", ControlKind::Frame, "滤波频率", nullptr},
    option("Option_滤波频率(0)", kFilter, 0, "1Hz", "Frame_滤波频率"),
    option("Option_滤波频率(1)", kFilter, 1, "10Hz", "Frame_滤波频率"),
    option("Option_滤波频率(2)", kFilter, 2, "50Hz", "Frame_滤波频率"),
    option("Option_滤波频率(3)", kFilter, 3, "100Hz", "Frame_滤波频率"),
    {"Frame_偏置电压", ControlKind::Frame, "偏置电压", nullptr},
    option("Option_偏置电压(0)", kBias, 0, "   0V", "Frame_偏置电压"),
    option("Option_偏置电压(1)", kBias, 1, " 100V", "Frame_偏置电压"),
    option("Option_偏置电压(2)", kBias, 2, " 200V", "Frame_偏置电压"),
    option("Option_偏置电压(3)", kBias, 3, " 300V", "Frame_偏置电压"),
    option("Option_偏置电压(4)", kBias, 4, " 400V", "Frame_偏置电压"),
    option("Option_偏置电压(5)", kBias, 5, " 500V", "Frame_偏置电压"),
    option("Option_偏置电压(6)", kBias, 6, " 600V", "Frame_偏置电压"),
    option("Option_偏置电压(7)", kBias, 7, " 700V", "Frame_偏置电压"),
    option("Option_偏置电压(8)", kBias, 8, " 800V", "Frame_偏置电压"),
    option("Option_偏置电压(9)", kBias, 9, " 900V", "Frame_偏置电压"),
    option("Option_偏置电压(10)", kBias, 10, "1000V", "Frame_偏置电压"),
    option("Option_偏置电压(11)", kBias, 11, "1100V", "Frame_偏置电压"),
}};

// Ticking Check_Anti50Hz from the flag (activation) is no user's click: its handling would
// check T(4) before the fields hold the set's values.
bool gFollowingFlag = false;

void beforeFill(ParamDialogModel& m)
{
    // Must come ahead of the fill, since it decides from the loaded potentials whether field 4 is
    // open for input.
    cyclic::fillSecondVertexBox(m);
    // Raised only around setChecked. The toggle handler still stores the flag but skips
    // lostFocus(4).
    gFollowingFlag = true;
    m.setChecked(kAnti50Hz, gRunCheckFlags[1] != 0);
    gFollowingFlag = false;
}

void onChange(ParamDialogModel& m, FieldIndex i)
{
    if (i != 7)
        return;
    // A rate above 500 samples a second selects the advice to lower the scan rate; 5 V/s at 0.01 V
    // is exactly 500 and does not count as too fast.
    const bool tooFast = cyclic::samplesPerSecond(gTechnicPara) > cyclic::kMaxEndlessRate;
    cyclic::segmentChange(m, cyclic::kMaxSamples,
                          tooFast ? QStringLiteral("。如要增加扫描段数，请降低<扫描速率>、或增大<采样间隔>。")
                                  : QStringLiteral("。如要增加扫描段数，请启用“无限循环”、或降低<扫描速率>、或增大<采样间隔>。"));
}

void afterLostFocus(ParamDialogModel& m, FieldIndex)
{
    // Nothing to round while mains rejection is off, whichever field was left.
    if (!gRunCheckFlags[1])
        return;
    // When the rounding fails the box is cleared. Its handler resets the flag before calling
    // lostFocus(4), so a nested pass through this hook ends at the test above and does not repeat
    // the rounding.
    if (!m.mainsRounding())
        m.setChecked(kAnti50Hz, false);
    // Refilled even after a failure, so the boxes show the parameters as they now stand.
    m.fillFields();
}

void install(ParamDialogModel& m)
{
    cyclic::installSecondVertexBox(m);
    m.setChecked(QStringLiteral("Check_Stir"), true);
    ParamDialogModel* model = &m;
    m.onToggle(kAnti50Hz, [model](bool on) {
        // Stored as -1 for on; the tests in this code only ask whether it is nonzero, so keep them
        // that way.
        gRunCheckFlags[1] = on ? -1 : 0;
        if (!gFollowingFlag)
            model->lostFocus(4);
    });
    // A name for the global object, so the handlers that capture it by reference remain valid
    // after install returns.
    LumiSettings& s = gLumiSettings;
    m.onSelect(QString::fromUtf8(kGain), [&s](int i) { s.gLumiGain = i; });
    m.onSelect(QString::fromUtf8(kFilter), [&s](int i) { s.gLumiFilter = i; });
    // The options are 100 V apart, so the index gives the voltage: option 4 is 400 V and option 11
    // is 1100 V. Adding or reordering options breaks this unless the steps stay equal.
    m.onSelect(QString::fromUtf8(kBias), [&s](int i) { s.gLumiBias = 100 * i; });
    // Created once: the detector's defaults, kept from then on.
    s = LumiSettings{2, 1, 4, 0};
    // The selections repeat the defaults stored above, x5, 10Hz and 0V; change both together or
    // the dialog and the settings disagree at the start.
    m.selectOption(kGain, 2);
    m.selectOption(kFilter, 1);
    m.selectOption(kBias, 0);
}

bool derive(ParamDialogModel&)
{
    // Without an endless mode there is one sample limit, the same one onChange uses for the
    // segment cut-back.
    return cyclic::deriveCyclic(cyclic::kMaxSamples,
                                QStringLiteral("，已超过1280000， 请减少<扫描段数>、或增大<采样间隔>、或启用<无限循环>。"));
}

DialogDesc makeDesc()
{
    DialogDesc s{};
    s.formName = kLumiCyclicVoltammetryForm;
    s.codes = kCodes;
    s.fields = kFields;
    s.baseHeight = 7840;
    s.help = kHelp;
    s.trigger = CheckTrigger::LostFocusAndOk;
    s.e2OnOk = E2OnOk::None;
    s.frames = FrameEnrich | FrameAutoRange | FrameOpenE | FrameQuietE | FrameStir;
    s.quietFollows = &TechnicPara::piEvStart;
    s.rateField = 5;
    s.extraControls = kControls;
    // Keeps the second vertex equal to the start while Check_CBE2 is unticked, before the point
    // counts are taken from the two vertices.
    s.afterField = cyclic::secondVertexFollows;
    s.beforeFill = beforeFill;
    s.afterFill = cyclic::showScanTime;
    s.onChange = onChange;
    s.derive = derive;
    s.install = install;
    s.afterLostFocus = afterLostFocus;
    s.factory = FactoryOnActivation::LoadOnly;
    s.width = 7600;
    return s;
}

} // namespace

const DialogDesc& lumiCyclicVoltammetryDialog()
{
    // Created on first use and shared by later callers.
    static const DialogDesc desc = makeDesc();
    return desc;
}

} // namespace kvn::dialogs
