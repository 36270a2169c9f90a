#pragma once

// The staircase, square wave and pulse voltammetry dialogs: frmSetPara021阶梯Iv (21, 22, 23,
// 27), frmSetPara031方波Iv (31, 32, 33), frmSetPara041差示Iv (41, 42), frmSetPara043常规Iv (43)
// and frmSetPara044差示常规Iv (44). Their fields are checked on 应用 and 确定 only.

#include "dialogs/param_dialog_desc.h"

namespace kvn::dialogs {

const DialogDesc& staircaseDialog();
const DialogDesc& squareWaveDialog();
const DialogDesc& differentialPulseDialog();
const DialogDesc& normalPulseDialog();
const DialogDesc& differentialNormalPulseDialog();

} // namespace kvn::dialogs
