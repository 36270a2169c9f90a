/*
 * Tests the serial transport against pseudo-terminals: the test works the master side while the
 * transport opens the slave by its path. A COM number reaches that path through a port map entry
 * in settings.ini, which counts for as long as the handle returned by claimPortMapEntry is held.
 * The fixture points KVN7720_HOME at a temporary directory, so that settings and lock files land
 * there. The last test puts a Link on top and runs one command and its reply.
 */
#include "link/serial_transport.h"
#include "link_fixture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace kvn::test {
namespace {

// A pseudo-terminal pair: the test holds the master side, the transport opens the slave.
class Pty {
public:
    Pty()
    {
        char name[256] = {};
        // If this fails, path stays empty and both descriptors stay -1, which the destructor
        // skips.
        if (openpty(&master, &slave, name, nullptr, nullptr) == 0) {
            path = QString::fromLocal8Bit(name);
            termios t{};
            tcgetattr(master, &t);
            // Raw mode turns off echo and character translation. Without it the terminal layer
            // could change the 0D that ends a frame into 0A, or send written bytes back.
            cfmakeraw(&t);
            tcsetattr(master, TCSANOW, &t);
            // Non-blocking, so that read() below gets an error instead of hanging when nothing has
            // arrived.
            fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        }
    }
    ~Pty()
    {
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
    }
    // The ASSERT leaves just this function: after a short write the test is marked failed but its
    // body runs on.
    void write(const Bytes& b) { ASSERT_EQ(::write(master, b.data(), b.size()), ssize_t(b.size())); }
    Bytes read(std::size_t want)
    {
        Bytes out;
        // Gives up after 200 tries with about 1 ms of sleep for each empty one. The result can be
        // shorter than want, and also longer, since a single read takes up to 1024 bytes;
        // comparing it with the expected frame therefore also catches extra bytes that came along.
        for (int tries = 0; tries < 200 && out.size() < want; ++tries) {
            std::uint8_t buf[1024];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0)
                out.insert(out.end(), buf, buf + n);
            else
                usleep(1000);
        }
        return out;
    }

    int master = -1, slave = -1;
    QString path;
};

