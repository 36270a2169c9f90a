#pragma once

// frmSetPara084群脉冲电镀Et: group pulse plating (84). A group of one to eight current pulses,
// each followed by a baseline current for the rest of its period, is repeated for a run time
// or until a net plated charge has passed; the dialog also decides how many passes of the
// group are recorded for display and how many are skipped between them.

#include "dialogs/param_dialog_desc.h"

namespace kvn::dialogs {

const DialogDesc& pulsePlatingDialog();

inline constexpr const char* kPulsePlatingForm = "frmSetPara084群脉冲电镀Et";

} // namespace kvn::dialogs
