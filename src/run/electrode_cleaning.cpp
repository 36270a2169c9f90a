/*
 * Holds the cell at a constant potential and keeps the window's controls in step with it. A start
 * limits the typed values, writes them back to the controls and sets the instrument up; a stop
 * returns the DAC to mid-scale, sends run state 0 and resets the board. Both record the outcome in
 * f_Cleanning, which also decides whether the window may close.
 */
#include "run/electrode_cleaning.h"

#include "core/number_text.h"
#include "link/setup/setup.h"
#include "run/link_instrument.h"

#include <algorithm>

namespace kvn::run {

namespace {

constexpr std::int32_t kCleanScanRangeMv = 3200;
constexpr std::uint8_t kCleanBiasByte = 32; // below the bias ranges' codes 33..36
constexpr float kCleanCurrentRange = 0.1f;  // A
constexpr std::int32_t kDacMidScale = 32768;

QString potentialText(float volts) { return formatPicture(volts, QStringLiteral("0.###")); }

} // namespace

std::int32_t cleanDacCode(float volts, std::int32_t scanRangeMv, std::int32_t zero)
{
    // In the 3200 mV range with zero 32768, 1 V gives 10000 + 32768 = 42768; in a 1600 mV range
    // the same volt moves 20000 codes. The range is a divisor and must not be 0.
    const double code = static_cast<double>(volts) * 10000.0 * 3200.0 / scanRangeMv + zero;
    return static_cast<std::int32_t>(std::clamp(roundHalfEven(code), 0.0, 65535.0));
}

ElectrodeCleaning::ElectrodeCleaning(RunState& state, TechnicPara& para, setup::Setup& setup,
                                     const EepromCalibration& calibration, const RunStartState& start,
                                     RunUi& ui)
    : mState(state), mPara(para), mSetup(setup), mCalibration(calibration), mStart(start), mUi(ui)
{
}

void ElectrodeCleaning::changed()
{
    if (onChanged)
        onChanged();
}

void ElectrodeCleaning::setEnabledStates(bool cleaning)
{
    controls.settingsEnabled = !cleaning;
    changed();
}

void ElectrodeCleaning::Form_Load()
{
    controls.Text_CleanE = potentialText(mState.gCleanPotential);
    controls.Text_CleanTime = signedNumberText(mState.gCleanTime);
    mState.gCleanRemain = mState.gCleanTime;
    controls.Text_RemainTime = signedNumberText(mState.gCleanRemain);
    changed();
}

void ElectrodeCleaning::menu_CleanElectrode() { setEnabledStates(mState.f_Cleanning); }

void ElectrodeCleaning::Cmd_RunClean_Click()
{
    // RunClean itself leaves these panels alone, so a direct call to it keeps their text.
    for (Panel p : {Panel::Log, Panel::Samples, Panel::Overflow})
        mUi.setPanel(p, QString());
    RunClean();
}

void ElectrodeCleaning::RunClean()
{
    auto& s = mState;
    setEnabledStates(true);

    const float e = static_cast<float>(readValueText(controls.Text_CleanE));
    // A typed 5 becomes 3.2, and the box is rewritten so that it shows the potential really
    // applied.
    s.gCleanPotential = std::clamp(e, -kCleanPotentialLimit, kCleanPotentialLimit);
    controls.Text_CleanE = potentialText(s.gCleanPotential);
    changed();

    // The zeros as the last run start read them from the instrument.
    syncSetup(mSetup, mCalibration, mStart);
    // Set before the DAC code is computed, because the conversion divides by this range.
    mPara.NumVScanRange = kCleanScanRangeMv;
    mSetup.boards().SendWLoadDac1(cleanDacCode(s.gCleanPotential, mPara.NumVScanRange, mSetup.ScanDacZero()));
    mSetup.SetScanRange(mPara.NumVScanRange);

    mSetup.image().mBiasRangeCode = kCleanBiasByte;
    mSetup.ApplyCurrentRange(kCleanCurrentRange);
    mSetup.SendSetAWithReg4();
    mSetup.link().WaitTicks(2);

    const float t = static_cast<float>(readValueText(controls.Text_CleanTime));
    // -5 gives 0 and 250000 gives 100000; a NaN fails both tests and also ends as 0.
    s.gCleanTime = t > kCleanTimeLimit ? kCleanTimeLimit : t >= 0 ? t : 0.0f;
    controls.Text_CleanTime = signedNumberText(s.gCleanTime);
    s.gCleanRemain = s.gCleanTime;
    changed();

    mSetup.SetStirrer(controls.Check_StirOn);
    mSetup.link().WaitTicks(2);
    // Set last, once the frames are out; from here on mayClose() refuses to close the window.
    s.f_Cleanning = true;
}

void ElectrodeCleaning::StopClean()
{
    setEnabledStates(false);
    mSetup.boards().SendWLoadDac1(kDacMidScale);
    mSetup.link().WaitTicks(2);
    mSetup.link().SendRunState(0);
    mSetup.link().WaitTicks(2);
    mSetup.ResetABoard();
    mState.f_Cleanning = false;
    mSetup.SetStirrer(false);
    // Only the text changes; gCleanRemain is left as it stands.
    controls.Text_RemainTime = kCleanStopped;
    changed();
}

void ElectrodeCleaning::setRemainText(const QString& text)
{
    controls.Text_RemainTime = text;
    changed();
}

} // namespace kvn::run
