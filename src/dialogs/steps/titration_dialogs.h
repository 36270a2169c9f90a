#pragma once

// frmSetPara166恒电位间歇滴定: the potentiostatic intermittent titration (166), a staircase of
// potential steps each held for the step time while the current is sampled.
// frmSetPara181电流扫描计时电位法: the current-scan chronopotentiometry (181), a linear current
// ramp while the potential is recorded, with optional potential limits.

#include "dialogs/param_dialog_desc.h"

namespace kvn::dialogs {

class ParamDialogRegistry;

const DialogDesc& titrationDialog();
const DialogDesc& currentScanDialog();
void addTitrationDialogs(ParamDialogRegistry& registry);

inline constexpr const char* kTitrationForm = "frmSetPara166恒电位间歇滴定";
inline constexpr const char* kCurrentScanForm = "frmSetPara181电流扫描计时电位法";

} // namespace kvn::dialogs
