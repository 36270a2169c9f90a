#pragma once

#include "core/run_state.h"
#include "run/run_start.h"
#include "technique/technic_para.h"

namespace kvn::setup {
class Setup;
}

namespace kvn::run {

// The fixed potentials of the potential calibration: piEvEnrich on the scan DAC in the
// 1600 mV range. The calibration dialog fills piEvEnrich first.
class CalibrationOutput {
public:
    CalibrationOutput(RunState& state, TechnicPara& para, setup::Setup& setup,
                      const EepromCalibration& calibration, RunStartState& start);

    // The whole set-up (range, registers, filter, current range), then the potential with
    // the electrode connected. piRatioScan and piIaScale keep the values forced here.
    void 输出标定电位();
    // Only the DAC code again, for a nudged value; range, filter and current range stay.
    void 只改变电位();

private:
    void use1600mVRange();

    RunState& mState;
    TechnicPara& mPara;
    setup::Setup& mSetup;
    const EepromCalibration& mCalibration;
    RunStartState& mStart;
};

} // namespace kvn::run
