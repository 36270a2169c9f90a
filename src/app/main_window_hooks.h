#pragma once

// What the main window asks of the subsystems that fill it in. Each is a public method
// or event body of the main window that another subsystem fills in; an empty one does
// nothing, so the shell runs before those subsystems are wired.

#include "core/hook.h"
#include "app/menu_state.h"
#include "app/runtime_config.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>

namespace kvn::app {

struct MainWindowHooks {
    // Public methods other windows call after they change a curve.
    Hook<void()> ReDrawCurve{"MainWindowHooks::ReDrawCurve"};       // plot engine
    Hook<void()> MakeTxtPara{"MainWindowHooks::MakeTxtPara"};       // parameter panel text
    Hook<void()> Initiate{"MainWindowHooks::Initiate"};          // no technique chosen
    Hook<void()> RunExe{"MainWindowHooks::RunExe"};            // run sequencer
    // gImpeCalVersion of the impedance reference that a calibration run packs.
    Hook<void(std::int32_t)> setImpeCalVersion{"MainWindowHooks::setImpeCalVersion"};
    // The debug log after a line was added or it was emptied (the receive monitor shows it).
    Hook<void(const QString&)> logChanged{"MainWindowHooks::logChanged"};
    // Electrode cleaning and the potentials of the potential calibration (run sequencer).
    Hook<void()> RunClean{"MainWindowHooks::RunClean"};
    Hook<void()> StopClean{"MainWindowHooks::StopClean"};
    Hook<void()> 输出标定电位{"MainWindowHooks::输出标定电位"};
    Hook<void()> 只改变电位{"MainWindowHooks::只改变电位"};
    Hook<void()> AfterFileOpen{"MainWindowHooks::AfterFileOpen"};     // data files
    Hook<void()> menu_ZoomFull_Click{"MainWindowHooks::menu_ZoomFull_Click"};
    Hook<void()> menu_ZoomScale_Click{"MainWindowHooks::menu_ZoomScale_Click"};
    Hook<void()> ClearPeak{"MainWindowHooks::ClearPeak"};         // measurement
    // The measurement line of the selected entry mPj, from the result table.
    Hook<void()> Let_mXm{"MainWindowHooks::Let_mXm"};
    // The measurements that other windows carry: the automatic Tafel analysis with its
    // frame, the impedance fit (fitted curve shown, its window open).
    Hook<void()> AutoTafel{"MainWindowHooks::AutoTafel"};
    Hook<void()> OpenImpedanceFit{"MainWindowHooks::OpenImpedanceFit"};
    // The fitted impedance spectrum of the staging triple into curve slot 9, shown.
    Hook<void()> 显示拟合阻抗谱{"MainWindowHooks::显示拟合阻抗谱"};
    // Closes the open side panel of the left column (processing, overlay, measurement).
    Hook<void()> CloseProcessPanels{"MainWindowHooks::CloseProcessPanels"}; // curve processing
    // Empties the last integral's charge line of the parameter panel (mIntegralText).
    Hook<void()> clearIntegralText{"MainWindowHooks::clearIntegralText"};
    // Before the impedance parameter dialog: a shown point-deletion panel is hidden and its
    // deletions undone, so the dialog sees the curve as measured.
    Hook<void()> withdrawPointDeletion{"MainWindowHooks::withdrawPointDeletion"};
    // Option_ImpeDispMode chosen: the impedance dialog's Option_DispMode of the same index
    // follows it.
    Hook<void(int)> selectImpedanceDialogMode{"MainWindowHooks::selectImpedanceDialogMode"};
    // The cycles of 143, 153 and 161 (curve processing): the table rebuilt from the curve, the
    // window of the last cycles ("最后2循环"), the window's controls back after a run, and
    // before one the controls a run drives hidden and the start entries cleared.
    Hook<void()> FindCycleStarts{"MainWindowHooks::FindCycleStarts"};
    Hook<void()> FindChargeStarts{"MainWindowHooks::FindChargeStarts"};
    Hook<void()> showLastCycles{"MainWindowHooks::showLastCycles"};
    Hook<void()> restoreCycleControls{"MainWindowHooks::restoreCycleControls"};
    Hook<void()> prepareCycleDisplay{"MainWindowHooks::prepareCycleDisplay"};
    // The run start hides the potential-sweep view (frm_显示011电位扫描) without unloading it.
    Hook<void()> hideSweepResultWindow{"MainWindowHooks::hideSweepResultWindow"};
    // Memo placement, called by the memo editors' "显示位置": the drag rectangle at the memo.
    Hook<void()> menu_移动备注1_Click{"MainWindowHooks::menu_移动备注1_Click"};
    Hook<void()> menu_移动备注2_Click{"MainWindowHooks::menu_移动备注2_Click"};

