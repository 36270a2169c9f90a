#pragma once

// frmSetPara251循环伏安发光检测: cyclic voltammetry with luminescence detection (251). The
// cyclic sweep without E2, filter frame and endless cycling, plus the detector's gain, filter
// and photodetector bias, and a mains rejection box of its own (Check_Anti50Hz).

#include "dialogs/param_dialog_desc.h"

#include <array>
#include <cstdint>

namespace kvn::dialogs {

const DialogDesc& lumiCyclicVoltammetryDialog();

inline constexpr const char* kLumiCyclicVoltammetryForm = "frmSetPara251循环伏安发光检测";

} // namespace kvn::dialogs
