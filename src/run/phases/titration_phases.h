#pragma once

#include "run/phases/phase_context.h"
#include "run/phases/sweep_phases.h"
#include "run/run_plan.h"

#include <cstdint>

namespace kvn::run {

// The scan table of the titration (166) and the current scan (181): the code of the first
// table entry, the step word of wFillRam (32768 below the step when the codes fall), and
// whether the step is a whole number of codes, so that the board can fill the ramp itself.
struct ScanTable {
    std::int32_t startCode = 0; // the code of the start value
    std::int32_t firstCode = 0; // the code of table entry 0
    bool rising = true;         // the codes rise along the table
    double step = 0;            // codes a sample, with the falling offset
    double stepVolts = 0;       // the template's step, signed by the direction of the codes
    bool whole = true;
};

// 166: the codes of the potential staircase. Entry 0 is the first step (the potential
// phase 2 puts out), so that n steps end at the final potential; the direction comes from
// the start and final potentials and the step is the height's size in either direction.
ScanTable titrationTable(float evInit, float evFinal, float increment, float dacPerVolt, std::int32_t zero);
// 181: the codes of the current ramp from the start current; the codes run against the
// current sign convention.
ScanTable currentScanTable(float evInit, float evFinal, float increment, std::int32_t currentSign,
                           float dacPerVolt, std::int32_t zero);
// The index of a current range in the range table of the current scan: the first of 0 .. 5
// whose entry is that range, else 5.
std::int32_t currentScanRangeIndex(float range);

// The phases of the potentiostatic intermittent titration (166: a staircase of potential
// steps, the current against time, data mode 22) and of the current-scan
// chronopotentiometry (181: a current ramp, the potential against the current, data
// mode 170). Phase 0 lays down the X axis and the view and loads the scan table, phase 1
// (166 only) holds the quiet potential in the chosen range, phase 2 starts the scan.
class TitrationPhases {
public:
    TitrationPhases(PhaseContext& c, const SweepPhases& sweep) : mC(c), mSweep(sweep) {}

    void RunPhasePitt0();
    void RunPhasePitt1();
    void RunPhasePitt2();
    void RunPhaseCurrentScan0();
    void RunPhaseCurrentScan2();

    void registerOn(PhaseTable& table);

private:
    void begin();
    void setView(float xCentre, float xSpan, float ySpan);
    bool loadTable(const ScanTable& t);
    void startHead(const QString& logLine);
    void startScan();

    PhaseContext& mC;
    const SweepPhases& mSweep;
};

} // namespace kvn::run
