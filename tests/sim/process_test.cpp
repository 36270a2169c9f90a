// kvn7720-sim started as a program; the host's serial transport opens its terminal
// through the port map, and the link's own frames and reply parser talk to it.
#include "core/qt_clock.h"
#include "core/user_messages.h"
#include "link/link.h"
#include "link/serial_transport.h"
#include "platform/usb/pty_usb_detector.h"
#include "sim/detector_light.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <csignal>

namespace kvn::sim {
namespace {

class SimProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "sim_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }

    SimProgram()
    {
        qputenv("KVN7720_HOME", home.path().toLocal8Bit());
        Clock::setCurrent(&clock);
        UserMessages::setCurrent(&messages);
    }
    ~SimProgram() override
    {
        link.reset();
        port.close();
        if (sim.state() != QProcess::NotRunning) {
            sim.terminate();
            if (!sim.waitForFinished(3000))
                sim.kill();
        }
        UserMessages::setCurrent(nullptr);
        Clock::setCurrent(nullptr);
        qunsetenv("KVN7720_HOME");
    }

    // Starts the program as COM1 and returns the path it printed.
    QString start(QStringList extra = {})
    {
        sim.setProgram(QStringLiteral(KVN_SIM_PROGRAM));
        sim.setArguments(QStringList{"--as-com", "1", "--noise", "0"} + extra);
        sim.start();
        if (!sim.waitForStarted(5000))
            return {};
        for (int i = 0; i < 100 && !sim.canReadLine(); ++i)
            sim.waitForReadyRead(100);
        return QString::fromLocal8Bit(sim.readLine()).trimmed();
    }

    bool connect()
    {
        port.setCommPort(1);
        if (!port.open())
            return false;
        link = std::make_unique<Link>(port, run);
        link->InitCommandTable();
        return true;
    }

    // One table command and its reply; false when none came.
    bool ask(std::string_view name, std::array<std::uint8_t, 2> address = {})
    {
        link->sendCommand(name, [&](std::array<std::uint8_t, 8>& d) {
            d[0] = address[0];
            d[1] = address[1];
        });
        return link->WaitReply();
    }

    QTemporaryDir home;
    QtClock clock;
    ScriptedMessages messages;
    RunState run;
    QProcess sim;
    SerialTransport port;
    std::unique_ptr<Link> link;
};

TEST_F(SimProgram, HostOpensTheTerminalAsCom1AndReadsTheIdentity)
{
    const QString path = start();
    ASSERT_TRUE(path.startsWith("/dev/")) << path.toStdString();
    EXPECT_EQ(portMapEntry(1), path);
    ASSERT_TRUE(connect()) << port.openError();
    EXPECT_EQ(port.devicePath(), path);

    ASSERT_TRUE(ask("aGetIn51Type"));
    const auto& s = link->state;
    EXPECT_EQ(s.gReplyNumber, s.gCmdNumber);
    EXPECT_EQ(s.ReplyBuffer[0] * 100 + s.ReplyBuffer[1], 7720);
    EXPECT_EQ(s.ReplyBuffer[2], 4);
    EXPECT_EQ(s.ReplyBuffer[3], 0xE4);

    // The serial number from Y records 8 and 12, reply bytes 2-5.
    auto record = [&](std::uint8_t a) {
        EXPECT_TRUE(ask("yReadEEPROM4", {0, a}));
        EXPECT_EQ(s.gReplyNumber, s.gCmdNumber);
        return (s.ReplyBuffer[2] << 24) | (s.ReplyBuffer[3] << 16) | (s.ReplyBuffer[4] << 8) | s.ReplyBuffer[5];
    };
    EXPECT_EQ(record(8), 20261231);
    EXPECT_EQ(record(12), 7);
    EXPECT_TRUE(messages.shown.empty());

    // Ended, the simulator takes its terminal out of the port map again.
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(3000));
    EXPECT_EQ(sim.exitCode(), 0);
    EXPECT_TRUE(portMapEntry(1).isEmpty());
}

