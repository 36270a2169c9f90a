/*
 * Connects the cycle controls of charge/discharge curves to the main window, the plot, the file
 * menu, the battery runs and the technique panel. Members implements the two interfaces through
 * which process::CycleControls reaches the window, and the constructor installs lambdas that
 * forward hooks, buttons and menu commands to those controls. The cycle table lives in the main
 * window's shared data, and the plot gets pointers into it. The lambdas refer to Members, so the
 * destructor takes them out again before Members is freed; the objects passed to the constructor
 * must therefore outlive this one.
 */
#include "core/hook.h"
#include "app/cycle_wiring.h"

#include "app/file_wiring.h"
#include "app/main_window.h"
#include "analysis/cycling_view_window.h"
#include "app/plot_wiring.h"
#include "app/settings/settings_windows.h"
#include "app/technique_wiring.h"
#include "datafile/file_menu.h"
#include "datafile/text_export.h"
#include "plot/plot_state.h"
#include "process/cycles.h"
#include "run/phases/experiment.h"
#include "technique/technic_para.h"
#include "view/view_control.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QPointer>

#include <vector>

namespace kvn::app {

namespace {

const QString kFirst = QStringLiteral("Cmd_最初循环");
const QString kLast = QStringLiteral("Cmd_最后循环");
const QString kApply = QStringLiteral("Cmd_153应用");
const QString kStartLabel = QStringLiteral("Label_起始循环");
const QString kStartBox = QStringLiteral("Text_起始循环");
const QString kCyclingView = QStringLiteral("frm_显示161恒流循环");
const QString kCapacitorDialog = QStringLiteral("frm_修改电容属性");
constexpr int kMeasureButton = 35;

// A run fills at most this many start entries before the display needs them.
constexpr std::size_t kRunDisplayStarts = 5000;

} // namespace

// Kept behind a pointer so its address stays fixed: the installed lambdas hold references to it
// and to its controls. The reference members are declared before controls, since members are
// initialised in declaration order and the arguments of controls use them.
struct CycleWiring::Members : process::MainWindowFacade, process::CycleControlsUi {
    Members(MainWindow& f1, run::Experiment& exp, PlotWiring& plot, FileWiring& files, TechniqueWiring& technique)
        : f1(f1), exp(exp), plot(plot), files(files), technique(technique), table(f1.pub.cycles),
          controls({{exp.work.gWorkX, exp.work.gWorkY, exp.work.gWorkY2, gTechnicPara.plptwork}, gTechnicPara,
                    exp.acq.shown.mPt起始循环, exp.acq.shown.m显示循环数, plot.state().mShownTimeOffset,
                    f1.pub.run.f_Running, exp.acq.shown.mPt当前循环, f1.pub.m跳过圈数, f1.pub.mCt跳过},
                   table, *this, *this)
    {
    }

    // ---- MainWindowFacade ----
    void ReDrawCurve() override { call(f1.hooks.ReDrawCurve); }
    void menu_ZoomFull_Click() override { call(f1.hooks.menu_ZoomFull_Click); }
    void menu_ZoomScale_Click() override { call(f1.hooks.menu_ZoomScale_Click); }
    void RefreshMenu() override { f1.RefreshMenu(); }
    void MakeTxtPara() override { call(f1.hooks.MakeTxtPara); }
    // Needs a result, so the hook is tested here; without one the answer is an empty string.
    QString SaveAsDialog() override { return f1.hooks.SaveAsDialog ? f1.hooks.SaveAsDialog() : QString(); }
    void ClearPeak() override { call(f1.hooks.ClearPeak); }

    // ---- CycleControlsUi ----
    QString text(const QString& box) const override
    {
        // A control that is missing or is not a line edit reads as empty, and setText below skips
        // it.
        const auto* t = qobject_cast<QLineEdit*>(f1.control(box));
        return t ? t->text() : QString();
    }
    void setText(const QString& box, const QString& t) override
    {
        if (auto* e = qobject_cast<QLineEdit*>(f1.control(box)))
            e->setText(t);
    }

    // The controls a run drives itself are hidden or locked while it lasts.
    void setRunControls(bool idle)
    {
        // The two buttons disappear during a run and come back when idle, while the start box
        // stays visible and is merely disabled. The apply button is not touched here.
        for (const QString& name : {kFirst, kLast})
            if (QWidget* w = f1.control(name))
                w->setVisible(idle);
        // The going-idle branch only enables the label; it is shown again at the end, after the
        // start box has been unlocked.
        if (QWidget* w = f1.control(kStartLabel))
            idle ? w->setEnabled(true) : w->hide();
        if (QWidget* w = f1.control(kStartBox))
            w->setEnabled(idle);
        if (idle)
            if (QWidget* w = f1.control(kStartLabel))
                w->show();
    }

