#pragma once

// Sample handlers of the potential-step, constant-potential and open-circuit runs: one
// sample per NumOverSample readings at plptwork, the run's stop conditions and its results.

#include "acquire/sample_context.h"

#include <cstdint>

namespace kvn {

// Data mode 51: the end-current stop and charge of the coulometry (66), the limit stop
// of 83 and 92, the charge of 52, 54, 62, 64 integrated in place, the iR test of 51, the
// concentration of 206, the mean current of 207; 84 ends in status 3.
void TakeSamples51(SampleContext& c, std::int16_t& count);
// Data mode 8243: 51's family with the second electrode's current into gWorkY2.
void TakeSamples8243(SampleContext& c, std::int16_t& count);

} // namespace kvn
