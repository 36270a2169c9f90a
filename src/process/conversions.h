#pragma once

// The conversions of the main curve into the curve of another technique or display, the
// operations with the blank curve, and the return to the curve before processing: each the
// arithmetic alone, on the arrays it is given.

#include "process/process_rules.h"

#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace kvn {
struct TechnicPara;
}

namespace kvn::process {

// The charge variant of a current-time technique (51 -> 52, 53 -> 54, 61 -> 62, 63 -> 64);
// 0 for every other code.
std::int32_t chargeTechnique(std::int32_t code);

// The running rectangle sum of current x sample period: the charge in C.
void currentToCharge(std::span<float> y, float period);

// Current into current density.
void divideByArea(std::span<float> y, float area);

// gSingleCurveMode after a conversion of the dual curve: "E1" or "E2", then the former mode
// in the signed number text (a blank before it).
QString singleCurveMode(bool e2, std::int32_t formerMode);
// The mode digit, the fourth character; 0 when there is none.
std::int32_t singleCurveModeDigit(const QString& mode);

// The dual curve into a single one: the E1 current stays the main curve. Records the
// former mode and clears NumE2Mode.
void splitE1(TechnicPara& p, QString& mode);
// The E2 current becomes the main curve, with its range; EvScale keeps the former range of
// the main curve.
void splitE2(TechnicPara& p, QString& mode, MainCurve& curve);
// Back to the dual curve as it was before either split.
void restoreDual(TechnicPara& p, QString& mode, MainCurve& curve);

// y -= blank over the samples both hold.
void subtractCurve(std::span<float> y, std::span<const float> blank);
// y = (blank + y) / 2 over the samples both hold.
void averageCurve(std::span<float> y, std::span<const float> other);

// subtractCurve or averageCurve (`combine`) on the voltage of a cycling curve (143, 153,
// 161), keeping the marks its cycle table is made from (and a 161 file its current): the
// stage markers of 143 and 153 (samples above 1000) stay as they are, and a 161 sample
// keeps its phase marker (markerOf) on the combined voltage, the blank's taken off first.
void combineCyclingVoltage(std::int32_t technic, std::span<float> y, std::span<const float> blank,
                           void (*combine)(std::span<float>, std::span<const float>));

// The marker a sample of the fast cycling curve (161) carries: 200 on a charge start, 100 on
// a discharge start, with the sign of the voltage; 0 for a value within 99.
float markerOf(float v);

// Techniques whose curve cannot go back to the one before processing.
bool restoreRefused(std::int32_t code);

// Y and Y2 from the before-processing backup (columns 3 and 4); only the rows the backup
// holds come back, the others keep their samples.
void restoreFromBackup(MainCurve& curve, const std::vector<std::array<float, 5>>& backup);

} // namespace kvn::process
