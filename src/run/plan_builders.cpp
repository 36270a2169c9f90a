/*
 * Turns a technique code into a run plan. The code is looked up in a table of ranges, which names
 * a row of PlanBuilders, and buildPlan expands that row's step pattern through R() into the
 * entries the executor later walks. planReady goes over the same pattern without writing anything,
 * to tell whether the phases behind it are registered. Building does not ask for readiness, so the
 * two are separate calls.
 */
#include "run/plan_builders.h"

#include "core/number_text.h"

#include <cfloat>
#include <cstdlib>

namespace kvn::run {

namespace {
constexpr QStringView kQuiet = u"静止等待";
constexpr QStringView kQuietTime = u"等待静置时间";
} // namespace

// Stem plus digit has to equal a step of StepNameTable character for character, or that step is
// never ready. lastIndex reaches past what the pattern writes: 0D1Q2 fills at most entries 1 to 5
// and has lastIndex 6, so the walk ends on at least one empty entry, which costs a tick and does
// nothing.
const std::array<PlanBuilder, 20> PlanBuilders = {{
    {"BuildPlanPitt", u"恒电位间歇滴定", "01Q2", kQuiet, 6},
    {"BuildPlanCurrentScan", u"电流扫描计时电位法", "0D1Q2", kQuiet, 6},
    {"BuildPlanSweep", u"循环伏安法", "0D1Q2", kQuiet, 6},
    {"BuildPlanPulse", u"脉冲伏安法", "0D1Q2", kQuiet, 6},
    {"BuildPlanTriplePulse", u"三脉冲电流检测", "0D1Q2", kQuiet, 6},
    {"BuildPlanDiffPulse", u"差分脉冲电流检测", "0D1Q2", kQuietTime, 6},
    {"BuildPlanIntegralPulse", u"积分脉冲电流检测", "0D1Q2", kQuietTime, 6},
    {"BuildPlanChronoAmp", u"计时电流法", "0D1Q2", kQuietTime, 6},
    {"BuildPlanGalvanic", u"电偶腐蚀", "01Q2", kQuietTime, 6},
    {"BuildPlanOpenCircuit", u"开路电位", "0D1Q2", kQuietTime, 6},
    {"BuildPlanDeviceResistance", u"分立器件内阻测量", "0D1Q2", kQuietTime, 6},
    {"BuildPlanChronoPot", u"计时电位法", "0D1Q2", kQuietTime, 6},
    {"BuildPlanStepChronoPot", u"循环阶跃计时电位法", "0D1Q2", kQuietTime, 6},
    {"BuildPlanBatteryCycle", u"电池重复充放电", "0123", kQuietTime, 6},
    {"BuildPlanAcVoltammetry", u"交流伏安法", "0D1Q2", kQuietTime, 6},
    {"BuildPlanImpedance", u"交流阻抗", "1Q23", kQuietTime, 6},
    {"BuildPlanImpedancePotential", u"阻抗电位", "01Q23", kQuietTime, 6},
    {"BuildPlanImpedanceTime", u"阻抗时间", "01Q23", kQuietTime, 6},
    {"BuildPlanCapacitancePotential", u"微分电容电位频域法", "01Q23", kQuietTime, 6},
    {"BuildPlanDisconnectWait", u"断开电极等待", "0Q1", kQuietTime, 5},
}};

namespace {

// Names are compared at run time, so a misspelt name in kCodes shows only when a code of that
// range is looked up.
const PlanBuilder& builder(std::string_view name)
{
    for (const auto& b : PlanBuilders)
        if (b.name == name)
            return b;
    std::abort(); // the code table below names only builders of the table above
}

// Both ends are inclusive; a single code has first equal to last. The ranges below do not overlap,
// so their order matters only once one is added that does. A code in a gap, such as 45, has no
// plan.
struct CodeRange {
    std::int32_t first, last;
    std::string_view builder;
};

// In the order the run start tests the technique code; the first match builds the plan.
constexpr std::array<CodeRange, 29> kCodes = {{
    {166, 166, "BuildPlanPitt"},
    {101, 101, "BuildPlanSweep"},
    {106, 106, "BuildPlanSweep"},
    {11, 15, "BuildPlanSweep"},
    {251, 251, "BuildPlanSweep"},
    {261, 261, "BuildPlanSweep"},
    {21, 44, "BuildPlanPulse"},
    {51, 66, "BuildPlanChronoAmp"},
    {207, 207, "BuildPlanChronoAmp"},
    {221, 221, "BuildPlanChronoAmp"},
    {71, 72, "BuildPlanDiffPulse"},
    {73, 73, "BuildPlanTriplePulse"},
    {77, 77, "BuildPlanIntegralPulse"},
    {81, 86, "BuildPlanChronoPot"},
    {271, 276, "BuildPlanDeviceResistance"},
    {91, 92, "BuildPlanOpenCircuit"},
    {206, 206, "BuildPlanOpenCircuit"},
    {220, 220, "BuildPlanOpenCircuit"},
    {111, 115, "BuildPlanAcVoltammetry"},
    {131, 131, "BuildPlanImpedance"},
    {172, 172, "BuildPlanImpedance"},
    {132, 132, "BuildPlanImpedancePotential"},
    {133, 133, "BuildPlanImpedanceTime"},
    {141, 159, "BuildPlanBatteryCycle"},
    {161, 161, "BuildPlanStepChronoPot"},
    {171, 171, "BuildPlanCapacitancePotential"},
    {181, 181, "BuildPlanCurrentScan"},
    {200, 200, "BuildPlanDisconnectWait"},
    {211, 212, "BuildPlanGalvanic"},
}};

} // namespace

const PlanBuilder* planBuilderFor(std::int32_t technique)
{
    for (const auto& c : kCodes)
        if (technique >= c.first && technique <= c.last)
            return &builder(c.builder);
    return nullptr;
}

std::int32_t waitTenths(float seconds)
{
    // The product is kept in single precision: 0.05 s gives exactly 0.5 and so no wait.
    static_assert(FLT_EVAL_METHOD == 0, "float products must not be widened");
    const float tenths = seconds * 10.0f;
    return roundToInt32(tenths);
}

void buildPlan(const PlanBuilder& b, RunPlan& plan, RunState& state,
               const TechnicPara& para)
{
    // INIT resets only the write index, so the walk position and the countdown are cleared here; a
    // leftover mWaitLeft would hold up the first step of the new plan.
    state.mPlanStep = 0;
    state.mWaitLeft = 0;
    plan.mPlanPara1[0] = 0;
    R(plan, state, QStringLiteral("INIT"), 0, 0, QString());
    for (char c : b.steps) {
        if (c == 'D') {
            // The choice is made while the plan is written, so mEnrichStep must be set beforehand.
            // Without deposition no entry is left blank: the later steps move up, and the digit 1
            // of 0D1Q2 lands in entry 2 instead of 3.
            if (state.mEnrichStep)
                R(plan, state, QStringLiteral("WAIT"), waitTenths(para.piTimeEnrich), 1,
                  QStringLiteral("富集等待"));
        } else if (c == 'Q') {
            // A quiet time that rounds to 0 still takes an entry; the executor passes it in one
            // tick without a countdown.
            R(plan, state, QStringLiteral("WAIT"), waitTenths(para.pitimequiet), 1,
              b.quietLabel.toString());
        } else {
            R(plan, state, QStringLiteral("EXEC"), 0, 1, b.stem.toString() + QLatin1Char(c));
        }
    }
    // This must follow the INIT above, which zeroes entry 0 as well. Until it is set the executor
    // sees no plan.
    plan.mPlanPara1[0] = b.lastIndex;
}

bool planReady(std::int32_t technique, const PhaseTable& phases)
{
    const PlanBuilder* b = planBuilderFor(technique);
    if (!b)
        return false;
    // D and Q are skipped because a WAIT needs no procedure.
    for (char c : b->steps)
        if (c >= '0' && c <= '9' && !phases.ready(b->stem.toString() + QLatin1Char(c)))
            return false;
    return true;
}

bool buildPlanForTechnique(std::int32_t technique, RunPlan& plan, RunState& state,
                           const TechnicPara& para)
{
    const PlanBuilder* b = planBuilderFor(technique);
    // A code without a plan returns before anything is written, so plan and state keep what they
    // held.
    if (!b)
        return false;
    buildPlan(*b, plan, state, para);
    return true;
}

} // namespace kvn::run
