#pragma once

// The single potential step dialog frmSetPara051单电位阶跃It (51, 52): the quiet values,
// an optional record before the step and the step itself, into gStepValue / gStepTime.

#include "dialogs/param_dialog_spec.h"
#include "dialogs/param_dialogs.h"

namespace kvn::dialogs {

const DialogSpec& singleStepDialog();

// The step dialogs of this folder, added once at start.
void addStepDialogs(ParamDialogRegistry& registry);

} // namespace kvn::dialogs
