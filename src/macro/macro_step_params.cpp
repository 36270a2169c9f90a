/*
 * Checks a step's parameters by name against a table of rules and returns the texts to keep, the
 * messages for the user and whether everything passed. CheckMacroStepParams takes the rows in
 * order; a rule's function returns the value to keep, and a value that differs from the entered
 * one counts as a refusal. The scan rate and the charge and discharge limits go into a memory that
 * other rules read, so row order matters: a rule sees the limit of an earlier row, or else the one
 * handed in by the caller.
 */
#include "macro/macro_step_params.h"

#include "core/number_text.h"
#include "macro/macro_steps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace kvn::macro {

namespace {

// What the rules share during one check. memory refers to the copy inside out, so whatever a rule
// remembers returns to the caller with the result.
struct Context {
    std::int32_t code;
    MacroParamMemory& memory;
    MacroParamCheck& out;

    void refuse(const QString& message)
    {
        out.messages << message;
        out.accepted = false;
    }
};

// Declared ahead because Adjust takes a ParamRule and ParamRule holds an Adjust.
struct ParamRule;
using Adjust = float (*)(const ParamRule& rule, float v, Context& c);

// A rule for the parameters of these names; lo and hi are the bounds of a clamp.
struct ParamRule {
    std::initializer_list<const char16_t*> names;
    Adjust adjust;
    float lo = 0;
    float hi = 0;
};

// The bounds compare in single precision, as the values are held.
float clampTo(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

float clamp(const ParamRule& r, float v, Context&) { return clampTo(v, r.lo, r.hi); }

constexpr float kLongestTime = 100000; // s

// The floor comes before the absolute value: 2.5 becomes 2, but -2.5 becomes -3 and then 3.
float wholeSeconds(const ParamRule&, float v, Context&) { return std::min(std::fabs(std::floor(v)), kLongestTime); }

// 0 asks for the potential entered by hand; a monitoring needs 3 s at least.
float monitorTime(const ParamRule& r, float v, Context& c)
{
    const float t = wholeSeconds(r, v, c);
    return t > 0 && t < 3 ? 3.0f : t;
}

// Above the F model's 1 MHz the instrument's standard top frequency is taken.
float frequency(const ParamRule&, float v, Context&)
{
    if (v < 0.00001f)
        return 0.00001f;
    // 1000000 itself is kept, while 1000001 becomes 139000 and not the bound it passed.
    return v > 1000000.0f ? 139000.0f : v;
}

// The open-circuit potential samples in seconds, the sweeps in volts.
float sampleInterval(const ParamRule&, float v, Context& c)
{
    // An entry of 0.5 stays under code 91 and becomes 0.1 under any other.
    return clampTo(v, 0.0001f, c.code == 91 ? 10.0f : 0.1f);
}

float scanRate(const ParamRule& r, float v, Context& c)
{
    // The clamped rate is remembered, not the typed one, so autoRange judges the rate that is
    // really kept.
    c.memory.scanRate = clampTo(v, r.lo, r.hi);
    return c.memory.scanRate;
}

float chargeUpper(const ParamRule& r, float v, Context& c)
{
    c.memory.chargeUpper = clampTo(v, r.lo, r.hi);
    return c.memory.chargeUpper;
}

float dischargeLower(const ParamRule& r, float v, Context& c)
{
    c.memory.dischargeLower = clampTo(v, r.lo, r.hi);
    // With an upper limit of 4.2, a lower limit of 4.5 is refused yet returned unchanged, so the
    // check adds no second message about an adjustment.
    if (c.memory.dischargeLower > c.memory.chargeUpper)
        c.refuse(kDischargeAboveCharge); // the value stays: the user decides which one is wrong
    return c.memory.dischargeLower;
}

bool isBattery(std::int32_t code) { return code == 153 || code == 161; }

float voltageRange(const ParamRule&, float v, Context& c)
{
    float range = 10;
    // Takes the smallest range that holds v: 1.5 gives 2 and 5 gives 5, while a negative value or
    // one above 5 leaves 10.
    for (float r : {0.5f, 1.0f, 2.0f, 5.0f})
        if (v >= 0 && v <= r) {
            range = r;
            break;
        }
    // A battery range must reach the remembered upper charge limit: with a limit of 4.2, an
    // entered 2 is raised to 5. The change is then reported as well, after this message.
    if (isBattery(c.code) && range < c.memory.chargeUpper) {
        range = c.memory.chargeUpper > 5 ? 10.0f : c.memory.chargeUpper > 2 ? 5.0f : 2.0f;
        c.refuse(kRangeBelowCharge);
    }
    return range;
}

// The current ranges of the instrument, 5 nA to 0.5 A.
constexpr std::array<float, 25> kCurrentRanges = {5e-9f, 1e-8f, 2e-8f, 5e-8f, 1e-7f, 2e-7f, 5e-7f, 1e-6f, 2e-6f,
                                                  5e-6f, 1e-5f, 2e-5f, 5e-5f, 1e-4f, 2e-4f, 5e-4f, 1e-3f, 2e-3f,
                                                  5e-3f, 1e-2f, 2e-2f, 5e-2f, 0.1f,  0.2f,  0.5f};

float currentRange(const ParamRule&, float v, Context&)
{
    if (v < 0)
        return kCurrentRanges.back();
    // Rounds up to the next range, which relies on the table's ascending order: 3e-6 gives 5e-6, 0
    // gives the smallest, and anything above 0.5 falls through to the last.
    for (float r : kCurrentRanges)
        if (v <= r)
            return r;
    return kCurrentRanges.back();
}

// The automatic current ranging cannot follow a sweep faster than 0.01 V/s.
float autoRange(const ParamRule&, float v, Context& c)
{
    // Any value but 0 means on and becomes 1.
    const float on = v != 0 ? 1.0f : 0.0f;
    if (on == 1 && c.memory.scanRate > 0.01f) {
        c.refuse(kAutoRangeTooFast);
        return 0;
    }
    return on;
}

float cycles(const ParamRule&, float v, Context& c)
{
    if (c.code == 153)
        v = std::min(v, 100.0f);
    else if (c.code == 161)
        v = std::min(v, 10000.0f);
    // The lower bound holds for every code, the upper ones only for the two battery codes: 500
    // becomes 100 under 153 but stays under 161, and 0 becomes 1 everywhere.
    return std::max(v, 1.0f);
}

float samplePeriod(const ParamRule&, float v, Context& c)
{
    if (c.code == 153)
        return clampTo(v, 0.1f, 100.0f);
    if (c.code == 161)
        return clampTo(v, 0.001f, 100.0f);
    return v;
}

float chargeFirst(const ParamRule&, float v, Context&) { return v > 0 ? 1.0f : v; }

// Display modes 0 to 7; 7 is taken although the remark lists 0 to 6.
float displayMode(const ParamRule&, float v, Context&)
{
    // Fractions and values outside the range become 5, so 2.5 gives 5.
    return v >= 0 && v <= 7 && v == std::floor(v) ? v : 5.0f;
}

// Rules without bounds leave lo and hi at 0, which their functions do not read; a rule using
// clamp, scanRate, chargeUpper or dischargeLower must state both.
const ParamRule kRules[] = {
    {{u"偏置电位"}, clamp, -6.4f, 6.4f},
    {{u"开路电位"}, clamp, -10, 10},
    {{u"静置电位", u"起始电位", u"终止电位", u"第1转折电位", u"第2转折电位"}, clamp, -12.8f, 12.8f},
    {{u"静置时间", u"运行时间", u"充电限制时间", u"放电限制时间", u"充后等待时间", u"放后等待时间"}, wholeSeconds},
    {{u"起始频率", u"终止频率"}, frequency},
    {{u"交流振幅"}, clamp, 0.001f, 2.3f},
    {{u"采样间隔"}, sampleInterval},
    {{u"扫描速率"}, scanRate, 0.000001f, 20000},
    {{u"扫描段数"}, clamp, 1, 200},
    {{u"电极面积"}, clamp, 0.001f, 1000},
    {{u"电压量程"}, voltageRange},
    {{u"电流量程"}, currentRange},
    {{u"监测开路电位时间"}, monitorTime},
    {{u"自动调整量程"}, autoRange},
    {{u"充电电流"}, clamp, 0.000001f, 0.5f},
    {{u"放电电流"}, clamp, -0.5f, -0.000001f},
    {{u"充电上限电压"}, chargeUpper, -10, 10},
    {{u"放电下限电压"}, dischargeLower, -10, 10},
    {{u"循环次数"}, cycles},
    {{u"采样周期"}, samplePeriod},
    {{u"先充后放"}, chargeFirst},
    {{u"阻抗显示模式"}, displayMode},
};

// The name must match exactly, blanks included; null means that no rule applies.
const ParamRule* ruleOf(const QString& name)
{
    for (const ParamRule& rule : kRules)
        for (const char16_t* n : rule.names)
            if (name == QStringView(n))
                return &rule;
    return nullptr;
}

} // namespace

// Returns one text per row in the order given, which the dialog relies on when it puts them back.
// A row without a rule keeps its text untouched and cannot cause a refusal.
MacroParamCheck CheckMacroStepParams(std::int32_t code, std::span<const MacroParamRow> rows,
                                     const MacroParamMemory& memory)
{
    MacroParamCheck out;
    out.memory = memory;
    Context c{code, out.memory, out};
    for (const MacroParamRow& row : rows) {
        const ParamRule* rule = ruleOf(row.name);
        if (!rule) {
            out.texts << row.text;
            continue;
        }
        const float entered = stepValueOf(row.text);
        const float v = rule->adjust(*rule, entered, c);
        // The exact comparison works because a rule hands back v itself when nothing has to
        // change; an electrode area of 0 becomes 0.001 and is reported.
        if (v != entered)
            c.refuse(row.name + kAdjustedTo + signedNumberText(v));
        out.texts << plainNumberText(v);
    }
    return out;
}

} // namespace kvn::macro
