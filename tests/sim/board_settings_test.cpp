/*
 * Sends commands through the host's builders to a simulated instrument and checks the settings
 * decoded on the board side. A table row joins a command, one of its fields, a builder call and
 * the value expected back, so conversions and limits along the way are covered. BoardSettings is
 * bound to the rig's instrument and read after the command; a setting not yet sent reads as empty.
 * Separate tests cover the timer table, the extender's relays and unknown names.
 */
#include "link/boards/sim_rig.h"

#include "link/command_descs.h"
#include "sim/board_settings.h"

#include <functional>

namespace kvn::test {
namespace {

using boards::Boards;

// A row checks one decoded field, so a builder that sets several needs a row for each.
struct SettingCase {
    const char* command;
    const char* field;
    std::function<bool(Boards&)> send;
    // What the board holds can differ from the argument: a phase of -5 becomes 0,
    // lSetPreOverSample keeps 300 - 256 = 44 of 300, 2097151 is cut to 20 bits as 0xFFFFF, and a
    // pointer of -1 becomes 0xFFFF. Field numbers count from 0, so full1 of AB-CD-EF is 0xCD.
    std::int64_t expected;
};

// What the host's builders set, as the boards read it back.
const SettingCase kCases[] = {
    {"wSetFreqWord", "reload", [](Boards& b) { return b.SendWSetFreqWord(65190, 0); }, 65190},
    {"wSetPhase1", "first", [](Boards& b) { std::int32_t f = -5, s = 7; return b.SendWSetPhase1(f, s); }, 0},
    {"wSetPhase1", "second", [](Boards& b) { std::int32_t f = -5, s = 7; return b.SendWSetPhase1(f, s); }, 7},
    {"wSetTimerZeroOne", "timer1", [](Boards& b) { return b.SendWSetTimerZeroOne(1, 0xFFFFFF); }, 0xFFFFFF},
    {"wCycleSpring", "points", [](Boards& b) { return b.SendWCycleSpring(6, 100, 200, 2002); }, 2002},
    {"wCycleSpring", "second", [](Boards& b) { return b.SendWCycleSpring(6, 100, 200, 2002); }, 200},
    {"wThreePhase", "mode", [](Boards& b) { return b.SendWThreePhase(10, 2, 1); }, 3},
    {"wSetPreOverSample", "preSamples", [](Boards& b) { return b.SendWSetPreOverSample(300, 1); }, 300},
    {"lSetPreOverSample", "preSamples", [](Boards& b) { return b.SendLSetPreOverSample(300, 1); }, 44},
    {"lSetLimitHighLow", "highCode",
     [](Boards& b) { return b.SendLSetLimitHighLow(3, 0x12345, 1, 2097151); }, 0x12345},
    {"lSetLimitHighLow", "lowCode",
     [](Boards& b) { return b.SendLSetLimitHighLow(3, 0x12345, 1, 2097151); }, 0xFFFFF},
    {"lSetLimitHighLow", "highEnable",
     [](Boards& b) { return b.SendLSetLimitHighLow(2, 0, 1, 0); }, 0},
    {"lSetPtWr", "pointer", [](Boards& b) { return b.SendLSetPtWr(-1); }, 0xFFFF},
    {"lRtGather", "range", [](Boards& b) { return b.SendLRtGather(0, 0, 100, 18); }, 2},
    {"yControlOut", "code", [](Boards& b) { return b.SendYControlOut(1.0f, 5); }, 29573},
    {"ySetTWaveE", "increment", [](Boards& b) { return b.SendYSetTWaveE(0, 1, -1, 2.5f, 0); }, 2},
    {"fGather", "extra", [](Boards& b) { return b.SendFGather(0, 1000, 3, 255); }, 255},
    {"fGather", "range", [](Boards& b) { return b.SendFGather(0, 1000, 3, 255); }, 3},
    {"fAuxControl", "stirrer", [](Boards& b) { return b.SendFAuxControl(2); }, 1},
    {"fAuxControl", "supply", [](Boards& b) { return b.SendFAuxControl(2); }, 0},
    {"aSetC", "r0", [](Boards& b) { return b.SendASetC(0x40, 0, 0, 0, 0, 0, 0, 0); }, 0x41},
    {"aFeedWatchDog", "period", [](Boards& b) { return b.SendAFeedWatchDog(1, 10); }, 10},
    {"aSetJInitB", "relays", [](Boards& b) { return b.SendASetJInitB(); }, 60},
    {"zSetDac", "code", [](Boards& b) { return b.SendZSetDac(32768.5f); }, 32768},
    {"bSetTurboRatio", "divider", [](Boards& b) { return b.SendBSetTurboRatio(1000.0f); }, 345},
    {"bGatherContinue", "mode", [](Boards& b) { std::int32_t m = 9; return b.SendBGatherContinue(m); }, 3},
    {"bSetZeroFull", "full1",
     [](Boards& b) { return b.SendBSetZeroFull(QStringLiteral("12 34 56"), QStringLiteral("AB-CD-EF")); }, 0xCD},
};

TEST(BoardSettings, TheBoardsKeepWhatTheBuildersSet)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.command) + "." + c.field);
        // A new rig for each row keeps earlier settings out; with a shared one the emptiness check
        // would fail on the second row of the same command.
        SimRig rig;
        sim::BoardSettings settings(rig.device->instrument());
        EXPECT_FALSE(settings.value(c.command, c.field)) << "nothing before the command";
        ASSERT_TRUE(c.send(*rig.boards));
        EXPECT_EQ(settings.value(c.command, c.field), c.expected);
    }
}

