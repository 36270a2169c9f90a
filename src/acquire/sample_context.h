#pragma once

#include "acquire/acquire_host.h"
#include "acquire/acquire_state.h"
#include "core/run_state.h"
#include "experiment/work_curves.h"
#include "link/link_state.h"
#include "technique/technic_para.h"
#include "experiment/view_window.h"

namespace kvn {

// Everything a sample handler reads and writes: the readings of the tick (filled by the
// receive timer), the run variables, the parameter set, the work curve, the acquisition
// state, the view window of the adaptive run view, and the host.
struct SampleContext {
    ReadingState& readings;
    RunState& run;
    TechnicPara& para;
    WorkCurves& work;
    AcquireState& acq;
    ViewWindow& view;
    AcquireHost& host;
};

} // namespace kvn
