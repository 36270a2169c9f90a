/*
 * Runs the high-voltage supply's window logic against a simulated supply on a virtual clock, so
 * that runs of many seconds need no real waiting. The simulator hands each command to the fixture,
 * which stores it with its virtual time; the tests then check order, spacing and the readings that
 * come back. Tests of the reply parser, the trace and the export silence the simulator and push
 * their own bytes, so that nothing else reaches the input. Export files go to a temporary home
 * folder set through an environment variable.
 */
#include "accessories/hv_supply.h"
#include "accessories/hv_supply_sim.h"

#include "core/virtual_clock.h"
#include "link/link_fixture.h"
#include "plot/plot_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace kvn::accessories {
namespace {

// The voltage command is U1, four digits filled up with zeros, and a carriage return.
TEST(HvCommands, VoltageAndSwitchTexts)
{
    EXPECT_EQ(hvVoltageCommand(500), QByteArray("U10500\r"));
    EXPECT_EQ(hvVoltageCommand(5000), QByteArray("U15000\r"));
    EXPECT_EQ(hvVoltageCommand(0), QByteArray("U10000\r"));
    EXPECT_EQ(hvVoltageCommand(12345), QByteArray("U12345\r")); // the last four digits, 2345
    EXPECT_EQ(hvSwitchCommand('1'), QByteArray("S1\r"));
    EXPECT_EQ(hvSwitchCommand('0'), QByteArray("S0\r"));
}

// The supply's window on a simulated supply, with the instrument link's waits on a
// virtual clock.
class HvSupplyTest : public test::LinkFixture {
protected:
    HvSupplyTest()
    {
        // Exports land in the temporary folder. The destructor takes the variable away again so
        // that later tests do not see a deleted folder.
        qputenv("KVN7720_HOME", home.path().toUtf8());
        sim.setCommPort(3);
        sim.open();
        // The time is the virtual one, which makes exact comparisons of intervals possible.
        sim.onCommand = [this](const QByteArray& c) { commands.emplace_back(clock.nowMs(), c); };
    }
    ~HvSupplyTest() override { qunsetenv("KVN7720_HOME"); }

    QByteArrayList commandTexts() const
    {
        QByteArrayList out;
        for (const auto& c : commands)
            out << c.second;
        return out;
    }
    // Time of the first such command, or -1 when it was never sent. U10500 goes out twice in a
    // timed run, and this gives the one at the start.
    std::int64_t timeOf(const QByteArray& command) const
    {
        for (const auto& c : commands)
            if (c.second == command)
                return c.first;
        return -1;
    }
    // Runs the clock until the run has ended (timer off after the stop).
    bool runToEnd(std::int64_t limitMs)
    {
        // Both conditions are needed: the phase alone does not show that the timer has stopped.
        // False means the limit passed first.
        return clock.advanceUntil([this] { return supply.phase == 4 && !supply.timer().enabled(); }, limitMs);
    }

