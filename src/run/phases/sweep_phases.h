#pragma once

#include "run/phases/phase_context.h"
#include "run/phases/second_electrode.h"
#include "run/run_plan.h"

#include <array>
#include <cstdint>

namespace kvn::run {

// The sense resistance (Ω) of a current range for the iR compensation; 1e38 for a range
// without one (the compensation then comes to nothing).
float compensationRhScale(float range);
// The 16-bit code of aOutDac8811 for a compensation resistance: the fraction
// RCompIR / RhScale x 15625/4096 x 6/5 of the full scale, held to 0 .. 1.
std::int32_t compensationCode(float rCompIR, float rhScale);

// The step word of wFillRam for a sweep: the code step, 32768 below it for a falling
// sweep, so that the 16-bit word carries bit 15 = falling.
double sweepStep(float dacPerVolt, float increment, bool falling);

// The points a sweep asks the instrument for: the samples of the curve and `extra` more,
// at most 16777215, which is all the three-byte counts of the gather and sweep commands
// carry (a larger count would wrap and stop the instrument after a few points).
std::int32_t gatherCount(std::int32_t samplesInCurve, std::int32_t extra);

// The current range the auto-ranged sweep starts in, from the quiet current.
float autoRangeStart(float quietCurrent);

// The running-average length of the sweep for the input filter frequency: none (1) when
// the filter is off, else the samples of one filter period, 1 .. 50 and at most a quarter
// of the curve. A frequency outside 0.001 .. 1e7 Hz gives its message and no filter.
std::int32_t sweepWindow(float filterFreq, float ratioScan, float increment,
                         std::int32_t samplesInCurve, bool* outOfSpan);

// The three phases of the sweep family (11-15, 101, 106, 251, 261): phase 0 prepares the
// instrument, phase 1 holds the quiet potential, phase 2 starts the acquisition that the
// handlers TakeSamples17/8209/24 store. Phase 1 is the shared quiet phase.
class SweepPhases {
public:
    explicit SweepPhases(PhaseContext& c) : mC(c), mE2(c) {}

    void RunPhaseSweep0();
    void RunPhaseSweep1();
    void RunPhaseSweep2();

    SecondElectrode& secondElectrode() { return mE2; }
    // Registers the phases by procedure name.
    void registerOn(PhaseTable& table);

    // State of the phases kept for the others.
    bool lumiConfigured = false;

private:
    bool lumiBlocked() const { return mC.run.mf_LumiOn && !lumiConfigured; }
    void iRCompensation();
    void logView(bool pitting);
    void log(const QString& t) { mC.ui.displayLogLine(t); }
    void drawAxes();

    PhaseContext& mC;
    SecondElectrode mE2;
};

} // namespace kvn::run
