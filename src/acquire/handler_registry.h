#pragma once

// The sample handlers by kind: the one table that the link's data-mode dispatch
// (sampleHandlerFor) leads to.

#include "acquire/sample_context.h"
#include "link/link_host.h"

#include <cstdint>
#include <functional>

namespace kvn {

using SampleHandlerFn = void (*)(SampleContext&, std::int16_t& count);

// The function of a handler, nullptr for a kind without one yet.
SampleHandlerFn sampleHandlerFunction(SampleHandler handler);

// Runs the handler of that kind on the tick's readings; false when there is none.
bool takeSamples(SampleContext& c, SampleHandler handler, std::int16_t& count);

// The receive timer's call (LinkHost::takeSamples) on a context that outlives the link.
std::function<void(SampleHandler, std::int16_t&)> takeSamplesOn(SampleContext& c);

} // namespace kvn
