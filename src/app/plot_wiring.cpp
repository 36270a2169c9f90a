/*
 * Connects the plot engine and the view control to the main window, the link and the experiment
 * through callbacks. One Members object owns the surfaces, the curves and the plot state that both
 * work on. Data is pulled: the draw paths and zoom commands first copy menu ticks, legend boxes
 * and graph settings into that state, then draw from it. A full redraw also fits the surfaces to
 * their boxes and afterwards writes the legend ticks back. The window, link and experiment are
 * held by reference and must outlive the wiring, whose destructor takes its callbacks out of them
 * again.
 */
#include "app/plot_wiring.h"

#include "acquire/sample_frame.h"
#include "app/main_window.h"
#include "app/settings/plot_options.h"
#include "app/settings/settings_windows.h"
#include "link/link.h"
#include "plot/plot_engine.h"
#include "process/noise_spectrum.h"
#include "run/phases/experiment.h"
#include "technique/technic_para.h"
#include "view/plot_picture.h"
#include "view/view_control.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <array>
#include <vector>

namespace kvn::app {

namespace {

// The picture boxes of the main window and the surface each one shows.
struct PictureRow {
    const char* control;
    // A pointer to member, so the table needs no instance: surfaces.*row.surface picks the
    // surface, and comparing it with &PlotSurfaces::Pic tells which row is at hand.
    PlotSurface PlotSurfaces::*surface;
};
constexpr PictureRow kPictures[] = {
    {"Pic", &PlotSurfaces::Pic},         {"P1", &PlotSurfaces::P1},
    {"P1V", &PlotSurfaces::P1V},         {"P1H", &PlotSurfaces::P1H},
    {"P1YName", &PlotSurfaces::P1YName}, {"P2", &PlotSurfaces::P2},
    {"P2V", &PlotSurfaces::P2V},         {"P2YName", &PlotSurfaces::P2YName},
};

// The zoom items of the menu "图形浏览" and the tool bar.
struct ZoomRow {
    // Serves both as the action's key in menuCommands and as the key the destructor erases, so
    // wiring and unwiring stay in step through this one table.
    const char* item;
    void (ViewControl::*click)();
};
constexpr ZoomRow kZoomItems[] = {
    {"menu_ZoomFull", &ViewControl::menu_ZoomFull_Click},
    {"menu_ZoomScale", &ViewControl::menu_ZoomScale_Click},
    {"menu_Tall", &ViewControl::menu_Tall_Click},
    {"menu_Flat", &ViewControl::menu_Flat_Click},
    {"menu_ZoomIn", &ViewControl::menu_ZoomIn_Click},
    {"menu_ZoomOut", &ViewControl::menu_ZoomOut_Click},
};

// Legend boxes are addressed as CkFb 0 to 8, and the same index is used in state.CkFb; box 0
// belongs to the main curve.
constexpr int kLegendBoxes = 9;

} // namespace

struct PlotWiring::Members {
    Members(MainWindow& f1, Link& link, run::Experiment& exp)
        : f1(f1), link(link), exp(exp),
          engine(surfaces, curves, state, display, graph, exp.view, inputs, plotHost),
          view(exp.view, state, curves, display, inputs, viewIn, viewHost)
    {
        // These inputs are pointers to the owners' variables, so a later change there is seen
        // without another copy. The values copied by refresh() are only as fresh as its last call.
        inputs.gHeadLine = &f1.globals().gHeadLine;
        inputs.gf_CurrentDensity = &f1.globals().gf_CurrentDensity;
        inputs.mf_X坐标为时间 = &f1.pub.mf_X坐标为时间;
        inputs.results.tool.mStatus = &f1.pub.mStatus;
        inputs.results.tool.mPj = &f1.pub.mPj;
        inputs.results.gStepResultValid = &gStepResultValid;
        inputs.results.gTinT1 = &gTinT1;
        inputs.results.gTinT2 = &gTinT2;
    }

    MainWindow& f1;
    Link& link;
    run::Experiment& exp;

    // Members are built in the order declared here, whatever the initialiser list says. The
    // objects from surfaces to viewHost must stay above engine and view, whose constructors
    // receive them, and they are also destroyed after those two.
    PlotSurfaces surfaces;
    CurveSlots curves;
    PlotState state;
    DisplayOptions display;
    GraphSettings graph;
    PlotInputs inputs;
    PlotHost plotHost;
    ViewInputs viewIn;
    ViewHost viewHost;
    process::NoiseSpectrumArrays noise;
    PlotEngine engine;
    ViewControl view;

