#pragma once

// The steps all sample handlers share: the running-average rings, the repair of the lead
// samples, the per-point columns of gWorkYY, the unrolling of the endless-cycle ring, the
// raw trace and the progress display.

#include "acquire/sample_context.h"

#include <cstdint>

namespace kvn {

// What the phase that starts acquisition sets of the grouping: counts and sums 0, the
// first group dropped, mRawIndex := mStartIndex := startIndex, the running-average length
// (held to 1 .. 50) and its half, no end of data, the trace at its left edge, the scan of
// technique 15 not yet turned. The phase sets plptwork, the scales and the modes itself.
void startGrouping(AcquireState& acq, std::int32_t startIndex, std::int32_t window);

// Every element of ring 1 (2) := v, position := 0.
void ResetRunningAverage(AcquireState& acq, float v);
void ResetRunningAverage2(AcquireState& acq, float v);
// Puts v into the ring and gives the mean of all mWindow elements.
float PushRunningAverage(AcquireState& acq, float v);
float PushRunningAverage2(AcquireState& acq, float v);

// Re-derives the first mHalfWindow samples after mStartIndex of gWorkY (gWorkY2), whose
// running means were taken over the pre-filled ring, from the shape of the samples after.
void FixLeadSamples(SampleContext& c);
void FixLeadSamples2(SampleContext& c);

// gWorkYY := rows 0 .. plptwork + 5, cleared; columns 3 and 4 of the first plptwork rows
// take gWorkY and gWorkY2.
void PackWorkYY(SampleContext& c);

// Endless-cycle mode: ends the ring and puts the samples in time order (older segments
// of the previous lap, then the whole segments of the current lap and the first point of
// the segment in progress). Nothing but clearing mRingMode when the ring never wrapped.
void UnrollRingBuffer(SampleContext& c);

// One point of the raw trace on F3 for a reading: value in reading units, colour 9 for
// a reading inside a group, 12 after a stored group.
void tracePoint(SampleContext& c, float value, int qbColor);

// After the loop of a handler: panel 3 "样点:" and the progress box, unless ring mode.
void showProgress(SampleContext& c);

// The sound size of a divisor that the handlers take modulo (a group size, a ring length):
// below 1 counts as 1.
constexpr std::int32_t atLeastOne(std::int32_t n) { return n < 1 ? 1 : n; }

} // namespace kvn
