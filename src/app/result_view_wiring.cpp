/*
 * Registers the factories of the technique result windows with the main window and hooks those
 * windows into file reading, saving, running and exporting. A factory builds its window from the
 * shared work data, plot wiring and a common host of callbacks, then records it in a list of
 * guarded pointers. Later requests either go through the window registry, which may build the
 * view, or search that list, which builds nothing. The callbacks refer to the heap-held Members,
 * so the destructor empties the hooks before that object goes. Two file-menu hooks and the sweep
 * unload hook run the handler installed earlier before their own work.
 */
#include "app/result_view_wiring.h"

#include "app/file_wiring.h"
#include "app/legend_boxes.h"
#include "app/main_window.h"
#include "app/overlay_wiring.h"
#include "app/plot_wiring.h"
#include "datafile/file_menu.h"
#include "process/result_view_windows.h"
#include "run/phases/experiment.h"
#include "technique/technic_para.h"
#include "view/display_forms.h"
#include "view/view_control.h"
#include "view/overlay_panel.h"

#include <QAbstractButton>
#include <QAction>
#include <QPointer>

#include <vector>

namespace kvn::app {

namespace {

// These strings serve twice: as keys for the window factories and as the object names that
// madeBefore() and closeResultViews() compare. The comparison is case-sensitive, so the capital F
// in k181 matters; a differing object name would leave a view unfound.
const QString k031 = QStringLiteral("frm_显示031前置曲线后置曲线");
const QString k071 = QStringLiteral("frm_显示071差分脉冲电流检测");
const QString k072 = QStringLiteral("frm_显示072双差分脉冲电流检测");
const QString k114 = QStringLiteral("frm_显示114选相");
const QString k115 = QStringLiteral("frm_显示115谐波");
const QString k212 = QStringLiteral("frm_显示212电化学噪声");
const QString k251 = QStringLiteral("frm_显示011电位扫描");
const QString k181 = QStringLiteral("Frm_显示181电流扫描");

// The stored main curve of the pulsed detection techniques: the difference curve(s).
constexpr int kStored71 = 2;
constexpr int kStored72 = 6;

} // namespace

// Lambdas made here keep this or references to the members, so the object has to stay at one
// address for as long as they can run; the unique_ptr in the outer class provides that.
struct ResultViewWiring::Members {
    Members(MainWindow& f1, run::Experiment& exp, PlotWiring& plot, FileWiring& files, OverlayWiring& overlays)
        : f1(f1), exp(exp), plot(plot), files(files), overlays(overlays), host(makeHost())
    {
    }

    MainWindow& f1;
    run::Experiment& exp;
    PlotWiring& plot;
    FileWiring& files;
    OverlayWiring& overlays;
    // makeHost() fills this in the initialiser list and already uses f1, and members are
    // initialised in declaration order. Keep host declared after the references.
    process::ResultViewHost host;
    // The views made so far; a file read closes those it may close.
    std::vector<QPointer<process::ResultViewWindow>> views;

    // Builds the callbacks once; base() then hands the same host to the views. Controls and hooks
    // are looked up when a callback runs, so a control or hook that appears later is still found.
    process::ResultViewHost makeHost()
    {
        process::ResultViewHost h;
        MainWindow& w = f1;
        // A local object, hence captured by value below: the callbacks run long after this
        // function has returned. The window is different, since w is a reference and capturing it
        // refers to the MainWindow itself.
        const LegendBoxes legends(f1);
        h.overlayPanelShown = [&w] {
            const QAction* a = w.menuAction(QStringLiteral("menu_BackAdd"));
            return a && a->isChecked();
        };
        // The technique number is read at the click, so a change of technique after the host was
        // built is followed.
        h.menu_BackAdd_Click = [this] { overlays.panel().menu_BackAdd_Click(gTechnicPara.plnumtechnic); };
        h.setLegendCaption = [legends](int k, const QString& t) { legends.setCaption(k, t); };
        h.setLegendToolTip = [legends](int k, const QString& t) { legends.setToolTip(k, t); };
        h.legendTicked = [legends](int k) { return legends.ticked(k); };
        h.setLegendTicked = [legends](int k, bool on) { legends.setTicked(k, on); };
        h.enableLoadButton = [&w](int k, bool on) {
            if (QWidget* b = w.control(QStringLiteral("Cmd_LoadBack"), k))
                b->setEnabled(on);
        };
        h.menu_ZoomFull_Click = [&w] {
            if (w.hooks.menu_ZoomFull_Click)
                w.hooks.menu_ZoomFull_Click();
        };
        return h;
    }

    // Evaluated inside a factory, so the curve slots and work pointer are those at the moment the
    // window is made, not those at start-up.
    process::ResultViewBase base()
    {
        return process::ResultViewBase(exp.work, plot.curveSlots(), gTechnicPara.plptwork, host);
    }