    // Empty until useSettings() is called; until then refresh() leaves graph as it is.
    Hook<void(GraphSettings&)> readGraph{"PlotWiring::readGraph"};
    // The picture boxes own these widgets as Qt parents and may delete them first. QPointer then
    // turns null, and deleting null in the destructor does nothing.
    std::vector<QPointer<PlotPicture>> pictures;

    // A menu entry that does not exist counts as not ticked.
    bool marked(const char* item) const
    {
        const QAction* a = f1.menuAction(QString::fromLatin1(item));
        return a && a->isChecked();
    }
    QCheckBox* legendBox(int k) const
    {
        return qobject_cast<QCheckBox*>(f1.control(QStringLiteral("CkFb"), k));
    }

    // What the plot reads of the window and the other subsystems, as it stands now.
    void refresh()
    {
        inputs.f_Running = f1.pub.run.f_Running;
        inputs.minimized = f1.isMinimized();
        // One tick feeds both the engine's and the view's inputs, so the two cannot disagree about
        // overlapping.
        inputs.sw.menu_OverLap = viewIn.menu_OverLap = marked("menu_OverLap");
        display.menu_MultiColor = marked("menu_MultiColor");
        state.menu_BackAdd = marked("menu_BackAdd");
        // The measurement results as their owners hold them now.
        MeasureResults& r = inputs.results;
        r.menu_PeakDisp = marked("menu_PeakDisp");
        // A legend box that is not found leaves its entry in state.CkFb unchanged.
        for (int k = 0; k < kLegendBoxes; ++k)
            if (const QCheckBox* box = legendBox(k))
                state.CkFb[static_cast<std::size_t>(k)] = box->isChecked() ? 1 : 0;
        if (readGraph)
            readGraph(graph);
    }

    // The repaint ticks the main curve's box itself while the overlay panel is hidden; that
    // tick is a tick change like any other and refits the view to the curve it shows.
    void showLegendTicks()
    {
        for (int k = 0; k < kLegendBoxes; ++k)
            if (QCheckBox* box = legendBox(k)) {
                const bool ticked = state.CkFb[static_cast<std::size_t>(k)] != 0;
                // Box 0 is ticked without blocking signals, so that listeners hear of it; every
                // other change below is silent. Should a listener redraw at once, refresh() reads
                // the box as ticked already and this branch is not taken a second time.
                if (k == 0 && ticked && !box->isChecked()) {
                    box->setChecked(true);
                    continue;
                }
                const QSignalBlocker quiet(box);
                box->setChecked(ticked);
            }
    }

    // Each surface takes the size of its picture box; a resized one is blank, and the
    // rotated titles are drawn again on it.
    void fitSurfaces()
    {
        for (const PictureRow& row : kPictures) {
            const QWidget* box = f1.control(QString::fromLatin1(row.control));
            if (!box)
                continue;
            const QSize size = box->contentsRect().size();
            PlotSurface& s = surfaces.*row.surface;
            // An empty box keeps its old surface, and an unchanged size is skipped because
            // resizing would wipe the drawing.
            if (size.isEmpty() || (s.pixelWidth() == size.width() && s.pixelHeight() == size.height()))
                continue;
            s.resize(size.width(), size.height());
            // There are 1440 twips to the inch, so a box 960 pixels wide at 96 dpi gets a scale
            // width of 960 * 1440 / 96 = 14400.
            if (row.surface == &PlotSurfaces::Pic) {
                // The container measures in twips, as the headline's position is given.
                s.setScale(0, 0, size.width() * 1440.0 / box->logicalDpiX(),
                           size.height() * 1440.0 / box->logicalDpiY());
            }
            // The remembered title is replaced by a placeholder, so that it no longer matches the
            // title whose drawing was just lost; the resetYTitle hook does the same on request.
            if (row.surface == &PlotSurfaces::P1YName)
                state.mP1YNameText = QStringLiteral("****");
            s.notifyChanged();
        }
    }

    void redraw()
    {
        // The order matters: refresh() takes the user's ticks into the state before drawing, and
        // showLegendTicks() puts the state back into the boxes after it. Writing back first would
        // undo a tick the user has just changed.
        refresh();
        fitSurfaces();
        engine.ReDrawCurve();
        showLegendTicks();
    }
    void drawAxes()
    {
        refresh();
        fitSurfaces();
        engine.DrawAxes();
    }
    // Neither sizes nor legend ticks are touched here, so the drawing already on the surfaces is
    // not blanked in between; a changed box size takes effect at the next redraw() or drawAxes().
    void plotCurve()
    {
        refresh();
        engine.PlotCurve();
    }
    void plotRingSegments()
    {
        refresh();
        engine.PlotRingSegments();
    }

