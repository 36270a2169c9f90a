#pragma once

#include "run/run_plan.h"

#include <QStringView>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kvn::run {

// One plan builder: the technique family's step-name stem and its steps as a pattern,
// one character per step: a digit d is EXEC stem + d, 'D' the deposition WAIT (written
// only when the technique has a deposition step), 'Q' the quiet-time WAIT.
struct PlanBuilder {
    std::string_view name; // BuildPlanSweep ...
    QStringView stem;      // 循环伏安法
    std::string_view steps;
    QStringView quietLabel;
    std::int32_t lastIndex; // what entry 0's para1 gets
};
extern const std::array<PlanBuilder, 20> PlanBuilders;

// The builder of a technique code, in the order the run start tests the codes; none for a
// code without a plan.
const PlanBuilder* planBuilderFor(std::int32_t technique);

// A WAIT length: seconds × 10 in single precision, to the nearest integer, halves to even.
std::int32_t waitTenths(float seconds);

// Writes the plan of a builder. Every builder starts the walk afresh: a new plan never
// inherits the pointer or the countdown of the previous one.
void buildPlan(const PlanBuilder& builder, RunPlan& plan, RunState& state,
               const TechnicPara& para);

// Every EXEC step of the technique's plan can run; false also for a code without a plan.
bool planReady(std::int32_t technique, const PhaseTable& phases);

// Builds the plan of the technique; false when the code has none.
bool buildPlanForTechnique(std::int32_t technique, RunPlan& plan, RunState& state,
                           const TechnicPara& para);

} // namespace kvn::run
