#pragma once

// The battery and half-cell dialogs over the battery stage model: the constant-current
// charge, discharge and cycle (151, 152, 153), the half-cell polarisations (141, 142,
// 143), the staged full-capacity charge and discharge (155, 156), the pulse charging (159)
// and the fast charge/discharge cycling (161). Every text box is read with the plain
// numeric conversion except in 159, whose entries go through the frame's entry checks.

#include "dialogs/param_dialog_desc.h"
#include "dialogs/param_dialogs.h"

#include <cstdint>
#include <optional>

namespace kvn::dialogs {

const DialogDesc& batteryChargeDialog();    // 151
const DialogDesc& batteryDischargeDialog(); // 152
const DialogDesc& batteryCycleDialog();     // 153
const DialogDesc& halfCellAnodicDialog();   // 141
const DialogDesc& halfCellCathodicDialog(); // 142
const DialogDesc& halfCellCycleDialog();    // 143
const DialogDesc& stagedChargeDialog();     // 155
const DialogDesc& stagedDischargeDialog();  // 156
const DialogDesc& fastCyclingDialog();      // 161
const DialogDesc& pulseChargingDialog();    // 159

// The battery dialogs of this folder, added once at start.
void addBatteryDialogs(ParamDialogRegistry& registry);

// ---- The stage model's shared rules --------------------------------------------------

// Every entry of gBatCurrent, gBatTime, gStepValue and gStepTime cleared.
void clearBatteryStages();
// A stage time in samples: seconds ÷ period, to the nearest whole number with halves to
// the even one; none when the count leaves the 32-bit range.
std::optional<std::int32_t> stageSamples(float seconds, float period);
// gStepValue[k] = scale x RhScale x gBatCurrent[k] and gStepTime[k] from gBatTime[k] for
// every entry; false (with its message) when a count leaves the 32-bit range.
bool deriveStageTables(float scale = 1.0f);
// The current range for the largest stage current (chooseCurrentRange); false when none
// holds it, so that the dialog stays open instead of storing currents for the wrong range.
bool selectStageRange(float largestAmps);
// The text of a read-out: the caption followed by the value in "0.000###".
QString stageReadout(const char* caption, double value);

} // namespace kvn::dialogs
