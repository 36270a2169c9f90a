#pragma once

#include "core/run_state.h"
#include "run/run_host.h"
#include "technique/technic_para.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <QStringView>

#include <string_view>

namespace kvn::run {

inline constexpr int kPlanEntries = 51; // entries 0..50; entry 0 is never a step

// The run plan: four parallel arrays, entry k of the four together is one step. Entry 0's
// para1 is the last index the executor visits (0 = no plan).
struct RunPlan {
    RunPlan();
    std::array<QString, kPlanEntries> mPlanFunct;  // "EXEC", "WAIT" or "" (empty)
    std::array<std::int32_t, kPlanEntries> mPlanPara1{}; // WAIT: tenths of a second
    std::array<std::int32_t, kPlanEntries> mPlanPara2{};
    std::array<QString, kPlanEntries> mPlanPara3; // EXEC: step name; WAIT: label; "空"
};

// Writes the plan. "INIT" empties every entry and moves the write index to 1 (mPlanStep is
// not touched); anything else is stored at the write index, which then moves on. A write
// beyond entry 50 is refused (and logged) instead of landing outside the plan; the answer
// says whether the entry was written.
bool R(RunPlan& plan, RunState& state, const QString& funct, std::int32_t para1,
       std::int32_t para2, const QString& para3);

// Re-arms one phase from a sample handler: the executor calls it at its next tick and
// then finds the plan finished.
void rearmPhase(RunPlan& plan, RunState& state, const QString& stepName);

// One entry of the step-name table: the EXEC step name and the phase procedure it calls
// (empty: a procedure that does nothing).
struct StepName {
    QStringView step;
    std::string_view procedure;
    bool thenMakeTxtPara = false;
};
extern const std::array<StepName, 63> StepNameTable;

// The phase procedures behind the step names. The phase subsystems register their
// procedures by procedure name.
class PhaseTable {
public:
    // False when no step of the table names this procedure.
    bool registerProcedure(std::string_view procedure, std::function<void()> fn);
    // The step can run: its name is in the table and its procedure is registered or the
    // table gives it none on purpose.
    bool ready(const QString& step) const;
    // Calls the procedure of the first step named `step`; false when the step is not
    // ready (nothing is called). `afterwards` tells whether MakeTxtPara follows in the
    // same tick.
    bool call(const QString& step, bool* afterwards = nullptr) const;

private:
    std::array<std::function<void()>, StepNameTable.size()> mFns;
};

// The every-tick part of Timer3: walks the plan one entry per tick, starts the countdown
// of a WAIT step and calls the phase of an EXEC step.
class RunPlanExecutor {
public:
    RunPlanExecutor(RunPlan& plan, RunState& state, const TechnicPara& para,
                    const PhaseTable& phases, RunUi& ui)
        : mPlan(plan), mState(state), mPara(para), mPhases(phases), mUi(ui)
    {
    }
    // oneSecondTick: this Timer3 tick also passed the one-second services.
    void tick(bool oneSecondTick);

    // An EXEC step that cannot run is a fault of the program, not of the experiment: the
    // plan is abandoned and this ends the run (given the step name).
    std::function<void(const QString& step)> onStepWithoutPhase;

private:
    RunPlan& mPlan;
    RunState& mState;
    const TechnicPara& mPara;
    const PhaseTable& mPhases;
    RunUi& mUi;
};

} // namespace kvn::run
