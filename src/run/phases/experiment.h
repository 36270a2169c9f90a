#pragma once

#include "acquire/acquire_host.h"
#include "acquire/sample_context.h"
#include "link/boards/identity.h"
#include "run/link_instrument.h"
#include "run/phases/sweep_phases.h"
#include "run/run_start.h"
#include "run/sequencer.h"

namespace kvn::run {

// One experiment's machinery on a link: the board builders and the identity, the set-up
// layer, the run sequencer with its timers, the run start, the sample handlers' context
// and the phases, wired to one another. The main window builds one over its port; the
// whole-run tests build one over the simulated instrument.
class Experiment {
public:
    Experiment(Link& link, RunState& state, TechnicPara& para, RunUi& ui, RunStartUi& startUi,
               Clock& clock);
    Experiment(const Experiment&) = delete;
    Experiment& operator=(const Experiment&) = delete;

    Link& link;
    RunState& state;
    TechnicPara& para;

    boards::Boards boards{link};
    boards::Identity identity{boards};
    setup::Setup setup;
    LinkInstrument inst{link};
    RunSequencer seq;
    RunTimers timers;
    RunStart runStart;

    AcquireState acq;
    app::WorkCurves work;
    ViewWindow view;
    AcquireHost acquireHost;
    SampleContext samples;

    PhaseOptions options;
    PhaseHost host;
    PhaseContext phases;
    SweepPhases sweep;
};

} // namespace kvn::run