    // Records a new view and passes the same pointer on to the factory's caller. Entries are not
    // removed: when a window is destroyed its QPointer turns null, and a remade window gets a
    // further entry, so loops over views must skip nulls.
    template <class W>
    W* keep(W* view)
    {
        views.emplace_back(view);
        return view;
    }

    // The view of a pulsed detection technique, made now if need be.
    template <class W>
    W* made(const QString& name)
    {
        // Gives null when the registry has no window for the name or the window is of another
        // class, so callers test the result.
        return dynamic_cast<W*>(f1.windows.window(name));
    }

    process::AcCurveChoice acChoice()
    {
        AcViewState& s = files.menu().acView;
        return {s.gf_PhaseCurve, s.gPhaseAngle, s.gHarmonicOrder};
    }

    // A saved file holds the stored main curve of its technique and none of the overlays
    // the view made; the view is closed.
    void makeStoredMainCurve(std::int32_t technic)
    {
        // Technique 72 takes the k072 window and curve choice 6, technique 71 the k071 window and
        // choice 2. The main curve is made first, then the overlays are cleared, and closing comes
        // last because both earlier steps work through the view.
        if (technic == 71 || technic == 72) {
            auto* view = made<process::PulseDetectionWindow>(technic == 72 ? k072 : k071);
            if (!view)
                return;
            view->view().制作差分脉冲主曲线并显示(technic == 72 ? kStored72 : kStored71);
            view->view().Cmd_清除叠加曲线_Click();
            view->closeView();
        } else if (technic >= 111 && technic <= 114) {
            // Techniques 111 to 114 share this one window, so 112, for example, is also stored
            // through k114.
            auto* view = made<process::PhaseSelectWindow>(k114);
            if (!view)
                return;
            view->view().制作选相主曲线并显示(0, 0);
            view->view().Cmd_清除叠加曲线_Click();
            view->closeView();
        } else if (technic == 115) {
            auto* view = made<process::HarmonicWindow>(k115);
            if (!view)
                return;
            view->view().制作谐波主曲线并显示(1);
            view->view().Cmd_清除叠加曲线_Click();
            view->closeView();
        } else if (technic == 181) {
            // Its unloading puts the current back on X.
            if (process::ResultViewWindow* view = madeBefore(k181))
                view->closeView();
        }
    }

    // A view made before, or none.
    process::ResultViewWindow* madeBefore(const QString& name) const
    {
        // Returns the first live entry with that object name. Unlike made(), it does not ask the
        // registry, so a caller that just wants to close or hide a view does not create one for
        // it.
        for (const QPointer<process::ResultViewWindow>& v : views)
            if (v && v->objectName() == name)
                return v;
        return nullptr;
    }

    process::AxisViewHost axisHost() { return {host.menu_ZoomFull_Click}; }

    // An AC voltammetry run starts with no overlays from the last curve's views.
    void unloadAcResultForms()
    {
        // Goes through made(), so a view may be built here just to clear the overlays. Both views
        // are handled independently; a null for one does not keep the other from being cleared.
        if (auto* view = made<process::PhaseSelectWindow>(k114)) {
            view->view().Cmd_清除叠加曲线_Click();
            view->closeView();
        }
        if (auto* view = made<process::HarmonicWindow>(k115)) {
            view->view().Cmd_清除叠加曲线_Click();
            view->closeView();
        }
    }

    // Builds the noise view's host separately from the common one: spectra, first bin and log axes
    // go to the plot wiring, and just the zoom callback is shared.
    process::NoiseSpectrumView noiseView()
    {
        process::NoiseViewHost h;
        PlotWiring& pw = plot;
        MainWindow& w = f1;
        h.setSpectra = [&pw](process::NoiseSpectrumArrays s) { pw.setNoiseSpectra(std::move(s)); };
        h.setFirstBin = [&pw](std::int32_t bin) { pw.inputs().noise.m始显谱 = bin; };
        h.setLogAxes = [&pw](bool on) { pw.inputs().sw.option212Log = on; };
        h.menu_ZoomFull_Click = host.menu_ZoomFull_Click;
        h.restoreMainFrame = [&w] {
            // The frame is shown before the option is clicked, so the refit that follows the click
            // happens with the frame back in place. A missing frame or button is skipped;
            // qobject_cast also gives null for null.
            if (QWidget* frame = w.control(kNoiseFrame))
                frame->show();
            // Its click sets the display mode and refits.
            if (auto* option = qobject_cast<QAbstractButton*>(w.control(QStringLiteral("Option_电偶腐蚀"), 1)))
                option->click();
        };
        return process::NoiseSpectrumView(exp.work, gTechnicPara, std::move(h));
    }

