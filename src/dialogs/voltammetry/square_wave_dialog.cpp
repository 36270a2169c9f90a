#include "dialogs/voltammetry/pulse_voltammetry_dialogs.h"

#include "core/number_text.h"
#include "dialogs/param_dialog_model.h"
#include "dialogs/voltammetry/pulse_dialog_rules.h"
#include "technique/sample_plan.h"

#include <array>
#include <cmath>

namespace kvn::dialogs {

namespace {

using P = TechnicPara;
using T = FieldTarget;

const QString kSampleWidth = QStringLiteral("Check_SampleWidth");
constexpr FieldIndex kWidthField = 7;

constexpr std::array<std::int16_t, 3> kCodes{31, 32, 33};
constexpr std::array<HelpTopic, 3> kHelp{{{31, 2020301}, {32, 2020302}, {33, 2020303}}};

bool cyclicOnly(int code) { return code == 33; }
const char* finalLabel(int code) { return code == 33 ? "折返电位(V)" : nullptr; }

// In the order 确定 checks them; T(7) also while the automatic width disables it.
constexpr std::array<FieldDesc, 11> kFields{{
    field(100, "富集电位(V)", T::of(&P::piEvEnrich), "0.####", -12.8f, 12.8f),
    field(101, "富集时间(S)", T::of(&P::piTimeEnrich), "0", 0.0f, 1280000.0f),
    field(0, "静置电位(V)", T::of(&P::piEvQuiet), "0.####", -12.8f, 12.8f),
    field(1, "静置时间(S)", T::of(&P::pitimequiet), "0", 0.0f, 1280000.0f),
    field(2, "起始电位(V)", T::of(&P::piEvInit), "0.####", -12.8f, 12.8f),
    captionFor(field(3, "终止电位(V)", T::of(&P::piEvFinal), "0.####", -12.8f, 12.8f), finalLabel),
    field(4, "电位增量(V)", T::of(&P::piEvIncrement), "0.####", 0.0001f, 0.5f),
    field(5, "方波振幅(V)", T::of(&P::piEvAmplitude), "0.####", 0.0001f, 0.5f),
    withE2Bounds(field(6, "方波频率(Hz)", T::of(&P::FreqInit), "0.###", 0.01f, 100000.0f), 0.01f, 1000.0f),
    withE2Bounds(field(kWidthField, "采样宽度(S)", T::of(&P::piperiods), "0.#########", 0.0000025f, 20.0f),
                 0.001f, 20.0f),
    shownOnlyFor(field(8, "扫描段数(N)", T::of(&P::plnumsegment), "0", 1.0f, 10000.0f), cyclicOnly),
}};

constexpr std::array<ControlDesc, 1> kControls{{
    {"Check_SampleWidth", ControlKind::Check, "", "Frame_Run"},
}};

// Whole conversions per square-wave period, an even number so that each half holds the same.
struct RateBand {
    float upTo; // Hz, inclusive
    double perSecond;
};
constexpr std::array<RateBand, 3> kRateBands{{{100, 1000}, {1000, 10000}, {10000, 40000}}};
constexpr std::int32_t kConversionsAbove10k = 4;

std::int32_t conversionsPerPeriod(float f)
{
    for (const RateBand& b : kRateBands)
        if (f <= b.upTo) {
            const auto n = static_cast<std::int32_t>(std::floor(b.perSecond / viaText(f) + 0.1));
            return n / 2 * 2;
        }
    return kConversionsAbove10k;
}

void enableWidth(ParamDialogModel& m, bool on)
{
    m.setEnabled(labelName(kWidthField), on);
    m.setEnabled(fieldName(kWidthField), on);
}

// Every opening starts with the automatic sampling width.
void activated(ParamDialogModel& m)
{
    m.setChecked(kSampleWidth, false);
    enableWidth(m, false);
}

void install(ParamDialogModel& m)
{
    ParamDialogModel* model = &m;
    m.onToggle(kSampleWidth, [model](bool on) { enableWidth(*model, on); });
}

// The conversion rate from the frequency, then the period, its halves and the sampling width.
void squareWaveTiming(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    const float f = p.FreqInit;
    p.piRatioConvert = f * static_cast<float>(conversionsPerPeriod(f));

    p.piperiodP = 1 / f;
    p.piperiod0 = 0;
    p.piperiod1 = p.piperiodP / 2;
    p.piperiod2 = p.piperiodP - p.piperiod1;
    atMost(p.piperiods, p.piperiod2 / 2);
    if (!m.checked(kSampleWidth))
        p.piperiods = f > 10000 ? p.piperiodP / 4 : p.piperiodP / 10;
    atLeast(p.piperiods, 1 / p.piRatioConvert);
    const float conversions = p.piRatioConvert * p.piperiods;
    p.piperiods = static_cast<float>(roundHalfEven(viaText(conversions)) / p.piRatioConvert);
}

bool derive(ParamDialogModel& m)
{
    TechnicPara& p = gTechnicPara;
    // The automatic width is held to the bounds the box has with the second electrode: a
    // width that passes now would be refused by every later confirmation in a box the
    // user cannot edit.
    if (p.NumE2Mode != E2Off) {
        const FieldDesc* w = m.fieldDesc(kWidthField);
        m.mFieldIndex = kWidthField;
        m.checkFieldValue(w->minE2, w->maxE2);
        if (!m.mFieldOK)
            return false;
    }
    if (!scanRangeWideEnough(p))
        return false;
    pulseSampleCounts(p);
    if (!samplesWithinRange(p))
        return false;
    return CheckPulseBuffer();
}

DialogDesc makeDesc()
{
    DialogDesc s = pulseDialogBase("frmSetPara031方波Iv", kCodes, kFields, 7215, kHelp);
    s.e2OnOk = E2OnOk::Box;
    s.extraControls = kControls;
    s.activated = activated;
    s.install = install;
    s.afterChecks = squareWaveTiming;
    s.derive = derive;
    return s;
}

} // namespace

const DialogDesc& squareWaveDialog()
{
    static const DialogDesc desc = makeDesc();
    return desc;
}

} // namespace kvn::dialogs
