#pragma once

#include "core/run_state.h"
#include "run/run_host.h"
#include "run/run_start.h"
#include "technique/technic_para.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace kvn::setup {
class Setup;
}

namespace kvn::run {

// The controls of the cleaning window FClean as the cleaning sets them; the window shows
// them and writes what the user types back into them.
struct CleanControls {
    QString Text_CleanE;
    QString Text_CleanTime;
    QString Text_RemainTime;
    bool Check_StirOn = false;
    // Cmd_RunClean, Text_CleanE, Text_CleanTime and Check_StirOn; Cmd_StopClean is the
    // reverse.
    bool settingsEnabled = true;
    bool stopEnabled() const { return !settingsEnabled; }
};

inline constexpr float kCleanPotentialLimit = 3.2f; // V either way
inline constexpr float kCleanTimeLimit = 100000;    // s
inline const QString kCleanStopped = QStringLiteral("已停止");

// The DAC1 code that holds the cell at a potential in a scan range of `scanRangeMv`:
// E x 10000 x 3200 / range + zero, halves to even. Held to the DAC's 0..65535: zeros of
// the two DACs that add up to more than 767 codes would otherwise push +-3.2 V past it.
std::int32_t cleanDacCode(float volts, std::int32_t scanRangeMv, std::int32_t zero);

// Electrode cleaning between runs: the main window's RunClean and StopClean and the
// handlers of FClean. The one-second services count the time down (RunSequencer).
class ElectrodeCleaning {
public:
    ElectrodeCleaning(RunState& state, TechnicPara& para, setup::Setup& setup,
                      const EepromCalibration& calibration, const RunStartState& start, RunUi& ui);

    CleanControls controls;
    // The controls changed: the window shows them again.
    std::function<void()> onChanged;

    void Form_Load();
    // menu_CleanElectrode: the enabled states follow f_Cleanning; the window is shown by
    // its caller.
    void menu_CleanElectrode();
    void Cmd_RunClean_Click();
    void RunClean();
    void StopClean();
    // Text_RemainTime, as the countdown writes it.
    void setRemainText(const QString& text);
    // QueryUnload: the window may not close while the cleaning runs.
    bool mayClose() const { return !mState.f_Cleanning; }

private:
    void setEnabledStates(bool cleaning);
    void changed();

    RunState& mState;
    TechnicPara& mPara;
    setup::Setup& mSetup;
    const EepromCalibration& mCalibration;
    const RunStartState& mStart;
    RunUi& mUi;
};

} // namespace kvn::run
