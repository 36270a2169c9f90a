// The program and kvn7720-sim as two processes, as scripts/run.sh starts them: the
// simulator serves the instrument on COM1 and its detector on a second terminal, and the
// program, started after it, runs a luminescence voltammogram end to end in real time.

#include "app/detector_wiring.h"
#include "core/paths.h"
#include "core/qt_clock.h"
#include "link/lumi/lumi_link.h"
#include "link/serial_transport.h"
#include "platform/usb/detector_wire.h"
#include "platform/usb/pty_usb_detector.h"
#include "program_rig.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>

#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace kvn::app::test {
namespace {

bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

struct TwoProcesses : ::testing::Test {
    TwoProcesses()
    {
        qputenv("KVN7720_HOME", home.path().toUtf8());
        Clock::setCurrent(&clock);
        UserMessages::setCurrent(&messages);
        gTechnicPara = TechnicPara{};
        setStartDefaults(globals);
    }
    ~TwoProcesses() override
    {
        if (sim.state() != QProcess::NotRunning) {
            sim.terminate();
            if (!sim.waitForFinished(3000))
                sim.kill();
        }
        gTechnicPara = TechnicPara{};
        UserMessages::setCurrent(nullptr);
        Clock::setCurrent(nullptr);
        qunsetenv("KVN7720_HOME");
    }
    // The simulator as scripts/run.sh starts it; true once it has registered both terminals.
    bool startSimulator()
    {
        sim.setProgram(QStringLiteral(KVN_SIM_PROGRAM));
        sim.setArguments({"--as-com", "1", "--cell", "redox", "--detector", "--noise", "0"});
        sim.start();
        if (!sim.waitForStarted(5000))
            return false;
        for (int i = 0; i < 100 && !sim.canReadLine(); ++i)
            sim.waitForReadyRead(100);
        return sim.canReadLine() && !platform::detectorEntry().isEmpty();
    }

    QTemporaryDir home;
    QtClock clock;
    ScriptedMessages messages;
    ShellGlobals globals;
    NoFiles loader;
    QProcess sim;
};

TEST_F(TwoProcesses, LuminescenceVoltammetryWithTheSimulatorsDetector)
{
    ASSERT_TRUE(startSimulator()) << sim.readAllStandardError().toStdString();
    SerialTransport port(QStringLiteral("57600,n,8,1"));
    const auto detector = platform::registeredDetector();
    ASSERT_NE(detector, nullptr);
    ProgramWiring program(globals, loader, port, clock, detector.get());
    program.start(false, {});
    MainWindow& w = program.f1();
    ASSERT_TRUE(port.isOpen());

    withModalOf(w, QStringLiteral("menu_SetTech"), [](QWidget& ft) {
        auto* chooser = dynamic_cast<TechnicChooserWindow*>(&ft);
        ASSERT_NE(chooser, nullptr);
        click(ft, "Check_启用发光检测仪");
        chooser->option(251)->click();
        click(ft, "Com_Enter");
    });
    // The chooser asked the instrument who it is.
    ASSERT_NE(program.identity().state.gModelCode, 0) << "the instrument answered on COM1";
    ASSERT_NE(program.detector(), nullptr);
    EXPECT_TRUE(program.detector()->link().state.mf_UsbOpen) << "the detector is on line";
    withModalOf(w, QStringLiteral("menu_SetPara"), [](QWidget& dialog) {
        ProgramRig::typeInto(dialog, {{1, "0"}, {5, "1"}, {6, "0.01"}, {7, "2"}});
        click(dialog, "Cmd_Enter");
    });
    ASSERT_EQ(gParaState, ParaConfirmed);

    w.runMenuCommand(QStringLiteral("menu_Run"));
    ASSERT_TRUE(w.pub.run.f_Running) << (messages.shown.empty() ? "" : messages.shown.back().text.toStdString());
    ASSERT_TRUE(waitFor([&w] { return !w.pub.run.f_Running && w.pub.run.mMonit == 0; }, 60000));
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.back().text.toStdString();

    // The second trace is the light of the simulator's cell, which the run drove.
    const auto n = static_cast<std::size_t>(gTechnicPara.plptwork);
    ASSERT_GT(n, 100u);
    const auto& y2 = program.experiment().experiment().work.gWorkY2;
    const auto [lo, hi] = std::minmax_element(y2.begin() + 10, y2.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_GT(*hi - *lo, 100.0f) << "the light varies with the sweep";

    // Closing the window closes the device; the simulator then ends and takes its entry.
    w.hooks.Form_Unload();
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(3000));
    EXPECT_TRUE(platform::detectorEntry().isEmpty());
}

// A simulator killed outright leaves its entries in settings.ini; the system hands the
// name of its terminal to the next terminal opened, which here is a stand-in for the
// user's shell. The next program start opens neither it as COM1 nor it as the detector,
// writes nothing to it and takes the stale entries out.
TEST_F(TwoProcesses, EntriesOfAKilledSimulatorAreNotOpenedAtTheNextStart)
{
    ASSERT_TRUE(startSimulator()) << sim.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(sim.processId()), SIGKILL);
    ASSERT_TRUE(sim.waitForFinished(3000));
    QSettings ini(dataFile(QStringLiteral("settings.ini")), QSettings::IniFormat);
    const QString instrumentEntry = ini.value("ports/COM1").toString();
    const QString detectorEntry = ini.value("detector/device").toString();
    ASSERT_FALSE(instrumentEntry.isEmpty()) << "a kill leaves the entries";
    ASSERT_FALSE(detectorEntry.isEmpty());

    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    const QString shell = QString::fromLocal8Bit(name);
    // Usually the kernel gives the freed number again; when a parallel test took it, the
    // entries are pointed at the new terminal, as the reused name would be.
    ini.setValue("ports/COM1", shell);
    ini.setValue("detector/device", shell);
    ini.sync();

    SerialTransport port(QStringLiteral("57600,n,8,1"));
    const auto detector = platform::registeredDetector();
    EXPECT_EQ(detector, nullptr);
    ProgramWiring program(globals, loader, port, clock, detector.get());
    program.start(false, {});
    EXPECT_NE(port.devicePath(), shell);
    char got[64];
    EXPECT_LE(::read(master, got, sizeof got), 0) << "nothing was written to the terminal";
    ini.sync();
    EXPECT_FALSE(ini.contains("ports/COM1"));
    EXPECT_FALSE(ini.contains("detector/device"));
    program.f1().hooks.Form_Unload();
    ::close(slave);
    ::close(master);
}

} // namespace
} // namespace kvn::app::test
