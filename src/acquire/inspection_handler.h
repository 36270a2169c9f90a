#pragma once

// The data handler of the factory inspection (data mode 153): the raw level of channel 1,
// averaged over 50 readings into the inspection window.

#include "acquire/sample_context.h"

#include <cstdint>

namespace kvn {

inline constexpr std::int32_t kInspectionMeanReadings = 50;

// Reloads the watchdog and adds every reading to the running sum; each 50th reading shows
// the mean of the last 50 and starts the sum again. Nothing is stored.
void TakeSamples153(SampleContext& c, std::int16_t& count);
// A new inspection starts its first mean from nothing.
void restartInspectionMeans(AcquireState& acq);

} // namespace kvn
