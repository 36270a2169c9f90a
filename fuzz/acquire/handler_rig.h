#pragma once
// The state one sample handler works on, fresh for every input. The readings and the
// acquisition state are large, so they are made once per process and copied back from a
// pristine copy per input rather than allocated each time.
#include "acquire/sample_frame.h"

#include <memory>

namespace kvn::fuzz {

template <typename T>
T& freshCopy()
{
    static const auto pristine = std::make_unique<T>();
    static const auto state = std::make_unique<T>();
    *state = *pristine;
    return *state;
}

struct HandlerRig {
    ReadingState& readings = freshCopy<ReadingState>();
    RunState run;
    TechnicPara para;
    WorkCurves work;
    AcquireState& acq = freshCopy<AcquireState>();
    ViewWindow view;
    AcquireHost host;
    SampleContext c{readings, run, para, work, acq, view, host};
};

} // namespace kvn::fuzz
