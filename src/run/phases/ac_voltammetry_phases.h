#pragma once

#include "run/phases/ac_waveform.h"
#include "run/phases/phase_context.h"
#include "run/run_plan.h"

#include <cstdint>
#include <optional>

namespace kvn::run {

// The scan range that plays a sine of peak amplitude `peak` (V), and the amplitude the
// waveform is scaled by in it; none above 3.2 V.
struct AcScanRange {
    std::int32_t millivolts;
    float waveScale;
};
std::optional<AcScanRange> acScanRange(float peak);

// The three sample positions of wSet3PtUD for a period of n samples.
struct AcPhaseWords {
    std::int32_t p1, p2, p3;
};
AcPhaseWords acPhaseWords(std::int32_t n);

// The input filter code for the excitation frequency (Hz).
std::int32_t acFilterCode(float frequency);

// The bias-DAC code of a potential in the bias range (mV): zero - E x 10000 x 3200 / range,
// to the nearest integer.
std::int32_t acBiasCode(float volts, std::int32_t biasMv, std::int32_t zero);

// The staircase of yStep: start code S (held to 0 .. 0xFFFF) and step code D, bit 15 set
// for a rising potential.
struct AcStaircase {
    std::int32_t start, step;
};
AcStaircase acStaircase(float init, float final, float increment, std::int32_t biasMv, std::int32_t zero);

// The readings of a whole run: ((points + 1) x periods + 2) x n.
std::int64_t acReadings(std::int32_t points, std::int32_t periods, std::int32_t n);

// The AC voltammetries 111-115: phase 0 prepares the view and the staircase's points,
// phase 1 downloads the excitation and sets ranges, filter and quiet potential, phase 2
// starts the staircase and the acquisition that TakeSamples177 evaluates.
class AcVoltammetryPhases {
public:
    AcVoltammetryPhases(PhaseContext& c, AcWaveform& wave) : mC(c), mWave(wave) {}

    void RunPhaseAcVoltammetry0();
    void RunPhaseAcVoltammetry1();
    void RunPhaseAcVoltammetry2();

    void registerOn(PhaseTable& table);

private:
    PhaseContext& mC;
    AcWaveform& mWave;
};

} // namespace kvn::run
