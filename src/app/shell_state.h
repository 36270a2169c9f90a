#pragma once

// The state the shell keeps: the process-wide values that the start procedure sets, the
// main window's public variables and its private shell state. Plain data, no widgets.

#include "app/runtime_config.h"
#include "core/run_state.h"
#include "experiment/units.h"
#include "experiment/work_curves.h"
#include "process/cycles.h"

#include <QString>

#include <array>
#include <cstdint>

namespace kvn {
class OcpReadout;
}

namespace kvn::app {

// Process-wide values of the shell.
struct ShellGlobals {
    bool gf_OnError = false;       // procedures continue past run-time errors
    QString gCrLf;
    UnitExponents gProgUnit;
    UnitExponents gDiskUnit;

    bool gf_ViewOnly = false;
    bool gf_OpenAtStart = false;
    float gMicroAmpGain = 1.0f;
    bool gf_CurrentDensity = false;
    bool gf_FloatGround = false;
    // gLineWidth is the plot's (DisplayOptions): FG and the display panel both set it there.
    QString gHeadLine;
    // The step the multi-function detector chooser picked: 1 linear sweep, 2 potentiostatic
    // electrolysis, 3 standard addition; 0 at start.
    std::int32_t gDetectorChoice = 0;
    // "E1"/"E2" and the former second-electrode mode once a dual curve was split; "" otherwise.
    QString gSingleCurveMode;
    // The form that shows the open-circuit read-out: the parameter dialog of the run start,
    // or the macro's countdown window during its wait.
    OcpReadout* gOcpDisplayForm = nullptr;

    RuntimeConfig config;          // gDataPath, gCommPort ... of the configuration file
    WorkCurves work;
};

// The start procedure's defaults (everything of Main but creating the window).
void setStartDefaults(ShellGlobals& g);

// The main window's public variables, in their declared order.
struct F1Public {
    // gCycleStart, the per-cycle curves and the 17 statistics of the evaluated cycle
    // (m充电样点数 … m等效串阻).
    process::CycleTable cycles;
    bool mf_X坐标为时间 = false;
    std::int32_t m跳过圈数 = 0;
    std::int32_t mCt跳过 = 0;
    // The extender's relay mirrors mJMA .. mJMF are the board builders' (BoardsState).
    std::int32_t mNum最大圈号 = 0;
    // mTMode, f_Running, f_Cleanning, mRTScanStatus, mTimer10S, mMonit, mNeedSave
    RunState run;
    std::int16_t mDealling = 0;    // a processing panel or form is open
    std::int16_t mStatus = 0;      // mouse tool mode of the graph
    std::int16_t mPj = 0;          // 1 cathodic, 2 anodic branch
};

// The shell's private state of the main window.
struct F1Private {
    bool mFirstWindow = false;
    QString mConfigFileName;       // relative to the program folder; empty when view-only
    std::int32_t mSlot1Used = 0;
    std::int32_t mSlot2Used = 0;
    QString mAutoBackupFileName;
    QString mProductName;
    bool mParaDialogRun = false;
    std::int32_t mHelpContextId = 0;
    // Set while the file-open flow applies a data file's stored window size: the
    // resizes it causes lay the window out without redrawing.
    bool mf_StoredView = false;
};

} // namespace kvn::app
