#pragma once

// The monitoring dialogs: a run time and a sample period over one one-segment time plan,
// with at most a few fields of their own: 85 电镀电位监测, 91 开路电位, 206 氯离子浓度监测,
// 207 宏电池电流监测, 211 电偶腐蚀, 220 高阻电位计, 221 零阻电流计, and the electrochemical
// noise dialog (212), 211's dialog with a power-of-two sample count and the de-bias box.

#include "dialogs/param_dialog_desc.h"
#include "dialogs/param_dialogs.h"

#include <cstdint>
#include <span>

namespace kvn::dialogs {

// The descriptions of the eight dialogs, in the order of their codes above.
std::span<const DialogDesc* const> monitoringDialogs();
const DialogDesc* monitoringDialog(int code);

// The one-segment time plan of n run samples; the 200-per-second sampling (211, 212) or
// CalcSampleTime. False when CalcSampleTime refused.
bool oneSegmentPlan(std::int32_t n, bool perSecond200);

// The noise run's sample count: at least 16, raised to the next power of two up to 2^20.
std::int32_t powerOfTwoSamples(std::int32_t n);

inline constexpr const char* kNoiseForm = "frmSetPara212电化学噪声";
inline constexpr const char* kDeBiasBox = "Check_自动去偏";

void addMonitoringDialogs(ParamDialogRegistry& registry);

} // namespace kvn::dialogs
