#pragma once

// The process-wide values of the settings dialogs that no other subsystem declares. The
// others they write live where their owners declared them: the shell's ShellGlobals
// (gHeadLine, gf_CurrentDensity, gMicroAmpGain, gf_FloatGround), its RuntimeConfig
// (gCommPort, gCurrentSignText, gRunDisplayMode, gAutoBakSwitch, gAutoBakInterval), the
// plot's DisplayOptions (gLineWidth), the runs' options (gFilterFreq), the board builders'
// state (gf_Expander) and the technique parameter set.

#include <cstdint>

namespace kvn::app {

struct SettingsGlobals {
    bool gf_EngineerMode = false;
    float gIrTestStep = 0;         // V, |step| of the iR test, at most 1
    bool gIrTestPending = false;   // the next technique-51 run is the iR test
    float gIrTestResistance = 0;   // Ω, measured solution resistance
};

} // namespace kvn::app
