#pragma once

// The resistance measurement dialogs frmSetPara271分立器件内阻测量 ... frmSetPara274刀型探头方块
// 电阻测量: one excitation table, the same timing fields and sampling plan; 271 adds the
// open-circuit voltage of a source, 272-274 the sample geometry.

#include "dialogs/param_dialog_desc.h"
#include "dialogs/param_dialogs.h"

#include <cstdint>
#include <span>

namespace kvn::dialogs {

std::span<const DialogDesc* const> resistanceDialogs();
const DialogDesc* resistanceDialog(int code);

// One row of the excitation table Option_IR(0 .. 13): the current and the voltage range.
struct ExcitationOption {
    const char* caption;
    float amps;
    float evScale;
};
std::span<const ExcitationOption> excitationOptions();
// The option a stored current selects (exactly, in single precision): -1 for none.
int excitationOptionFor(float amps, float evScale);

void addResistanceDialogs(ParamDialogRegistry& registry);

// The engineering switch: Check_测阻波形图 of the four dialogs shown from now on.
void showResistWaveChecks(ParamDialogRegistry& registry);

} // namespace kvn::dialogs
