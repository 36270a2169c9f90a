#pragma once

#include "run/phases/phase_context.h"
#include "run/phases/second_electrode.h"
#include "run/run_plan.h"

#include <array>
#include <cstdint>

namespace kvn::run {

inline constexpr std::size_t kStepEntries = 17; // gStepValue / gStepTime 0 .. 16

// The scan-DAC codes of the step potentials gStepValue(0 .. 16).
std::array<std::int32_t, kStepEntries> stepCodes(float dacPerVolt, std::int32_t zeroCode);
// The step durations gStepTime(0 .. 16) in samples, none below 1.
std::array<std::int32_t, kStepEntries> stepTimes();

// The potential steps and constant-potential runs (51-54, 61-64, 66, 207, 221) and the
// open-circuit runs (91, 92, 206, 220). Phase 0 writes the step levels, phase 1 is the
// quiet phase (open circuit: the cell off the excitation path), phase 2 programs the step
// timers and starts the stream that TakeSamples51 (8243 with the second electrode) stores.
class StepPhases {
public:
    StepPhases(PhaseContext& c, SecondElectrode& e2) : mC(c), mE2(e2) {}

    void RunPhaseChronoAmp0();
    void RunPhaseChronoAmp2();
    void RunPhaseOpenCircuit0();
    void RunPhaseOpenCircuit1();
    void RunPhaseOpenCircuit2();

    void registerOn(PhaseTable& table);

private:
    void view(float ySpan);
    void startHandlers();
    PhaseContext& mC;
    SecondElectrode& mE2;
};

} // namespace kvn::run
