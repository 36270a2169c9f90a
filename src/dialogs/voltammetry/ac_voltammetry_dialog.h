#pragma once

// frmSetPara111交流Iv: the AC voltammetries 111-115 (112 with its deposition step, 113 and
// 115 over several segments, 114 at the second harmonic). Every box is read at once on
// 应用 and 确定; the plan of the staircase and its sampled periods follows from them.

#include "dialogs/param_dialog_desc.h"

#include <QString>

#include <cstdint>

namespace kvn::dialogs {

const DialogDesc& acVoltammetryDialog();

// What the plan is derived from: the staircase and the excitation as typed.
struct AcPlanInput {
    float init = 0, final = 0, increment = 0;
    float frequency = 0; // Hz
    float period = 0;    // s of one point
    std::int32_t segments = 1;
};

// The derived plan. `message` is empty when the plan is accepted; otherwise it was refused
// with that text and the other members still hold what the rules reached.
struct AcPlan {
    float frequency = 0; // after its limits
    std::int32_t perSegment = 0, inCurve = 0;
    std::int32_t preSample = 0; // 1 in the non-real-time mode, else 16
    std::int32_t slice = 0;     // samples a period
    std::int32_t waves = 0;     // whole periods a point
    float period = 0;           // the point's period in whole periods of the sine
    QString message;
};

// The frequency above which a technique is not displayed as it runs.
float acRealTimeLimit(std::int32_t code);

// The plan rules of the dialog for technique `code`. The increment must be positive.
AcPlan acVoltammetryPlan(std::int32_t code, const AcPlanInput& in);

} // namespace kvn::dialogs