    void curvesChanged()
    {
        // Hands the plot the addresses of the table's curves, period and count, so it reads the
        // table itself. This replaces the whole set, and is repeated after each rebuild made
        // through CycleWiring.
        plot.inputs().cycles = {&table.gUndoX, &table.gUndoY, &table.gUndoY2, &table.gCyclePeriod,
                                &table.gCycleCurveCount};
    }

    MainWindow& f1;
    run::Experiment& exp;
    PlotWiring& plot;
    FileWiring& files;
    TechniqueWiring& technique;
    process::CycleTable& table;
    process::CycleControls controls;
    // The clicked connections use the button as context and would outlast this object, so they are
    // kept here for the destructor to cut.
    std::vector<QMetaObject::Connection> connections;
    // Does not own the view; it turns null when the window is destroyed, which is why users test
    // it first.
    QPointer<analysis::CyclingViewWindow> view;
};

CycleWiring::CycleWiring(MainWindow& f1, run::Experiment& experiment, PlotWiring& plot, FileWiring& files,
                         TechniqueWiring& technique, SettingsWindows& settings)
    : d(std::make_unique<Members>(f1, experiment, plot, files, technique))
{
    Members& p = *d;
    process::CycleControls& c = p.controls;
    plot.inputs().work.gCycleStart = &p.table.gCycleStart;
    p.curvesChanged();

    const std::pair<const QString*, void (process::CycleControls::*)()> buttons[] = {
        {&kFirst, &process::CycleControls::showFirstCycles},
        {&kLast, &process::CycleControls::showLastCycles},
        {&kApply, &process::CycleControls::apply},
    };
    // A button the window lacks is skipped. The member pointer is copied into the lambda because
    // the loop variable and the table are gone when a click arrives.
    for (const auto& [name, handler] : buttons)
        if (auto* b = qobject_cast<QAbstractButton*>(f1.control(*name)))
            p.connections.push_back(
                QObject::connect(b, &QAbstractButton::clicked, b, [&c, h = handler] { (c.*h)(); }));

    MainWindowHooks& h = f1.hooks;
    h.FindCycleStarts = [&c] { c.FindCycleStarts(); };
    // The battery runs apply the cycle window once their count has ended them.
    experiment.battery.host.Cmd_153应用 = [&c] { c.apply(); };
    h.FindChargeStarts = [&c] { c.FindChargeStarts(); };
    h.showLastCycles = [&c] { c.showLastCycles(); };
    h.restoreCycleControls = [&p] { p.setRunControls(true); };
    // Locks the controls first, then clears the start entries the run will fill.
    h.prepareCycleDisplay = [&p] {
        p.setRunControls(false);
        p.controls.clearStarts(kRunDisplayStarts);
    };
    h.menuCommands[QStringLiteral("menu_Cut最初")] = [&c] { c.cutFirst(); };
    h.menuCommands[QStringLiteral("menu_Cut最后")] = [&c] { c.cutLast(); };
    h.menuCommands[QStringLiteral("menu_Cut未显示")] = [&c] { c.cutUnshown(); };

    FileMenuHost& fh = files.menu().host;
    // Taken from the hooks set above, so these lines must stay below those assignments; earlier
    // they would pick up the previous hooks.
    fh.FindCycleStarts = h.FindCycleStarts;
    fh.FindChargeStarts = h.FindChargeStarts;
    // A file read unloads the view as its close box does.
    fh.closeResultViews = [&p, before = fh.closeResultViews] {
        // The handler installed before this one still runs, and runs first.
        callEarlier(before);
        if (p.view)
            p.view->closeView();
    };

    // Registers a maker for the view rather than the view itself; the lambda runs when the window
    // collection asks for it, and p.view then follows the new window.
    f1.windows.add(kCyclingView, [this, &f1, &plot, &settings] {
        Members& p = *d;
        analysis::CyclingViewHost host;
        host.menu_ZoomScale_Click = [&f1] { call(f1.hooks.menu_ZoomScale_Click); };
        host.menu_ZoomFull_Click = [&f1] { call(f1.hooks.menu_ZoomFull_Click); };
        // Goes through CycleWiring and not straight to the controls, so that curvesChanged follows
        // the rebuild.
        host.制作电容量等效串阻周期曲线 = [this](bool xIsTime) { 制作电容量等效串阻周期曲线(xIsTime); };
        host.setCurrentOverlay = [&settings](bool on) { settings.FG.options.Check_叠加电流曲线 = on; };
        host.setMainFrame = [&f1](bool on) {
            if (QWidget* frame = f1.control(QStringLiteral("Frame_恒流循环充放电")))
                frame->setVisible(on);
        };
        // click() and not setChecked(false), because only a click emits clicked and so runs what
        // is connected to the box. An unticked box is left alone, since a click would tick it.
        host.clearMainCurrentBox = [&f1] {
            auto* b = qobject_cast<QAbstractButton*>(f1.control(QStringLiteral("Check_显示电流")));
            if (b && b->isChecked())
                b->click();
        };
        // The menu entry and the tool button show the same state, so both are released together.
        host.releaseMeasure = [&f1] {
            f1.setMenuChecked(QStringLiteral("menu_MeasureData"), false);
            if (QAction* b = f1.toolButton(kMeasureButton))
                b->setChecked(false);
        };
        // False means that no such window is registered. True says that it was shown, not how it
        // was answered.
        host.showCapacitorDialog = [&f1] {
            if (!f1.windows.has(kCapacitorDialog))
                return false;
            f1.windows.show(kCapacitorDialog, ShowMode::Modal);
            return true;
        };
        PlotSwitches& sw = plot.inputs().sw;
        p.view = new analysis::CyclingViewWindow(
            &f1, {p.controls, sw.gCycleDispMode, sw.gf_CycleByCycle, sw.mf_叠显161, plot.state().m电流坐标指数},
            std::move(host));
        return p.view.data();
    });

    // The statistics are read from the table after the calculation for cycle k has put them there;
    // the order matters.
    technique.evaluateCycle = [&c](std::int32_t k) {
        c.精密计算电容串阻周期点数(k);
        const process::CycleStats& s = c.table().stats;
        return CycleCapacitance{s.m平均电容, s.m等效串阻};
    };
    // On false, out keeps what it held; the caller must not read it as the statistics of cycle k.
    files.cycleStatistics = [&c](std::int32_t k, CycleStatistics& out) {
        if (!c.精密计算电容串阻周期点数(k))
            return false;
        const process::CycleStats& s = c.table().stats;
        // Filled by position, so this order must match the fields of CycleStatistics: a swap of
        // two values of the same type would still compile.
        out = {s.m充电电容, s.m放电电容, s.m等效串阻, s.m充电时间, s.m放电时间, s.m充电电量,
               s.m放电电量, s.m充电均压, s.m放电均压, s.m充电能量, s.m放电能量};
        return true;
    };
}

// Everything that refers to Members is withdrawn while d still exists. A hook or pointer added in
// the constructor needs its counterpart here, or it would be left pointing to freed memory.
CycleWiring::~CycleWiring()
{
    for (const QMetaObject::Connection& c : d->connections)
        QObject::disconnect(c);
    MainWindowHooks& h = d->f1.hooks;
    h.FindCycleStarts = nullptr;
    d->exp.battery.host.Cmd_153应用 = nullptr;
    h.FindChargeStarts = nullptr;
    h.showLastCycles = nullptr;
    h.restoreCycleControls = nullptr;
    h.prepareCycleDisplay = nullptr;
    for (const char* item : {"menu_Cut最初", "menu_Cut最后", "menu_Cut未显示"})
        h.menuCommands.erase(QString::fromUtf8(item));
    d->files.cycleStatistics = nullptr;
    d->files.menu().host.closeResultViews = nullptr;
    d->files.menu().host.FindCycleStarts = nullptr;
    d->files.menu().host.FindChargeStarts = nullptr;
    d->technique.evaluateCycle = nullptr;
    // The plot holds plain pointers into the cycle table; null and the empty set below take them
    // away.
    d->plot.inputs().work.gCycleStart = nullptr;
    d->plot.inputs().cycles = {};
}

process::CycleControls& CycleWiring::controls() { return d->controls; }

void CycleWiring::制作电容量等效串阻周期曲线(bool xIsTime)
{
    d->controls.制作电容量等效串阻周期曲线(xIsTime);
    d->curvesChanged();
}

} // namespace kvn::app
