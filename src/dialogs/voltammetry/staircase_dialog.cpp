#include "dialogs/voltammetry/pulse_voltammetry_dialogs.h"

#include "dialogs/param_dialog_model.h"
#include "dialogs/voltammetry/pulse_dialog_rules.h"

#include <array>

namespace kvn::dialogs {

namespace {

using P = TechnicPara;
using T = FieldTarget;

constexpr std::array<std::int16_t, 4> kCodes{21, 22, 23, 27};
constexpr std::array<HelpTopic, 3> kHelp{{{21, 2020201}, {22, 2020202}, {23, 2020203}}};

bool cyclicOnly(int code) { return code == 23; }
bool sampledCurrentOnly(int code) { return code == 27; }
const char* finalLabel(int code) { return code == 23 ? "折返电位(V)" : nullptr; }
const char* periodLabel(int code) { return code == 27 ? "采样周期(S)" : nullptr; }

// In the order 确定 checks them; the hidden deposition boxes and T(7) too. T(8) is only
// shown: 27 runs at the rate its set holds.
constexpr std::array<FieldDesc, 11> kFields{{
    field(100, "富集电位(V)", T::of(&P::piEvEnrich), "0.####", -12.8f, 12.8f),
    field(101, "富集时间(S)", T::of(&P::piTimeEnrich), "0", 0.0f, 1280000.0f),
    field(0, "静置电位(V)", T::of(&P::piEvQuiet), "0.####", -12.8f, 12.8f),
    field(1, "静置时间(S)", T::of(&P::pitimequiet), "0", 0.0f, 1280000.0f),
    field(2, "起始电位(V)", T::of(&P::piEvInit), "0.####", -12.8f, 12.8f),
    captionFor(field(3, "终止电位(V)", T::of(&P::piEvFinal), "0.####", -12.8f, 12.8f), finalLabel),
    field(4, "电位增量(V)", T::of(&P::piEvIncrement), "0.#########", 0.0001f, 0.5f),
    captionFor(withE2Bounds(field(5, "阶梯周期(S)", T::of(&P::piperiodP), "0.#########", 0.0008f, 80.0f),
                          0.008f, 80.0f),
             periodLabel),
    withE2Bounds(field(6, "采样宽度(S)", T::of(&P::piperiods), "0.#########", 0.0001f, 20.0f), 0.001f, 20.0f),
    shownOnlyFor(field(7, "扫描段数(N)", T::of(&P::plnumsegment), "0", 1.0f, 10000.0f), cyclicOnly),
    notChecked(shownOnlyFor(field(8, "采样速率(sps)", T::of(&P::piRatioConvert), "0.#########", 1.0f, 50000.0f),
                       sampledCurrentOnly)),
}};

// Half of the step period is the pulse; the sampling width never exceeds a quarter of it.
void splitStepPeriod(ParamDialogModel&)
{
    TechnicPara& p = gTechnicPara;
    p.piperiod1 = 0;
    p.piperiod2 = p.piperiodP / 2;
    p.piperiod0 = p.piperiodP - p.piperiod2;
    atMost(p.piperiods, p.piperiod2 / 2);
}

DialogDesc makeDesc()
{
    DialogDesc s = pulseDialogBase("frmSetPara021阶梯Iv", kCodes, kFields, 6855, kHelp);
    s.e2OnOk = E2OnOk::ByModeOnEnter;
    s.afterChecks = splitStepPeriod;
    s.derive = derivePulsePlan;
    return s;
}

} // namespace

const DialogDesc& staircaseDialog()
{
    static const DialogDesc desc = makeDesc();
    return desc;
}

} // namespace kvn::dialogs
