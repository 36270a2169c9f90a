#include "dialogs/voltammetry/pulse_voltammetry_dialogs.h"

#include "dialogs/param_dialog_model.h"
#include "dialogs/voltammetry/pulse_dialog_rules.h"

#include <array>
#include <cstddef>

namespace kvn::dialogs {

namespace {

using P = TechnicPara;
using T = FieldTarget;

// The three dialogs share one field table; each column gives the field's index in one
// dialog (-1: it has none there).
enum Dialog : std::size_t { D041, D043, D044, kDialogs };

struct PulseField {
    FieldDesc desc;
    std::array<int, kDialogs> index;
    float maxIn044 = 0; // the upper bound in 044 where it differs (both E2 modes)
};

constexpr float kNo = 0;
constexpr std::array<PulseField, 13> kTable{{
    {field(100, "富集电位(V)", T::of(&P::piEvEnrich), "0.####", -12.8f, 12.8f), {100, 100, 100}},
    {field(101, "富集时间(S)", T::of(&P::piTimeEnrich), "0", 0.0f, 1280000.0f), {101, 101, 101}},
    {field(0, "静置电位(V)", T::of(&P::piEvQuiet), "0.####", -12.8f, 12.8f), {0, 0, 0}},
    {field(1, "静置时间(S)", T::of(&P::pitimequiet), "0", 0.0f, 1280000.0f), {1, 1, 1}},
    {field(2, "起始电位(V)", T::of(&P::piEvInit), "0.####", -12.8f, 12.8f), {2, 2, 2}},
    {field(3, "终止电位(V)", T::of(&P::piEvFinal), "0.####", -12.8f, 12.8f), {3, 3, 3}},
    {field(4, "电位增量(V)", T::of(&P::piEvIncrement), "0.#########", 0.0001f, 0.5f), {4, 4, 4}},
    {field(5, "脉冲幅度(V)", T::of(&P::piEvAmplitude), "0.#########", 0.0001f, 0.5f), {5, -1, 5}},
    {withE2Bounds(field(6, "脉冲周期(S)", T::of(&P::piperiodP), "0.#########", 0.0002f, 128.0f), 0.008f, 128.0f),
     {6, 5, 6}, 129.0f},
    {withE2Bounds(field(7, "脉冲宽度(S)", T::of(&P::piperiod2), "0.#########", 0.00005f, 64.0f), 0.002f, 64.0f),
     {7, 6, -1}, kNo},
    {withE2Bounds(field(7, "脉冲1宽度(S)", T::of(&P::piperiod1), "0.#########", 0.00005f, 64.0f), 0.002f, 64.0f),
     {-1, -1, 7}, kNo},
    {withE2Bounds(field(8, "脉冲2宽度(S)", T::of(&P::piperiod2), "0.#########", 0.00005f, 64.0f), 0.002f, 64.0f),
     {-1, -1, 8}, kNo},
    {withE2Bounds(field(8, "采样宽度(S)", T::of(&P::piperiods), "0.#########", 0.000025f, 32.0f), 0.001f, 32.0f),
     {8, 7, 9}, kNo},
}};

constexpr std::size_t fieldCount(Dialog d)
{
    std::size_t n = 0;
    for (const PulseField& f : kTable)
        if (f.index[d] >= 0)
            ++n;
    return n;
}

template <Dialog D>
constexpr std::array<FieldDesc, fieldCount(D)> fieldsOf()
{
    std::array<FieldDesc, fieldCount(D)> out{};
    std::size_t n = 0;
    for (const PulseField& f : kTable) {
        if (f.index[D] < 0)
            continue;
        FieldDesc s = f.desc;
        s.index = f.index[D];
        if (D == D044 && f.maxIn044 != kNo)
            s.max = s.maxE2 = f.maxIn044;
        out[n++] = s;
    }
    return out;
}

constexpr auto kFields041 = fieldsOf<D041>();
constexpr auto kFields043 = fieldsOf<D043>();
constexpr auto kFields044 = fieldsOf<D044>();

constexpr float kMaxRest = 64; // s

// 041 and 043: one pulse width W in piperiod2.
void widthRules(TechnicPara& p)
{
    float& w = p.piperiod2;
    float& s = p.piperiods;
    atMost(w, p.piperiodP / 2);
    atLeast(w, p.piperiodP / 10000);
    atMost(s, w / 2);
    atLeast(s, w / 100);
    atLeast(s, p.piperiodP / 20000);
}

// The first part as wide as the pulse; the rest what the period leaves, at most 64 s.
void timing041(ParamDialogModel&)
{
    TechnicPara& p = gTechnicPara;
    widthRules(p);
    const float w = p.piperiod2;
    p.piperiod1 = w;
    p.piperiod0 = p.piperiodP - w - w;
    if (p.piperiod0 > kMaxRest) {
        p.piperiod0 = kMaxRest;
        p.piperiodP = w + kMaxRest + w;
    }
}

// No first part: the rest is the period less the pulse.
void timing043(ParamDialogModel&)
{
    TechnicPara& p = gTechnicPara;
    widthRules(p);
    const float w = p.piperiod2;
    p.piperiod1 = 0;
    p.piperiod0 = p.piperiodP - w;
    if (p.piperiod0 > kMaxRest) {
        p.piperiod0 = kMaxRest;
        p.piperiodP = w + kMaxRest;
    }
}

// Two widths within a factor of five of each other; a period they fill exactly gets one
// sampling width of rest.
void timing044(ParamDialogModel&)
{
    TechnicPara& p = gTechnicPara;
    float& w1 = p.piperiod1;
    float& w2 = p.piperiod2;
    float& s = p.piperiods;
    float& period = p.piperiodP;
    atMost(w1, period / 2);
    atLeast(w1, period / 10000);
    atMost(w2, period / 2);
    atLeast(w2, period / 10000);
    atLeast(w2, w1 / 5);
    atMost(w2, 5 * w1);
    atMost(s, w1 / 2);
    atMost(s, w2 / 2);
    atLeast(s, period / 20000);
    atLeast(s, (w1 < w2 ? w1 : w2) / 100);
    p.piperiod0 = period - w1 - w2;
    if (p.piperiod0 == 0) {
        period = period + s;
        p.piperiod0 = period - w1 - w2;
    }
    if (p.piperiod0 > kMaxRest) {
        p.piperiod0 = kMaxRest;
        period = w1 + kMaxRest + w2;
    }
    // The run derives its rest from the period, so only the stored piperiod0 lags behind.
    if (period > 129)
        period = 129;
}

constexpr std::array<std::int16_t, 2> kCodes041{41, 42};
constexpr std::array<std::int16_t, 1> kCodes043{43};
constexpr std::array<std::int16_t, 1> kCodes044{44};
constexpr std::array<HelpTopic, 2> kHelp041{{{41, 2020401}, {42, 2020402}}};
constexpr std::array<HelpTopic, 1> kHelp043{{{43, 2020403}}};
constexpr std::array<HelpTopic, 1> kHelp044{{{44, 2020404}}};

DialogDesc pulseDesc(const char* form, std::span<const std::int16_t> codes, std::span<const FieldDesc> fields,
                     std::int32_t height, std::span<const HelpTopic> help, E2OnOk e2, void (*timing)(ParamDialogModel&))
{
    DialogDesc s = pulseDialogBase(form, codes, fields, height, help);
    s.e2OnOk = e2;
    s.afterChecks = timing;
    s.derive = derivePulsePlan;
    return s;
}

} // namespace

const DialogDesc& differentialPulseDialog()
{
    static const DialogDesc desc =
        pulseDesc("frmSetPara041差示Iv", kCodes041, kFields041, 7215, kHelp041, E2OnOk::Box, timing041);
    return desc;
}

const DialogDesc& normalPulseDialog()
{
    static const DialogDesc desc =
        pulseDesc("frmSetPara043常规Iv", kCodes043, kFields043, 6870, kHelp043, E2OnOk::ByModeOnEnter, timing043);
    return desc;
}

const DialogDesc& differentialNormalPulseDialog()
{
    static const DialogDesc desc =
        pulseDesc("frmSetPara044差示常规Iv", kCodes044, kFields044, 7590, kHelp044, E2OnOk::Box, timing044);
    return desc;
}

} // namespace kvn::dialogs
