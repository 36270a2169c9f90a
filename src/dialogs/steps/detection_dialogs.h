#pragma once

// The pulsed amperometric detection dialogs: frmSetPara071差分脉冲电流检测 and
// frmSetPara072双差分脉冲电流检测 (a cleaning, a pre and a post pulse, once or in groups A
// and B), frmSetPara073三脉冲电流检测 (two cleaning pulses and a measuring pulse that may walk
// from E3I to E3F) and frmSetPara077积分脉冲电流检测 (a start level, two six-step staircases
// and three conditioning levels). Each keeps its cycle in gStepValue / gStepTime and is read
// by its own store routine on 确定.

#include "dialogs/param_dialog_desc.h"

namespace kvn::dialogs {

const DialogDesc& diffPulseDialog();       // 71
const DialogDesc& doubleDiffPulseDialog(); // 72
const DialogDesc& triplePulseDialog();     // 73
const DialogDesc& integralPulseDialog();   // 77

} // namespace kvn::dialogs
