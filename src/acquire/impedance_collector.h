#pragma once

// The impedance waveform collectors (data modes 209, 178, 193, 179): the readings of one
// point averaged into block samples and stored into mWaveBlock; the complete block hands
// the point back to the technique's phase 3 through the run plan.

#include "acquire/impedance_block.h"
#include "acquire/sample_context.h"

#include <cstdint>

namespace kvn {

// One collector for the four modes; the step it queues (and, for impedance-time, the
// wait before the next point) comes from the mode's row. A batch that completes the
// block hands over once; later block samples go to index mBlockSamples + 2 until the
// next set-up, one per call. A block that would not fit mWaveBlock ends the run.
void TakeSamples209(SampleContext& c, std::int16_t& count);
void TakeSamples178(SampleContext& c, std::int16_t& count);
void TakeSamples193(SampleContext& c, std::int16_t& count);
void TakeSamples179(SampleContext& c, std::int16_t& count);

} // namespace kvn
