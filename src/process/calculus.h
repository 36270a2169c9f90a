#pragma once

// The derivative and the running integral of the main curve with respect to time, of
// order 1 to 3, and the sample time each one works with.

#include <QString>

#include <cstdint>
#include <optional>
#include <span>

namespace kvn {
struct TechnicPara;
}

namespace kvn::process {

// Seconds per sample: a sweep (technique 13 or below) steps piEvIncrement at piRatioScan,
// any other technique samples every piperiodP. The derivative of a time-based curve takes
// piperiodP / 1000. Nothing when the step comes out zero or not finite (a zero rate or
// period), which the panels refuse.
std::optional<float> derivativeStep(const TechnicPara& p);
std::optional<float> integralStep(const TechnicPara& p);

// The trim entry: the leading number of the text, to the nearest whole number (halves to
// the even one), held to 0 .. 100.
std::int32_t derivativeTrim(const QString& text);

// Order 1: smooth 7, difference, smooth 7; each further order one more difference and
// smoothing. Another order changes nothing.
void DifferentiateCurve(std::span<float> y, float step, int order, std::int32_t trim);

// order passes of the running rectangle sum y[0] = step y[0], y[i] = step y[i] + y[i - 1];
// another order changes nothing.
void IntegrateCurve(std::span<float> y, float step, int order);

} // namespace kvn::process
