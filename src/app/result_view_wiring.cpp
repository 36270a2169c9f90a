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
#include "view/overlay_panel.h"

#include <QAction>
#include <QPointer>

#include <vector>

namespace kvn::app {

namespace {

const QString k031 = QStringLiteral("frm_显示031前置曲线后置曲线");
const QString k071 = QStringLiteral("frm_显示071差分脉冲电流检测");
const QString k072 = QStringLiteral("frm_显示072双差分脉冲电流检测");

// The stored main curve of the pulsed detection techniques: the difference curve(s).
constexpr int kStored71 = 2;
constexpr int kStored72 = 6;

} // namespace

struct ResultViewWiring::Parts {
    Parts(MainWindow& f1, run::Experiment& exp, PlotWiring& plot, FileWiring& files, OverlayWiring& overlays)
        : f1(f1), exp(exp), plot(plot), files(files), overlays(overlays), host(makeHost())
    {
    }

    MainWindow& f1;
    run::Experiment& exp;
    PlotWiring& plot;
    FileWiring& files;
    OverlayWiring& overlays;
    process::ResultViewHost host;
    // The views made so far; a file read closes those it may close.
    std::vector<QPointer<process::ResultViewWindow>> views;

    process::ResultViewHost makeHost()
    {
        process::ResultViewHost h;
        MainWindow& w = f1;
        const LegendBoxes legends(f1);
        h.overlayPanelShown = [&w] {
            const QAction* a = w.menuAction(QStringLiteral("menu_BackAdd"));
            return a && a->isChecked();
        };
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

    process::ResultViewBase base()
    {
        return process::ResultViewBase(exp.work, plot.curveSlots(), gTechnicPara.plptwork, host);
    }

    template <class W>
    W* keep(W* view)
    {
        views.emplace_back(view);
        return view;
    }

    // The view of a pulsed detection technique, made now if need be.
    process::PulseDetectionWindow* pulseView(std::int32_t technic)
    {
        return dynamic_cast<process::PulseDetectionWindow*>(f1.windows.window(technic == 72 ? k072 : k071));
    }

    void makeStoredMainCurve(std::int32_t technic)
    {
        if (technic != 71 && technic != 72)
            return;
        process::PulseDetectionWindow* view = pulseView(technic);
        if (!view)
            return;
        view->view().制作差分脉冲主曲线并显示(technic == 72 ? kStored72 : kStored71);
        view->view().Cmd_清除叠加曲线_Click();
        view->closeView();
    }

    void closeResultViews()
    {
        for (const QPointer<process::ResultViewWindow>& v : views)
            if (v && v->objectName() != k031)
                v->closeView();
    }
};

ResultViewWiring::ResultViewWiring(MainWindow& f1, run::Experiment& experiment, PlotWiring& plot, FileWiring& files,
                                   OverlayWiring& overlays)
    : d(std::make_unique<Parts>(f1, experiment, plot, files, overlays))
{
    Parts& p = *d;
    for (const auto& [name, technic] : {std::pair{k071, 71}, std::pair{k072, 72}})
        f1.windows.add(name, [&p, &f1, t = technic] {
            return p.keep(new process::PulseDetectionWindow(&f1, t, p.base()));
        });
    f1.windows.add(k031, [&p, &f1] {
        return p.keep(new process::SquareWaveWindow(&f1, p.base(), [] { return gTechnicPara.NumE2Mode != 0; }));
    });

    FileMenuHost& fh = files.menu().host;
    fh.makeStoredMainCurve = [&p, before = fh.makeStoredMainCurve](std::int32_t technic) {
        if (before)
            before(technic);
        p.makeStoredMainCurve(technic);
    };
    fh.closeResultViews = [&p, before = fh.closeResultViews] {
        if (before)
            before();
        p.closeResultViews();
    };
}

ResultViewWiring::~ResultViewWiring()
{
    FileMenuHost& fh = d->files.menu().host;
    fh.makeStoredMainCurve = nullptr;
    fh.closeResultViews = nullptr;
}

} // namespace kvn::app
