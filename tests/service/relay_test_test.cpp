/*
 * Drives the relay screen against simulated boards and checks the frames that result, their order
 * and their timing on the simulated clock. Each test builds a Screen, whose hook logs the frames
 * the device receives; calls on the form pass through the rig's boards to the device, and the test
 * then filters the log by command. Where setup itself sends frames, the log is cleared so that
 * counts cover only the action under test. Faults and a pulled cable are set on the simulated
 * device to reach the error paths.
 */
#include "service/screens/relay_test.h"

#include "../link/boards/sim_rig.h"
#include "link/command_descs.h"
#include "link/boards/eeprom_record.h"

#include <gtest/gtest.h>

#include <vector>

namespace kvn::service {
namespace {

using test::SimRig;

// ms is the simulated clock at reception, so the gaps between entries measure the form's waits. d0
// and d1 are the first two data bytes, which in a group write are the register and its value.
struct Sent {
    std::int64_t ms;
    std::uint16_t number;
    std::uint8_t d0, d1;
};

// The screen over the simulated boards, with every frame the boards receive.
struct Screen {
    // The hook captures this, so a Screen must stay where it was built. It is installed after the
    // members exist, so frames sent while the form is constructed would not be logged.
    explicit Screen(sim::InstrumentConfig config = {}) : rig(config)
    {
        rig.device->onFrame = [this](const sim::CommandFrame& f) {
            frames.push_back({rig.clock.nowMs(), f.number, f.at(0), f.at(1)});
        };
    }
    std::vector<Sent> of(const char* name) const
    {
        // The result is dereferenced unchecked, so the name must be in the command table.
        const auto n = *commandNumber(name);
        std::vector<Sent> out;
        for (const Sent& s : frames)
            if (s.number == n)
                out.push_back(s);
        return out;
    }
    // The register values of group writes, in order.
    std::vector<std::pair<int, int>> registerWrites(const char* name = "aSetJGroup1") const
    {
        std::vector<std::pair<int, int>> out;
        for (const Sent& s : of(name))
            out.push_back({s.d0, s.d1});
        return out;
    }
    SimRig rig;
    std::vector<Sent> frames;
    std::vector<std::int32_t> e2Zeros;
    // Declared after rig because it is built from *rig.boards and members are initialised in
    // declaration order.
    RelayTestForm form{*rig.boards, {[this](std::int32_t z) { e2Zeros.push_back(z); },
                                     [this](const QString& t) { rig.messages.inform(t); }}};
};

int group(const char16_t* step) { return groupByStep(step); }

TEST(RegisterMap, HoldsTheThirtyFiveRegistersWithTheirBoxesAndTheThreeTests)
{
    const auto groups = registerGroups();
    ASSERT_EQ(groups.size(), 35u);
    EXPECT_EQ(autoTest1().size() + autoTest2().size() + autoTestB().size(), 35u);
    int b = 0, boxes = 0;
    for (const RegisterGroup& g : groups) {
        b += g.board == RegisterGroup::Board::B;
        boxes += std::popcount(g.mask());
        // single marks a register whose one box is bit 0; a lone box on another bit would not
        // count.
        EXPECT_EQ(g.single, g.mask() == 1) << QString::fromUtf16(g.caption).toStdString();
    }
    EXPECT_EQ(b, 11);
    EXPECT_EQ(boxes, 102);
    // Every step of the tests names a group, each group once.
    std::vector<int> seen;
    for (auto test : {autoTest1(), autoTest2(), autoTestB()})
        for (const char16_t* s : test)
            seen.push_back(group(s));
    // Sorted, 35 indices must read 0 to 34; a repeated or missing group pushes an entry off its
    // position.
    std::sort(seen.begin(), seen.end());
    for (int i = 0; i < 35; ++i)
        EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
    const RegisterGroup& low = groups[static_cast<std::size_t>(group(u"Cmd_B09h"))];
    // 0x7E is bits 1 to 6, so this register has no box for bit 0.
    EXPECT_EQ(low.mask(), 0x7E);
    EXPECT_EQ(QString::fromUtf16(low.caption), QStringLiteral("09h 量程L RegLiangchengLow(6-1)"));
}

// Each tick sends the register's full value, so there are as many writes as ticks and the last one
// holds the sum: bits 3, 0 and 1 end at 8 + 1 + 2 = 11.
TEST(RelayTestForm, ABoxSendsItsWholeRegisterToItsBoard)
{
    struct Case {
        const char16_t* step;
        std::vector<int> bits;
        const char* command;
        int reg, value;
    } cases[] = {
        {u"Cmd_10h", {0, 2}, "aSetJGroup1", 0x10, 5},
        {u"Cmd_B09h", {1}, "bSetJGroup1", 0x09, 2},
        {u"Cmd_E8h", {0}, "aSetJGroup1", 0xE8, 1},
        {u"Cmd_B18h", {3, 0, 1}, "bSetJGroup1", 0x18, 11},
    };
    for (const Case& c : cases) {
        Screen s;
        for (int bit : c.bits)
            s.form.setBox(group(c.step), bit, true);
        const auto writes = s.registerWrites(c.command);
        ASSERT_EQ(writes.size(), c.bits.size());
        EXPECT_EQ(writes.back(), std::make_pair(c.reg, c.value));
    }
    // A box already in that state sends nothing, nor does a bit the register has no box for.
    Screen s;
    s.form.setBox(group(u"Cmd_B09h"), 0, true);
    s.form.setBox(group(u"Cmd_10h"), 1, false);
    EXPECT_TRUE(s.frames.empty());
}

// Six boxes give twelve changes, but bit 5 is already ticked, so eleven writes remain. At normal
// speed a box takes 200 ms ticked and 300 ms clear, 6 * 500 = 3000 ms in all; the fast setting
// takes 100 + 100, so 1200 ms.
TEST(RelayTestForm, SteppingWalksTheBitsOnTheClockWithTheUserBitKept)
{
    for (bool fast : {false, true}) {
        SCOPED_TRACE(fast);
        Screen s;
        const int g = group(u"Cmd_90h");
        s.form.setBox(g, 5, true); // left ticked by the user
        // Drops the write caused by the tick above, which would shift the indices used below.
        s.frames.clear();
        s.form.Check_快速检测 = fast;
        const std::int64_t t0 = s.rig.clock.nowMs();
        s.form.step(g);
        const std::int64_t took = s.rig.clock.nowMs() - t0;
        EXPECT_NEAR(static_cast<double>(took), fast ? 1200.0 : 3000.0, 50.0);
        // Ticking the box the user ticked changes nothing and sends nothing; its clear does.
        const auto writes = s.registerWrites();
        ASSERT_EQ(writes.size(), 11u);
        for (int bit = 0; bit < 5; ++bit) {
            // Bit 5 stays in the value while the others walk: bit 2 sends 0x24, and its clear goes
            // back to 0x20.
            EXPECT_EQ(writes[static_cast<std::size_t>(2 * bit)], std::make_pair(0x90, 0x20 | (1 << bit))) << bit;
            EXPECT_EQ(writes[static_cast<std::size_t>(2 * bit + 1)], std::make_pair(0x90, 0x20)) << bit;
        }
        EXPECT_EQ(writes[10], std::make_pair(0x90, 0));
        const auto sends = s.of("aSetJGroup1");
        // sends[0] is a tick, sends[1] its clear and sends[2] the next tick, so the two gaps are
        // the ticked wait and the clear wait.
        EXPECT_NEAR(static_cast<double>(sends[1].ms - sends[0].ms), fast ? 100.0 : 200.0, 50.0);
        EXPECT_NEAR(static_cast<double>(sends[2].ms - sends[1].ms), fast ? 100.0 : 300.0, 50.0);
    }
}

// With P35 off, box 3 copies box 4, so ticking box 4 sends 0x10 | 0x08 = 0x18. Switching P35 on
// clears box 3 and leaves 0x10; switching it off copies box 4 again, which is still ticked.
TEST(RelayTestForm, BoxThreeOfTheDriveFollowsBoxFourUntilP35IsOn)
{
    Screen s;
    const int g = group(u"Cmd_30h");
    s.form.setBox(g, 4, true);
    EXPECT_TRUE(s.form.box(g, 3));
    EXPECT_EQ(s.registerWrites().back(), std::make_pair(0x30, 0x18));
    s.form.setP35(true);
    EXPECT_FALSE(s.form.box(g, 3));
    EXPECT_EQ(s.registerWrites().back(), std::make_pair(0x30, 0x10));
    s.form.setBox(g, 3, true); // a user's tick of box 3 does not hold while P35 is on
    EXPECT_FALSE(s.form.box(g, 3));
    s.form.setP35(false);
    EXPECT_TRUE(s.form.box(g, 3));
    const auto p35 = s.of("aSetP35");
    ASSERT_EQ(p35.size(), 2u);
    EXPECT_EQ(p35[0].d0, 1);
    EXPECT_EQ(p35[1].d0, 0);
}

TEST(RelayTestForm, TheDriveStepsItsBoxesAndBoxFourThroughBothStatesOfP35)
{
    Screen s;
    const int g = group(u"Cmd_30h");
    s.form.Check_快速检测 = true;
    s.form.step(g);
    const auto p35 = *commandNumber("aSetP35");
    std::vector<std::pair<int, int>> seen;
    // P35 frames carry no register, so they are entered under -35, which no byte can equal. One
    // list for both kinds lets the comparison cover how they interleave.
    for (const Sent& f : s.frames)
        seen.push_back(f.number == p35 ? std::make_pair(-35, int(f.d0)) : std::make_pair(int(f.d0), int(f.d1)));
    const std::vector<std::pair<int, int>> expected = {
        {0x30, 1}, {0x30, 0}, {0x30, 2}, {0x30, 0}, {0x30, 4}, {0x30, 0},
        {-35, 1},                     // P35 on: box 3 is clear already
        {0x30, 0x10}, {0x30, 0},      // box 4 alone
        {-35, 0},                     // P35 off: box 3 takes box 4's state, clear already
        {0x30, 0x18}, {0x30, 0x18},   // box 4 ticks box 3 with it: box 3's click, then box 4's
        {0x30, 0x00}, {0x30, 0x00},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(s.form.Check_P35);
    EXPECT_EQ(s.form.ticked[static_cast<std::size_t>(g)], 0);
}

TEST(RelayTestForm, PortsOfBoardA)
{
    Screen s;
    s.form.setP2(1, true);
    s.form.setP2(7, true);
    ASSERT_EQ(s.of("aSetP2All").size(), 2u);
    // The port byte carries the ticks made so far: 0x02 for bit 1 and 0x80 for bit 7.
    EXPECT_EQ(s.of("aSetP2All").back().d0, 0x82);
    // One tick sends P33 = 0 and P34 = 1 as a pair, three times over; both commands go into one
    // list so that their alternation is checked too.
    s.form.setP3(4, true);
    const auto p33 = *commandNumber("aSetP33"), p34 = *commandNumber("aSetP34");
    std::vector<std::pair<int, int>> p3;
    for (const Sent& f : s.frames)
        if (f.number == p33 || f.number == p34)
            p3.push_back({f.number == p33 ? 3 : 4, f.d0});
    const std::vector<std::pair<int, int>> six = {{3, 0}, {4, 1}, {3, 0}, {4, 1}, {3, 0}, {4, 1}};
    EXPECT_EQ(p3, six);
    s.form.Cmd_释放所有继电器_Click();
    EXPECT_EQ(s.of("aOffJAll").size(), 1u);
    s.form.Cmd_采集连续_Click();
    ASSERT_EQ(s.of("bGatherContinue").size(), 1u);
    EXPECT_EQ(s.of("bGatherContinue")[0].d0, 3);
}

// Y record 76 as the boards would hold it, written through the boards.
void storeE2Zero(Screen& s, std::array<std::uint8_t, 4> record)
{
    s.rig.boards->SendYSaveEEPROM4(0, 76, record[0], record[1], record[2], record[3], 0, 0);
    ASSERT_TRUE(s.rig.link->WaitReply());
    s.frames.clear();
}

// The code is 32768 - volts * 13107.2 + zero, limited to 0 to 65535: -2 gives 32768 + 26214 =
// 58982, while 3 would fall below 0 and is sent as 0. Text that is no number counts as 0 volts.
// The zero is limited to 1000 either way with a message, and a failed check or a wrong echo makes
// it 0.
TEST(RelayTestForm, Dac8560TakesTheE2ZeroOfTheYRecord)
{
    struct Case {
        const char* volts;
        int zero;         // the stored zero; 99999: a record failing its check
        std::uint16_t wrongEcho;
        int code;
        const char* message;
        int zeroUsed;
    } cases[] = {
        {"-2", 0, 0, 58982, nullptr, 0},
        {"3", 0, 0, 0, nullptr, 0},
        {"-3", 0, 0, 65535, nullptr, 0},
        {"abc", 0, 0, 32768, nullptr, 0},
        {"0", 1200, 0, 33768, "<E2零点>超限。1000", 1000},
        {"0", -1500, 0, 31768, "<E2零点>超限。-1000", -1000},
        {"0", 999, 0, 33767, nullptr, 999},
        {"0", 99999, 0, 32768, "<E2零点>校验未过。", 0},
        {"-2", 500, 0x3E02, 58982, "未读到<E2零点>。", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.volts) + " " + std::to_string(c.zero));
        Screen s;
        if (c.zero == 99999)
            storeE2Zero(s, {1, 2, 3, 4});
        else
            storeE2Zero(s, *boards::makeZeroRecord(c.zero));
        sim::FaultSwitches f;
        f.wrongEchoCommand = c.wrongEcho;
        s.rig.device->setFaults(f);
        s.form.Text_bSetDac8560 = QString::fromLatin1(c.volts);
        s.form.Cmd_bSetDac8560_Click();
        const auto dac = s.of("bSetDac8560");
        ASSERT_EQ(dac.size(), 1u);
        // The code travels high byte first.
        EXPECT_EQ(dac[0].d0 * 256 + dac[0].d1, c.code);
        if (c.message) {
            ASSERT_EQ(s.rig.messages.shown.size(), 1u);
            EXPECT_EQ(s.rig.messages.shown[0].text, QString::fromUtf8(c.message));
        } else {
            EXPECT_TRUE(s.rig.messages.shown.empty());
        }
        // The form reports 0 before the zero it ends up using, so an earlier zero does not linger
        // when the read fails.
        EXPECT_EQ(s.e2Zeros.front(), 0);
        EXPECT_EQ(s.e2Zeros.back(), c.zeroUsed);
    }
    // No reply: the lost link is reported by the wait and nothing is set.
    Screen s;
    s.rig.device->pullCable();
    s.form.Cmd_bSetDac8560_Click();
    EXPECT_TRUE(s.of("bSetDac8560").empty());
    EXPECT_EQ(s.rig.messages.shown.size(), 1u);
}

// The boxes keep their opening texts, which supply the values sent; each get then shows what the
// simulated board kept.
TEST(RelayTestForm, BBoardSettingsReadBackWhatWasSet)
{
    Screen s;
    s.form.Cmd_bSetAllCMR_Click();
    const auto cmr = s.of("bSetAllCMR");
    ASSERT_EQ(cmr.size(), 1u);
    EXPECT_EQ(cmr[0].d0, 0xE0);
    EXPECT_EQ(cmr[0].d1, 0x20);
    s.form.Cmd_bGetAllCMR_Click();
    EXPECT_EQ(s.form.Text_bGetAllCMR, QStringLiteral("E0 20 80 AC "));

    s.form.Cmd_bSetCaliGainCh_Click();
    s.form.Cmd_bGetCaliGainCh_Click();
    EXPECT_EQ(s.form.Text_bGetCaliGainCh, QStringLiteral("20 "));

    // 1000 is divider round(345600 / 1000 - 1) = 345 = 159h, bit 7 set on the high byte.
    s.form.Cmd_bSetTurboRatio_Click();
    const auto turbo = s.of("bSetTurboRatio");
    ASSERT_EQ(turbo.size(), 1u);
    EXPECT_EQ(turbo[0].d0, 0x81);
    EXPECT_EQ(turbo[0].d1, 0x59);
    s.form.Cmd_bGetTurboRatio_Click();
    // The ratio is computed back from the divider, 345600 / (345 + 1) = 998.8439, so rounding the
    // divider makes it differ from the 1000 requested.
    EXPECT_EQ(s.form.Text_bGetTurboRatio, QStringLiteral("81 59 998.8439"));

    s.form.Cmd_bSetZeroFull_Click();
    s.form.Cmd_bGetZeroFull_Click();
    EXPECT_EQ(s.form.Text_bGetZero, QStringLiteral("00 01 02 "));
    EXPECT_EQ(s.form.Text_bGetFull, QStringLiteral("C0 D2 E8 "));

    // A reply of another command marks each box of its button; a time-out keeps them.
    sim::FaultSwitches f;
    f.wrongEchoCommand = static_cast<std::uint16_t>(*commandNumber("bGetZeroFull"));
    s.rig.device->setFaults(f);
    s.form.Cmd_bGetZeroFull_Click();
    EXPECT_EQ(s.form.Text_bGetZero, kReplyError);
    EXPECT_EQ(s.form.Text_bGetFull, kReplyError);
    // The echo fault is lifted first, so the missing reply is the only fault left.
    s.rig.device->setFaults({});
    s.rig.device->pullCable();
    s.form.Cmd_bGetAllCMR_Click();
    EXPECT_EQ(s.form.Text_bGetAllCMR, QStringLiteral("E0 20 80 AC "));
}

// The command has no number to send under, so the builder reports that and returns false before a
// frame leaves.
TEST(RelayTestForm, TheEightRelayBytesCommandSendsNothingWithoutANumber)
{
    Screen s;
    EXPECT_FALSE(s.rig.boards->SendASetJ8({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(s.frames.empty());
    ASSERT_EQ(s.rig.messages.shown.size(), 1u);
    EXPECT_EQ(s.rig.messages.shown[0].text, QStringLiteral("未找到通信命令号！"));
}

} // namespace
} // namespace kvn::service
