#pragma once

// frmSetPara015动电位扫描Iv: the ring scan (15), a potentiodynamic polarisation up to the final
// potential and back, stored as current density, with an anodic limit that stops or turns
// the scan and a cathodic limit that stops it.

#include "dialogs/param_dialog_desc.h"

namespace kvn::dialogs {

const DialogDesc& potentiodynamicDialog();

inline constexpr const char* kPotentiodynamicForm = "frmSetPara015动电位扫描Iv";

} // namespace kvn::dialogs
