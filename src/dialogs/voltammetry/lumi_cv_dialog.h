#pragma once

// frmSetPara251循环伏安发光检测: cyclic voltammetry with luminescence detection (251). The
// cyclic sweep without E2, filter frame and endless cycling, plus the detector's gain, filter
// and photodetector bias, and a mains rejection box of its own (Check_Anti50Hz).

#include "dialogs/param_dialog_spec.h"

#include <array>
#include <cstdint>

namespace kvn::dialogs {

const DialogSpec& lumiCyclicVoltammetryDialog();

inline constexpr const char* kLumiCyclicVoltammetryForm = "frmSetPara251循环伏安发光检测";

} // namespace kvn::dialogs

namespace kvn {

// The luminescence detector's settings, chosen in the 251 dialog and sent by the run in the
// detector's parameter frame (gain code 0-7, filter code 0-3, the fixed third setting, bias in
// V). Defaults are set when the dialog is first created and kept for the program's life.
// They live here until the detector link declares them.
extern std::int32_t gLumiGain;
extern std::int32_t gLumiFilter;
extern std::int32_t gLumiSetting3;
extern std::int32_t gLumiBias;

} // namespace kvn
