#pragma once

// The corrosion dialogs: frmSetPara101塔菲尔2 (the Tafel plot, 101) with its input filter and
// the electrolytic cell, and frmSetPara106点蚀电位 (the pitting potential, 106) with the
// electrode area and the stop current density. Both carry the open-circuit monitor, give
// their limits relative to the open-circuit potential or against the reference, and may
// start the run themselves.

#include "dialogs/param_dialog_desc.h"

#include <QString>

namespace kvn::dialogs {

class OcpMonitor;
class ParamDialogModel;
class ParamDialogRegistry;

inline const QString kTafelDialog = QStringLiteral("frmSetPara101塔菲尔2");
inline const QString kPittingDialog = QStringLiteral("frmSetPara106点蚀电位");
inline const QString kAreaCalculator = QStringLiteral("frm计算面积");

const DialogDesc& tafelDialog();
const DialogDesc& pittingDialog();
// Both, added once at start.
void addCorrosionDialogs(ParamDialogRegistry& registry);

// The monitor of a corrosion dialog's model; null when the dialog has none (no instrument).
OcpMonitor* corrosionMonitor(ParamDialogModel& dialog);

} // namespace kvn::dialogs
