#pragma once

// The current step and controlled current dialogs frmSetPara081单电流阶跃Et and
// frmSetPara083控制电流Et, the potentiometric stripping frmSetPara092电位溶出Et, the
// coulometry frmSetPara066控制电位电解库仑法 and the tin coating frmSetPara086镀锡量测定.
// Currents are stored as control voltages (current × RhScale) in gStepValue.

#include "dialogs/param_dialog_desc.h"
#include "dialogs/param_dialogs.h"

#include <span>

namespace kvn::dialogs {

std::span<const DialogDesc* const> currentDialogs();
const DialogDesc* currentDialog(int code);

// The range choice of the current dialogs: SelectCurrentScale on a copy of the largest
// current; false (the dialog stays open) when no range holds it.
bool chooseCurrentRange(float largestAmps);

void addCurrentDialogs(ParamDialogRegistry& registry);

} // namespace kvn::dialogs