    QTemporaryDir home;
    SimulatedHvSupply sim;
    std::int16_t gHvCommPort = 3;
    std::vector<std::pair<std::int64_t, QByteArray>> commands;
    bool instrumentPortClosed = false;
    // The supply refers to sim and gHvCommPort, which must therefore be declared before it. Its
    // waits go through the link and so advance the virtual clock.
    HvSupply supply{sim, gHvCommPort,
                    HvSupplyHost{[this](std::int16_t n) { link->WaitTicks(n); },
                                 [this] { instrumentPortClosed = true; }, nullptr}};
};

// Follows a whole run: injection at 500 V, separation at 2000 V, then back to 500 V and off.
TEST_F(HvSupplyTest, TimedRunInVirtualTime)
{
    supply.injectionTime = 5;
    supply.separationTime = 10;
    supply.Cmd_开始_Click();
    EXPECT_TRUE(commands.empty()) << "the start itself sends nothing";
    const std::int64_t t0 = clock.nowMs();
    ASSERT_TRUE(runToEnd(60000));

    QByteArrayList expected{"U10500", "S1"};
    // Two queries a second for 5 s give 10, and the 10 s of separation give 20.
    for (int i = 0; i < 10; ++i)
        expected << "I";
    expected << "U12000" << "S2";
    for (int i = 0; i < 20; ++i)
        expected << "I";
    expected << "U10500" << "S0";
    EXPECT_EQ(commandTexts(), expected);
    // The recorded command texts have no carriage return, so the terminators are checked on the
    // raw bytes: 7 for the voltage and 3 for the switch.
    EXPECT_EQ(sim.received.left(10), QByteArray("U10500\rS1\r"));

    // One second between a voltage and its switch; one query every half second.
    EXPECT_EQ(timeOf("S1") - timeOf("U10500"), 1000);
    EXPECT_EQ(timeOf("S2") - timeOf("U12000"), 1000);
    EXPECT_EQ(timeOf("S0") - timeOf("U10500") > 1000, true);
    std::vector<std::int64_t> queries;
    for (const auto& c : commands)
        if (c.second == "I")
            queries.push_back(c.first);
    for (std::size_t i = 1; i < queries.size(); ++i) {
        // Query 10 is the first of the separation. The new voltage and its switch lie before it,
        // so its distance is not half a second.
        if (i != 10) {
            EXPECT_EQ(queries[i] - queries[i - 1], 500) << "query " << i;
        }
    }
    // 15 s of phases and two waits of 1 s between voltage and switch; the upper bound leaves 3 s
    // for the rest.
    EXPECT_GE(clock.nowMs() - t0, 15000 + 2000);
    EXPECT_LE(clock.nowMs() - t0, 15000 + 2000 + 3000);

    ASSERT_EQ(supply.count, 30);
    // The simulated load gives one unit per 50 V, so 500 V reads 10 and 2000 V reads 40.
    EXPECT_EQ(supply.readings[0], 10);  // 500 V through the load
    EXPECT_EQ(supply.readings[29], 40); // 2000 V
    EXPECT_EQ(sim.output, '0');
    EXPECT_EQ(sim.volts, 500);
}

// Missing replies must not hold up the run: it goes through its phases on time and still ends by
// switching the supply off.
TEST_F(HvSupplyTest, SupplyThatDoesNotAnswer)
{
    sim.answering = false;
    supply.injectionTime = 1;
    supply.separationTime = 1;
    supply.Cmd_开始_Click();
    ASSERT_TRUE(runToEnd(30000));
    EXPECT_EQ(supply.count, 0);
    EXPECT_TRUE(supply.Text_XY.isEmpty());
    EXPECT_EQ(commandTexts().last(), QByteArray("S0"));
}

TEST_F(HvSupplyTest, ClosedPortSendsNothingAndTheRunStillEnds)
{
    sim.close();
    supply.injectionTime = 1;
    supply.separationTime = 1;
    supply.Cmd_开始_Click();
    // The run is driven by the timer and not by the port, so it reaches its end although nothing
    // can be sent.
    ASSERT_TRUE(runToEnd(30000));
    EXPECT_TRUE(sim.received.isEmpty());
}

TEST_F(HvSupplyTest, RepliesAreCutAtTheirCarriageReturns)
{
    sim.answering = false;
    struct Case {
        QByteArray waiting;
        std::vector<std::int32_t> stored;
        std::size_t left; // bytes left in the input
    };
    // The number is in the first four characters of a reply: 001234567 gives 0012, thus 12, and
    // the rest up to the carriage return is dropped.
    const Case cases[] = {
        {"0032\r1234\r9999\r", {32, 1234, 9999}, 0}, // three replies in one tick
        {"00", {}, 2},                               // an incomplete reply waits
        {"0001\r00", {1}, 2},                        // multiples of 5 only
        {"12x4\r0007\r", {7}, 0},                    // no digits: no reading
        {"001234567\r0009\r", {12, 9}, 0},           // extra bytes up to the CR passed over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waiting.toStdString());
        // Readings are stored from the count upwards, so each case starts again at index 0.
        supply.count = 0;
        sim.clearInput();
        sim.push(c.waiting);
        supply.ReadHvCurrent();
        ASSERT_EQ(supply.count, static_cast<std::int32_t>(c.stored.size()));
        for (std::size_t i = 0; i < c.stored.size(); ++i)
            EXPECT_EQ(supply.readings[i], c.stored[i]);
        EXPECT_EQ(sim.bytesWaiting(), c.left);
    }
}

TEST_F(HvSupplyTest, StoreEndsAtItsLastIndex)
{
    sim.answering = false;
    // One place is left: the first reply fills the last index, and the second is taken from the
    // input but not stored.
    supply.count = HvSupply::kReadingCapacity - 1;
    sim.push("0005\r0006\r");
    supply.ReadHvCurrent();
    EXPECT_EQ(supply.count, HvSupply::kReadingCapacity);
    EXPECT_EQ(supply.readings[HvSupply::kReadingCapacity - 1], 5);
    EXPECT_EQ(sim.bytesWaiting(), 0u);
}

TEST_F(HvSupplyTest, TraceAndReadout)
{
    sim.answering = false;
    sim.push("0032\r");
    supply.ReadHvCurrent();
    // X is the index of the reading times half a second, so the first reading stands at 0.0.
    EXPECT_EQ(supply.Text_XY, QStringLiteral("X=0.0  Y= 32"));
    // 32 of 64 is drawn halfway up from the zero line: user y 256.
    const PlotSurface& pic = supply.Pic;
    const Colour first = gCurveColor()[0];
    // The trace rises from the zero line at 512 to 256, so it covers 300 but not 200, which lies
    // above its top.
    EXPECT_EQ(pic.pixel(0, static_cast<int>(pic.pixelY(300))), first);
    EXPECT_NE(pic.pixel(0, static_cast<int>(pic.pixelY(200))), first);

    // Reading 801 starts the second sweep at x 0 in the colour of slot 1, with a line
    // back across the picture.
    supply.count = 1;
    // Adds 800 zero readings to the one already stored. The last has index 800, which reads as
    // X=400.0.
    for (int i = 1; i < 801; ++i) {
        sim.push("0000\r");
        supply.ReadHvCurrent();
    }
    EXPECT_EQ(supply.count, 801);
    EXPECT_EQ(supply.Text_XY, QStringLiteral("X=400.0  Y= 0"));
    // The middle of the zero line carries the colour of slot 1 because the line back to x 0 runs
    // over the first sweep.
    EXPECT_EQ(pic.pixel(static_cast<int>(pic.pixelX(400)), static_cast<int>(pic.pixelY(512))), gCurveColor()[1]);
}

// Cmd_M halves the full scale and Cmd_P doubles it, within 2 to 16384. A half is rounded to the
// even number, so 3 and 5 both end at 2.
TEST_F(HvSupplyTest, FullScaleLimits)
{
    struct Case {
        std::int32_t from;
        void (HvSupply::*click)();
        std::int32_t to;
        const char* half;
    };
    const Case cases[] = {
        {64, &HvSupply::Cmd_M_Click, 32, "16"},
        {2, &HvSupply::Cmd_M_Click, 2, "1"},
        {3, &HvSupply::Cmd_M_Click, 2, "1"}, // 1.5 rounds to 2
        {5, &HvSupply::Cmd_M_Click, 2, "1"}, // 2.5 rounds to even
        {16384, &HvSupply::Cmd_P_Click, 16384, "8192"},
        {64, &HvSupply::Cmd_P_Click, 128, "64"},
    };
    for (const Case& c : cases) {
        supply.fullScale = c.from;
        (supply.*c.click)();
        // The value and all three labels must change together, also at a limit where the value
        // stays.
        EXPECT_EQ(supply.fullScale, c.to) << c.from;
        EXPECT_EQ(supply.Text_图框最大值, QString::number(c.to));
        EXPECT_EQ(supply.Text_HF, QString::fromLatin1(c.half));
        EXPECT_EQ(supply.Text_Zero, QStringLiteral("0"));
    }
}

TEST_F(HvSupplyTest, EntryChecks)
{
    struct Case {
        HvField field;
        const char* text;
        const char* kept;
        std::int32_t HvSupply::*value;
        std::int32_t stored;
    };
    // A number out of range is kept at the nearer limit. A text without a number restores the
    // default: the second row gives 2000 although the row before it stored 5000.
    const Case cases[] = {
        {HvField::SeparationVoltage, "6000", "5000", &HvSupply::separationVoltage, 5000},
        {HvField::SeparationVoltage, "abc", "2000", &HvSupply::separationVoltage, 2000},
        {HvField::InjectionTime, "2.5", "2", &HvSupply::injectionTime, 2},
        {HvField::InjectionTime, "0", "1", &HvSupply::injectionTime, 1},
        {HvField::InjectionTime, "101", "100", &HvSupply::injectionTime, 100},
        {HvField::InjectionVoltage, "-3", "0", &HvSupply::injectionVoltage, 0},
        {HvField::InjectionVoltage, "", "500", &HvSupply::injectionVoltage, 500},
        {HvField::SeparationTime, "10001", "10000", &HvSupply::separationTime, 10000},
    };
    for (const Case& c : cases) {
        // The return value is the text the field should show afterwards, while the number goes
        // into the member.
        EXPECT_EQ(supply.entryChanged(c.field, QString::fromLatin1(c.text)), QString::fromLatin1(c.kept)) << c.text;
        EXPECT_EQ(supply.*c.value, c.stored) << c.text;
    }
}

TEST_F(HvSupplyTest, TextExport)
{
    sim.answering = false;
    // All 20 replies wait in the input together, and one call has to read them all.
    for (int i = 0; i < 20; ++i)
        sim.push(QByteArray::number(1000 + i) + '\r');
    supply.ReadHvCurrent();
    ASSERT_EQ(supply.count, 20);
    ASSERT_TRUE(supply.Cmd_导出文本_Click());
    QFile file(HvSupply::exportPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Splitting at the line feed leaves the carriage return on each line, which is why the
    // comparisons below include it.
    ASSERT_EQ(lines.size(), 21); // 20 lines and the empty rest after the last LF
    EXPECT_EQ(lines[0], QByteArray("0.0 1000 \r"));
    EXPECT_TRUE(lines[19].startsWith("9.5 1019 \r"));
    EXPECT_TRUE(lines[20].isEmpty());
}

TEST_F(HvSupplyTest, ExportThatCannotBeWrittenIsReported)
{
    // A folder where the file should be: nothing can be written over it.
    ASSERT_TRUE(QDir().mkpath(HvSupply::exportPath()));
    sim.answering = false;
    sim.push("0001\r");
    supply.ReadHvCurrent();
    EXPECT_FALSE(supply.Cmd_导出文本_Click());
    EXPECT_TRUE(messages.sawText(QStringLiteral("无法写入文件")));
    // The failed export must leave what stood at the path untouched.
    EXPECT_TRUE(QFileInfo(HvSupply::exportPath()).isDir());
}

TEST_F(HvSupplyTest, PortProbingAndChoice)
{
    // The fixture opened port 3, which is not among the ports that exist in this test.
    sim.close();
    sim.existingPorts = {2, 5};
    gHvCommPort = 5;
    supply.Form_Activate();
    for (int p = 1; p <= 16; ++p)
        EXPECT_EQ(supply.portEnabled[static_cast<std::size_t>(p)], p == 2 || p == 5) << p;
    EXPECT_EQ(supply.checkedPort, 5);
    EXPECT_TRUE(sim.isOpen());
    EXPECT_EQ(sim.commPort(), 5);

    supply.Option_chuankou_Click(2);
    // The choice is written back to the fixture's own variable, which the supply holds by
    // reference.
    EXPECT_EQ(gHvCommPort, 2);
    EXPECT_EQ(sim.commPort(), 2);
    EXPECT_TRUE(sim.isOpen());

    supply.Cmd_释放工作站串口_Click();
    // Set by the host callback: the instrument's port is given up through the host and not by the
    // supply itself.
    EXPECT_TRUE(instrumentPortClosed);
    EXPECT_TRUE(sim.isOpen()); // probed again and reopened on its own number

    supply.Cmd_退出_Click();
    EXPECT_FALSE(sim.isOpen());
}

TEST_F(HvSupplyTest, StopKeepsTheReadings)
{
    supply.injectionTime = 5;
    supply.Cmd_开始_Click();
    // Stops in the middle of the injection, with some readings stored and more still due.
    clock.advanceUntil([this] { return supply.count >= 3; }, 10000);
    supply.Cmd_停止_Click();
    const std::int32_t kept = supply.count;
    EXPECT_FALSE(supply.timer().enabled());
    EXPECT_EQ(commandTexts().last(), QByteArray("S0"));
    // Five seconds would bring ten more queries if the timer were still running.
    clock.advance(5000);
    EXPECT_EQ(supply.count, kept);
}

} // namespace
} // namespace kvn::accessories
