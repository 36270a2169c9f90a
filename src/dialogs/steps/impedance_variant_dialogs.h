#pragma once

// The single-frequency impedance dialogs and the capacitance-frequency dialog:
// frmSetPara132阻抗电位 (and frmSetPara171微分电容电位, the same description with its own
// caption), frmSetPara133阻抗时间 and frmSetPara172微分电容频率. Every field is tested at 确定
// with its bounds; 133 and 172 hold 确定 back until the open-circuit countdown has run.

#include "dialogs/param_dialog_desc.h"

namespace kvn::dialogs {

const DialogDesc& impedancePotentialDialog();    // 132
const DialogDesc& capacitancePotentialDialog();  // 171
const DialogDesc& impedanceTimeDialog();         // 133
const DialogDesc& capacitanceFrequencyDialog();  // 172

} // namespace kvn::dialogs
