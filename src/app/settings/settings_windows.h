#pragma once

// The settings windows of the main window's menus, each over its store: the stores live as
// long as the main window (FG and FIR are read by other subsystems at any time), the
// windows are created on first use and only hidden, the manual filter window is built
// afresh at every showing.

#include "app/settings/graph_settings.h"
#include "app/settings/instrument_options.h"
#include "app/settings/ir_compensation.h"
#include "app/settings/qt_color_chooser.h"
#include "app/settings/serial_port_settings.h"
#include "app/settings/settings_state.h"

#include <QString>

#include <functional>
#include <memory>

namespace kvn {
class Link;
namespace boards {
class Identity;
}
namespace setup {
class Setup;
}
} // namespace kvn

namespace kvn::app {

class MainWindow;
class GraphSettingsWindow;
class IrCompensationWindow;
class SerialPortWindow;
class ExtenderWindow;
class AutoBackupWindow;
class FloatGroundWindow;
class CellVoltageWindow;

class SettingsWindows {
    // First, so that FCc can probe through it.
    std::unique_ptr<PortEnumerator> mOwnPorts;

public:
    // The set-up layer keeps the high cell voltage switch, the amplifier supply and the
    // A-board reset; ports probes COM1-16 (null: the real serial ports).
    SettingsWindows(MainWindow& f1, Link& link, setup::Setup& setup, boards::Identity& identity,
                    PortEnumerator* ports = nullptr);
    ~SettingsWindows();
    SettingsWindows(const SettingsWindows&) = delete;
    SettingsWindows& operator=(const SettingsWindows&) = delete;

    SettingsGlobals settings;
    GraphSettings FG;
    IrCompensation FIR;
    SerialPortSettings FCc;
    ExtenderSettings FEx;
    AutoBackupSettings FAutoBak;
    FloatGroundSettings floatGround;
    CellVoltageSettings cellVoltage;

    // What other subsystems fill in: the tool bar's quadrant after FG (ShowAxisDirection),
    // the resistance dialogs' wave boxes of the engineering mode.
    std::function<void()> ShowAxisDirection;
    std::function<void()> showResistWaveChecks;

    // The menu commands.
    void menu_gOption();
    void menu_ConfigComm();
    void menu_扩展器设置();
    void menu_自动备份设置();
    void menu_iR降补偿设置();
    void menu_仪器浮地设置();
    void menu_仪器槽压设置();
    void menu_设定滤波器();

    setup::Setup& setup() { return mSetup; }
    GraphSettingsWindow& graphWindow();
    IrCompensationWindow& irWindow();

private:
    template <typename W, typename S>
    W& window(std::unique_ptr<W>& slot, S& store);

    MainWindow& mF1;
    setup::Setup& mSetup;
    boards::Identity& mIdentity;
    QtColorChooser mColors;
    std::unique_ptr<GraphSettingsWindow> mFG;
    std::unique_ptr<IrCompensationWindow> mFIR;
    std::unique_ptr<SerialPortWindow> mFCc;
    std::unique_ptr<ExtenderWindow> mFEx;
    std::unique_ptr<AutoBackupWindow> mFAutoBak;
    std::unique_ptr<FloatGroundWindow> mFloat;
    std::unique_ptr<CellVoltageWindow> mCellVoltage;
};

// Puts the settings menu items, the start-up hooks of FG and FG's mirrors into the main
// window, and lets the set-up layer read the floating ground and the amplifier gain.
void registerSettingsWindows(MainWindow& f1, SettingsWindows& windows);

} // namespace kvn::app
