/*
 * Checks the serial port dialog's logic against a numbered fake port with the simulated instrument
 * behind it. Form_Activate probes the ports and reopens the current one, selectPort changes the
 * choice, and leaving the dialog or running the link test puts that choice into use. The last test
 * drops the fakes and probes a real pseudo terminal through the port map.
 */
#include "settings_rig.h"

#include "app/settings/serial_port_settings.h"
#include "link/serial_transport.h"
#include "sim/pty_transport.h"

#include <QTemporaryDir>

namespace kvn::test {
namespace {

// Records the order of the probes and answers from a set, without opening anything.
class FakePorts : public app::PortEnumerator {
public:
    std::set<std::int16_t> present;
    std::vector<std::int16_t> probed;
    bool probe(std::int16_t n) override
    {
        probed.push_back(n);
        return present.count(n) > 0;
    }
};

const QString kPassed = QStringLiteral("恭喜您！通信正常，测试通过。");
const QString kNotConnected = QStringLiteral("电化学工作站仪器未联机！");

struct PortDialog {
    explicit PortDialog(sim::FaultSwitches faults = {}) : rig({}, faults)
    {
        // Both sets must agree: the first decides which options are enabled, the second which
        // numbers really open.
        ports.present = {1, 3, 12};
        rig.port->present = {1, 3, 12};
        rig.globals.config.gCommPort = 3;
    }
    SettingsRig rig;
    FakePorts ports;
    app::SerialPortSettings fcc{*rig.link, *rig.boards, ports, rig.globals.config.gCommPort};
};

TEST(SerialPortDialog, ActivateProbesSixteenDownToOneAndReopensTheCurrentPort)
{
    PortDialog d;
    d.fcc.Form_Activate();
    std::vector<std::int16_t> expected;
    for (std::int16_t n = 16; n >= 1; --n)
        expected.push_back(n);
    EXPECT_EQ(d.ports.probed, expected);
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ(d.fcc.Option_COM_Enabled[n], n == 1 || n == 3 || n == 12) << n;
    EXPECT_EQ(d.fcc.selected, 3);
    EXPECT_TRUE(d.rig.port->isOpen());
    // The rig opened its port as number 1, and FakeCommPort refuses a new number while open, so
    // reaching 3 shows that the port was closed in between.
    EXPECT_EQ(d.rig.port->commPort(), 3);
}

TEST(SerialPortDialog, ChoosingAPortWritesGCommPortAndReopensOnIt)
{
    // Closing by the window's close box must commit the choice just as the Enter button does;
    // there is no way to cancel.
    for (bool byCloseBox : {false, true}) {
        PortDialog d;
        d.fcc.Form_Activate();
        d.fcc.selectPort(12);
        if (byCloseBox)
            d.fcc.Form_QueryUnload();
        else
            d.fcc.Com_Enter_Click();
        EXPECT_EQ(d.rig.globals.config.gCommPort, 12);
        EXPECT_EQ(d.rig.link->commPort(), 12);
        EXPECT_TRUE(d.rig.port->isOpen());
        EXPECT_EQ(d.rig.port->commPort(), 12);
    }
}

TEST(SerialPortDialog, AnAbsentPortStaysClosedWithoutAMessage)
{
    PortDialog d;
    d.fcc.Form_Activate();
    d.fcc.selectPort(5);
    d.fcc.Com_Enter_Click();
    // The choice is stored even though port 5 can't be opened.
    EXPECT_EQ(d.rig.globals.config.gCommPort, 5);
    EXPECT_FALSE(d.rig.port->isOpen());
    EXPECT_TRUE(d.rig.messages.shown.empty());
}

TEST(SerialPortDialog, LinkTestAgainstTheSimulatedInstrumentPasses)
{
    PortDialog d;
    d.fcc.Form_Activate();
    d.fcc.selectPort(1);
    d.fcc.Cmd_Test_Click();
    ASSERT_EQ(d.rig.messages.shown.size(), 1u);
    EXPECT_EQ(d.rig.messages.shown[0].text, kPassed);
    EXPECT_EQ(d.rig.messages.shown[0].title, QStringLiteral("联机测试"));
    EXPECT_EQ(d.rig.messages.shown[0].icon, MsgIcon::Information);
    // The link test itself commits the port; Com_Enter_Click is never called here.
    EXPECT_EQ(d.rig.globals.config.gCommPort, 1);
    EXPECT_EQ(d.rig.port->commPort(), 1);
}

TEST(SerialPortDialog, LinkTestFailures)
{
    // In the first two rows the port opens and the instrument misbehaves; in the third the open
    // fails, because 7 is not in present.
    const struct {
        const char* name;
        bool noReply, wrongEcho;
        std::int16_t port;
        QString message;
    } cases[] = {
        {"powered off", true, false, 3, kNotConnected},
        {"other firmware", false, true, 3, QStringLiteral("软件版本有误！")},
        {"absent port", false, false, 7, QStringLiteral("无法打开串行口 COM7")},
    };
    for (const auto& c : cases) {
        sim::FaultSwitches f;
        f.noReply = c.noReply;
        f.wrongEcho = c.wrongEcho;
        PortDialog d(f);
        d.fcc.Form_Activate();
        d.fcc.selectPort(c.port);
        d.fcc.Cmd_Test_Click();
        ASSERT_EQ(d.rig.messages.shown.size(), 1u) << c.name;
        // Only the start is compared, so a message may go on after the expected words.
        EXPECT_TRUE(d.rig.messages.shown[0].text.startsWith(c.message)) << c.name;
        EXPECT_FALSE(d.rig.shown(kPassed)) << c.name;
        // The port stays chosen, and open when it could be opened.
        EXPECT_EQ(d.rig.globals.config.gCommPort, c.port) << c.name;
        EXPECT_EQ(d.rig.port->isOpen(), c.port != 7) << c.name;
    }
}

TEST(SerialPortEnumerator, OpensThePortsOfTheMapAndNoOther)
{
    QTemporaryDir home;
    // Set before any entry is claimed, so that the port map lives in the temporary directory and
    // not in the user's own.
    qputenv("KVN7720_HOME", home.path().toLocal8Bit());
    sim::PtyTransport pty;
    ASSERT_TRUE(pty.open()) << pty.errorText();
    const auto held4 = claimPortMapEntry(4, QString::fromStdString(pty.path()));
    ASSERT_NE(held4, nullptr);
    // Port 9 has a map entry, but its device path does not exist, so the probe fails at the open.
    const auto held9 = claimPortMapEntry(9, home.filePath(QStringLiteral("no-such-device")));
    ASSERT_NE(held9, nullptr);
    app::SerialPortEnumerator probe;
    EXPECT_TRUE(probe.probe(4));
    EXPECT_TRUE(probe.probe(4)) << "the probe closes what it opened";
    EXPECT_FALSE(probe.probe(9));
    // 0 and 17 lie just outside the range 1 to 16 that the dialog offers.
    EXPECT_FALSE(probe.probe(0));
    EXPECT_FALSE(probe.probe(17));
    qunsetenv("KVN7720_HOME");
}

} // namespace
} // namespace kvn::test
