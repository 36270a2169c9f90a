/*
 * Both public paths go through one range step, which overwrites the DAC scale held in the shared
 * run-start state and then syncs the set-up; only the full path also touches registers, filter and
 * current range.
 */
#include "run/calibration_output.h"

#include "link/setup/setup.h"
#include "run/link_instrument.h"

namespace kvn::run {

namespace {

constexpr std::int32_t kCalibrationRangeMv = 1600;
constexpr float kCalibrationScanRate = 0.05f; // V/s: filter code 3
constexpr float kCalibrationCurrentScale = 0.002f; // A

} // namespace

CalibrationOutput::CalibrationOutput(RunState& state, TechnicPara& para, setup::Setup& setup,
                                     const EepromCalibration& calibration, RunStartState& start)
    : mState(state), mPara(para), mSetup(setup), mCalibration(calibration), mStart(start)
{
}

void CalibrationOutput::use1600mVRange()
{
    mPara.NumVScanRange = kCalibrationRangeMv;
    // 32000000 / 1600 gives 20000 codes per volt, so a nudge of 0.1 V moves the DAC by 2000 codes.
    // It must change together with NumVScanRange.
    mStart.mScanDacPerVolt = 32000000 / kCalibrationRangeMv;
    // The set-up computes the DAC code from these and the zeros the last run start read.
    syncSetup(mSetup, mCalibration, mStart);
}

void CalibrationOutput::输出标定电位()
{
    use1600mVRange();
    mSetup.SetScanRange(mPara.NumVScanRange);
    mSetup.image().mBiasRangeCode = 32;
    mSetup.reg(1) = 64;
    mPara.piRatioScan = kCalibrationScanRate;
    mSetup.SetFilterByScanRate(mPara.piRatioScan);
    mPara.piIaScale = kCalibrationCurrentScale;
    mState.mRangeGain = 1.0f;
    mSetup.SetupEnrichOutputScaled();
}

void CalibrationOutput::只改变电位()
{
    use1600mVRange();
    mSetup.OutputDac1(mPara.piEvEnrich);
}

} // namespace kvn::run
