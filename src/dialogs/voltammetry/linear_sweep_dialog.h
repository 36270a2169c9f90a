#pragma once

// frmSetPara011线性扫描Iv: linear sweep voltammetry (11) and linear sweep stripping
// voltammetry (12, with its deposition step).

#include "dialogs/param_dialog_desc.h"

namespace kvn::dialogs {

class ParamDialogRegistry;

const DialogDesc& linearSweepDialog();

// The voltammetry dialogs built so far, added to the registry.
void addVoltammetryDialogs(ParamDialogRegistry& registry);

} // namespace kvn::dialogs
