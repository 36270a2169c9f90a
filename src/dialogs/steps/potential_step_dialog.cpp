#include "dialogs/steps/potential_step_dialog.h"

#include "core/number_text.h"
#include "dialogs/param_dialog_model.h"
#include "technique/sample_plan.h"

#include <array>

namespace kvn::dialogs {

namespace {

using P = TechnicPara;
using T = FieldTarget;
using E = EntryCheck;

const char* const kBeforeJumpBox = "Check_BeforeJump";
const QString kBeforeJump = QString::fromUtf8(kBeforeJumpBox);
constexpr FieldIndex kStep0Time = 3;

constexpr std::array<std::int16_t, 2> kCodes{51, 52};
constexpr std::array<HelpTopic, 2> kHelp{{{51, 2020501}, {52, 2020501}}};
// Only the synchronous mode reads differently from the sweeps'.
constexpr std::array<const char*, 4> kE2Captions{nullptr, "E2恒定电位 E2独立设置", "E2与E1同步阶跃 E2=E1", nullptr};

// The quiet potential is also the level before the step.
void quietIsLevelZero(ParamDialogModel&) { gStepValue[0] = gTechnicPara.piEvQuiet; }
// Without the record before the step there are no samples before it.
void noRecordBeforeStep(ParamDialogModel&)
{
    if (gTechnicPara.NumCondition0En == 0)
        gStepTime[0] = 0;
}

constexpr FieldSpec box(FieldSpec f, const char* name, const char* label, E check, void (*post)(ParamDialogModel&) = nullptr)
{
    f = checkedBy(named(f, name, label), check);
    f.postRule = post;
    return f;
}

// In the order 确定 checks them.
constexpr std::array<FieldSpec, 6> kFields{{
    box(field(0, "采样间隔(S)", T::of(&P::piperiodP), "0.#####", 0, 0), "Text_PeriodP", "Label_PeriodP",
        E::SamplePeriod),
    box(field(1, "静置电位(V)", T::of(&P::piEvQuiet), "0.####", 0, 0), "Text_QuietEEEE", "Label_QuietEEEE", E::QuietE),
    box(field(2, "静置时间(S)", T::of(&P::pitimequiet), "0", 0, 0), "Text_QuietTime", "Label_QuietTime", E::QuietTime,
        quietIsLevelZero),
    enabledBy(box(field(kStep0Time, "采集阶跃前数据(S)", T::samples(0), "0.####", 0, 0), "Text_Step0Time",
                  "Label_Step0Time", E::StepPoints, noRecordBeforeStep),
              kBeforeJumpBox),
    box(field(4, "阶跃电位(V)", T::step(1), "0.####", 0, 0), "Text_Step1Eeee", "Label_Step1Eeee", E::StepE),
    box(field(5, "阶跃时间(S)", T::samples(1, true), "0.####", 0, 0), "Text_Step1Time", "Label_Step1Time",
        E::StepPoints),
}};

constexpr std::array<ControlSpec, 1> kControls{{
    {kBeforeJumpBox, ControlKind::Check, "Check1", "Frame_Run"},
}};

// The record before the step changes the set at once: one second of samples when ticked
// with none, none when unticked.
void beforeJumpClick(ParamDialogModel& m, bool on)
{
    TechnicPara& p = gTechnicPara;
    if (on) {
        p.NumCondition0En = 1;
        if (gStepTime[0] == 0 && p.piperiodP > 0)
            gStepTime[0] = roundToInt32(1.0 / double(p.piperiodP));
    } else {
        p.NumCondition0En = 0;
        gStepTime[0] = 0;
    }
    m.setFieldText(kStep0Time, formatPicture(p.piperiodP * float(gStepTime[0]), QStringLiteral("0.####")));
}

void install(ParamDialogModel& m)
{
    ParamDialogModel* model = &m;
    m.onToggle(kBeforeJump, [model](bool on) { beforeJumpClick(*model, on); });
}

void activated(ParamDialogModel& m)
{
    const bool on = gTechnicPara.NumCondition0En != 0;
    if (m.checked(kBeforeJump) == on)
        beforeJumpClick(m, on);
    else
        m.setChecked(kBeforeJump, on);
}

bool derive(ParamDialogModel&)
{
    TechnicPara& p = gTechnicPara;
    p.plnumsegment = 1;
    p.NumSpringLevel = 1;
    p.NumSaPerSegment = gStepTime[0] + gStepTime[1];
    p.NumSaInCurve = p.NumSaPerSegment + 1;
    p.TimeAll = p.pitimequiet + p.piTimeEnrich + p.piperiodP * float(p.NumSaInCurve);
    return CalcSampleTime();
}

DialogSpec makeSpec()
{
    DialogSpec s{};
    s.formName = "frmSetPara051单电位阶跃It";
    s.codes = kCodes;
    s.fields = kFields;
    s.baseHeight = 6000;
    s.help = kHelp;
    s.trigger = CheckTrigger::ApplyAndOk;
    s.e2OnOk = E2OnOk::ByMode;
    s.frames = FrameE2 | FrameOpenE;
    s.extraControls = kControls;
    s.e2OptionCaptions = kE2Captions;
    s.install = install;
    s.activated = activated;
    s.derive = derive;
    s.entryChecks = true;
    s.e2AtLoad = true;
    return s;
}

} // namespace

const DialogSpec& singleStepDialog()
{
    static const DialogSpec spec = makeSpec();
    return spec;
}

void addStepDialogs(ParamDialogRegistry& registry) { registry.addSpec(singleStepDialog()); }

} // namespace kvn::dialogs
