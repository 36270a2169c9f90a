/*
 * Lets the macro runner work without a window or an instrument. The runner writes technique values
 * into the tables held here and calls back for planning, dialogs, starting and storing; those
 * calls are logged in order, and the switches decide whether a plan fits or a start is accepted. A
 * start sets f_Running and nothing clears it until the test does, usually through endRun.
 */
#pragma once

// The main window and the technique module as the macro runner sees them, recorded; a start
// "runs" until the test ends it.

#include "core/run_state.h"
#include "macro/macro_runner.h"
#include "technique/technic_para.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace kvn::macro::test {

struct RecordingHost : MacroRunHost {
    TechnicPara para;
    std::array<float, 32> stepValue{}, batCurrent{}, batTime{};
    std::array<std::int32_t, 32> stepTime{};
    std::array<float, 128> batLimit{};
    std::array<std::int16_t, 32> showLimitLine{};
    std::array<std::int16_t, 2> runCheckFlags{};
    RunState run;
    QString dataPath;

    bool sweepFits = true, timeFits = true;
    // No technique has this code, so by default no start is refused.
    std::int32_t refusedStart = -1; // the run start refuses this code
    QStringList calls;
    QStringList saved;
    float scaleAskedFor = 0;
    std::function<void(MacroCountdown&)> onCountdown;

    // Gives access to the tables of this object, so a test reads here what the runner has set.
    MacroTechniqueVars vars() override
    {
        return {para, stepValue, stepTime, batCurrent, batTime, batLimit, showLimitLine, runCheckFlags};
    }
    RunState& runState() override { return run; }
    QString& gDataPath() override { return dataPath; }
    void Initiate() override
    {
        // Resets para alone; the step and battery tables keep their values until the host is
        // replaced.
        para = TechnicPara{};
        calls << QStringLiteral("Initiate");
    }
    void runTechnique() override
    {
        calls << QStringLiteral("run %1").arg(para.plnumtechnic);
        run.f_Running = para.plnumtechnic != refusedStart;
    }
    bool saveDataFile() override
    {
        saved << dataPath;
        return true;
    }
    bool CalcSampleSweep(float&, float&) override
    {
        calls << QStringLiteral("CalcSampleSweep");
        return sweepFits;
    }
    bool CalcSamplePulse() override
    {
        calls << QStringLiteral("CalcSamplePulse");
        return true;
    }
    bool CalcSampleTime() override
    {
        calls << QStringLiteral("CalcSampleTime");
        return timeFits;
    }
    // The range is the same whatever current is asked for. With RhScale 1000, a current of 0.02 A
    // becomes a step value of 20.
    void SelectCurrentScale(float& current) override
    {
        scaleAskedFor = current;
        para.piIaScale = 0.01f;
        para.RhScale = 1000;
    }
    void setDialogField(const QString& form, int index, const QString& text) override
    {
        calls << QStringLiteral("%1 T(%2) %3").arg(form).arg(index).arg(text);
    }
    void tickDialogBox(const QString& form, const QString& box) override
    {
        calls << QStringLiteral("%1 %2").arg(form, box);
    }
    void showCountdown(MacroCountdown& countdown) override
    {
        calls << QStringLiteral("countdown %1").arg(countdown.mMonitorTime);
        // Without a handler the countdown returns at once, still open.
        if (onCountdown)
            onCountdown(countdown);
    }

    // The technique's run has ended through its orderly end.
    void endRun()
    {
        run.f_Running = false;
        run.gMacroBusy = 0;
    }
};

} // namespace kvn::macro::test