// Each command fills four consecutive entries, block n starting at 4 * n: blocks 0 and 1 give
// entries 0 to 7, and block 4 gives 16 to 19. Blocks 2 and 3 are not sent, so entries 8 to 15 must
// stay unset.
TEST(BoardSettings, TimerTableCollectsItsFiveBlocks)
{
    SimRig rig;
    sim::BoardSettings settings(rig.device->instrument());
    auto& b = *rig.boards;
    ASSERT_TRUE(b.SendWSet4Timer0(1, 2, 3, 4));
    ASSERT_TRUE(b.SendWSet4Timer1(5, 6, 7, 8));
    ASSERT_TRUE(b.SendWSet4Timer4(17, 18, 19, 65535));
    const auto table = settings.timerTable();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(table[static_cast<std::size_t>(i)], i + 1);
    for (int i = 8; i < 16; ++i)
        EXPECT_FALSE(table[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(table[16], 17);
    EXPECT_EQ(table[19], 65535);
}

TEST(BoardSettings, ExtenderRelaysAreClearedBeforeTheInitialRelays)
{
    sim::InstrumentConfig config;
    config.extenderFitted = true;
    SimRig rig(config);
    sim::BoardSettings settings(rig.device->instrument());
    // The extender is set on both sides: fitted in the simulated instrument above, and flagged
    // here in the host's state.
    rig.boards->state.gf_Expander = true;
    ASSERT_TRUE(rig.boards->SendESetJ(1, 2, 3, 4, 5, 6));
    // Shows that a relay byte held a value other than 0, so the zeros below come from
    // SendASetJInitB.
    EXPECT_EQ(settings.value("eSetJ", "j5"), 6);
    ASSERT_TRUE(rig.boards->SendASetJInitB());
    for (const char* j : {"j0", "j1", "j2", "j3", "j4", "j5"})
        EXPECT_EQ(settings.value("eSetJ", j), 0) << j;
}

TEST(BoardSettings, EveryCommandNamesATableCommandAndAnUnknownFieldIsAnError)
{
    // Catches a name that differs between the decoder's list and the command table.
    for (const auto& c : sim::BoardSettings::commands())
        EXPECT_TRUE(commandNumber(c.name).has_value()) << c.name;
    SimRig rig;
    sim::BoardSettings settings(rig.device->instrument());
    // A bad name throws instead of returning the empty result, which stands for a setting not yet
    // sent; a mistyped field would otherwise look like a command that never arrived.
    EXPECT_THROW(settings.value("wSetFreqWord", "frequency"), std::logic_error);
    EXPECT_THROW(settings.value("wHellow", "counter"), std::logic_error);
}

} // namespace
} // namespace kvn::test
