#pragma once

// Sample handlers of the current techniques: the charge/discharge cycling of 161, the
// galvanic couple and the noise with the de-bias servo (211, 212), and the resistance
// measurements (271-276) in their plain, drift-suppressing and waveform forms.

#include "acquire/sample_context.h"

#include <cstdint>

namespace kvn {

// Data mode 52: one sample per NumOverSample readings; the charging flag of each reading
// (range tag 8 and above) gives the set current into gWorkY2 and marks the start of every
// charge half (±200, a new cycle) and discharge half (±100) in the stored voltage.
void TakeSamples52(SampleContext& c, std::int16_t& count);
// Data mode 211: alternate current and potential readings; the current into gWorkY2 and
// the potential into gWorkY, with the de-bias servo once a second.
void TakeSamples211(SampleContext& c, std::int16_t& count);
// Data mode 271: the resistance of every excitation period against the first one; in four
// quarters with no reference period; every reading stored and one resistance at the end.
void TakeSamples271(SampleContext& c, std::int16_t& count);
void TakeSamples271Drift(SampleContext& c, std::int16_t& count);
void TakeSamples271Wave(SampleContext& c, std::int16_t& count);

// One step of the de-bias servo on the current mean of the sample just stored (its
// parameters from the acquisition state): the ring of the last ten means, the hysteresis,
// the PI code, the oscillation stop. True when a code goes out (mDeBiasCode).
bool deBiasStep(AcquireState& acq, float current, float rangeAmps, bool firstSample);

// The readings of a resistance period that settle before they count.
inline constexpr std::int32_t kResistSettle = 20;
// A reading beyond this many counts is an overflow of the converter.
inline constexpr float kResistOverflowCounts = 32320;

} // namespace kvn