// Its terminal window closed (SIGHUP) or quit from the keyboard (SIGQUIT), the simulator
// ends as on SIGTERM: it takes its entries out of the port map and the detector's place.
TEST_F(SimProgram, HangUpAndQuitEndItLikeTerminate)
{
    for (const int signal : {SIGHUP, SIGQUIT}) {
        ASSERT_FALSE(start({"--detector"}).isEmpty()) << signal;
        ASSERT_FALSE(portMapEntry(1).isEmpty());
        ::kill(static_cast<pid_t>(sim.processId()), signal);
        ASSERT_TRUE(sim.waitForFinished(3000)) << signal;
        EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit) << signal;
        EXPECT_EQ(sim.exitCode(), 0) << signal;
        EXPECT_TRUE(portMapEntry(1).isEmpty()) << signal;
        EXPECT_TRUE(platform::detectorEntry().isEmpty()) << signal;
    }
}

TEST_F(SimProgram, WrongEchoFlagReachesTheHostAsAMismatch)
{
    ASSERT_FALSE(start({"--wrong-echo"}).isEmpty());
    ASSERT_TRUE(connect());
    ASSERT_TRUE(ask("wHellow"));
    EXPECT_NE(link->state.gReplyNumber, link->state.gCmdNumber);
}

// The detector the simulator serves on its second terminal, as the program opens it from
// the data folder: a parameter frame answered, a stream of the cell's light, the cable
// pulled and put back, and the simulator's end counted as the device removed.
TEST_F(SimProgram, ServesTheDetectorRegisteredInTheDataFolder)
{
    using platform::UsbDetectorLink;
    EXPECT_EQ(platform::registeredDetector(), nullptr) << "no entry, no detector";
    ASSERT_FALSE(start({"--detector"}).isEmpty());
    const QString entry = platform::detectorEntry();
    ASSERT_TRUE(entry.startsWith("/dev/")) << entry.toStdString();
    auto usb = platform::registeredDetector();
    ASSERT_NE(usb, nullptr);
    std::vector<int> events;
    usb->setDeviceNotify([&](int e) { events.push_back(e); });
    auto waitForEvent = [&](std::size_t count) {
        QElapsedTimer t;
        t.start();
        while (events.size() < count && t.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return events.size() >= count;
    };

    using B = std::vector<std::uint8_t>;
    auto read = [&] {
        std::array<std::uint8_t, 64> buffer{};
        std::size_t n = 99;
        const bool ok = usb->readData(buffer, n);
        return std::pair(ok, B(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n)));
    };
    EXPECT_FALSE(usb->writeData(B{0xAA, 0x02, 0x55})) << "not opened";
    ASSERT_NE(usb->openDevice(), UsbDetectorLink::kNoDevice);
    EXPECT_TRUE(usb->setBufUpload(true));
    EXPECT_TRUE(usb->setTimeout(500, 0));
    const B parameters{0xAA, 0x01, 3, 2, 1, 0x01, 0xF4, 0x55};
    ASSERT_TRUE(usb->writeData(parameters));
    EXPECT_EQ(read(), std::pair(true, parameters));
    ASSERT_TRUE(usb->writeData(B{0xAA, 0x02, 0x55}));
    auto [ok, packet] = read();
    ASSERT_TRUE(ok);
    ASSERT_EQ(packet.size(), 64u);
    // No sweep runs: the cell carries no current, the detector sees its dark level.
    const std::uint16_t dark = lightOfCurrent(0.0);
    for (int k = 0; k < 31; ++k)
        EXPECT_EQ(packet[2 * k + 1] << 8 | packet[2 * k + 2], dark) << "sample " << k;
    ASSERT_TRUE(usb->writeData(B{0xAA, 0x03, 0x55}));
    EXPECT_EQ(read(), std::pair(true, B{}));

    ::kill(static_cast<pid_t>(sim.processId()), SIGUSR1);
    ASSERT_TRUE(waitForEvent(1));
    EXPECT_EQ(events.back(), UsbDetectorLink::kDeviceRemoved);
    EXPECT_FALSE(read().first) << "closed by the unplugging";
    EXPECT_EQ(usb->openDevice(), UsbDetectorLink::kNoDevice);
    ::kill(static_cast<pid_t>(sim.processId()), SIGUSR2);
    ASSERT_TRUE(waitForEvent(2));
    EXPECT_EQ(events.back(), UsbDetectorLink::kDeviceArrived);
    EXPECT_NE(usb->openDevice(), UsbDetectorLink::kNoDevice);

    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(3000));
    EXPECT_TRUE(platform::detectorEntry().isEmpty());
    EXPECT_EQ(usb->openDevice(), UsbDetectorLink::kNoDevice);
    ASSERT_TRUE(waitForEvent(3));
    EXPECT_EQ(events.back(), UsbDetectorLink::kDeviceRemoved);
    EXPECT_FALSE(usb->connected());
}

