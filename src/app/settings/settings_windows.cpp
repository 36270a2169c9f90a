/*
 * Builds the stores behind the settings dialogs and ties them to the main window. The
 * SettingsWindows constructor binds each store to the globals, boards or set-up object it works
 * on. registerSettingsWindows then gives the registry one factory per form name and fills the
 * callbacks between the two sides: a store reaches the main window through its host, and the main
 * window reaches the stores through its hooks. These lambdas hold references to the stores and the
 * main window, so both must still exist whenever one of them runs.
 */
#include "core/hook.h"
#include "app/settings/settings_windows.h"

#include "app/main_window.h"
#include "app/settings/graph_settings_window.h"
#include "app/settings/instrument_option_windows.h"
#include "app/settings/ir_compensation_window.h"
#include "app/settings/manual_filter_window.h"
#include "app/settings/serial_port_window.h"
#include "link/setup/setup.h"
#include "technique/technic_para.h"

#include <QAction>
#include <QCheckBox>
#include <QSignalBlocker>

namespace kvn::app {

namespace {

// The own enumerator is made only when none is handed in, and the caller's unique_ptr keeps it, so
// the returned reference stays good as long as that pointer does.
PortEnumerator& portsOr(std::unique_ptr<PortEnumerator>& own, PortEnumerator* given)
{
    if (given)
        return *given;
    own = std::make_unique<SerialPortEnumerator>();
    return *own;
}

// A main-window box that mirrors an FG option: set without running its own Click, so
// the two never answer each other (the main box would otherwise select the dashed grid
// when FG chose the solid one).
void mirrorBox(MainWindow& f1, const QString& name, int index, bool on)
{
    // A control that is missing or is no check box gives a null cast and is skipped.
    if (auto* box = qobject_cast<QCheckBox*>(f1.control(name, index))) {
        const QSignalBlocker block(box);
        box->setChecked(on);
    }
}

} // namespace

// Members are built in the order the class declares them, not in the order of this list. FG and
// FIR take settings, so settings has to stay declared above them.
SettingsWindows::SettingsWindows(MainWindow& f1, Link& link, setup::Setup& setup, DisplayOptions& display,
                                 PortEnumerator* ports)
    : FG(f1.globals(), gTechnicPara, settings, display, &setup.boards()),
      FIR(f1.globals(), gTechnicPara, settings),
      FCc(link, setup.boards(), portsOr(mOwnPorts, ports), f1.globals().config.gCommPort),
      FEx(f1.globals(), setup.boards()),
      FAutoBak(f1.globals()),
      floatGround(f1.globals()),
      cellVoltage(setup.globals.gHighCellVoltage),
      mSetup(setup),
      mColors(&f1)
{
    // Set in the body because mColors is declared last and is built after FG. FG keeps the address
    // of a member here, so this object must stay where it was made.
    FG.colors = &mColors;
    FG.host.微流放供电 = [&setup](bool on) { setup.微流放供电(on); };
}

void registerSettingsWindows(MainWindow& f1, SettingsWindows& w, float& gFilterFreq)
{
    WindowRegistry& r = f1.windows;
    QWidget* parent = &f1;
    r.add(QStringLiteral("FG"), [&w, parent] { return new GraphSettingsWindow(w.FG, parent); });
    r.add(QStringLiteral("FIR"), [&w, parent] { return new IrCompensationWindow(w.FIR, parent); });
    r.add(QStringLiteral("FCc"), [&w, &f1] {
        // This window carries its help callback itself, whereas FG gets its own through the
        // store's host further down.
        auto* fcc = new SerialPortWindow(w.FCc, &f1);
        fcc->ShowHelpTopic = [&f1](std::int32_t id) { f1.ShowHelpTopic(id); };
        return fcc;
    });
    r.add(QStringLiteral("FEx"), [&w, parent] { return new ExtenderWindow(w.FEx, parent); });
    r.add(QStringLiteral("FAutoBak"), [&w, parent] { return new AutoBackupWindow(w.FAutoBak, parent); });
    r.add(QStringLiteral("frm仪器浮地设置"), [&w, parent] { return new FloatGroundWindow(w.floatGround, parent); });
    r.add(QStringLiteral("frm仪器槽压设置"), [&w, parent] { return new CellVoltageWindow(w.cellVoltage, parent); });
    r.add(QStringLiteral("frmSetPara000滤波器"), [&f1, &gFilterFreq] {
        return new ManualFilterWindow(gFilterFreq, gTechnicPara, &f1);
    });

    ShellGlobals& g = f1.globals();
    // The set-up layer asks through these at the moment it needs a value, so a later change in the
    // shell's globals is seen without being pushed.
    w.setup().host.gf_FloatGround = [&g] { return g.gf_FloatGround; };
    w.setup().host.gMicroAmpGain = [&g] { return g.gMicroAmpGain; };

    f1.hooks.prepareGraphSettings = [&w] { w.FG.prepareSwatches(); };
    // The handler already installed is copied before the hook is overwritten and then runs first.
    // Without the copy its effects would be lost.
    auto earlier = f1.hooks.applyConfigEffects;
    f1.hooks.applyConfigEffects = [&w, earlier](const ConfigEffects& e) {
        callEarlier(earlier, e);
        w.FG.applyConfigEffects(e);
        // The expander switch lives in the board builders' state. The expanderOn hook reads the
        // same field, so what the configuration set is what the main window gets back.
        w.setup().boards().state.gf_Expander = e.expanderOn;
    };
    f1.hooks.expanderOn = [&w] { return w.setup().boards().state.gf_Expander; };

    GraphSettingsHost& fg = w.FG.host;
    fg.setCheck_显示坐标网格 = [&f1](bool on) { mirrorBox(f1, QStringLiteral("Check_显示坐标网格"), 0, on); };
    // Only ticks the box with index i; it never clears one.
    fg.tickCheck_显示细中粗 = [&f1](int i) { mirrorBox(f1, QStringLiteral("Check_显示细中粗"), i, true); };
    fg.setCheck_显示坐标刻度 = [&f1](bool on) { mirrorBox(f1, QStringLiteral("Check_显示坐标刻度"), 0, on); };
    // Hides the menu entry alone; the engineering controls revealed by the next callback are left
    // as they are.
    fg.hideTestMenu = [&f1] {
        if (QAction* a = f1.menuAction(QStringLiteral("menu_test")))
            a->setVisible(false);
    };
    fg.showEngineeringControls = [&f1, &w] {
        if (QAction* a = f1.menuAction(QStringLiteral("menu_test")))
            a->setVisible(true);
        // Showing Cmd_测J does more than reveal a button: the technique wiring takes engineering
        // mode as on when this control is not hidden.
        for (const char16_t* name : {u"Cmd_正扫", u"Cmd_反扫", u"Cmd_L设置限值", u"Cmd_L取消限值",
                                     u"Cmd_L反扫回传", u"Text_TestADC", u"Check_持续波", u"Check_固指针",
                                     u"Cmd_测J"})
            if (QWidget* c = f1.control(QString::fromUtf16(name)))
                c->setVisible(true);
        if (QAction* a = f1.menuAction(QStringLiteral("menu_HighSet"))) {
            a->setVisible(true);
            a->setEnabled(true);
        }
        call(w.showResistWaveChecks);
    };
    fg.SaveConfigFile = [&f1] { f1.SaveConfigFile(); };
    fg.ShowHelpTopic = [&f1](std::int32_t id) { f1.ShowHelpTopic(id); };

    IrCompensationHost& fir = w.FIR.host;
    // The hooks are looked up at each call, not copied here, so a hook filled after this
    // registration is still reached.
    fir.Initiate = [&f1] { call(f1.hooks.Initiate); };
    fir.menu_ZoomFull_Click = [&f1] { call(f1.hooks.menu_ZoomFull_Click); };
    fir.MakeTxtPara = [&f1] { call(f1.hooks.MakeTxtPara); };
    fir.RefreshMenu = [&f1] { f1.RefreshMenu(); };
    fir.RunExe = [&f1] { call(f1.hooks.RunExe); };
}

} // namespace kvn::app
