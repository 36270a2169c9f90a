#pragma once

// frmSetPara011线性扫描Iv: linear sweep voltammetry (11) and linear sweep stripping
// voltammetry (12, with its deposition step).

#include "dialogs/param_dialog_spec.h"

namespace kvn::dialogs {

class ParamDialogRegistry;

const DialogSpec& linearSweepDialog();

// The voltammetry dialogs built so far, added to the registry.
void addVoltammetryDialogs(ParamDialogRegistry& registry);

} // namespace kvn::dialogs