    void showPictures();
    void wireHosts();
    void wireWindow();
};

void PlotWiring::Members::showPictures()
{
    for (const PictureRow& row : kPictures) {
        QWidget* box = f1.control(QString::fromLatin1(row.control));
        if (!box)
            continue;
        // With no margins the picture fills the contents rectangle, the same one fitSurfaces()
        // measures for the surface.
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* picture = new PlotPicture(surfaces.*row.surface, box);
        layout->addWidget(picture);
        // The container's picture lies under the pictures it holds.
        picture->lower();
        pictures.emplace_back(picture);
    }
}

void PlotWiring::Members::wireHosts()
{
    inputs.work.gWorkX = &exp.work.gWorkX;
    inputs.work.gWorkY = &exp.work.gWorkY;
    inputs.work.gWorkY2 = &exp.work.gWorkY2;
    // The capacitance areas take their colours from the way the scan starts.
    inputs.results.gWorkPotential = &exp.work.gWorkPotential;
    // The run's switches and the acquisition's ring, which the ring plot advances.
    inputs.run = &exp.state;
    inputs.ring = &exp.acq;
    // The cycles of 143, 153 and 161 shown, which the acquisition moves during a run.
    inputs.shown = &exp.acq.shown;
    plotHost.unrollRingBuffer = [this] { UnrollRingBuffer(exp.samples); };
    plotHost.ringDataComplete = [this] { exp.state.mRTScanStatus = ScanDataComplete; };
    // The experiment's hook is looked up at each call, so it may be set or cleared after this
    // wiring is done.
    plotHost.progressFill = [this](double x, double y, int qbColor) {
        if (exp.acquireHost.progressFill)
            exp.acquireHost.progressFill(x, y, qbColor);
    };

    // Capturing w by reference binds the closures to the window itself, not to this local name, so
    // they stay valid after the function returns for as long as the window lives.
    MainWindow& w = f1;
    plotHost.setStatusPanel3 = [&w](const QString& t) { w.setStatusPanel(3, t); };
    plotHost.displayLogLine = [&w](const QString& t) { w.DisplayLogLine(t); };
    plotHost.setReadout = [&w](const QString& x, const QString& y) {
        if (auto* box = qobject_cast<QLineEdit*>(w.control(QStringLiteral("text_XMeasure"))))
            box->setText(x);
        if (auto* box = qobject_cast<QLineEdit*>(w.control(QStringLiteral("Text_YMeasure"))))
            box->setText(y);
    };
    plotHost.setParameterPanel = [&w](const QString& t) {
        if (auto* list = qobject_cast<QPlainTextEdit*>(w.control(QStringLiteral("Text_List"))))
            list->setPlainText(t);
    };
    plotHost.refreshMenu = [&w] { w.RefreshMenu(); };
    plotHost.setDirectionButton = [&w](int) { w.ShowAxisDirection(); };
    plotHost.displayOptionsChanged = [this] {
        if (auto* box = qobject_cast<QCheckBox*>(f1.control(QStringLiteral("Check_显示样点")))) {
            // The box only mirrors the option here; blocking its signals keeps this from passing
            // for a click by the user.
            const QSignalBlocker quiet(box);
            box->setChecked(display.Check_显示样点 != 0);
        }
    };
    plotHost.waitTicks = [&w](int n) {
        if (w.hooks.WaitTicks)
            w.hooks.WaitTicks(static_cast<std::int16_t>(n));
    };
    plotHost.setTafelFrameVisible = [&w](bool on) {
        if (QWidget* frame = w.control(QStringLiteral("Frame_TafelMeasure")))
            frame->setVisible(on);
    };

    // View changes go through redraw() and not straight to the engine, so they too get fresh
    // inputs, fitted surfaces and updated legend ticks.
    viewHost.ReDrawCurve = [this] { redraw(); };
    viewHost.MakeTxtPara = [&w] {
        if (w.hooks.MakeTxtPara)
            w.hooks.MakeTxtPara();
    };

    exp.host.DrawAxes = [this] { drawAxes(); };
    exp.acquireHost.ReDrawCurve = [this] { redraw(); };
    link.host.PlotCurve = [this] { plotCurve(); };
    link.host.PlotRingSegments = [this] { plotRingSegments(); };
}

void PlotWiring::Members::wireWindow()
{
    MainWindowHooks& h = f1.hooks;
    h.ReDrawCurve = [this] { redraw(); };
    for (const ZoomRow& row : kZoomItems)
        h.menuCommands[QString::fromLatin1(row.item)] = [this, click = row.click] {
            // The commands run on the current menu and legend ticks, since the view shares the
            // state that refresh() fills.
            refresh();
            (view.*click)();
        };
    // Copies of entries made by the loop above, so these lines must follow it. As separate copies
    // they have to be cleared separately in the destructor.
    h.menu_ZoomFull_Click = h.menuCommands[QStringLiteral("menu_ZoomFull")];
    h.menu_ZoomScale_Click = h.menuCommands[QStringLiteral("menu_ZoomScale")];
    h.gf_XIsTime = [this] { return inputs.sw.gf_XIsTime; };
    h.resetYTitle = [this] { state.mP1YNameText = QStringLiteral("****"); };
    // The restart flag is raised only while a plot is under way; when idle it stays untouched, so
    // no request is left over for the next plot.
    h.restartRunningPlot = [this] {
        if (state.mf_Plotting)
            state.mf_PlotRestart = true;
    };
    // The main curve's box starts ticked, as the plot state has it.
    showLegendTicks();
}

PlotWiring::PlotWiring(MainWindow& f1, Link& link, run::Experiment& experiment)
    : d(std::make_unique<Members>(f1, link, experiment))
{
    d->showPictures();
    d->wireHosts();
    d->wireWindow();
}

PlotWiring::~PlotWiring()
{
    // The window, link and experiment live on after this object, and their callbacks hold its
    // Members pointer. They are emptied here while d still exists; d itself is freed only after
    // this body ends.
    Members& p = *d;
    // Nothing reaches the engine once it goes, and the pictures go before their surfaces.
    MainWindowHooks& h = p.f1.hooks;
    h.ReDrawCurve = nullptr;
    h.menu_ZoomFull_Click = nullptr;
    h.menu_ZoomScale_Click = nullptr;
    h.gf_XIsTime = nullptr;
    h.resetYTitle = nullptr;
    h.restartRunningPlot = nullptr;
    for (const ZoomRow& row : kZoomItems)
        h.menuCommands.erase(QString::fromLatin1(row.item));
    p.exp.host.DrawAxes = nullptr;
    p.exp.acquireHost.ReDrawCurve = nullptr;
    p.link.host.PlotCurve = nullptr;
    p.link.host.PlotRingSegments = nullptr;
    // The pictures refer to surfaces inside Members but belong to the window's boxes, so they
    // would otherwise outlast what they show.
    for (const QPointer<PlotPicture>& picture : p.pictures)
        delete picture.data();
}

void PlotWiring::useSettings(SettingsWindows& settings)
{
    // The options are copied at every refresh(), not just once, so an edit in the settings shows
    // at the next draw. The settings object is held by reference and must live as long as drawing
    // can happen.
    d->readGraph = [&settings](GraphSettings& g) { copyToPlot(settings.FG.options, g); };
}

void PlotWiring::ReDrawCurve() { d->redraw(); }

// The accessors from here on hand out the live objects, valid only while this PlotWiring exists.
// Fields that refresh() fills, such as menu_MultiColor in the display options, are overwritten at
// the next draw.
PlotEngine& PlotWiring::engine() { return d->engine; }
ViewControl& PlotWiring::view() { return d->view; }
PlotSurfaces& PlotWiring::surfaces() { return d->surfaces; }
PlotState& PlotWiring::state() { return d->state; }
CurveSlots& PlotWiring::curveSlots() { return d->curves; }
DisplayOptions& PlotWiring::display() { return d->display; }
PlotInputs& PlotWiring::inputs() { return d->inputs; }
ViewInputs& PlotWiring::viewInputs() { return d->viewIn; }

void PlotWiring::setNoiseSpectra(process::NoiseSpectrumArrays spectra)
{
    process::NoiseSpectrumArrays& s = d->noise;
    // The arrays are moved into Members first, and the inputs then point at that lasting copy, not
    // at the parameter, which ends with the call. A later call replaces the contents in the same
    // place. Nothing is redrawn here; the caller has to ask for that.
    s = std::move(spectra);
    PlotNoiseSpectra& p = d->inputs.noise;
    p.gSpectrumCount = &s.gSpectrumCount;
    p.gNoiseFreq = &s.gNoiseFreq;
    p.gNoiseFreqRms = &s.gNoiseFreqRms;
    p.gNoiseFreqPsd = &s.gNoiseFreqPsd;
    p.gNoiseAmpE = &s.gNoiseAmpE;
    p.gNoiseAmpI = &s.gNoiseAmpI;
    p.gNoiseRmsE = &s.gNoiseRmsE;
    p.gNoiseRmsI = &s.gNoiseRmsI;
    p.gNoisePsdE = &s.gNoisePsdE;
    p.gNoisePsdI = &s.gNoisePsdI;
}

const process::NoiseSpectrumArrays& PlotWiring::noiseSpectra() const { return d->noise; }
PlotHost& PlotWiring::host() { return d->plotHost; }

} // namespace kvn::app