class SerialTest : public ::testing::Test {
protected:
    // The serial port's notifiers want an application object, as in the programs.
    static void SetUpTestSuite()
    {
        // QCoreApplication keeps references to argc and argv, so they have to outlive this
        // function. The object is not deleted, and the instance check lets later suites share it.
        static int argc = 1;
        static char name[] = "link_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }

    // home is initialised before this body runs, and the destructor body clears the variable
    // before home deletes its directory.
    SerialTest() { qputenv("KVN7720_HOME", home.path().toLocal8Bit()); }
    ~SerialTest() override { qunsetenv("KVN7720_HOME"); }
    QTemporaryDir home;
};

TEST(SerialSettingsText, ParsesTheSettingsOfBothPorts)
{
    const auto instrument = SerialSettings::parse("57600,n,8,1");
    ASSERT_TRUE(instrument);
    EXPECT_EQ(instrument->baud, 57600);
    EXPECT_EQ(instrument->parity, QSerialPort::NoParity);
    EXPECT_EQ(instrument->dataBits, QSerialPort::Data8);
    EXPECT_EQ(instrument->stopBits, QSerialPort::OneStop);
    const auto supply = SerialSettings::parse("2400,n,8,2");
    ASSERT_TRUE(supply);
    EXPECT_EQ(supply->baud, 2400);
    EXPECT_EQ(supply->stopBits, QSerialPort::TwoStop);
    for (const char* bad : {"", "57600", "57600,x,8,1", "57600,n,9,1", "fast,n,8,1", "57600,n,8,3"})
        EXPECT_FALSE(SerialSettings::parse(bad)) << bad;
}

TEST_F(SerialTest, PortNumbersResolveThroughThePortMapFirst)
{
    // Seventeen devices in the system's order: COMn is the n-th unless the map names another.
    QStringList listed;
    for (int k = 1; k <= 17; ++k)
        listed << QStringLiteral("/dev/ttyS%1").arg(k - 1);
    EXPECT_TRUE(resolveCommPort(0, listed).isEmpty());
    // Device 17 is in the list, so it is the number that is refused here, not a missing device.
    EXPECT_TRUE(resolveCommPort(17, listed).isEmpty()) << "COM1-COM16 only";
    EXPECT_EQ(resolveCommPort(3, listed), "/dev/ttyS2");
    EXPECT_EQ(resolveCommPort(16, listed), "/dev/ttyS15");
    EXPECT_TRUE(resolveCommPort(4, listed.mid(0, 3)).isEmpty()) << "no fourth device";

    const auto held3 = claimPortMapEntry(3, "/dev/pts/77");
    ASSERT_NE(held3, nullptr);
    EXPECT_EQ(portMapEntry(3), "/dev/pts/77");
    EXPECT_EQ(resolveCommPort(3, listed), "/dev/pts/77");
    // A mapped path is returned even with no listed devices: the entry does not have to be among
    // them.
    EXPECT_EQ(resolveCommPort(3, {}), "/dev/pts/77");
    EXPECT_EQ(resolveCommPort(2, listed), "/dev/ttyS1") << "the other numbers keep the system's order";
    EXPECT_TRUE(QFile::exists(home.filePath("settings.ini")));

    // Removing the entry takes effect although held3 is still held; COM3 falls back to the third
    // listed device.
    removePortMapEntry(3);
    EXPECT_TRUE(portMapEntry(3).isEmpty());
    EXPECT_EQ(resolveCommPort(3, listed), "/dev/ttyS2");
}

TEST_F(SerialTest, OpensAPseudoTerminalAsComN)
{
    Pty pty;
    ASSERT_FALSE(pty.path.isEmpty());
    const auto held2 = claimPortMapEntry(2, pty.path);
    ASSERT_NE(held2, nullptr);
    SerialTransport port;
    EXPECT_EQ(port.setCommPort(2), 0);
    ASSERT_TRUE(port.open()) << port.openError();
    EXPECT_EQ(port.devicePath(), pty.path);
    // The number cannot change while the port is open: the call returns an error and COM2 stays
    // set.
    EXPECT_EQ(port.setCommPort(5), kErrPortAlreadyOpen);
    EXPECT_EQ(port.commPort(), 2);

    port.write(hex("F7 74 79 01"));
    EXPECT_EQ(pty.read(4), hex("F7 74 79 01"));

    pty.write(hex("01 02 03 04 05 06 07"));
    std::size_t waiting = 0;
    // Bytes written to the master may reach the slave a little later, so the count is polled for
    // up to about 200 ms.
    for (int i = 0; i < 200 && waiting < 7; ++i) {
        waiting = port.bytesWaiting();
        if (waiting < 7)
            usleep(1000);
    }
    EXPECT_EQ(waiting, 7u);
    EXPECT_EQ(port.read(4), hex("01 02 03 04"));
    EXPECT_EQ(port.bytesWaiting(), 3u);
    // A count of 0 means everything that is waiting: read(4) took four of the seven bytes, and
    // this takes the other three.
    EXPECT_EQ(port.read(0), hex("05 06 07"));
    port.close();
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(port.read().empty());
}

TEST_F(SerialTest, NumberThatNamesNoDeviceIsAnInvalidPort)
{
    const auto listed = QSerialPortInfo::availablePorts();
    SerialTransport port;
    port.setCommPort(16);
    // The entry ties COM16 to a path that does not exist, so the outcome does not hang on which
    // devices the machine has.
    const auto held16 = claimPortMapEntry(16, home.filePath("no-such-device"));
    ASSERT_NE(held16, nullptr);
    EXPECT_FALSE(port.open());
    EXPECT_EQ(port.openError(), kErrInvalidPort);
    port.setCommPort(0);
    EXPECT_FALSE(port.open());
    EXPECT_EQ(port.openError(), kErrInvalidPort);
}

// What a simulator killed outright leaves: its entry and its lock file, which nobody holds.
// The terminal named there is someone else's by now: not opened, the entry removed.
TEST_F(SerialTest, AnEntryWhoseLockIsFreeIsRemovedAndNotOpened)
{
    Pty pty;
    ASSERT_FALSE(pty.path.isEmpty());
    {
        // The inner block destroys ini, which writes the entry to disk before the transport looks
        // for it.
        QSettings ini(settingsFilePath(), QSettings::IniFormat);
        ini.setValue("ports/COM2", pty.path);
    }
    QFile lock(home.filePath("COM2.lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    SerialTransport port;
    port.setCommPort(2);
    // Once the entry is gone, COM2 may resolve to a real device of the machine and open, so just
    // opening the pty path counts as a failure.
    EXPECT_FALSE(port.open() && port.devicePath() == pty.path);
    EXPECT_TRUE(pty.read(1).empty());
    EXPECT_FALSE(QSettings(settingsFilePath(), QSettings::IniFormat).contains("ports/COM2"));

    // Held again, the entry is used; a second claim while it is held is refused.
    auto held = claimPortMapEntry(2, pty.path);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(claimPortMapEntry(2, "/dev/pts/999"), nullptr);
    EXPECT_EQ(portMapEntry(2), pty.path);
    // Letting go of the handle is enough to make the entry disappear; no removePortMapEntry call
    // is needed.
    held.reset();
    EXPECT_TRUE(portMapEntry(2).isEmpty());
}

// A port path that names no terminal is refused, and nothing is written to it.
TEST_F(SerialTest, APathThatIsNotATerminalIsRefused)
{
    const QString plain = home.filePath("plain.bin");
    const QString fifo = home.filePath("fifo");
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    // /dev/null is a character device but no terminal, so checking for a character device would
    // not be enough to refuse it.
    for (const QString& path : {plain, fifo, QStringLiteral("/dev/null")}) {
        SerialTransport port;
        port.setDevicePath(path);
        EXPECT_FALSE(port.open()) << path.toStdString();
        EXPECT_NE(port.openError(), 0) << path.toStdString();
        EXPECT_FALSE(port.write(hex("F7 74 79")));
    }
    EXPECT_EQ(QFileInfo(plain).size(), 0);
}

TEST_F(SerialTest, LinkTalksToTheInstrumentOverThePort)
{
    VirtualClock clock;
    // Clock and messages are set for the whole process and point at locals of this test, so both
    // are set back to nullptr at the end, after the inner block has destroyed the Link.
    Clock::setCurrent(&clock);
    ScriptedMessages messages;
    UserMessages::setCurrent(&messages);
    Pty pty;
    const auto held1 = claimPortMapEntry(1, pty.path);
    ASSERT_NE(held1, nullptr);
    SerialTransport port;
    RunState run;
    {
        Link link(port, run);
        const std::int16_t gCommPort = 1;
        link.useCommPort(&gCommPort);
        ASSERT_TRUE(link.OpenCommPort());
        link.sendCommand("wHellow");
        // The header bytes before the check add up to 503, which is 247 modulo 256, so the check
        // is 9. Eight zero data bytes have the check 00.
        EXPECT_EQ(pty.read(18), hex("F7 74 79 01 10 01 01 09 00 00 00 00 00 00 00 00 00 0D"));
        pty.write(hex("F7 74 79 00 10 01 01 0A 01 02 03 04 05 06 07 08 DC 0D"));
        EXPECT_TRUE(link.WaitReply());
        EXPECT_EQ(link.state.gReplyNumber, 0x1001);
        EXPECT_EQ(link.state.ReplyBuffer[7], 8);
        EXPECT_TRUE(messages.shown.empty());
    }
    UserMessages::setCurrent(nullptr);
    Clock::setCurrent(nullptr);
}

} // namespace
} // namespace kvn::test
