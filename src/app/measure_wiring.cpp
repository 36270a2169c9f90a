/*
 * Connects the measurement logic to the main window by filling hooks, menu commands and window
 * factories. A click runs a menu command, which calls the dispatcher; the dispatcher acts back on
 * the window through the callbacks of its host. The measurement state itself lives elsewhere, in
 * the main window, the experiment's work curves, the plot inputs and the global technique
 * parameters. Those objects must outlive the wiring, because its destructor still reaches into
 * them to withdraw handlers.
 */
#include "app/measure_wiring.h"

#include "analysis/capacitor_properties_window.h"
#include "analysis/impedance_fit/fit_window.h"
#include "analysis/measure_dispatch.h"
#include "analysis/measure_line.h"
#include "analysis/peak_measure_window.h"
#include "app/file_wiring.h"
#include "app/main_layout.h"
#include "app/main_window.h"
#include "process/result_view_windows.h"
#include "app/plot_wiring.h"
#include "datafile/file_menu.h"
#include "experiment/curve_slots.h"
#include "plot/plot_state.h"
#include "run/phases/experiment.h"
#include "technique/technic_para.h"
#include "view/host_call.h"

#include <QAction>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>

namespace kvn::app {

namespace {

// These names serve both as keys of the command map and for finding the menu item whose tick is
// read or set, so they must match the menu's object names exactly.
const QString kMeasure = QStringLiteral("menu_MeasureData");
const QString kTinMenu = QStringLiteral("menu_测量镀锡量");
const QString kPeakDisp = QStringLiteral("menu_PeakDisp");
// Keys under which the windows are registered; showing a window uses the same key as adding it.
const QString kTinView = QStringLiteral("frm_显示086调整镀锡量测定时间点");
const QString kImpedanceFit = QStringLiteral("Frm阻抗拟合");
constexpr int kMeasureButton = 35;

} // namespace

// Handlers capture the address of this object, so it must not move; the owner keeps it on the heap
// behind a pointer.
struct MeasureWiring::Members {
    Members(MainWindow& f1, run::Experiment& exp, PlotWiring& plot, FileWiring& files)
        : f1(f1), plot(plot), files(files), exp(exp),
          dispatcher({gTechnicPara, exp.work, f1.pub.mStatus, f1.pub.mDealling, f1.pub.run.mNeedSave}, host()),
          fit(circuit, exp.work, gTechnicPara.plptwork, plot.curveSlots())
    {
        f1.hooks.menuCommands[kMeasure] = [this] { dispatcher.menu_MeasureData_Click(); };
        f1.hooks.menuCommands[kTinMenu] = [this] { dispatcher.menu_测量镀锡量_Click(); };
        f1.hooks.menuCommands[kPeakDisp] = [this] { dispatcher.menu_PeakDisp_Click(); };
        // this-> is needed: the bare names plot and exp would mean the constructor's parameters,
        // which the handler does not capture. The entry number mPj is read at each call, so the
        // line belongs to the entry selected then.
        f1.hooks.Let_mXm = [this] {
            MeasureResults& r = this->plot.inputs().results;
            analysis::Let_mXm(r.peaks, this->f1.pub.mPj, this->exp.work.gWorkX, this->exp.work.gWorkY,
                              gTechnicPara.plptwork, r.tool.line);
        };
        wireImpedanceFit();
        // The properties the capacitance evaluations read: opened by the voltammetry dialog,
        // the peak window and the cycling view.
        capacitor.MakeTxtPara = [this] { call(this->f1.hooks.MakeTxtPara); };
        f1.windows.add(analysis::kCapacitorPropertiesForm,
                       [this] { return new analysis::CapacitorPropertiesWindow(capacitor); });
        wirePeakWindow();
    }
    ~Members()
    {
        // The handlers withdrawn here capture this object, so they have to go before it does.
        // Erasing the map entries leaves no command under these names.
        for (const QString& item : {kMeasure, kTinMenu, kPeakDisp})
            f1.hooks.menuCommands.erase(item);
        f1.hooks.Let_mXm = nullptr;
        f1.hooks.OpenImpedanceFit = nullptr;
        f1.hooks.显示拟合阻抗谱 = nullptr;
        files.menu().host.closeResultViews = nullptr;
        exp.host.unloadSweepResultForms = nullptr;
    }

