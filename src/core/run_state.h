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

    // Run plan walking and end of run.
    std::int32_t mPlanStep = 0;      // plan entry visited last; 0 = before the first
    std::int32_t mEndCountdown = 0;  // seconds before a run in ScanStatus 3 is ended
    bool mFeedWatchdog = false;      // the one-second services feed the instrument watchdog
    std::int32_t mPointWaitLeft = 0; // seconds before the next impedance-time point
    // Persistent state of R and of Timer3; nothing else touches these.
    std::int16_t mPlanWriteIndex = 0;
    std::int16_t mExecBusy = 0; // 1 while a phase (or the open-circuit zeroing) runs
    std::int32_t mWaitTotal = 0;
    std::int32_t mWaitLeft = 0; // seconds left of the WAIT countdown; 0 = none
    float mLastSecond = 0;      // whole second of the day at the last one-second pass

    // Set by the run start and the phases, read by the sample handlers and the services.
    std::int32_t mWatchdogReload = 100; // what the handlers load into mTimer10S
    float mScale1 = 0;                  // amperes or volts per reading unit, channel 1
    float mScale2 = 0;
    float mRangeGain = 1.0f;       // gain factor of the selected current range
    bool mAutoRange = false;       // automatic current ranging chosen for the run
    bool mQuietMeterOn = false;    // deposition or quiet potential applied: meter the current
    float mQuietMeterCurrent = 0;  // A, last current read by the quiet-time meter
    bool mEnrichStep = false;      // the technique has a deposition step
    bool mRingMode = false;        // endless-cycle ring of the sweep family
    bool mDownloadBusy = false;    // a table download to the instrument is under way
    bool mOcpDialogOpen = false;   // a parameter dialog watches the open-circuit potential
    // Luminescence belongs to the technique: set by choosing 251 or opening a 251 file; the
    // run drives the detector and the receive timer reads its packets on it.
    bool mf_LumiOn = false;
    bool mAutoBackupOn = false;    // this window keeps the automatic backup

    // Open-circuit monitor of the one-second services; the parameter dialogs and the
    // macro runner request it.
    bool gMonitorOpenE = false;
    bool gOpenEMonitorReady = false;
    std::int32_t mOpenERaw = 0;   // last averaged converter word
    std::int32_t mOpenEMisses = 0; // consecutive seconds without a reply
    float gOpenCircuitE = 0;      // V
    std::int32_t gOpenEWaitCount = 0;
    std::int32_t gPendingTechnic = 0; // 0, 101 or 131: a start requested by a dialog

    // Electrode cleaning: the potential (V, -3.2..3.2), the time and the seconds left
    // (s, 0..100000), as the program starts them.
    float gCleanPotential = 0.8f;
    float gCleanTime = 180;
    float gCleanRemain = 180;

    // −1 while a macro step executes; the end of every run clears it, which lets the
    // macro runner go on.
    std::int16_t gMacroBusy = 0;
};

} // namespace kvn
