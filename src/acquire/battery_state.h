#pragma once

#include <cstdint>

namespace kvn {

// The stage in progress of a battery cycling run (141-159): what the stage sequencer sets
// and the battery sample handler reads and advances. Plain data, part of the acquisition
// state.
struct BatteryRun {
    std::int32_t mBatStage = -1;      // index 0-19 of the stage in progress, -1 before the first
    std::int32_t mBatCycles = 0;      // cycles finished
    std::int32_t mBatSegment = 0;     // samples of the present segment
    std::int32_t mBatSegSamples = 0;  // samples stored in it
    std::int32_t mBatStageTime = 0;   // samples of the stage (gStepTime)
    std::int32_t mBatStageLeft = 0;   // samples still to run of a regulated stage
    bool mBatStageGoesOn = false;     // a regulated stage continues with a new segment
    float mBatDrive = 0;              // drive value in force: stage current x RhScale
    float mBatUpperLimit = 0, mBatLowerLimit = 0;
    bool mBatChargeStage = false, mBatDischargeStage = false;
    std::int32_t mBatMarkers = 0;     // marker samples stored so far
    double mBatCapacity = 0;          // Ah moved since the cycle's charge or discharge began
    double mBatCapacityAtStart = 0;   // mBatCapacity when the stage began
    std::int32_t mBatSettle = 0;      // samples before the cut-offs act (always 0)
    // The full-scale X window, which the handler widens as the run grows, is the
    // acquisition's (AcquireState), shared with every technique.
    // The samples the work arrays hold for this run; the run ends in order there.
    std::int32_t mBatRoom = 0;

    // The sequencer's own memory: where the present segment began, whether the last
    // regulation step raised the current, and the turns of the regulation direction.
    std::int32_t mSegmentStart = 0;
    bool mRaised = false;
    std::int32_t mReversals = 0;

    // The handler's own flags: no more samples until the next segment; a cut-off fired.
    bool mFinished = false;
    bool mCutOff = false;
};

} // namespace kvn
