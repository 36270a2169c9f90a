#pragma once

#include "run/phases/phase_context.h"
#include "run/phases/pulse_phases.h"
#include "run/run_plan.h"

#include <array>
#include <cstdint>

namespace kvn::run {

// The detection windows of differential pulse detection (71, 72) from the step table: the
// last piperiods groups of every pre and post pulse, the period and the lead-in.
struct DetectionWindows {
    std::array<std::int32_t, 4> from{}, to{};
    std::int32_t period = 0, skip = 0;
};
DetectionWindows detectionWindows(std::int32_t technique, float piperiods);

// The level durations that 71/72 give the timers: a cleaning step of 0 samples becomes one
// sample borrowed from the pre pulse; none below 1.
std::array<std::int32_t, 17> detectionTimes();

// The integration window of 77 over a period of `perSegment` readings: from 10 readings
// before the end of step 1 to 10 after the end of the reverse staircase.
struct IntegrationWindow {
    std::int32_t from = 0, to = 1;
};
IntegrationWindow integrationWindow(std::int32_t perSegment);

// The pulsed amperometric detections: triple pulse (73), differential and double
// differential pulse (71, 72) and integrated pulse (77). Phase 0 loads the levels, phase 1
// is the shared quiet phase, phase 2 programs the timing and starts the waveform whose
// stream TakeSamples35, 54 and 55 store.
class DetectionPhases {
public:
    explicit DetectionPhases(PhaseContext& c, PulsePhases& pulse) : mC(c), mPulse(pulse) {}

    void RunPhaseTriplePulse0();
    void RunPhaseTriplePulse2();
    void RunPhaseDiffPulse0();
    void RunPhaseDiffPulse2();
    void RunPhaseIntegralPulse0();
    void RunPhaseIntegralPulse2();

    void registerOn(PhaseTable& table);

private:
    void begin();
    void timeView(float span);
    void startHandlers();
    PhaseContext& mC;
    PulsePhases& mPulse;
};

} // namespace kvn::run
