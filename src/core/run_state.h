#pragma once

#include <cstdint>

namespace kvn {

// ScanStatus of mRTScanStatus.
enum ScanStatus : std::int16_t {
    ScanIdle = 0,
    ScanAcquiring = 1,
    ScanDataComplete = 2,
    ScanCompleteAfterCountdown = 3,
};

// The main window's run variables, shared by the link, the run sequencer and the
// sample handlers. One instance, owned by the main window.
struct RunState {
    bool f_Running = false;
    bool f_Cleanning = false;
    std::int16_t mRTScanStatus = ScanIdle;
    std::int32_t mTimer10S = 0; // watchdog ticks
    std::int32_t mMonit = 0;    // DataMode
    std::int32_t mTMode = 0;    // FrameMode
    bool mNeedSave = false;
};

} // namespace kvn