    // The peak window: opened by the measurement command, closed by its own ways out, by a
    // data file opened and by the start of a sweep.
    void wirePeakWindow()
    {
        // The state and the callbacks are gathered when the factory runs, not when it is
        // registered.
        f1.windows.add(analysis::kPeakWindowForm, [this] {
            MeasureResults& r = plot.inputs().results;
            PlotState& ps = plot.state();
            // The values are matched to the fields by position. Two neighbours of the same type
            // could be swapped without a compile error, so the order here must follow the
            // structure's.
            const analysis::PeakWindowState state{gTechnicPara,       exp.work,
                                                  r,                  f1.pub.mPj,
                                                  f1.pub.mStatus,     f1.pub.mDealling,
                                                  f1.pub.run.mNeedSave, f1.pub.mNum最大圈号,
                                                  ps.m绘测图曲线模式, ps.m绘电容面模式,
                                                  f1.pub.mf_X坐标为时间, gElectrodeSystem,
                                                  gActiveMass};
            analysis::PeakWindowHost h;
            // A handler that captures w by reference refers to the main window itself, not to this
            // local name, so it stays valid after the factory returns.
            MainWindow& w = f1;
            h.ClearPeak = [&w] { call(w.hooks.ClearPeak); };
            h.Let_mXm = [&w] { call(w.hooks.Let_mXm); };
            h.ReDrawCurve = [&w] { call(w.hooks.ReDrawCurve); };
            h.menu_ZoomFull_Click = [&w] { call(w.hooks.menu_ZoomFull_Click); };
            h.RefreshMenu = [&w] { w.RefreshMenu(); };
            h.checkPeakDisp = [&w] { w.setMenuChecked(kPeakDisp, true); };
            // Menu tick and tool button show the same mode and are released together; the button
            // may be missing.
            h.releaseMeasure = [&w] {
                w.setMenuChecked(kMeasure, false);
                if (QAction* b = w.toolButton(kMeasureButton))
                    b->setChecked(false);
            };
            h.showCapacitorDialog = [&w] { w.windows.show(analysis::kCapacitorPropertiesForm, ShowMode::Modal); };
            // The guarded pointer turns null by itself when the window is deleted, which is how
            // closePeakWindow learns that nothing is left to close.
            peakWindow = new analysis::PeakMeasureWindow(&f1, state, std::move(h));
            return peakWindow.data();
        });
        FileMenuHost& fh = files.menu().host;
        // The handler already installed is copied into the new one before the assignment replaces
        // it. It then runs first, and the peak window closes afterwards; without the copy the
        // earlier work would be lost.
        fh.closeResultViews = [this, before = fh.closeResultViews] {
            callEarlier(before);
            closePeakWindow();
        };
        // Chained in the same way for the start of a sweep.
        exp.host.unloadSweepResultForms = [this, before = exp.host.unloadSweepResultForms] {
            callEarlier(before);
            closePeakWindow();
        };
    }
    void closePeakWindow()
    {
        // Nothing happens when the window was never opened or is already gone.
        if (peakWindow)
            peakWindow->closeView();
    }

    // The impedance fit: its window shows the fitted spectrum as slot 9 while it is open.
    void wireImpedanceFit()
    {
        f1.hooks.OpenImpedanceFit = [this] {
            // Set before the window is shown, so drawing during its opening already sees the flag;
            // the unloaded callback below clears it.
            plot.state().gf_FitShown = true;
            f1.windows.show(kImpedanceFit, ShowMode::Modeless);
        };
        f1.hooks.显示拟合阻抗谱 = [this] {
            CurveSlots& c = plot.curveSlots();
            // The three staging columns and the sample count belong together. The count is that of
            // the work curve, so the staging columns must hold plptwork samples. Rescaling comes
            // last, when the slot is complete.
            c.X[kSlotFit] = c.gStageX;
            c.Y[kSlotFit] = c.gStageY;
            c.Y2[kSlotFit] = c.gStageY2;
            c.gSlotCount[kSlotFit] = gTechnicPara.plptwork;
            call(f1.hooks.menu_ZoomScale_Click);
        };
        f1.windows.add(kImpedanceFit, [this] {
            analysis::impedance_fit::FitWindowHost h;
            // Goes through the hook rather than straight to the code above, so a replaced hook is
            // respected.
            h.显示拟合阻抗谱 = [this] { call(f1.hooks.显示拟合阻抗谱); };
            h.unloaded = [this] { plot.state().gf_FitShown = false; };
            return new analysis::impedance_fit::ImpedanceFitWindow(fit, std::move(h));
        });
    }

    bool marked(const QString& item) const
    {
        // An item that does not exist counts as not ticked.
        const QAction* a = f1.menuAction(item);
        return a && a->isChecked();
    }

