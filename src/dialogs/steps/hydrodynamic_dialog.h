#pragma once

// frmSetPara261流体力学调制伏安法: hydrodynamic modulation voltammetry (261), a slow potential
// staircase at a rotating disk whose rotation is modulated; the rotation goes out through the
// instrument's analog control output, and the rotation test turns the disk from the dialog.

#include "dialogs/param_dialog_desc.h"

namespace kvn::dialogs {

const DialogDesc& hydrodynamicDialog();

inline constexpr const char* kHydrodynamicForm = "frmSetPara261流体力学调制伏安法";

} // namespace kvn::dialogs
