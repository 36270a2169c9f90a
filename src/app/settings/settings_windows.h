#pragma once

// The stores of the settings windows and the windows' entries in the main window's
// window registry. The stores live as long as the main window (FG and FIR are read by
// other subsystems at any time); the registry makes each window on first use and keeps it
// hidden. The menu table of the shell runs the capability checks and what follows a
// window (the axis quadrant and redraw after FG, the A-board reset after the floating
// window).

#include "app/settings/graph_settings.h"
#include "app/settings/instrument_options.h"
#include "app/settings/ir_compensation.h"
#include "app/settings/qt_color_chooser.h"
#include "app/settings/serial_port_settings.h"
#include "app/settings/settings_state.h"
#include "core/hook.h"

#include <functional>
#include <memory>

namespace kvn {
struct DisplayOptions;
class Link;
namespace setup {
class Setup;
}
} // namespace kvn

namespace kvn::app {

class MainWindow;

class SettingsWindows {
    // First, so that FCc can probe through it.
    std::unique_ptr<PortEnumerator> mOwnPorts;

public:
    // The set-up layer keeps the high cell voltage switch and the amplifier supply; ports
    // probes COM1-16 (null: the real serial ports). Make it after the main window and
    // let it go before: the windows the registry made belong to the main window.
    // display is the plot's display options, where FG's line width goes.
    SettingsWindows(MainWindow& f1, Link& link, setup::Setup& setup, DisplayOptions& display,
                    PortEnumerator* ports = nullptr);

    SettingsGlobals settings;
    GraphSettingsStore FG;
    IrCompensation FIR;
    SerialPortSettings FCc;
    ExtenderSettings FEx;
    AutoBackupSettings FAutoBak;
    FloatGroundSettings floatGround;
    CellVoltageSettings cellVoltage;

    // The resistance dialogs' Check_测阻波形图 shown by the engineering mode.
    Hook<void()> showResistWaveChecks{"SettingsWindows::showResistWaveChecks"};

    setup::Setup& setup() { return mSetup; }

private:
    setup::Setup& mSetup;
    QtColorChooser mColors;
};

// Registers the settings windows (FG, FCc, FEx, FAutoBak, FIR, frm仪器浮地设置,
// frm仪器槽压设置, frmSetPara000滤波器) with the main window's registry, puts FG's start-up
// hooks and its mirrors into the main window, and lets the set-up layer read the floating
// ground and the amplifier gain.
// gFilterFreq: the input filter of the runs, which the manual filter window sets.
void registerSettingsWindows(MainWindow& f1, SettingsWindows& windows, float& gFilterFreq);

} // namespace kvn::app