    void closeResultViews()
    {
        // The square-wave view k031 is left open, and null entries of destroyed windows are passed
        // over.
        for (const QPointer<process::ResultViewWindow>& v : views)
            if (v && v->objectName() != k031)
                v->closeView();
    }
};

ResultViewWiring::ResultViewWiring(MainWindow& f1, run::Experiment& experiment, PlotWiring& plot, FileWiring& files,
                                   OverlayWiring& overlays)
    : d(std::make_unique<Members>(f1, experiment, plot, files, overlays))
{
    // Refers to the heap object behind d, so the factories and hooks below stay valid after the
    // constructor returns.
    Members& p = *d;
    // One factory body serves both pulse techniques. The number is copied into t because a
    // structured binding cannot be captured directly in C++17, and the copy also outlives the
    // loop.
    for (const auto& [name, technic] : {std::pair{k071, 71}, std::pair{k072, 72}})
        f1.windows.add(name, [&p, &f1, t = technic] {
            return p.keep(new process::PulseDetectionWindow(&f1, t, p.base()));
        });
    f1.windows.add(k031, [&p, &f1] {
        // The mode is passed as a function, so the window can ask for the current NumE2Mode at any
        // time instead of keeping the value from its creation.
        return p.keep(new process::SquareWaveWindow(&f1, p.base(), [] { return gTechnicPara.NumE2Mode != 0; }));
    });
    f1.windows.add(k114, [&p, &f1] { return p.keep(new process::PhaseSelectWindow(&f1, p.base(), p.acChoice())); });
    f1.windows.add(k115, [&p, &f1] { return p.keep(new process::HarmonicWindow(&f1, p.base(), p.acChoice())); });
    f1.windows.add(k212, [&p, &f1] { return p.keep(new process::NoiseSpectrumWindow(&f1, p.noiseView())); });
    f1.windows.add(k251, [&p, &f1] {
        return p.keep(new process::SweepAxisWindow(
            &f1, process::SweepAxisView(p.exp.work, gTechnicPara.plptwork, gTechnicPara.plnumtechnic,
                                                     f1.pub.mf_X坐标为时间, p.axisHost())));
    });
    f1.windows.add(k181, [&p, &f1] {
        return p.keep(new process::CurrentAxisWindow(
            &f1, process::CurrentAxisView(p.exp.work, gTechnicPara.plptwork, gTechnicPara.plnumtechnic,
                                          p.plot.inputs().sw.option181Current,
                                          p.axisHost())));
    });
    experiment.host.unloadAcResultForms = [&p] { p.unloadAcResultForms(); };
    // Uses madeBefore(), so starting a run with no current-scan view does not create one.
    experiment.host.unloadCurrentScanView = [&p] {
        if (process::ResultViewWindow* view = p.madeBefore(k181))
            view->closeView();
    };
    // The export's spectra come from the noise view, made (hidden, as designed) if need be.
    files.计算电流电压频谱 = [&p] {
        if (auto* view = p.made<process::NoiseSpectrumWindow>(k212))
            view->view().计算电流电压频谱(view->dcShown());
    };
    // The init-capture copies the hook before the assignment replaces it, so the earlier handler
    // survives in before and runs first. The two file-menu hooks below are chained the same way.
    experiment.host.unloadSweepResultForms = [&p, before = experiment.host.unloadSweepResultForms] {
        callEarlier(before);
        if (process::ResultViewWindow* view = p.madeBefore(k251))
            view->closeView();
    };
    // Hides the view without closing it, so whatever closeView() does on unloading is not
    // triggered here.
    f1.hooks.hideSweepResultWindow = [&p] {
        if (process::ResultViewWindow* view = p.madeBefore(k251))
            view->hide();
    };

    FileMenuHost& fh = files.menu().host;
    fh.makeStoredMainCurve = [&p, before = fh.makeStoredMainCurve](std::int32_t technic) {
        callEarlier(before, technic);
        p.makeStoredMainCurve(technic);
    };
    fh.closeResultViews = [&p, before = fh.closeResultViews] {
        callEarlier(before);
        p.closeResultViews();
    };
}

ResultViewWiring::~ResultViewWiring()
{
    // The destructor body runs before d is destroyed, so d can still be used to reach the hooks. A
    // new hook that captures Members must be cleared here too, or it would refer to freed memory.
    FileMenuHost& fh = d->files.menu().host;
    fh.makeStoredMainCurve = nullptr;
    fh.closeResultViews = nullptr;
    d->exp.host.unloadAcResultForms = nullptr;
    d->exp.host.unloadCurrentScanView = nullptr;
    d->files.计算电流电压频谱 = nullptr;
    d->exp.host.unloadSweepResultForms = nullptr;
    d->f1.hooks.hideSweepResultWindow = nullptr;
}

} // namespace kvn::app
