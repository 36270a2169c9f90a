#pragma once

#include "core/clock.h"
#include "core/run_state.h"
#include "run/plan_builders.h"
#include "run/run_host.h"
#include "run/run_plan.h"
#include "technique/technic_para.h"

#include <memory>

namespace kvn::run {

// The run sequencer of the main window: the run plan with its executor, the watchdog and
// orderly end (Timer2), Stop and Pause, and the one-second services (Timer3).
class RunSequencer {
public:
    RunSequencer(RunState& state, TechnicPara& para, RunUi& ui, InstrumentActions& inst);

    RunPlan& plan() { return mPlan; }
    PhaseTable& phases() { return mPhases; }

    // The plan writer of the main window; a refused write (beyond entry 50) is logged.
    bool R(const QString& funct, std::int32_t para1, std::int32_t para2, const QString& para3);
    void rearmPhase(const QString& stepName);
    // The plan builder of the technique; false when the code has no plan.
    bool buildPlan(std::int32_t technique);

    // Timer2 (100 ms): watchdog and orderly end.
    void timer2Tick();
    // Timer3 (100 ms): the one-second services when the whole second changed, then the
    // plan executor. A tick that arrives while an earlier one waits inside a phase runs
    // the services only.
    void timer3Tick();

    void menu_Stop();
    void menu_Pause();
    // The macro runner's entry: non-zero starts the technique it has set, 0 stops.
    std::int32_t 执行宏方法(std::int32_t RunStop);
    void StopLumiDetect();
    void RunPhaseDisconnect1();

    // Pieces of the one-second services, public for the tests of each.
    bool oneSecondServices(); // true when this tick was a one-second tick
    void QuietMeter();
    void OpenCircuitMonitor();

private:
    void orderlyEnd();
    void watchdogAbort();
    void stopRun(bool honourMacro, const QString& endText = QStringLiteral("手动停止！"));
    void stepWithoutPhase(const QString& step);
    void log(const QString& text) { mUi.displayLogLine(text); }

    RunState& mState;
    TechnicPara& mPara;
    RunUi& mUi;
    InstrumentActions& mInst;
    RunPlan mPlan;
    PhaseTable mPhases;
    RunPlanExecutor mExecutor;
};

// Timer2 and Timer3 of the main window on a clock. Timer3 keeps a second timer that ticks
// only while the first is inside its handler, so that the one-second services go on
// while a phase waits for the instrument (a timer never re-enters its own handler).
class RunTimers {
public:
    RunTimers(Clock& clock, RunSequencer& sequencer);
    void setEnabled(bool on);
    const Timer& timer2() const { return *mTimer2; }
    const Timer& timer3() const { return *mTimer3; }

private:
    RunSequencer& mSeq;
    std::unique_ptr<Timer> mTimer2, mTimer3, mTimer3Nested;
};

} // namespace kvn::run
