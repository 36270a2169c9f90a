#pragma once

// Sample handlers of the pulsed amperometric detections: differential pulse detection
// (71, 72) and integrated pulse detection (77). One point per pulse period; their capacity
// is plnumsegment periods. gWorkX is the phase's.

#include "acquire/sample_context.h"

#include <cstdint>

namespace kvn {

// Data mode 54: groups of NumOverSample readings; after the lead-in (mDetSkip groups) every
// period of mDetPeriod groups sums its four detection windows; at the next period boundary
// their means go into gPulseYY columns 1-4, column 2 - column 1 into gWorkY and column 4 -
// column 3 into gWorkY2. The first boundary stores nothing; exactly plnumsegment points.
void TakeSamples54(SampleContext& c, std::int16_t& count);
// Data mode 55: the readings mIntFrom .. mIntTo - 1 of every period of NumSaPerSegment
// readings summed; the reading at mIntTo stores their scaled mean into gWorkY.
// plnumsegment + 1 points, the first from the first period.
void TakeSamples55(SampleContext& c, std::int16_t& count);

} // namespace kvn
