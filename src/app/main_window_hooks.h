#pragma once

// What the main window asks of the subsystems that fill it in. Each is a public method
// or event body of the main window that another subsystem specifies; an empty one does
// nothing, so the shell runs before those subsystems are wired.

#include "app/menu_state.h"
#include "app/runtime_config.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>

namespace kvn::app {

struct MainWindowHooks {
    // Public methods other windows call after they change a curve.
    std::function<void()> ReDrawCurve;       // plot engine
    std::function<void()> MakeTxtPara;       // parameter panel text
    std::function<void()> Initiate;          // no technique chosen
    std::function<void()> RunExe;            // run sequencer
    // gImpeCalVersion of the impedance reference that a calibration run packs.
    std::function<void(std::int32_t)> setImpeCalVersion;
    // The debug log after a line was added or it was emptied (the receive monitor shows it).
    std::function<void(const QString&)> logChanged;
    // Electrode cleaning and the potentials of the potential calibration (run sequencer).
    std::function<void()> RunClean;
    std::function<void()> StopClean;
    std::function<void()> 输出标定电位;
    std::function<void()> 只改变电位;
    std::function<void()> AfterFileOpen;     // data files
    std::function<void()> menu_ZoomFull_Click;
    std::function<void()> menu_ZoomScale_Click;
    std::function<void()> ClearPeak;         // measurement
    // The measurement line of the selected entry mPj, from the result table.
    std::function<void()> Let_mXm;
    // The measurements that other windows carry: the automatic Tafel analysis with its
    // frame, the impedance fit (fitted curve shown, its window open).
    std::function<void()> AutoTafel;
    std::function<void()> OpenImpedanceFit;
    // The fitted impedance spectrum of the staging triple into curve slot 9, shown.
    std::function<void()> 显示拟合阻抗谱;
    // Closes the open side panel of the left column (processing, overlay, measurement).
    std::function<void()> CloseProcessPanels; // curve processing
    // Empties the last integral's charge line of the parameter panel (mIntegralText).
    std::function<void()> clearIntegralText;
    // Before the impedance parameter dialog: a shown point-deletion panel is hidden and its
    // deletions undone, so the dialog sees the curve as measured.
    std::function<void()> withdrawPointDeletion;
    // Option_ImpeDispMode chosen: the impedance dialog's Option_DispMode of the same index
    // follows it.
    std::function<void(int)> selectImpedanceDialogMode;
    // The cycles of 143, 153 and 161 (curve processing): the table rebuilt from the curve, the
    // window of the last cycles ("最后2循环"), the window's controls back after a run, and
    // before one the controls a run drives hidden and the start entries cleared.
    std::function<void()> FindCycleStarts;
    std::function<void()> FindChargeStarts;
    std::function<void()> showLastCycles;
    std::function<void()> restoreCycleControls;
    std::function<void()> prepareCycleDisplay;
    // The run start hides the potential-sweep view (frm_显示011电位扫描) without unloading it.
    std::function<void()> hideSweepResultWindow;
    // Memo placement, called by the memo editors' "显示位置": the drag rectangle at the memo.
    std::function<void()> menu_移动备注1_Click;
    std::function<void()> menu_移动备注2_Click;

    // What the layout pass reads and touches of the plot and the view.
    std::function<bool()> gf_XIsTime;        // technique 251: the second plot is shown
    std::function<void()> endDemonstration;  // clears the demonstration's running and paused flags
    std::function<bool()> demoRunning;       // a scan demonstration plays
    std::function<void()> resetYTitle;       // the last drawn Y title becomes "****"
    // A plot loop inside its drawing starts again from its first sample.
    std::function<void()> restartRunningPlot;

    // Start-up services.
    std::function<void()> OpenCommPort;      // instrument link, with gCommPort
    // What the configuration write remakes after an upgrade or for a new file; the
    // window's own shortcut and association unless replaced.
    std::function<void()> MakeShortcutsAndAssociation;
    // The marker painter: marker id and colour at the centre of legend swatch k.
    std::function<void(int k, std::int16_t shape, std::int32_t colour)> drawLegendMarker;
    // The slots' start-up markers and colours, shown on the swatches and legend boxes.
    std::function<void()> prepareLegend;
    // The graph settings window's colour swatches at start (headline red, titles blue).
    std::function<void()> prepareGraphSettings;
    // The settings windows' controls that the configuration's normalisation decides.
    std::function<void(const ConfigEffects&)> applyConfigEffects;
    // gf_Expander of the board builders, which the configuration stores as item 9.
    std::function<bool()> expanderOn;
    // Values of the menu state that other subsystems own (instrument serial parts, the
    // single-curve mode of processing, ...).
    std::function<void(MenuInputs&)> completeMenuInputs;

    // Keys of the scan demonstration (Esc ends it, any other key toggles its pause).
    std::function<void(int key)> Form_KeyPress;
    // The USB plug notification, posted as a key-up to the hidden button pnpproce with
    // the library's event code as key code (3 arrived, 0 removed).
    std::function<void(int keyCode)> pnpproce_KeyUp;

    // The instrument as the shell uses it (link and board builders); empty: nothing sent.
    std::function<void(std::uint8_t)> SendRunState;
    std::function<void(std::int16_t)> WaitTicks;
    std::function<void()> ResetABoard;
    std::function<QString()> ReadFloatMode;        // ReadInstrumentType, then gFloatMode
    std::function<std::int32_t()> ReadTypeSuffix;
    std::function<void(bool)> SetStirrer;

    // The Save As of the data files ("Saved" or "Cancel"), through which the window's
    // save prompt saves.
    std::function<QString()> SaveAsDialog;
    // After the configuration is written at close: the USB device (plug notification
    // off, interrupt routine removed, device closed).
    std::function<void()> Form_Unload;
    // Ends the process once the window has unloaded.
    std::function<void()> endProcess;

    // The technique chooser, for the multi-function detector experiment.
    std::function<void(std::int32_t code)> enableChooserOption; // FT's OP(code)
    std::function<void()> ApplyTechView;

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
