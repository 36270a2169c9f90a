#pragma once

// Sample handlers of the staircase, square wave and pulse voltammetries (21-44) and of
// the triple pulse detection (73). The stream holds only the conversions of the two pulse
// parts of every period; each part is cut by position, the last mPulseWindow readings of
// a part are averaged, and one sample is stored per period. gWorkX is the phase's.

#include "acquire/sample_context.h"

#include <cstdint>

namespace kvn {

// Data mode 33: one part a period, its window average into gWorkY.
void TakeSamples33(SampleContext& c, std::int16_t& count);
// Data mode 8225: 33 with the second working electrode into gWorkY2.
void TakeSamples8225(SampleContext& c, std::int16_t& count);
// Data mode 34: two parts a period; back minus front into gWorkY, the front into gWorkY3.
void TakeSamples34(SampleContext& c, std::int16_t& count);
// Data mode 8226: 34 with channel 2: NumE2Mode 1 stores its back current in gWorkY2,
// modes 2 and 3 its difference in gWorkY2 and its front in gWorkY4.
void TakeSamples8226(SampleContext& c, std::int16_t& count);
// Data mode 35 (73): two parts a period, the back average into gWorkY; NumSaInCurve + 1
// samples, complete at the period after the last.
void TakeSamples35(SampleContext& c, std::int16_t& count);

} // namespace kvn
