#pragma once

#include "run/phases/phase_context.h"
#include "run/phases/second_electrode.h"
#include "run/run_plan.h"

#include <QString>

#include <cstdint>

namespace kvn::run {

// The code rules of every pulse table. A potential is the scan-DAC code of E; a step is
// the code step with bit 15 set (32768 below it) for a falling table; an amplitude points
// in the scan direction. All round to the nearest integer, halves to even.
std::int32_t pulseStepWord(float dacPerVolt, float increment, bool rising);
std::int32_t pulseAmplitudeCode(float dacPerVolt, float amplitude, bool rising);

// The timing of one pulse period in conversions at `rate` per second, from the period,
// the two part widths and the sampling width (s). The window is at least one conversion.
struct PulseTiming {
    std::int32_t mPulsePeriod = 0, mPulse1Len = 0, mPulse2Len = 0, mPulseRest = 0;
    std::int32_t mPulseWindow = 1, mPulse1Lead = 0, mPulse2Lead = 0;
};
PulseTiming pulseTiming(float period, float width1, float width2, float window, std::int32_t rate);

// The quiet phase of every pulse and step plan and the body of the sweep's phase 1: the
// current range (the micro-current amplifier's ranges 1000 times larger, none below
// 5 nA), the current scale and the quiet potential on the cell; after a deposition it
// first waits two ticks.
void RunPhaseQuiet(PhaseContext& c);

// The staircase, square wave and pulse voltammetries (21-44): phase 0 loads the
// potential tables, phase 1 is RunPhaseQuiet, phase 2 programs the period and starts the
// pulse train that TakeSamples33/34 (8225/8226 with the second electrode) store.
class PulsePhases {
public:
    PulsePhases(PhaseContext& c, SecondElectrode& e2) : mC(c), mE2(e2) {}

    void RunPhasePulse0();
    void RunPhasePulse2();
    void RunPhaseQuiet() { run::RunPhaseQuiet(mC); }

    // Shared with the pulsed amperometric phases. The tail of every phase 0: scan range,
    // the two image bytes, the input filter, the second electrode (withE2), the
    // deposition output.
    void phase0Tail(bool withE2);
    // The head of every phase 2 up to the conversion clock: log line, relays, the
    // progress box over `progressTotal`, the automatic backup (withBackup).
    void phase2Head(const QString& logLine, std::int32_t progressTotal, bool withBackup);
    // The scan-DAC code of a potential.
    std::int32_t potentialCode(float volts) const;
    // A table load: wSet3PtUD selects table k, wFillRam fills it; false (the phase ends)
    // when the instrument does not answer.
    bool loadTable(std::int32_t table, std::int32_t first, std::int32_t step, std::int32_t count,
                   std::int32_t tables);

    void registerOn(PhaseTable& table);

private:
    void drawAxes();
    PhaseContext& mC;
    SecondElectrode& mE2;
};

} // namespace kvn::run
