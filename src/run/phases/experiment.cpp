/*
 * Builds the parts of a run around one shared state and connects them through callbacks. The two
 * constructors differ in where the boards, identity, setup and work curves come from, and both
 * finish in wire(). There the sample handlers, the setup and the link get hooks that lead to the
 * sequencer, the boards and the user interface, and the technique classes enter their phases in
 * the sequencer's table. The timers are enabled only after that.
 */
#include "run/phases/experiment.h"

#include "acquire/handler_registry.h"
#include "core/user_messages.h"

namespace kvn::run {

// Creates the boards, identity, setup and work curves itself, in mOwned. Members are initialised
// in the order of their declaration, not of this list, so mOwned must stay declared ahead of those
// that read it, and runStart and the sweep ahead of those that use them.
Experiment::Experiment(Link& l, RunState& s, TechnicPara& p, RunUi& ui, RunStartUi& startUi,
                       Clock& clock)
    : mOwned(std::make_unique<Owned>(l, p)), link(l), state(s), para(p), boards(mOwned->boards),
      identity(mOwned->identity), setup(mOwned->setup), seq(s, p, ui, inst),
      timers(clock, seq), runStart(s, p, seq, ui, startUi, inst, setup.globals), work(mOwned->work),
      samples{l.readings, s, p, work, acq, view, acquireHost},
      phases{s, p, l, boards, setup, runStart.start, runStart.calibration, acq, view, work, ui,
             options, host},
      sweep(phases), pulse(phases, sweep.secondElectrode()),
      step(phases, sweep.secondElectrode()),
      clean(s, p, setup, runStart.calibration, runStart.start, ui),
      calibrationOutput(s, p, setup, runStart.calibration, runStart.start)
{
    wire(ui);
}

// Works on the boards, identity, setup and curves the caller passes in and creates no Owned. Keep
// its initialiser list in step with the other constructor.
Experiment::Experiment(Link& l, boards::Boards& b, boards::Identity& id, setup::Setup& su, WorkCurves& w,
                       RunState& s, TechnicPara& p, RunUi& ui, RunStartUi& startUi, Clock& clock)
    : link(l), state(s), para(p), boards(b), identity(id), setup(su), seq(s, p, ui, inst),
      timers(clock, seq), runStart(s, p, seq, ui, startUi, inst, setup.globals), work(w),
      samples{l.readings, s, p, work, acq, view, acquireHost},
      phases{s, p, l, boards, setup, runStart.start, runStart.calibration, acq, view, work, ui,
             options, host},
      sweep(phases), pulse(phases, sweep.secondElectrode()),
      step(phases, sweep.secondElectrode()),
      clean(s, p, setup, runStart.calibration, runStart.start, ui),
      calibrationOutput(s, p, setup, runStart.calibration, runStart.start)
{
    wire(ui);
}

// The hooks capture `this` and `ui` by address, so the experiment must stay where it was built and
// `ui` must outlive it.
void Experiment::wire(RunUi& ui)
{
    wireBoardCommands(inst.board, boards, identity);
    wireSetupCommands(inst.board, setup, runStart.calibration, runStart.start);

    setup.host.ReDimCurveArrays = [this](std::int32_t n) { ReDimCurveArrays(work, n); };
    setup.host.gWorkX = &work.gWorkX;
    setup.host.gWorkPotential = &work.gWorkPotential;
    setup.host.gWorkTime = &work.gWorkTime;
    setup.host.menu_Stop = [this] { seq.menu_Stop(); };
    // Set only if still empty, so a hook the caller already placed on its setup is kept.
    if (!setup.host.showPanel.isSet())
        setup.host.showPanel = [&ui](int panel, const QString& text) {
            ui.setPanel(static_cast<Panel>(panel), text);
        };

    acquireHost.SendScanDirection = [this](std::uint8_t d) { link.SendScanDirection(d); };
    acquireHost.SetCurrentRange = [this](std::int32_t index) { setup.SetCurrentRange(index); };
    acquireHost.setPanel2 = [&ui](const QString& text) { ui.setPanel(Panel::Log, text); };
    acquireHost.setPanel3 = [&ui](const QString& text) { ui.setPanel(Panel::Samples, text); };
    acquireHost.menu_ZoomScale = [&ui] { ui.zoomScale(); };
    acquireHost.progressFill = [&ui](double x, double y, int qbColor) {
        ui.progressFill(0, 0, x, y, qbColorRgb(qbColor));
    };

    acquireHost.SendYDeBiasOut = [this](std::int32_t code) { boards.SendYDeBiasOut(code); };
    acquireHost.MakeTxtPara = [&ui] { ui.makeTxtPara(); };
    acquireHost.restoreCycleControls = [&ui] { ui.restoreCycleControls(); };
    acquireHost.showLastCycles = [&ui] { ui.showLastCycles(); };
    // Tests the target when called, not when wired, so showCycleTexts may be set later and an
    // empty one is simply skipped. The battery hooks below work the same way.
    host.showCycleTexts = [this](std::int32_t count, std::int32_t first) {
        if (acquireHost.showCycleTexts)
            acquireHost.showCycleTexts(count, first);
    };
    acquireHost.rearmPhase = [this](const QString& step) { seq.rearmPhase(step); };
    acquireHost.DisplayLogLine = [&ui](const QString& t) { ui.displayLogLine(t); };
    battery.host.cycleStarted = [this](std::int32_t cycle, std::int32_t sample) {
        if (acquireHost.cycleStarted)
            acquireHost.cycleStarted(cycle, sample);
    };
    battery.host.showCycleTexts = [this](std::int32_t count, std::int32_t first) {
        if (acquireHost.showCycleTexts)
            acquireHost.showCycleTexts(count, first);
    };
    // The running flag is cleared before the stop, and the message comes last, so the run has
    // already been stopped when the user sees it.
    acquireHost.endRun = [this](const QString& text) {
        state.f_Running = false;
        seq.menu_Stop();
        UserMessages::current().inform(text);
    };

    link.host.takeSamples = takeSamplesOn(samples);
    // The last stored reading: plptwork 5 gives gWorkY[4]. Before the first point, or with an
    // index past the array, it gives 0.
    if (!link.host.lastWorkY.isSet())
        link.host.lastWorkY = [this] {
            const std::int32_t last = para.plptwork - 1;
            return last >= 0 && static_cast<std::size_t>(last) < work.gWorkY.size()
                       ? work.gWorkY[static_cast<std::size_t>(last)]
                       : 0.0f;
        };
    if (!link.host.DisplayLogLine)
        link.host.DisplayLogLine = [&ui](const QString& t) { ui.displayLogLine(t); };
    if (!link.host.RefreshMenu)
        link.host.RefreshMenu = [&ui] { ui.refreshMenu(); };

    host.menu_Stop = [this] { seq.menu_Stop(); };
    sweep.registerOn(seq.phases());
    pulse.registerOn(seq.phases());
    detection.registerOn(seq.phases());
    step.registerOn(seq.phases());
    current.registerOn(seq.phases());
    battery.registerOn(seq.phases());
    acVoltammetry.registerOn(seq.phases());
    impedance.registerOn(seq.phases());
    titration.registerOn(seq.phases());
    // Comes last because the timers drive the sequencer, whose phase table and hooks must be
    // complete by then.
    timers.setEnabled(true);
}

} // namespace kvn::run
