#pragma once

// Sample handlers of the sweep family (11-15, 101, 106, 251, 261). Each takes the
// readings 0 .. count-1 of the tick; a count of 0 only reloads the watchdog and updates
// the panels.

#include "acquire/sample_context.h"

#include <cstdint>

namespace kvn {

// Data mode 17: one channel; technique limits, current density, the turn-back of 15,
// auto-ranging in frame mode 4 and the adaptive run view of 11-13.
void TakeSamples17(SampleContext& c, std::int16_t& count);
// Data mode 8209: 17 with the second working electrode on channel 2 into gWorkY2; only
// the adaptive view of the technique checks.
void TakeSamples8209(SampleContext& c, std::int16_t& count);
// Data mode 24 (261): one sample per modulation period, its peak-to-peak amplitude;
// capacity plnumsegment.
void TakeSamples24(SampleContext& c, std::int16_t& count);

} // namespace kvn