// The EEPROM file of the simulator: a zero the host saved in one run of it is what the next
// run answers; a file of another size is refused on the error output and left alone.
TEST_F(SimProgram, AZeroSavedInOneRunIsAnsweredByTheNext)
{
    const QString file = home.filePath("sim-eeprom.bin");
    auto save = [&](std::string_view name, std::array<std::uint8_t, 6> d) {
        link->sendCommand(name, [&](std::array<std::uint8_t, 8>& b) { std::copy(d.begin(), d.end(), b.begin()); });
        return link->WaitReply();
    };
    auto zeroRecord = [&] {
        EXPECT_TRUE(ask("yReadEEPROM4", {0, 32}));
        const auto& r = link->state.ReplyBuffer;
        return std::array<std::uint8_t, 4>{r[2], r[3], r[4], r[5]};
    };
    auto stop = [&] {
        link.reset();
        port.close();
        sim.terminate();
        ASSERT_TRUE(sim.waitForFinished(3000));
        EXPECT_EQ(sim.exitCode(), 0) << sim.readAllStandardError().toStdString();
    };
    ASSERT_FALSE(start({"--eeprom", file}).isEmpty());
    ASSERT_TRUE(connect());
    const auto factory = zeroRecord();
    // Zero -100 codes: 32668 = 7F 9C, check 255 - (0x7F + 0x9C) % 256.
    const std::array<std::uint8_t, 4> saved{0xE5, 0x00, 0x7F, 0x9C};
    ASSERT_NE(saved, factory);
    ASSERT_TRUE(save("ySaveEEPROM4", {0, 32, saved[0], saved[1], saved[2], saved[3]}));
    // Written back while the simulator runs, not only at its end; how soon depends on the
    // load of the machine, so the wait is generous and not measured.
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(file) && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(QFile::exists(file)) << "not written back while running";
    EXPECT_EQ(QFileInfo(file).size(), 32768);
    stop();

    ASSERT_FALSE(start({"--eeprom", file}).isEmpty());
    ASSERT_TRUE(connect());
    EXPECT_EQ(zeroRecord(), saved);
    stop();

    const QString shortFile = home.filePath("short.bin");
    {
        QFile f(shortFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100, '\x01'));
    }
    ASSERT_FALSE(start({"--eeprom", shortFile}).isEmpty());
    ASSERT_TRUE(connect());
    EXPECT_EQ(zeroRecord(), factory);
    EXPECT_TRUE(save("ySaveEEPROM4", {0, 32, saved[0], saved[1], saved[2], saved[3]}));
    link.reset();
    port.close();
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(3000));
    const QString err = QString::fromLocal8Bit(sim.readAllStandardError());
    EXPECT_TRUE(err.contains("holds 100 bytes")) << err.toStdString();
    QFile f(shortFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(100, '\x01'));
}

} // namespace
} // namespace kvn::sim
