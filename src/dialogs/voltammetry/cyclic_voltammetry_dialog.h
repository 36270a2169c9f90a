#pragma once

// frmSetPara013线性扫描循环Iv: cyclic voltammetry (13), sweeping back and forth between two
// vertices for a number of segments, or endlessly (Check_无限循环, read by the sweep runs).

#include "dialogs/param_dialog_desc.h"

namespace kvn::dialogs {

const DialogDesc& cyclicVoltammetryDialog();

inline constexpr const char* kCyclicVoltammetryForm = "frmSetPara013线性扫描循环Iv";
inline constexpr const char* kCapacitanceForm = "frm_修改电容属性";

} // namespace kvn::dialogs
