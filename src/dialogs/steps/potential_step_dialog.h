#pragma once

// The potential step dialogs: frmSetPara051单电位阶跃It (51, 52) with the quiet values, an
// optional record before the step and the step itself, and frmSetPara053多电位阶跃It (53, 54)
// with up to sixteen steps repeated, into gStepValue / gStepTime.

#include "dialogs/param_dialog_desc.h"
#include "dialogs/param_dialogs.h"

namespace kvn::dialogs {

const DialogDesc& singleStepDialog();
const DialogDesc& multiStepDialog();

// The step dialogs of this folder, added once at start.
void addStepDialogs(ParamDialogRegistry& registry);

} // namespace kvn::dialogs
