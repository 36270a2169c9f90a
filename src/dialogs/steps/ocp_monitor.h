#pragma once

// The open-circuit potential monitor that the corrosion dialogs embed: it zeroes the
// converter, reads the cell potential once a second, keeps the last 60 readings with a drawn
// drift trace of ±10 mV, gives the limits relative to the open-circuit potential against the
// reference electrode, and can start the run itself (at once, after a countdown, or once the
// potential is stable). It works on its dialog's controls by name, so the hidden dialog is
// read and written as its window would be.

#include "core/clock.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace kvn {
struct RunState;
}

namespace kvn::dialogs {

class ParamDialogModel;

// What the monitor uses of the instrument.
class OcpInstrument {
public:
    virtual ~OcpInstrument() = default;
    virtual void SendASetA(const std::array<std::uint8_t, 8>& data) = 0;
    virtual void SendASetB(const std::array<std::uint8_t, 8>& data) = 0;
    virtual void WaitTicks(int n) = 0;
    enum class Read { NoReply, WrongEcho, Words };
    // lRead80mS4Byte and its reply (after WaitReply's own message when there is none): the
    // four converter words of reply bytes 0-7, high byte first.
    virtual Read readFourWords(std::array<std::uint16_t, 4>& words) = 0;
    virtual std::int32_t& gVadZero() = 0;
    // Text_gVadZero of the debug window.
    virtual void showVadZero(const QString& text) = 0;
};

// One red segment of the drift trace, in the trace's user scale (x 0..60, y mV).
struct TraceSegment {
    float x0, y0, x1, y1;
};

struct OcpMonitorOptions {
    bool stabilityStart = true;           // Check_Stable (the Tafel dialog only)
    const char* countdown = "30";         // Text_WaitOpenE at each activation
    float* EvScale = nullptr;             // the monitor's range, process-wide
};

class OcpMonitor {
public:
    OcpMonitor(ParamDialogModel& dialog, OcpInstrument& instrument, Clock& clock, RunState& run,
               OcpMonitorOptions options);
    ~OcpMonitor();

    // The dialog's own checks of a starting OK: true when they passed. The monitor then posts
    // the start request, stops its timer and hides the dialog.
    std::function<bool()> startingOk;
    // The dialog's own test before the countdown is armed or the immediate start runs
    // (the pitting dialog's electrode area); false leaves the countdown box clear.
    std::function<bool()> armingOk;

    void activate();         // at each activation of the dialog
    void refresh();          // monitor state, the enabled limits and the absolute ones: the whole dialog refresh
    void StartOcpMeasure();  // range, zeroing, arming
    void tick();             // one reading of Timer_MeasureOpenE
    void start();            // the starting OK
    void stopTimer();        // OK and Cancel of the dialog

    Timer& timer() { return *mTimer; }
    const std::vector<TraceSegment>& trace() const { return mTrace; }

    // Form variables.
    std::array<float, 60> mOcpRing{};
    std::int32_t mRingIndex = 0;
    std::int32_t mRingTop = 0;
    float mOcpMax = 0, mOcpMin = 0;
    float mOcpE = 0;
    float mOcpMv = 0;
    float mTraceBase = 0;
    float mTraceY = 0, mTracePrevY = 0;
    float mVoltsPerCount = 2.0f / 32000;
    std::uint8_t mRegA = 0x30, mRegB = 0x14;

private:
    void measureClick(bool on);
    void timerBoxClick(bool on);
    void stableBoxClick(bool on);
    void atOnceClick();
    void rewriteWholeText(const QString& box, int low, int high, const char* fallback);
    void restartTrace();
    void drawTrace(); // P_dOpenE shows mTrace

    ParamDialogModel& mD;
    OcpInstrument& mInst;
    RunState& mRun;
    OcpMonitorOptions mOptions;
    std::unique_ptr<Timer> mTimer;
    std::vector<TraceSegment> mTrace;
    bool mTicking = false;
    bool mRewriting = false;
    bool mArming = false;
};

// The monitor's controls, for a dialog's description.
inline constexpr const char* kMeasureOpenE = "Check_MeasureOpenE";

} // namespace kvn::dialogs
