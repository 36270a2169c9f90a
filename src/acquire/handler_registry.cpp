/*
 * Maps a handler kind to the function that processes a tick's readings and calls it. The lookup in
 * sampleHandlerFunction is the single way into the table; takeSamples adds the call, and
 * takeSamplesOn wraps that in a callback bound to one context. The registry keeps no state of its
 * own, so what lasts between ticks lives in the SampleContext.
 */
#include "acquire/handler_registry.h"

#include "acquire/ac_handlers.h"
#include "acquire/battery_handler.h"
#include "acquire/current_handlers.h"
#include "acquire/detection_handlers.h"
#include "acquire/impedance_collector.h"
#include "acquire/inspection_handler.h"
#include "acquire/pulse_handlers.h"
#include "acquire/step_handlers.h"
#include "acquire/sweep_handlers.h"
#include "acquire/titration_handlers.h"

namespace kvn {

namespace {

struct HandlerEntry {
    SampleHandler handler;
    SampleHandlerFn function;
};

// Rows are found by comparing the kind, so their order and the enum's numeric values do not
// matter. A new handler needs its header included above and a row here; without the row its kind
// yields nullptr.
constexpr HandlerEntry kHandlerTable[] = {
    {SampleHandler::TakeSamples17, &TakeSamples17},
    {SampleHandler::TakeSamples22, &TakeSamples22},
    {SampleHandler::TakeSamples170, &TakeSamples170},
    {SampleHandler::TakeSamples24, &TakeSamples24},
    {SampleHandler::TakeSamples33, &TakeSamples33},
    {SampleHandler::TakeSamples34, &TakeSamples34},
    {SampleHandler::TakeSamples35, &TakeSamples35},
    {SampleHandler::TakeSamples51, &TakeSamples51},
    {SampleHandler::TakeSamples52, &TakeSamples52},
    {SampleHandler::TakeSamples211, &TakeSamples211},
    {SampleHandler::TakeSamples271, &TakeSamples271},
    {SampleHandler::TakeSamples271Drift, &TakeSamples271Drift},
    {SampleHandler::TakeSamples271Wave, &TakeSamples271Wave},
    {SampleHandler::TakeSamples54, &TakeSamples54},
    {SampleHandler::TakeSamples55, &TakeSamples55},
    {SampleHandler::TakeSamples153, &TakeSamples153},
    {SampleHandler::TakeSamples177, &TakeSamples177},
    {SampleHandler::TakeSamples178, &TakeSamples178},
    {SampleHandler::TakeSamples179, &TakeSamples179},
    {SampleHandler::TakeSamples193, &TakeSamples193},
    {SampleHandler::TakeSamples209, &TakeSamples209},
    {SampleHandler::TakeSamples8209, &TakeSamples8209},
    {SampleHandler::TakeSamples8225, &TakeSamples8225},
    {SampleHandler::TakeSamples8226, &TakeSamples8226},
    {SampleHandler::TakeSamples8243, &TakeSamples8243},
    {SampleHandler::TakeSamples10153, &TakeSamples10153},
};

} // namespace

SampleHandlerFn sampleHandlerFunction(SampleHandler handler)
{
    for (const auto& e : kHandlerTable)
        if (e.handler == handler)
            return e.function;
    return nullptr;
}

bool takeSamples(SampleContext& c, SampleHandler handler, std::int16_t& count)
{
    const SampleHandlerFn f = sampleHandlerFunction(handler);
    if (!f)
        return false;
    f(c, count);
    return true;
}

// The lambda holds a reference, so the context must outlive every copy of the returned function.
// The bool of takeSamples is dropped here: a kind without a row leaves the readings unprocessed
// and the caller is not told.
std::function<void(SampleHandler, std::int16_t&)> takeSamplesOn(SampleContext& c)
{
    return [&c](SampleHandler handler, std::int16_t& count) { takeSamples(c, handler, count); };
}

} // namespace kvn