    // What the layout pass reads and touches of the plot and the view.
    Hook<bool()> gf_XIsTime{"MainWindowHooks::gf_XIsTime"};        // technique 251: the second plot is shown
    Hook<void()> endDemonstration{"MainWindowHooks::endDemonstration"};  // clears the demonstration's running and paused flags
    Hook<bool()> demoRunning{"MainWindowHooks::demoRunning"};       // a scan demonstration plays
    Hook<void()> resetYTitle{"MainWindowHooks::resetYTitle"};       // the last drawn Y title becomes "****"
    // A plot loop inside its drawing starts again from its first sample.
    Hook<void()> restartRunningPlot{"MainWindowHooks::restartRunningPlot"};

    // Start-up services.
    Hook<void()> OpenCommPort{"MainWindowHooks::OpenCommPort"};      // instrument link, with gCommPort
    // What the configuration write remakes after an upgrade or for a new file; the
    // window's own shortcut and association unless replaced.
    Hook<void()> MakeShortcutsAndAssociation{"MainWindowHooks::MakeShortcutsAndAssociation"};
    // The marker painter: marker id and colour at the centre of legend swatch k.
    Hook<void(int k, std::int16_t shape, std::int32_t colour)> drawLegendMarker{"MainWindowHooks::drawLegendMarker"};
    // The slots' start-up markers and colours, shown on the swatches and legend boxes.
    Hook<void()> prepareLegend{"MainWindowHooks::prepareLegend"};
    // The graph settings window's colour swatches at start (headline red, titles blue).
    Hook<void()> prepareGraphSettings{"MainWindowHooks::prepareGraphSettings"};
    // The settings windows' controls that the configuration's normalisation decides.
    Hook<void(const ConfigEffects&)> applyConfigEffects{"MainWindowHooks::applyConfigEffects"};
    // gf_Expander of the board builders, which the configuration stores as item 9.
    Hook<bool()> expanderOn{"MainWindowHooks::expanderOn"};
    // Values of the menu state that other subsystems own (instrument serial parts, the
    // single-curve mode of processing, ...).
    Hook<void(MenuInputs&)> completeMenuInputs{"MainWindowHooks::completeMenuInputs"};

    // Keys of the scan demonstration (Esc ends it, any other key toggles its pause).
    Hook<void(int key)> Form_KeyPress{"MainWindowHooks::Form_KeyPress"};
    // The USB plug notification, posted as a key-up to the hidden button pnpproce with
    // the library's event code as key code (3 arrived, 0 removed).
    Hook<void(int keyCode)> pnpproce_KeyUp{"MainWindowHooks::pnpproce_KeyUp"};

    // The instrument as the shell uses it (link and board builders); empty: nothing sent.
    Hook<void(std::uint8_t)> SendRunState{"MainWindowHooks::SendRunState"};
    Hook<void(std::int16_t)> WaitTicks{"MainWindowHooks::WaitTicks"};
    Hook<void()> ResetABoard{"MainWindowHooks::ResetABoard"};
    Hook<QString()> ReadFloatMode{"MainWindowHooks::ReadFloatMode"};        // ReadInstrumentType, then gFloatMode
    Hook<std::int32_t()> ReadTypeSuffix{"MainWindowHooks::ReadTypeSuffix"};
    Hook<void(bool)> SetStirrer{"MainWindowHooks::SetStirrer"};

    // The Save As of the data files ("Saved" or "Cancel"), through which the window's
    // save prompt saves.
    Hook<QString()> SaveAsDialog{"MainWindowHooks::SaveAsDialog"};
    // After the configuration is written at close: the USB device (plug notification
    // off, interrupt routine removed, device closed).
    Hook<void()> Form_Unload{"MainWindowHooks::Form_Unload"};
    // Ends the process once the window has unloaded.
    Hook<void()> endProcess{"MainWindowHooks::endProcess"};

    // The technique chooser, for the multi-function detector experiment.
    Hook<void(std::int32_t code)> enableChooserOption{"MainWindowHooks::enableChooserOption"}; // FT's OP(code)
    Hook<void()> ApplyTechView{"MainWindowHooks::ApplyTechView"};

    // Click handlers of the menu items by name; the tool bar dispatches to them too.
    std::map<QString, std::function<void()>> menuCommands;
};

// Opens the data file named on the command line once start-up is done.
class DataFileLoader {
public:
    virtual ~DataFileLoader() = default;
    // Reads the file and applies its view settings; false when it was not read (the
    // reader has told the user why).
    virtual bool openDataFile(const QString& path) = 0;
};

} // namespace kvn::app
