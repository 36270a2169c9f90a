/*
 * Averages channel 1 in runs of 50 readings and passes each mean to the host, with the sum and
 * count kept in AcquireState between ticks.
 */
#include "acquire/inspection_handler.h"

#include <algorithm>

namespace kvn {

void TakeSamples153(SampleContext& c, std::int16_t& count)
{
    c.run.mTimer10S = c.run.mWatchdogReload;
    auto& acq = c.acq;
    const int readings = std::clamp<int>(count, 0, kReadingSlots);
    for (int i = 0; i < readings; ++i) {
        acq.mInspectionSum += c.readings.mReading1[static_cast<std::size_t>(i)];
        // With 30 readings a tick, the 20th of the second tick completes a mean and the other 10
        // begin the next.
        acq.mInspectionCount = (acq.mInspectionCount + 1) % kInspectionMeanReadings;
        if (acq.mInspectionCount != 0)
            continue;
        if (c.host.showInspectionMean)
            c.host.showInspectionMean(acq.mInspectionSum / kInspectionMeanReadings);
        acq.mInspectionSum = 0;
    }
}

void restartInspectionMeans(AcquireState& acq)
{
    acq.mInspectionSum = 0;
    acq.mInspectionCount = 0;
}

} // namespace kvn
