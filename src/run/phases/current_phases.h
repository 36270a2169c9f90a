#pragma once

#include "run/phases/phase_context.h"
#include "run/phases/step_phases.h"
#include "run/run_plan.h"

#include <array>
#include <cstdint>

namespace kvn::run {

// The DAC code of a set current: the scan DAC zero less the current's share of the range,
// to the nearest integer and held to the DAC's 0 .. 0xFFFF. `sign` is NumCurrentSign (the
// chronopotentiometry) or 1 (the resistance and cycling runs).
std::int32_t currentCode(float amperes, std::int32_t sign, float dacPerVolt, float rangeGain,
                         std::int32_t zeroCode);

// The voltage-limit code of the cycling run: the limit in counts of the converter about
// its zero, to the nearest integer and held within the converter's words.
std::int32_t voltageLimitCode(float volts, float scale, float softGain, std::int32_t vadZero);

// The longest gather the instrument's point count takes (three bytes).
inline constexpr std::int32_t kMaxGatherPoints = 0xFFFFFF;

// The current techniques: constant-current chronopotentiometry (81-86), charge/discharge
// cycling (161), the galvanic couple and the noise (211, 212) and the resistance
// measurements (271-276). Phase 0 writes the levels, phase 1 rests the cell, phase 2
// programs the timers and the gather and starts the stream.
class CurrentPhases {
public:
    explicit CurrentPhases(PhaseContext& c) : mC(c) {}

    void RunPhaseChronoPot0();
    void RunPhaseChronoPot1();
    void RunPhaseChronoPot2();
    void RunPhaseStepChronoPot0();
    void RunPhaseStepChronoPot1();
    void RunPhaseStepChronoPot2();
    void RunPhaseGalvanic0();
    void RunPhaseGalvanic1();
    void RunPhaseGalvanic2();
    void RunPhaseDeviceResistance0();
    void RunPhaseDeviceResistance1();
    void RunPhaseDeviceResistance2();

    void registerOn(PhaseTable& table);

private:
    void begin();
    void view(float xCentre, float xSpan, float ySpan);
    void timeAxis(std::int32_t count, float step);
    std::array<std::int32_t, kStepEntries> currentCodes(std::int32_t sign) const;
    void writeCurrents(std::int32_t sign);
    void restAtQuiet();
    void streamHead(const QString& logLine, std::int32_t progressTotal, bool backup);
    void startStream(std::int32_t dataMode);
    void levelPointers();
    void fiveTimers(const std::array<std::int32_t, kStepEntries>& t);
    PhaseContext& mC;
};

} // namespace kvn::run
