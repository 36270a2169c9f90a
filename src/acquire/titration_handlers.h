#pragma once

// Sample handlers of the potentiostatic intermittent titration (166, data mode 22) and of
// the current-scan chronopotentiometry (181, data mode 170): one sample of channel 1 per
// group of readings into gWorkY, whose X the phases laid down before the scan.

#include "acquire/sample_context.h"

#include <cstdint>

namespace kvn {

// Groups of NumSaPerStep readings; the first group completed past the capacity ends the
// data with NumSaInCurve the samples stored.
void TakeSamples22(SampleContext& c, std::int16_t& count);
// Groups of NumOverSample readings, the first of the run dropped; from the tenth sample on
// a potential below the low limit or above the high one ends the data.
void TakeSamples170(SampleContext& c, std::int16_t& count);

// More samples than this before the potential limits of 170 are looked at.
inline constexpr std::int32_t kScanLimitLeadIn = 9;

} // namespace kvn
