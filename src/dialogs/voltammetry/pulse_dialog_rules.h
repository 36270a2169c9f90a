#pragma once

// What the staircase, square wave and pulse dialogs share once their fields passed.

#include "dialogs/param_dialog_desc.h"
#include "technique/technic_para.h"

namespace kvn::dialogs {

class ParamDialogModel;

// A value "at most b" becomes b when b, in single precision, is smaller; "at least b"
// becomes b when b is greater. A value equal to the bound stays.
inline void atMost(float& v, float b)
{
    if (b < v)
        v = b;
}
inline void atLeast(float& v, float b)
{
    if (b > v)
        v = b;
}

// What the five dialogs have in common: checked on 应用 and 确定, the deposition, E2,
// open-circuit, quiet-potential and stirrer boxes, the quiet potential following the
// initial one. The caller adds its E2 rule, its timing and its derive step.
DialogDesc pulseDialogBase(const char* formName, std::span<const std::int16_t> codes,
                           std::span<const FieldDesc> fields, std::int32_t baseHeight,
                           std::span<const HelpTopic> help);

// The scan range of at least 0.01 V; false after "扫描范围过小，请重新设置。".
bool scanRangeWideEnough(const TechnicPara& p);
// The sample count of the counts just derived within the int32 range; false after a message.
bool samplesWithinRange(const TechnicPara& p);
// The derive step of the dialogs that leave the sampling plan to CalcSamplePulse: the scan
// range, the plan, its sample count and the buffer bound.
bool derivePulsePlan(ParamDialogModel& m);

} // namespace kvn::dialogs
