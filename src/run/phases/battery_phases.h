#pragma once

#include "core/hook.h"
#include "run/phases/phase_context.h"
#include "run/run_plan.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace kvn::run {

// What the battery runs need of the main window beyond the phase host.
struct BatteryHost {
    // The main window's Cmd_153应用 Click: the cycle window applied once a run of 141-159
    // has ended by its cycle count.
    Hook<void()> Cmd_153应用{"BatteryHost::Cmd_153应用"};
    // The cycle k of 143/153 begins at sample p (gCycleStart(k) = p, mPt当前循环 = k).
    Hook<void(std::int32_t cycle, std::int32_t sample)> cycleStarted{"BatteryHost::cycleStarted"};
    // The cycle window's Text_循环数量 and Text_起始循环.
    Hook<void(std::int32_t count, std::int32_t first)> showCycleTexts{"BatteryHost::showCycleTexts"};
    // The result table gResultTable (32 rows of 16) the stage records go into; the phases
    // keep a table of their own while none is given.
    std::span<float> gResultTable;
};

// The stage index of a battery run and the log line of its start ("" for none).
QString batteryStageName(std::int32_t stage);

// The bias DAC code of a drive value (a stage current x RhScale): the zero plus the
// greatest integer not above the drive's share of the bias range, held to the DAC's words.
std::int32_t batteryBiasCode(float drive, float rangeGain, std::int32_t biasRangeMv, std::int32_t zero);

// The half-cell and battery techniques 141-159 as a sequence of constant-current stages:
// phase 0 sizes the run, phase 1 sets up the instrument and checks the battery's polarity,
// phase 2 starts the stream in data mode 10153 and phase 3, the stage sequencer, runs at
// every segment end that the sample handler queues.
class BatteryPhases {
public:
    explicit BatteryPhases(PhaseContext& c) : mC(c) {}

    void RunPhaseBatteryCycle0();
    void RunPhaseBatteryCycle1();
    void RunPhaseBatteryCycle2();
    void RunPhaseBatteryCycle3();

    void registerOn(PhaseTable& table);

    BatteryHost host;

private:
    std::span<float> results();
    float& result(std::int32_t row, std::int32_t column);
    void recordStage(std::int32_t stage);
    // The end check of the stage index s; true when the run has ended.
    bool endCheck(std::int32_t s);
    void endByCycles();
    // Stores one sample at plptwork, or ends the run when the arrays are full.
    bool storeMarker(std::int32_t stage);
    void logStage(std::int32_t stage);
    void setDrive(std::int32_t stage, bool fresh);
    void restartSegment();
    void endFull();

    PhaseContext& mC;
    std::array<float, 512> mOwnResults{};
};

} // namespace kvn::run
