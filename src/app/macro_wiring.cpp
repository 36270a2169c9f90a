/*
 * Puts the macro window and its countdown window into the main window's window list and gives the
 * macro runner a host, Members, that passes its requests on to the experiment, file and technique
 * wirings. Both window factories work on the one Members object, so the step table lives as long
 * as the wiring and not as long as a window. The countdown's ticks reach the runner through a
 * callback that the constructor installs in the experiment wiring and the destructor takes out
 * again.
 */
#include "app/macro_wiring.h"

#include "app/experiment_wiring.h"
#include "app/file_wiring.h"
#include "app/main_window.h"
#include "app/technique_wiring.h"
#include "datafile/file_menu.h"
#include "dialogs/param_dialogs.h"
#include "dialogs/voltammetry/lumi_cv_dialog.h"
#include "macro/macro_steps.h"
#include "macro/macro_window.h"
#include "run/phases/experiment.h"
#include "technique/current_range.h"
#include "technique/sample_plan.h"
#include "technique/technic_para.h"

#include <QDateTime>

namespace kvn::app {

namespace {

const QString kMacroWindow = QStringLiteral("frm宏方法");
const QString kCountdownWindow = QStringLiteral("frm监测开路电位");

} // namespace

struct MacroWiring::Members : macro::MacroRunHost {
    Members(MainWindow& f1, ExperimentWiring& experiment, FileWiring& files, TechniqueWiring& technique)
        : f1(f1), experiment(experiment), files(files), technique(technique)
    {
    }

    macro::MacroTechniqueVars vars() override
    {
        return {gTechnicPara, gStepValue, gStepTime, gBatCurrent, gBatTime, gBatLimit, gShowLimitLine, gRunCheckFlags};
    }
    RunState& runState() override { return f1.pub.run; }
    QString& gDataPath() override { return f1.globals().config.gDataPath; }
    void Initiate() override
    {
        // An empty std::function throws when called, so an unset hook has to be skipped.
        if (f1.hooks.Initiate)
            f1.hooks.Initiate();
    }
    void runTechnique() override { experiment.experiment().seq.执行宏方法(1); }
    bool saveDataFile() override { return files.menu().执行文件存盘(false, NamedBy::Program); }
    bool CalcSampleSweep(float& rate, float& increment) override { return kvn::CalcSampleSweep(rate, increment); }
    bool CalcSamplePulse() override { return kvn::CalcSamplePulse(); }
    bool CalcSampleTime() override { return kvn::CalcSampleTime(); }
    void SelectCurrentScale(float& current) override { kvn::SelectCurrentScale(current); }
    void setDialogField(const QString& form, int index, const QString& text) override
    {
        // A form name without a model is passed over silently: the step then changes no field.
        if (dialogs::ParamDialogModel* m = technique.dialogs().model(form))
            m->setFieldText(index, text);
    }
    void tickDialogBox(const QString& form, const QString& box) override
    {
        if (dialogs::ParamDialogModel* m = technique.dialogs().model(form))
            m->setChecked(box, true);
    }
    void showCountdown(macro::MacroCountdown& countdown) override
    {
        // The countdown is the read-out while it is up; afterwards the form that had it.
        OcpReadout*& readout = f1.globals().gOcpDisplayForm;
        // A reference into the globals, so assigning to readout switches the display for the whole
        // program.
        OcpReadout* before = readout;
        readout = &countdown;
        f1.windows.show(kCountdownWindow, ShowMode::Modal);
        // Hands the read-out back only while the countdown still has it; a form that took it over
        // in the meantime keeps it.
        if (readout == &countdown)
            readout = before;
    }

    // Null while there is no macro window under that name, so callers test the result before they
    // use it.
    macro::MacroWindow* window() { return dynamic_cast<macro::MacroWindow*>(f1.windows.window(kMacroWindow)); }

    MainWindow& f1;
    ExperimentWiring& experiment;
    FileWiring& files;
    TechniqueWiring& technique;
    macro::MacroSteps steps;
};

MacroWiring::MacroWiring(MainWindow& f1, ExperimentWiring& experiment, FileWiring& files, TechniqueWiring& technique,
                         Clock& clock)
    : d(std::make_unique<Members>(f1, experiment, files, technique))
{
    // The factories and the callback capture the heap object itself, whose address stays the same
    // for the life of d.
    Members& p = *d;
    f1.windows.add(kMacroWindow, [&p, &clock] {
        return new macro::MacroWindow(p.steps, p.f1.globals().config.gMacroScriptPath,
                                      {[&p] { p.f1.SaveConfigFile(); }, [] { return QDateTime::currentDateTime(); }},
                                      p, clock);
    });
    // The countdown belongs to the runner inside the macro window; without that window there is
    // nothing to show and the factory returns null.
    f1.windows.add(kCountdownWindow, [&p]() -> QWidget* {
        macro::MacroWindow* macro = p.window();
        return macro ? new macro::MacroCountdownWindow(macro->runner().countdown()) : nullptr;
    });
    experiment.useMacroCountdown([&p] {
        if (macro::MacroWindow* macro = p.window())
            macro->runner().倒计时触发();
    });
}

MacroWiring::~MacroWiring()
{
    // The callback refers to *d, which is destroyed right after this body, so it is taken out
    // first; a later tick would otherwise use a dead object.
    d->experiment.useMacroCountdown(nullptr);
}

} // namespace kvn::app
