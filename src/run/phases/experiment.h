#pragma once

#include "acquire/acquire_host.h"
#include "acquire/sample_context.h"
#include "link/boards/identity.h"
#include "run/calibration_output.h"
#include "run/electrode_cleaning.h"
#include "run/link_instrument.h"
#include "run/phases/ac_voltammetry_phases.h"
#include "run/phases/ac_waveform.h"
#include "run/phases/battery_phases.h"
#include "run/phases/current_phases.h"
#include "run/phases/detection_phases.h"
#include "run/phases/impedance_phases.h"
#include "run/phases/pulse_phases.h"
#include "run/phases/step_phases.h"
#include "run/phases/sweep_phases.h"
#include "run/phases/titration_phases.h"
#include "run/run_start.h"
#include "run/sequencer.h"

#include <memory>

namespace kvn::run {

// One experiment's machinery on a link: the board builders and the identity, the set-up
// layer, the run sequencer with its timers, the run start, the sample handlers' context
// and the phases, wired to one another. The main window builds one over its port; the
// whole-run tests build one over the simulated instrument.
class Experiment {
public:
    // On its own board builders, identity, set-up layer and work curves.
    Experiment(Link& link, RunState& state, TechnicPara& para, RunUi& ui, RunStartUi& startUi,
               Clock& clock);
    // On the window's: the settings windows and the runs share one register image, and
    // the window's work curves are the ones the runs fill.
    Experiment(Link& link, boards::Boards& boards, boards::Identity& identity, setup::Setup& setup,
               WorkCurves& work, RunState& state, TechnicPara& para, RunUi& ui, RunStartUi& startUi,
               Clock& clock);
    Experiment(const Experiment&) = delete;
    Experiment& operator=(const Experiment&) = delete;

private:
    struct Owned {
        Owned(Link& link, TechnicPara& para) : boards(link), identity(boards), setup(boards, identity, para) {}
        boards::Boards boards;
        boards::Identity identity;
        setup::Setup setup;
        WorkCurves work;
    };
    std::unique_ptr<Owned> mOwned;
    void wire(RunUi& ui);

public:
    Link& link;
    RunState& state;
    TechnicPara& para;

    boards::Boards& boards;
    boards::Identity& identity;
    setup::Setup& setup;
    LinkInstrument inst{link};
    RunSequencer seq;
    RunTimers timers;
    RunStart runStart;

    AcquireState acq;
    WorkCurves& work;
    ViewWindow view;
    AcquireHost acquireHost;
    SampleContext samples;

    PhaseOptions options;
    PhaseHost host;
    PhaseContext phases;
    SweepPhases sweep;
    PulsePhases pulse;
    DetectionPhases detection{phases, pulse};
    StepPhases step;
    CurrentPhases current{phases};
    BatteryPhases battery{phases};
    TitrationPhases titration{phases, sweep};
    AcWaveform acWave{boards};
    AcVoltammetryPhases acVoltammetry{phases, acWave};
    // The impedance correction tables and their images, read once from the instrument.
    service::ImpedanceReference impedanceRef;
    ImpedancePhases impedance{phases, acWave, identity, impedanceRef};

    // Between runs: the electrode cleaning and the calibration potentials.
    ElectrodeCleaning clean;
    CalibrationOutput calibrationOutput;
};

} // namespace kvn::run