    // Runs while the dispatcher is being initialised, before circuit, fit and capacitor exist. It
    // may use only the members declared ahead of the dispatcher; the rest of the work waits inside
    // the callbacks.
    analysis::MeasureHost host()
    {
        analysis::MeasureHost h;
        MainWindow& w = f1;
        // The menu tick is itself the measuring state: this callback reads it and the next one
        // writes it, with no separate flag to keep in step.
        h.measuring = [this] { return marked(kMeasure); };
        h.setMeasuring = [&w](bool on) { w.setMenuChecked(kMeasure, on); };
        h.setButton35 = [&w](bool on) {
            if (QAction* b = w.toolButton(kMeasureButton))
                b->setChecked(on);
        };
        h.setTafelFrameVisible = [&w](bool on) {
            if (QWidget* frame = w.control(QStringLiteral("Frame_TafelMeasure")))
                frame->setVisible(on);
        };
        h.peakDisp = [this] { return marked(kPeakDisp); };
        h.setPeakDisp = [&w](bool on) { w.setMenuChecked(kPeakDisp, on); };
        h.CloseProcessPanels = [&w] { call(w.hooks.CloseProcessPanels); };
        h.RefreshMenu = [&w] { w.RefreshMenu(); };
        h.ReDrawCurve = [&w] { call(w.hooks.ReDrawCurve); };
        h.MakeTxtPara = [&w] { call(w.hooks.MakeTxtPara); };
        h.menu_ZoomFull_Click = [&w] { call(w.hooks.menu_ZoomFull_Click); };
        h.ClearPeak = [&w] { call(w.hooks.ClearPeak); };
        h.AutoTafel = [&w] { call(w.hooks.AutoTafel); };
        h.OpenImpedanceFit = [&w] { call(w.hooks.OpenImpedanceFit); };
        h.showCyclingView = [&w] { w.windows.show(QStringLiteral("frm_显示161恒流循环"), ShowMode::Modeless); };
        h.showPeakWindow = [&w] { w.windows.show(analysis::kPeakWindowForm, ShowMode::Modeless); };
        h.showTinView = [&w] {
            // The window is fetched and placed first, because a modal show returns only after the
            // window closes.
            QWidget* view = w.windows.window(kTinView);
            if (!view)
                return;
            const double dpi = w.logicalDpiX();
            // A twip is 1/1440 inch: at 96 dpi, 100 twips are 6.7 pixels to the right and 660 are
            // 44 pixels up. With the main window at y = 20 the result would be -24, which the
            // lower bound turns into 0.
            view->move(std::max(0, w.x() + twipsToPixels(100, dpi)), std::max(0, w.y() - twipsToPixels(660, dpi)));
            w.windows.show(kTinView, ShowMode::Modal);
        };
        h.derivativeTrimText = [&w] {
            const auto* box = qobject_cast<const QLineEdit*>(w.control(QStringLiteral("Text_DerivativeDelSampleNum")));
            // The default "10" stands in only for a missing box; an empty box returns its empty
            // text.
            return box ? box->text() : QStringLiteral("10");
        };
        return h;
    }

    // Members are initialised in the order declared here, whatever the constructor's list says.
    // The references come first because host() uses f1 while the dispatcher is built.
    MainWindow& f1;
    PlotWiring& plot;
    FileWiring& files;
    run::Experiment& exp;
    QPointer<analysis::PeakMeasureWindow> peakWindow;
    analysis::MeasureDispatcher dispatcher;
    // The circuit of the impedance fit and the fit's working values over the work curves.
    analysis::impedance_fit::ImpedanceModel circuit;
    // Built from circuit, so it has to stay declared after it.
    analysis::impedance_fit::ImpedanceFit fit;
    analysis::CapacitorProperties capacitor{gTechnicPara, gElectrodeSystem, gActiveMass};
};

MeasureWiring::MeasureWiring(MainWindow& f1, run::Experiment& experiment, PlotWiring& plot, FileWiring& files)
    : d(std::make_unique<Members>(f1, experiment, plot, files))
{
    // Refers to the heap object, so the factory below can keep using it after this constructor
    // returns.
    Members& p = *d;
    f1.windows.add(kTinView, [&p, &f1] {
        process::TinViewHost h;
        h.ReDrawCurve = [&f1] { call(f1.hooks.ReDrawCurve); };
        h.MakeTxtPara = [&f1] { call(f1.hooks.MakeTxtPara); };
        return new process::TinCoatingWindow(&f1, {gTinT1, gTinT2, gTinAmount, gAlloyAmount, gStepResultValid},
                                             p.exp.work.gWorkX, gTechnicPara, gStepValue[1],
                                             [&p] { p.dispatcher.自动测量镀锡量(); }, std::move(h));
    });
}

// Defined here, where Members is complete; the owning pointer cannot delete it from the header's
// forward declaration.
MeasureWiring::~MeasureWiring() = default;

analysis::MeasureDispatcher& MeasureWiring::dispatcher() { return d->dispatcher; }

} // namespace kvn::app
