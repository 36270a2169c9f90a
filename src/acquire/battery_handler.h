#pragma once

// The sample handler of the battery cycling runs 141-159 (data mode 10153).

#include "acquire/sample_context.h"

#include <cstdint>

namespace kvn {

// The step name of the stage sequencer, which the handler queues at every segment end.
inline constexpr char16_t kBatteryStagePhase[] = u"电池重复充放电3";

// Cell-voltage samples with the known stage current beside them: the charge in Ah, the
// voltage cut-offs of the stage and the widening time axis; at the end of a segment or a
// cut-off the stage sequencer is queued once and the rest of the readings dropped until it
// has started the next segment. A run whose samples would outgrow its work arrays ends in
// order at their end.
void TakeSamples10153(SampleContext& c, std::int16_t& count);

// The log line of a battery run that has filled its work arrays.
QString batteryRoomFullText();

} // namespace kvn
