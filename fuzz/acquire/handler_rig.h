#pragma once
// The state one sample handler works on, fresh for every input. The readings are large, so
// they are made once per process and emptied per input rather than allocated each time.
#include "acquire/sample_frame.h"

#include <memory>

namespace kvn::fuzz {

inline ReadingState& emptiedReadings()
{
    static auto readings = std::make_unique<ReadingState>();
    *readings = ReadingState{};
    return *readings;
}

struct HandlerRig {
    ReadingState& readings = emptiedReadings();
    RunState run;
    TechnicPara para;
    WorkCurves work;
    AcquireState acq;
    ViewWindow view;
    AcquireHost host;
    SampleContext c{readings, run, para, work, acq, view, host};
};

} // namespace kvn::fuzz
