/*
 * Builds the descriptors of two constant-potential dialogs that share their base settings and
 * their totals. Each stores its run as level 1, preceded by a one-sample copy of it in level 0,
 * and totals adds both counts, so level 0 must be set before the sum is taken. The first dialog
 * can also tie the quiet potential to the constant one through a check box, whose state is worked
 * out from the stored set at each fill. The second adds a deposition phase with stirring instead.
 */
#include "dialogs/steps/electrolysis_dialog.h"

#include "dialogs/param_dialog_model.h"
#include "dialogs/steps/frame_options.h"
#include "technique/sample_plan.h"

#include <array>

namespace kvn::dialogs {

namespace {

using P = TechnicPara;
using T = FieldTarget;
using E = EntryCheck;

constexpr std::array<const char*, 4> kE2Captions{nullptr, "E2恒定电位 E2独立设置", "E2与E1同步 E2=E1", nullptr};

// The run as two entries at the same potential: one sample, then the run time.
void runAsTwoEntries(ParamDialogModel&)
{
    // Reads the potential that the field checks have stored in level 1, so it belongs after them;
    // run earlier it would copy the previous value.
    gStepValue[0] = gStepValue[1];
    gStepTime[0] = 1;
}

bool totals(ParamDialogModel&)
{
    TechnicPara& p = gTechnicPara;
    p.plnumsegment = 1;
    p.NumSpringLevel = 1;
    // With 100 samples in level 1 this gives 101 per segment and 102 in the curve. At a period of
    // 0.1 s the sampled part of TimeAll is then 10.2 s, to which the quiet and deposition times
    // are added.
    p.NumSaPerSegment = gStepTime[1] + gStepTime[0];
    p.NumSaInCurve = p.NumSaPerSegment + 1;
    p.TimeAll = p.pitimequiet + p.piTimeEnrich + p.piperiodP * float(p.NumSaInCurve);
    return CalcSampleTime();
}

// Both forms hold the run fields, the range and the boxes in one frame.
const char* const kMulti = "Frame_Multi";

DialogDesc frameOf(const char* form, std::span<const FieldDesc> fields)
{
    DialogDesc s{};
    s.formName = form;
    s.fields = fields;
    s.baseHeight = 6000;
    s.trigger = CheckTrigger::ApplyAndOk;
    s.e2OnOk = E2OnOk::ByMode;
    s.frames = FrameE2 | FrameOpenE;
    s.e2OptionCaptions = kE2Captions;
    s.scaleLabel = "Label_AScale";
    s.scaleCaption = "电流量程(A)";
    s.entryChecks = true;
    s.e2AtLoad = true;
    s.derive = totals;
    s.runFrame = kMulti;
    s.runFrameCaption = "参数";
    return s;
}

// ---- 061: the quiet potential apart from the constant one, or mirroring it ----

const char* const kOwnQuietBox = "Check_QuietEeee";
const QString kOwnQuiet = QString::fromUtf8(kOwnQuietBox);
constexpr FieldIndex kQuiet = 1, kConstant = 3;

constexpr std::array<FieldDesc, 5> kElectrolysisFields{{
    entryBox(field(0, "采样间隔(S)", T::of(&P::piperiodP), "0.####", 0, 0), "Text_PeriodP", "Label_PeriodP",
             E::SamplePeriod),
    [] {
        // The function is called on the spot so that one flag can be changed while the table
        // remains a compile-time constant.
        FieldDesc f = enabledBy(entryBox(field(kQuiet, "静置电位(V)", T::of(&P::piEvQuiet), "0.####", 0, 0),
                                         "Text_QuietEeee", "Label_QuietEeee", E::QuietE),
                                kOwnQuietBox);
        f.onlyWhileEnabled = true; // unticked it only mirrors the constant potential
        return f;
    }(),
    entryBox(field(2, "静置时间(S)", T::of(&P::pitimequiet), "0", 0, 0), "Text_QuietTime", "Label_QuietTime",
             E::QuietTime),
    entryBox(field(kConstant, "恒定电位(V)", T::step(1), "0.####", 0, 0), "Text_Step1Eeee", "Label_Step1Eeee",
             E::StepE),
    entryBox(field(4, "运行时间(S)", T::samples(1, true), "0.####", 0, 0), "Text_Step1Time", "Label_Step1Time",
             E::StepPoints),
}};
constexpr std::array<ControlDesc, 1> kElectrolysisControls{{
    {kOwnQuietBox, ControlKind::Check, "Check1", kMulti, nullptr, -1, "Text_QuietEeee"},
}};

// Copies the text rather than a parsed number, so the quiet box shows precisely what was typed,
// even while the entry is incomplete.
void mirrorQuiet(ParamDialogModel& m) { m.setFieldText(kQuiet, m.fieldText(kConstant)); }

void electrolysisInstall(ParamDialogModel& m)
{
    ParamDialogModel* model = &m;
    // Clearing the tick copies the constant potential at once. Setting it changes nothing, so the
    // user starts editing from the mirrored value.
    m.onToggle(kOwnQuiet, [model](bool on) {
        if (!on)
            mirrorQuiet(*model);
    });
}

void electrolysisChange(ParamDialogModel& m, FieldIndex i)
{
    // Writing the quiet box does not meet this condition, so the mirroring cannot trigger itself.
    if (i == kConstant && !m.checked(kOwnQuiet))
        mirrorQuiet(m);
}

// The box follows the set: ticked when the quiet potential is not the constant one.
void electrolysisBeforeFill(ParamDialogModel& m)
{
    // The tick is not stored anywhere; it is recovered by an exact comparison. A user who ticks
    // the box but enters equal potentials will find it cleared at the next fill.
    m.setChecked(kOwnQuiet, gTechnicPara.piEvQuiet != gStepValue[1]);
}

void electrolysisAfterChecks(ParamDialogModel& m)
{
    runAsTwoEntries(m);
    // Taken from the stored level and not from the box, so both numbers are identical to the last
    // bit, which the comparison in electrolysisBeforeFill relies on.
    if (!m.checked(kOwnQuiet))
        gTechnicPara.piEvQuiet = gStepValue[1];
}

DialogDesc makeElectrolysis()
{
    DialogDesc s = frameOf("frmSetPara061恒电位电解It", kElectrolysisFields);
    s.extraControls = kElectrolysisControls;
    s.install = electrolysisInstall;
    s.onChange = electrolysisChange;
    s.beforeFill = electrolysisBeforeFill;
    s.afterChecks = electrolysisAfterChecks;
    return withFrameOptions(s);
}

// ---- 063: deposition, quiet time, stripping ----

constexpr std::array<FieldDesc, 7> kStrippingFields{{
    entryBox(field(0, "采样间隔(S)", T::of(&P::piperiodP), "0.####", 0, 0), "Text_PeriodP", "Label_PeriodP",
             E::SamplePeriod),
    entryBox(field(100, "富集电位(V)", T::of(&P::piEvEnrich), "0.####", 0, 0), "Text_EnrichEeee", "L(100)",
             E::EnrichE),
    entryBox(field(101, "富集时间(S)", T::of(&P::piTimeEnrich), "0", 0, 0), "Text_EnrichTime", "L(101)",
             E::EnrichTime),
    entryBox(field(1, "静置电位(V)", T::of(&P::piEvQuiet), "0.####", 0, 0), "Text_QuietEeee", "Label_QuietEEEE",
             E::QuietE),
    entryBox(field(2, "静置时间(S)", T::of(&P::pitimequiet), "0", 0, 0), "Text_QuietTime", "Label_QuietTime",
             E::QuietTime),
    entryBox(field(3, "溶出电位(V)", T::step(1), "0.####", 0, 0), "Text_Step1Eeee", "Label_Step1Eeee", E::StepE),
    entryBox(field(4, "运行时间(S)", T::samples(1, true), "0.####", 0, 0), "Text_Step1Time", "Label_Step1Time",
             E::StepPoints),
}};

// Stirring during the deposition is offered ticked when the dialog is first shown; later the
// box keeps what the user left.
void strippingInstall(ParamDialogModel& m) { m.setChecked(QStringLiteral("Check_Stir"), true); }

DialogDesc makeStripping()
{
    DialogDesc s = frameOf("frmSetPara063恒电位溶出It", kStrippingFields);
    // Adds to the frames that frameOf has set, so the E2 and open-circuit options stay available.
    s.frames |= FrameEnrich | FrameStir;
    s.enrichAlwaysShown = true;
    s.runFrameCaption = "运行参数";
    s.install = strippingInstall;
    s.afterChecks = runAsTwoEntries;
    return withFrameOptions(s);
}

} // namespace

// Built on the first call and shared by later ones. The field and control tables it refers to are
// namespace-scope constants, so they remain valid as long as the descriptor does.
const DialogDesc& electrolysisDialog()
{
    static const DialogDesc desc = makeElectrolysis();
    return desc;
}

const DialogDesc& strippingDialog()
{
    static const DialogDesc desc = makeStripping();
    return desc;
}

} // namespace kvn::dialogs
