#include "app/program.h"

#include "app/accessories/analog_output_window.h"
#include "app/accessories/hv_supply_window.h"
#include "app/experiment_wiring.h"
#include "app/instance_slots.h"
#include "app/settings/settings_windows.h"
#include "app/main_window.h"
#include "app/plot_wiring.h"
#include "app/qt_user_messages.h"
#include "app/shell_instrument.h"
#include "app/technique_wiring.h"
#include "core/paths.h"
#include "core/qt_clock.h"
#include "link/boards/boards.h"
#include "link/boards/identity.h"
#include "link/link.h"
#include "link/setup/setup.h"
#include "plot/plot_state.h"
#include "link/serial_transport.h"
#include "platform/desktop_integration.h"
#include "platform/help_viewer.h"
#include "technique/factory_examples.h"
#include "technique/parameter_panel.h"

#include <QApplication>

namespace kvn::app {

namespace {

// Until the data-file reader is wired in, a file named on the command line cannot be
// read: the loader says so by returning false, and nothing is opened.
class NoDataFileReader : public DataFileLoader {
public:
    bool openDataFile(const QString&) override { return false; }
};

} // namespace

int runProgram(const QStringList& arguments)
{
    QtClock clock;
    Clock::setCurrent(&clock);
    QtUserMessages messages;
    UserMessages::setCurrent(&messages);
    QtFileChooser chooser;
    FileChooser::setCurrent(&chooser);

    ShellGlobals globals;
    setStartDefaults(globals);

    InstancePresence presence(dataFolder());
    NoDataFileReader reader;
    int code;
    {
        // The window object first: the link works on its run state.
        MainWindow f1(globals, reader);
        SerialTransport port(QStringLiteral("57600,n,8,1")); // MSComm1
        Link link(port, f1.pub.run);
        Link::setCurrent(&link);
        link.host.DisplayLogLine = [&f1](const QString& text) { f1.DisplayLogLine(text); };
        link.host.RefreshMenu = [&f1] { f1.RefreshMenu(); };
        link.InitCommandTable();
        boards::Boards boards(link);
        boards::Identity identity(boards);
        setup::Setup setup(boards, identity, gTechnicPara);
        wireShellInstrument(f1, link, boards, identity, setup);
        ExperimentWiring experiment(f1, link, boards, identity, setup, clock);
        PlotWiring plot(f1, link, experiment.experiment());

        // The settings windows and their stores; they read the floating ground of their
        // own option, so they come after the shell's instrument wiring.
        SettingsWindows settingsWindows(f1, link, setup);
        registerSettingsWindows(f1, settingsWindows);
        experiment.useSettings(settingsWindows);
        plot.useSettings(settingsWindows);
        // The chooser, the parameter dialogs and the panel; their runs read the settings too.
        TechniqueWiring technique(f1, experiment.experiment());
        // The graph's repaint shows the panel's texts; 251 switches its second plot.
        plot.technicName = [&technique] { return technique.panel().mTechnicName; };
        plot.paraText = [&technique] { return technique.panel().mParaText; };
        technique.setXIsTime = [&plot](bool on) { plot.inputs().sw.gf_XIsTime = on; };

        // The accessory windows of the menus.
        AnalogOutput analogOutput(boards);
        f1.windows.add(QStringLiteral("frm_输出模拟电压"), [&] { return new AnalogOutputWindow(analogOutput); });
        SerialTransport hvPort(kHvSerialSettings);
        HvSupplyHost hvHost;
        hvHost.WaitTicks = [&link](std::int16_t n) { link.WaitTicks(n); };
        hvHost.closeInstrumentPort = [&port] { port.close(); };
        hvHost.slotColor = [&globals](int i) {
            return static_cast<Colour>(globals.gSlotColor[static_cast<std::size_t>(i)]);
        };
        HvSupply hvSupply(hvPort, globals.config.gHvCommPort, hvHost);
        f1.windows.add(QStringLiteral("Frm高压电源"), [&] { return new HvSupplyWindow(hvSupply); });
        // The process ends with the main window, whatever other windows are open.
        f1.hooks.endProcess = [] { QCoreApplication::exit(0); };
        SetDefaultAc();
        f1.hooks.OpenCommPort = [&] {
            link.state.gCommPort = globals.config.gCommPort;
            openAndIdentify(link, identity);
        };

        platform::DesktopIntegration desktop(platform::DesktopFolders::fromEnvironment(),
                                             QCoreApplication::applicationFilePath());
        f1.setDesktop(&desktop);
        platform::DesktopHelpViewer help(resourceFolder() + QLatin1Char('/') + platform::kHelpFileName);
        f1.setHelpViewer(&help);

        f1.formInitialize(presence.anotherRunning());
        f1.show();
        f1.formLoad(arguments);
        experiment.afterFormLoad();
        code = QApplication::exec();
        // The windows go before the objects they show.
        f1.windows.clear();
        Link::setCurrent(nullptr);
    }
    Clock::setCurrent(nullptr);
    UserMessages::setCurrent(nullptr);
    FileChooser::setCurrent(nullptr);
    return code;
}

} // namespace kvn::app
