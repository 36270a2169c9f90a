#pragma once

// The constant-potential dialogs: frmSetPara061恒电位电解It (61, 62), one potential held for
// the run time with a quiet potential of its own or the same, and frmSetPara063恒电位溶出It
// (63, 64), a deposition, the quiet time and the stripping potential. Both store the run as
// two step entries: one sample and the run time at the same potential.

#include "dialogs/param_dialog_desc.h"

namespace kvn::dialogs {

const DialogDesc& electrolysisDialog();
const DialogDesc& strippingDialog();

} // namespace kvn::dialogs
