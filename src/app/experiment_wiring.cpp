/*
 * Joins the experiment to the main window, the instrument link and the setup. Two adapters answer
 * what a run and its start ask of the windows, and Members owns them together with the experiment,
 * the progress box and the automatic backup. The constructor installs the menu commands and hooks
 * that lead into the experiment. The use functions then connect settings, detector, memos, analog
 * output and file menu, and afterFormLoad creates the backup. Many callbacks test for their target
 * when they are called, because these parts arrive after construction. On destruction the hooks
 * are withdrawn from the longer-lived objects first.
 */
#include "core/hook.h"
#include "app/experiment_wiring.h"
#include "app/main_test_panel.h"

#include "acquire/auto_backup.h"
#include "acquire/sample_frame.h"
#include "app/clean_window.h"
#include "app/legend_boxes.h"
#include "app/main_window.h"
#include "app/progress_box.h"
#include "datafile/datafile_state.h"
#include "app/settings/settings_windows.h"
#include "core/ocp_readout.h"
#include "link/setup/setup.h"
#include "plot/plot_results.h"
#include "run/phases/experiment.h"
#include "view/display_options.h"

#include <QAbstractButton>
#include <QAction>
#include <QDateTime>
#include <QLineEdit>

#include <optional>

namespace kvn::app {

namespace {

// A box of the main window set from the run, with its click run exactly when the tick
// changes, as the window's own handlers expect.
void tick(MainWindow& f1, const QString& box, bool on)
{
    // A control that is missing or is no button is skipped. click() does nothing on a disabled
    // button, so such a box keeps its old tick.
    auto* b = qobject_cast<QAbstractButton*>(f1.control(box));
    if (b && b->isChecked() != on)
        b->click();
}

// The sequencer's view of the main window.
class F1RunUi : public run::RunUi {
public:
    F1RunUi(MainWindow& f1, Link& link) : f1(f1), link(link) {}
    // This pointer and samples, progress and clean are null until the body of the Members
    // constructor sets them, since the experiment they point into is itself built with this
    // object. The progress calls do not test their pointer, so none may come before that.
    const WorkCurves* work = nullptr; // the experiment's
    SampleContext* samples = nullptr;  // the experiment's sample handlers
    void displayLogLine(const QString& t) override { f1.DisplayLogLine(t); }
    // The numeric value of the enumerator is the index of the status panel; reordering run::Panel
    // would send texts to other panels.
    void setPanel(run::Panel p, const QString& t) override { f1.setStatusPanel(static_cast<int>(p), t); }
    void refreshMenu() override { f1.RefreshMenu(); }
    void makeTxtPara() override { call(f1.hooks.MakeTxtPara); }
    void progressScale(double width, double height) override { progress->scale(width, height); }
    void progressFill(double x0, double y0, double x1, double y1, std::uint32_t rgb) override
    {
        progress->fill(x0, y0, x1, y1, rgb);
    }
    void progressClear() override { progress->clear(); }
    ProgressBox* progress = nullptr; // PicCourse
    bool pauseChecked() const override { return paused; }
    void setPauseChecked(bool on) override
    {
        // This flag is what pauseChecked answers, and the menu tick merely follows it. A tick
        // changed on the menu alone would not be noticed by pauseChecked.
        paused = on;
        f1.setMenuChecked(QStringLiteral("menu_Pause"), on);
    }
    void zoomFull() override { call(f1.hooks.menu_ZoomFull_Click); }
    void zoomScale() override { call(f1.hooks.menu_ZoomScale_Click); }
    void showLastCycles() override { call(f1.hooks.showLastCycles); }
    void runExe() override { call(f1.hooks.RunExe); }
    void applyTechView() override { call(f1.hooks.ApplyTechView); }
    void flushAutoBackup() override { call(flush); }
    Hook<void()> flush{"F1RunUi::flush"}; // the automatic backup
    void unrollRingBuffer() override
    {
        if (samples)
            UnrollRingBuffer(*samples);
    }
    void packWorkYY() override
    {
        if (samples)
            PackWorkYY(*samples);
    }
    void findCycleStarts() override { call(f1.hooks.FindCycleStarts); }
    void findChargeStarts() override { call(f1.hooks.FindChargeStarts); }
    // The rotating disk's control output back to a constant 0 V.
    void analogOutputZero() override
    {
        // Nothing is sent until useAnalogOutput has supplied the callback.
        if (rotatingDisk)
            rotatingDisk(0, 0, 1);
    }
    Hook<void(float, float, float)> rotatingDisk{"F1RunUi::rotatingDisk"}; // 启动旋转圆盘 of frm_输出模拟电压
    void restoreUnsmoothedImpedance() override { call(restoreImpedance); }
    Hook<void()> restoreImpedance{"F1RunUi::restoreImpedance"}; // the impedance run's unsmoothed points
    // Answers false until useSettings connects the check box.
    bool highFrequencyFilterChecked() const override { return highFrequency && highFrequency(); }
    Hook<bool()> highFrequency{"F1RunUi::highFrequency"}; // FG's Check_抗高频干扰
    void impedanceSpectrumFilter() override { f1.runMenuCommand(QStringLiteral("menu_阻抗谱滤波")); }
    void restoreCycleControls() override { call(f1.hooks.restoreCycleControls); }
    std::span<const float> workY() const override
    {
        // The span views gWorkY without copying it, so one taken earlier must not be used after
        // that storage has been reallocated. Without an experiment the span is empty.
        return work ? std::span<const float>(work->gWorkY) : std::span<const float>();
    }
    // The stop menu during a macro step: the macro window forward, its own stop in focus.
    void showMacroWindow() override
    {
        f1.windows.show(kMacroWindow, ShowMode::Modeless);
        // The window and its stop button are looked up by name, and either may be absent; the
        // focus then stays where it is.
        if (QWidget* macro = f1.windows.window(kMacroWindow)) {
            macro->activateWindow();
            if (auto* stop = macro->findChild<QWidget*>(QStringLiteral("Cmd_停止")))
                stop->setFocus();
        }
    }
    void macroCountdownTick() override { call(countdownTick); }
    Hook<void()> countdownTick{"F1RunUi::countdownTick"}; // 倒计时触发 of frm监测开路电位
    inline static const QString kMacroWindow = QStringLiteral("frm宏方法");
    void showCleanWindow() override { f1.windows.show(kCleanWindow, ShowMode::Modeless); }
    void stopClean() override
    {
        if (clean)
            clean->StopClean();
    }
    void setCleanRemainText(const QString& text) override
    {
        if (clean)
            clean->setRemainText(text);
    }
    run::ElectrodeCleaning* clean = nullptr; // the experiment's
    inline static const QString kCleanWindow = QStringLiteral("FClean");
    // The open-circuit read-out goes to the parameter dialog that asked for it.
    void setOpenECaption(const QString& caption) override
    {
        // The form is fetched anew for each text, because the dialog that shows the read-out can
        // change or be gone between two calls. With no form the text is dropped.
        if (OcpReadout* form = ocpForm())
            form->setText(kOpenE, caption);
    }
    void setOpenEChecked(bool on) override
    {
        if (OcpReadout* form = ocpForm())
            form->setChecked(kOpenE, on);
    }
    void setOcpText(const QString& control, const QString& text) override
    {
        OcpReadout* form = ocpForm();
        if (!form)
            return;
        // Names of the form "T(n)" go to the numbered text boxes, other names to the control of
        // that name.
        bool numbered = false;
        const int field = textBoxIndex(control, &numbered);
        if (numbered)
            form->setFieldText(field, text);
        else
            form->setText(control, text);
    }
    // The one time of day of the program: the link's, which its waits read too.
    double secondsOfDay() const override { return link.timeOfDay ? link.timeOfDay() : 0.0; }

private:
    // "T(4)" names entry 4 of the dialog's text box array.
    static int textBoxIndex(const QString& name, bool* ok)
    {
        *ok = false;
        // Both ends are tested before the cut, so the name has at least three characters and the
        // length passed to mid is never negative.
        if (!name.startsWith(QLatin1String("T(")) || !name.endsWith(QLatin1Char(')')))
            return 0;
        // For "T(12)" the size is 5, so mid(2, 2) gives "12" and the result is 12 with ok true.
        // For "T()" the cut is empty, toInt sets ok to false, and the caller treats the whole
        // string as a control name.
        return name.mid(2, name.size() - 3).toInt(ok);
    }
    OcpReadout* ocpForm() const { return f1.globals().gOcpDisplayForm; }
    inline static const QString kOpenE = QStringLiteral("Check_OpenE");
    MainWindow& f1;
    Link& link;
    bool paused = false;
};

// What the run start asks of the windows; the settings windows that own the rest are
// wired by their own subsystems.
class F1StartUi : public run::RunStartUi {
public:
    F1StartUi(MainWindow& f1, setup::Setup& su) : f1(f1), setup(su) {}
    bool viewOnly() const override { return f1.globals().gf_ViewOnly; }
    // A view-only window does not count as a second window even when it is not the first; viewOnly
    // reports it instead.
    bool secondWindow() const override { return !f1.priv.mFirstWindow && !f1.globals().gf_ViewOnly; }
    float microAmpGain() const override { return f1.globals().gMicroAmpGain; }
    void switchMicroAmpOff() override
    {
        // With the settings windows connected, the switch goes through them. Without them, the
        // gain itself is put back to 1.
        if (microAmpOff)
            microAmpOff();
        else
            f1.globals().gMicroAmpGain = 1.0f;
    }
    Hook<void()> microAmpOff{"F1StartUi::microAmpOff"}; // FG Check_开启微电流放大器 unticked
    bool lumiOnline() const override { return detectorOnline && detectorOnline(); }
    Hook<bool()> detectorOnline{"F1StartUi::detectorOnline"}; // mLumiOnline: the detector is plugged in and open
    bool expanderOn() const override { return setup.boards().state.gf_Expander; }
    void withdrawExpander() override
    {
        // Same pattern as the micro-amp switch: the settings window if connected, else the state
        // flag directly.
        if (expanderOff)
            expanderOff();
        else
            setup.boards().state.gf_Expander = false;
    }
    Hook<void()> expanderOff{"F1StartUi::expanderOff"}; // FEx Check_启用扩展器 cleared
    bool highCellVoltage() const override { return setup.globals.gHighCellVoltage; }
    bool highVoltageSupplyShown() const override
    {
        const QAction* a = f1.menuAction(QStringLiteral("menu_高压电源"));
        // The visible property of the menu entry decides; a missing entry counts as not shown.
        return a && a->isVisible();
    }
    // Anodic current counts as positive until useSettings connects the option.
    bool anodicPositive() const override { return anodic ? anodic() : true; }
    Hook<bool()> anodic{"F1StartUi::anodic"}; // FG Option_阳正
    // This is the same global that the backup's setCycles callback fills on a restore.
    std::int32_t setCycles() const override { return gSetCycles; }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    bool demoRunning() const override { return f1.hooks.demoRunning && f1.hooks.demoRunning(); }
    void stopDemo() override
    {
        if (f1.hooks.endDemonstration)
            f1.hooks.endDemonstration();
    }
    void hideAnodicLimit() override { app::hideAnodicLimit(f1); }
    bool readCurveDataOn() const override
    {
        const QAction* a = f1.menuAction(QStringLiteral("menu_ReadCurveData"));
        return a && a->isChecked();
    }
    void menu_ReadCurveData() override { f1.runMenuCommand(QStringLiteral("menu_ReadCurveData")); }
    void closeProcessPanels() override { call(f1.hooks.CloseProcessPanels); }
    QString askSaveData() override { return f1.AskSaveData(); }
    // The run start clears the flag of a dialog that starts its own run once that dialog
    // has answered.
    void menu_SetPara() override
    {
        f1.runMenuCommand(QStringLiteral("menu_SetPara"));
        f1.priv.mParaDialogRun = false;
    }
    void clearForNewRun() override
    {
        const LegendBoxes legends(f1);
        legends.setTicked(0, true);
        legends.setCaption(0, QString());
        call(f1.hooks.ClearPeak);
        call(f1.hooks.clearIntegralText);
        f1.pub.mf_X坐标为时间 = false;
    }
    void clearMemoFlags() override { call(clearMemos); }
    Hook<void()> clearMemos{"F1StartUi::clearMemos"}; // gf_Memo1, gf_Memo2
    void clearSingleCurveMode() override { f1.globals().gSingleCurveMode.clear(); }
    void setShowLines(bool on) override { tick(f1, display::kLines, on); }
    void setShowPoints(bool on) override { tick(f1, display::kPoints, on); }
    void prepareCycleDisplay() override
    {
        tick(f1, display::kPoints, false);
        const QString current = QStringLiteral("Check_显示电流");
        tick(f1, current, false);
        // The box is read back instead of being taken as cleared, because the click may have had
        // no effect: a box that is ticked but disabled passes true on to the overlay setting. A
        // missing box passes false.
        auto* b = qobject_cast<QAbstractButton*>(f1.control(current));
        if (currentOverlay)
            currentOverlay(b && b->isChecked());
        call(f1.hooks.prepareCycleDisplay);
    }
    Hook<void(bool)> currentOverlay{"F1StartUi::currentOverlay"}; // FG Check_叠加电流曲线
    void hideSweepResultWindow() override { call(f1.hooks.hideSweepResultWindow); }

private:
    MainWindow& f1;
    setup::Setup& setup;
};

} // namespace

// The order of the fields matters, since they are built from top to bottom and destroyed in
// reverse. ui and startUi stand before exp, which is built with them, and backupFileState stands
// before backup, which works on it and so goes first. The object references f1, link and setup
// must outlive this one, as its destructor still writes to them.
struct ExperimentWiring::Members {
    // exp is given the parameter su and not the member setup, which is declared after exp and is
    // not yet bound at that point.
    Members(MainWindow& f1, Link& link, boards::Boards& b, boards::Identity& id, setup::Setup& su,
          Clock& clock)
        : f1(f1), link(link), ui(f1, link), startUi(f1, su),
          exp(link, b, id, su, f1.globals().work, f1.pub.run, gTechnicPara, ui, startUi, clock), setup(su),
          progress(f1.control(QStringLiteral("PicCourse")))
    {
        // From here exp is complete and ui can be pointed at its parts.
        ui.work = &exp.work;
        ui.samples = &exp.samples;
        ui.clean = &exp.clean;
        ui.restoreImpedance = [this] { exp.impedance.restoreAtRunEnd(); };
        // The constructor's parameter f1 hides the member of that name, so the lambda has to write
        // this->f1 to reach the one it captured.
        exp.host.enableMainWindow = [this](bool on) { this->f1.setEnabled(on); };
        ui.progress = &progress;
        // The scale is set anew with each page: page 3 of 12 fills from 0 to 3 on a width of 12, a
        // quarter of the box.
        setup.host.templateProgress = [this](std::int32_t page, std::int32_t last) {
            progress.scale(last, 100);
            progress.fill(0, 0, page, 100, run::qbColorRgb(9));
        };
    }
    AutoBackupHost backupHost()
    {
        // h is a local returned by value, so the lambdas written here capture this and never h.
        AutoBackupHost h;
        // Model and serial number are read when the header is prepared, so a device identified
        // after afterFormLoad still appears in it.
        h.prepareHeader = [this](DataFileInputs& in) {
            in.gModelText = exp.identity.state.gModelText;
            in.gSerialNumber = exp.identity.state.gSerialNumber;
        };
        // afterRestore is tested at the time of the call, which lets useFileMenu run before or
        // after afterFormLoad.
        h.AfterFileOpen = [this](DataFileExperiment&) {
            if (afterRestore)
                afterRestore();
        };
        h.showPointsOnly = [this] {
            if (showPointsOnly)
                showPointsOnly();
        };
        // The current cycle goes to the acquisition's display state and the number of cycles to
        // the global that the run start reads.
        h.setCycles = [this](std::int32_t current, std::int32_t set) {
            exp.acq.shown.mPt当前循环 = current;
            gSetCycles = set;
        };
        // The backup's head write and its restore read hold the main window as a save and an
        // open of the file menu do.
        for (DataFileHost* window : {&h.headerWindow, &h.readWindow.window}) {
            progress.showFileProgress(*window);
            window->setMainWindowEnabled = [this](bool on) { f1.setEnabled(on); };
            window->setStatusText = [this](const QString& t) { f1.setStatusPanel(3, t); };
        }
        // The sign is left as it is when no settings windows are connected.
        h.readWindow.selectCurrentSign = [this](bool anodic) {
            if (settings)
                settings->FG.selectCurrentSign(anodic);
        };
        h.progressClear = [this] {
            progress.scale(1, 1);
            progress.clear();
        };
        // f is a fraction of the width 1 that progressClear sets, so 0.4 fills two fifths. This
        // call sets no scale itself: after a template of 12 pages it would be drawn against a
        // width of 12, so progressClear has to come first.
        h.progressFill = [this](double f) { progress.fill(0, 0, f, 1, run::qbColorRgb(12)); };
        h.DisplayLogLine = [this](const QString& t) { f1.DisplayLogLine(t); };
        h.setPanel2 = [this](const QString& t) { f1.setStatusPanel(2, t); };
        h.setPanel3 = [this](const QString& t) { f1.setStatusPanel(3, t); };
        h.setMainWindowEnabled = [this](bool on) { f1.setEnabled(on); };
        // The same clock as F1RunUi::secondsOfDay, with 0 when the link has none, so times of the
        // backup and of the run can be compared.
        h.secondsOfDay = [this] { return link.timeOfDay ? link.timeOfDay() : 0.0; };
        h.MakeTimeAxis = [this](std::int32_t n) { setup.MakeTimeAxis(n); };
        return h;
    }
    // The hooks reach these parts: they go first.
    ~Members()
    {
        // The destructor body runs while the members are still alive, so no hook is left that
        // leads into a destroyed part. The list also covers what the ExperimentWiring constructor
        // installs: a new hook there on the window, the link or the setup needs its line here.
        // Callbacks set on exp itself need none, since they end with it.
        setup.host.templateProgress = nullptr;
        setup.host.zoomToRange = nullptr;
        link.host.FlushAutoBackup = nullptr;
        f1.hooks.RunExe = nullptr;
        f1.hooks.RunClean = nullptr;
        f1.hooks.StopClean = nullptr;
        f1.hooks.输出标定电位 = nullptr;
        f1.hooks.只改变电位 = nullptr;
        // The empty factory replaces the one that refers to exp.clean.
        f1.windows.add(F1RunUi::kCleanWindow, nullptr);
        for (const char* m : {"menu_Run", "menu_Stop", "menu_Pause", "menu_CleanElectrode"})
            f1.hooks.menuCommands.erase(QString::fromLatin1(m));
        f1.hooks.menuCommands.erase(QStringLiteral("menu_恢复自动备份数据"));
    }
    MainWindow& f1;
    Link& link;
    F1RunUi ui;
    F1StartUi startUi;
    run::Experiment exp;
    setup::Setup& setup;
    DataFileState backupFileState;
    // Made once the window knows its backup file (its instance slot decides it).
    std::optional<AutoBackup> backup;
    ProgressBox progress;
    Hook<void()> afterRestore{"ExperimentWiring::afterRestore"};
    Hook<void()> showPointsOnly{"ExperimentWiring::showPointsOnly"};
    SettingsWindows* settings = nullptr;
};

ExperimentWiring::ExperimentWiring(MainWindow& f1, Link& link, boards::Boards& boards,
                                   boards::Identity& identity, setup::Setup& setup, Clock& clock)
    : d(std::make_unique<Members>(f1, link, boards, identity, setup, clock))
{
    // The callbacks below capture the Members object and not the wiring, so they do not depend on
    // where the wiring object itself lies.
    auto& p = *d;
    // F1RunUi::runExe calls this hook too, so a start requested by the sequencer clears the
    // dialog's flag in the same way.
    f1.hooks.RunExe = [&p] {
        p.f1.priv.mParaDialogRun = false;
        p.exp.runStart.RunExe();
    };
    // The start from the menu ends what the capacitance-frequency dialog left pending, as
    // the start from a dialog does; else the menus stayed busy after the run.
    f1.hooks.menuCommands[QStringLiteral("menu_Run")] = [&p] {
        p.f1.priv.mParaDialogRun = false;
        p.exp.runStart.menu_Run();
    };
    // The flag is cleared before RefreshMenu, so the menus are refreshed from the final state and
    // not from a dialog run that is over.
    f1.hooks.menuCommands[QStringLiteral("menu_Stop")] = [&p] {
        p.exp.seq.menu_Stop();
        p.f1.priv.mParaDialogRun = false;
        p.f1.RefreshMenu();
    };
    f1.hooks.menuCommands[QStringLiteral("menu_Pause")] = [&p] { p.exp.seq.menu_Pause(); };

    f1.hooks.RunClean = [&p] { p.exp.clean.RunClean(); };
    f1.hooks.StopClean = [&p] { p.exp.clean.StopClean(); };
    f1.hooks.输出标定电位 = [&p] { p.exp.calibrationOutput.输出标定电位(); };
    f1.hooks.只改变电位 = [&p] { p.exp.calibrationOutput.只改变电位(); };
    // The clean window must be registered under this name for the menu command below and
    // F1RunUi::showCleanWindow, which both open it by name.
    f1.windows.add(F1RunUi::kCleanWindow, [&p] {
        return new CleanWindow(p.exp.clean, [&p](std::int32_t id) { p.f1.ShowHelpTopic(id); });
    });
    f1.hooks.menuCommands[QStringLiteral("menu_CleanElectrode")] = [&p] {
        p.exp.clean.menu_CleanElectrode();
        p.f1.windows.show(F1RunUi::kCleanWindow, ShowMode::Modeless);
    };

    // The relays are left alone unless the expander is in use at the time of the call.
    p.exp.host.clearExpanderRelays = [&p] {
        if (p.exp.boards.state.gf_Expander)
            p.exp.setup.clearExpanderRelays();
    };

    // A range change of the automatic ranging: the view's Y follows the new range, X the
    // sweep's full range, and the zoom redraws. The zoom fits the live window to the data
    // extents, so they take the new window too.
    setup.host.zoomToRange = [&p](float upper, float lower) {
        // With upper 1 and lower -3 the centre becomes -1 and the range 4. The displayed and the
        // data values are set alike, then the extents are made consistent, and only then does the
        // zoom run, because it works from these fields.
        ViewWindow& v = p.exp.view;
        v.mDispYCenter = v.mDataYMid = (upper + lower) / 2;
        v.mDispYScale = v.mDataYRange = upper - lower;
        v.mDispXCenter = v.mDataXMid = p.exp.acq.mFullXCenter;
        v.mDispXScale = v.mDataXRange = p.exp.acq.mFullXScale;
        v.makeExtentsConsistent();
        call(p.f1.hooks.menu_ZoomScale_Click);
    };

    // backup is empty until afterFormLoad, so a request that comes earlier does nothing. The flush
    // and the restore below are guarded in the same way.
    p.exp.host.StartAutoBackup = [&p] {
        if (p.backup)
            p.backup->StartAutoBackup();
    };
    link.host.FlushAutoBackup = [&p] {
        if (p.backup)
            p.backup->FlushAutoBackup();
    };
    // This takes the callable that link.host has just been given, so it must stay below that
    // assignment. The sequencer and the link then flush through the same guarded call.
    p.ui.flush = link.host.FlushAutoBackup;
    f1.hooks.menuCommands[QStringLiteral("menu_恢复自动备份数据")] = [&p] {
        if (p.backup)
            p.backup->Restore();
    };
}

// Defined here, where Members is a complete type and can be deleted.
ExperimentWiring::~ExperimentWiring() = default;

void ExperimentWiring::useMacroCountdown(std::function<void()> countdownTick)
{
    d->ui.countdownTick = std::move(countdownTick);
}

void ExperimentWiring::useSettings(SettingsWindows& s)
{
    auto& f1 = d->f1;
    // The callbacks below keep s and f1 by reference, so both have to live as long as the
    // experiment can call them.
    d->settings = &s;
    // Added to what the technique dialogs already read (the automatic range, the endless
    // ring), which must not be lost.
    auto& options = d->exp.host.readOptions;
    // The former callback is moved into the new one and runs first, so a field that both set ends
    // with the value from here. The settings are read on every call, so a changed option counts
    // from the next reading on. Calling useSettings twice would nest the callbacks, not replace
    // them.
    options = [&s, &f1, before = std::move(options)](run::PhaseOptions& o) {
        callEarlier(before, o);
        o.irCompensate = s.FIR.options.Check_开启补偿;
        o.irOnce = s.FIR.options.onceOnly;
        o.allowRangeDown = s.FG.options.Check_允许向下调整量程;
        o.runAdaptive = f1.globals().config.gRunDisplayMode == cfg::kRunAdaptive;
        o.highFrequencyFilter = s.FG.options.Check_抗高频干扰;
        // A box that does not exist counts as not ticked.
        const auto ticked = [&f1](const char16_t* name) {
            const auto* box = qobject_cast<const QAbstractButton*>(f1.control(QString::fromUtf16(name)));
            return box && box->isChecked();
        };
        o.holdPointer = ticked(u"Check_固指针");
        o.continuousWave = ticked(u"Check_持续波");
    };
    d->exp.host.clearIrCompensation = [&s] { s.FIR.setCompensation(false); };
    d->exp.acquireHost.irTestCurrents = [&s](std::span<const float> currents) { s.FIR.takeTestResult(currents); };
    // The cycling run counts its cycles into the main window's cycle table and boxes.
    d->exp.acquireHost.cycleStarted = [&f1](std::int32_t cycle, std::int32_t sample) {
        auto& starts = f1.pub.cycles.gCycleStart;
        // The table is not enlarged: with 50 entries, cycle 49 is stored and cycle 50 is dropped.
        // Negative cycles or samples are dropped too.
        if (sample >= 0 && cycle >= 0 && static_cast<std::size_t>(cycle) < starts.size())
            starts[static_cast<std::size_t>(cycle)] = sample;
    };
    // Both numbers are written as given, and a text box that is missing is skipped without
    // affecting the other.
    d->exp.acquireHost.showCycleTexts = [&f1](std::int32_t count, std::int32_t first) {
        if (auto* box = qobject_cast<QLineEdit*>(f1.control(QStringLiteral("Text_循环数量"))))
            box->setText(QString::number(count));
        if (auto* box = qobject_cast<QLineEdit*>(f1.control(QStringLiteral("Text_起始循环"))))
            box->setText(QString::number(first));
    };
    d->ui.highFrequency = [&s] { return s.FG.options.Check_抗高频干扰; };
    // From here on the run start asks the settings windows, and the fallbacks in F1StartUi for the
    // sign, the gain and the expander no longer apply.
    d->startUi.anodic = [&s] { return s.FG.options.Option_阳正(); };
    d->startUi.microAmpOff = [&s] { s.FG.setMicroAmp(false); };
    d->startUi.expanderOff = [&s] { s.FEx.setExpander(false); };
    d->startUi.currentOverlay = [&s](bool on) { s.FG.options.Check_叠加电流曲线 = on; };
}

void ExperimentWiring::afterFormLoad()
{
    auto& p = *d;
    // Needs the file name and the window's role, so it must follow the loading of the main window.
    // A second call would destroy the existing backup object and build a new one.
    p.backup.emplace(AutoBackupContext{p.f1.pub.run, gTechnicPara, p.exp.work, p.f1.globals().config,
                                       p.link.readings.mBackupCountdown, p.backupFileState},
                     p.f1.priv.mAutoBackupFileName, p.backupHost());
    // Only the first window keeps the automatic backup; a second one runs without it.
    p.backup->setBackupRole(p.f1.priv.mFirstWindow && !p.f1.globals().gf_ViewOnly);
}

void ExperimentWiring::useAnalogOutput(std::function<void(float, float, float)> rotatingDisk)
{
    // Copied first and moved second; the other way round ui would receive an emptied function. The
    // end of a run and the experiment's own start thus drive the same output.
    d->ui.rotatingDisk = rotatingDisk;
    d->exp.host.startRotatingDisk = std::move(rotatingDisk);
}

// Until this is called, lumiOnline reports no detector.
void ExperimentWiring::useDetector(std::function<bool()> online) { d->startUi.detectorOnline = std::move(online); }

void ExperimentWiring::useMemos(MemoState& memos)
{
    // memos is held by reference and must outlive the run starts that clear it.
    d->startUi.clearMemos = [&memos] {
        memos.gf_Memo1 = false;
        memos.gf_Memo2 = false;
    };
}

// Both references point into Members and are valid only while the wiring exists.
run::Experiment& ExperimentWiring::experiment() { return d->exp; }
ProgressBox& ExperimentWiring::progress() { return d->progress; }

void ExperimentWiring::useFileMenu(std::function<void()> afterFileOpen, std::function<void()> showPointsOnly)
{
    // The backup's callbacks look at these two members at the time of the call, so setting them
    // after the backup was made still takes effect.
    d->afterRestore = std::move(afterFileOpen);
    d->showPointsOnly = std::move(showPointsOnly);
}

} // namespace kvn::app
