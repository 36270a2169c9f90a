/*
 * Checks the bytes the link puts on the wire and the command table behind its names. A command
 * frame is an 8-byte header with its own check, eight data bytes, their check and 0x0D; a page
 * frame has the same form with 512 data bytes. SetCommand prepares header and data for a name,
 * while sendCommand also lets a callback fill the data and then sends. The tests compare whole
 * frames, as sent() returns what has arrived since its last call.
 */
#include "link/command_descs.h"
#include "link/frame.h"
#include "link_fixture.h"

#include <functional>
#include <set>

namespace kvn::test {
namespace {

using FrameTest = LinkFixture;

struct FrameCase {
    const char* what;
    std::function<void(Link&)> send;
    const char* bytes;
};

TEST_F(FrameTest, FramesOnTheWire)
{
    // Each check byte brings its part of the frame to 0 modulo 256. For the sampling run the data
    // 01 + 12 + 34 add up to 0x47, and 0x100 - 0x47 gives B9. The header is closed separately, so
    // run states 0 and 2 share the header check 08.
    const FrameCase cases[] = {
        {"run state 0", [](Link& l) { l.SendRunState(0); },
         "F7 74 79 03 01 0F 01 08 00 00 00 00 00 00 00 00 00 0D"},
        {"run state 2", [](Link& l) { l.SendRunState(2); },
         "F7 74 79 03 01 0F 01 08 02 00 00 00 00 00 00 00 FE 0D"},
        {"scan forward", [](Link& l) { l.SendScanDirection(1); },
         "F7 74 79 03 01 0F 01 08 08 00 00 00 00 00 00 01 F7 0D"},
        {"scan reverse", [](Link& l) { l.SendScanDirection(0); },
         "F7 74 79 03 01 0F 01 08 08 00 00 00 00 00 00 00 F8 0D"},
        {"sampling stop", [](Link& l) { l.SendSampleRun(0, 0); },
         "F7 74 79 01 01 10 01 09 00 00 00 00 00 00 00 00 00 0D"},
        {"sampling run 0x1234", [](Link& l) { l.SendSampleRun(1, 0x1234); },
         "F7 74 79 01 01 10 01 09 00 01 12 34 00 00 00 00 B9 0D"},
        {"sampling count wraps to 16 bits", [](Link& l) { l.SendSampleRun(1, 0x31234); },
         "F7 74 79 01 01 10 01 09 00 01 12 34 00 00 00 00 B9 0D"},
        {"table command, no data", [](Link& l) { l.sendCommand("aGetIn51Type"); },
         "F7 74 79 01 50 0F 01 BB 00 00 00 00 00 00 00 00 00 0D"},
        {"table command with data",
         [](Link& l) {
             l.sendCommand("wSetUD", [](auto& d) {
                 d[0] = 0x12;
                 d[7] = 0xFF;
             });
         },
         "F7 74 79 01 12 07 01 01 12 00 00 00 00 00 00 FF EF 0D"},
        {"unknown name sends number 0", [](Link& l) { l.sendCommand("WHellow"); },
         "F7 74 79 01 00 00 01 1A 00 00 00 00 00 00 00 00 00 0D"},
    };
    for (const auto& c : cases) {
        c.send(*link);
        EXPECT_EQ(sent(), hex(c.bytes)) << c.what;
    }
}

TEST_F(FrameTest, PageFrameCarries512BytesAndHeaderCheckFallsWithThePage)
{
    // Before the check the header sums to 0x22C plus the page number, so the check is 0xD4 - page;
    // for page 255 it wraps round to 0xD5.
    for (int page : {0, 1, 5, 255}) {
        auto& h = link->state.gCmdHeader;
        h[3] = kFramePage;
        h[4] = static_cast<std::uint8_t>(page);
        h[5] = 0;
        h[6] = 64;
        for (int w = 0; w < 256; ++w) {
            // Each word holds its own index, high byte first, so a shifted or byte-swapped page
            // would show.
            link->state.gBlockData[2 * w] = static_cast<std::uint8_t>(w >> 8);
            link->state.gBlockData[2 * w + 1] = static_cast<std::uint8_t>(w);
        }
        link->SendBlockFrame();
        const Bytes out = sent();
        ASSERT_EQ(out.size(), 522u);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + 8),
                  (Bytes{0xF7, 0x74, 0x79, 8, static_cast<std::uint8_t>(page), 0, 0x40,
                         static_cast<std::uint8_t>(0xD4 - page)}))
            << page;
        EXPECT_TRUE(sumsToZero(std::span(out).subspan(8, 513))) << page;
        EXPECT_EQ(out[9], 0);
        EXPECT_EQ(out[8 + 511], 255);
        EXPECT_EQ(out.back(), 0x0D);
    }
}

TEST_F(FrameTest, EverySendClearsTheReplyFlag)
{
    // A flag left over from an earlier reply could make the next wait accept the old answer as the
    // new one.
    const std::function<void()> sends[] = {
        [&] { link->SendFrame(); },
        [&] { link->SendBlockFrame(); },
        [&] { link->SendRunState(0); },
        [&] { link->SendScanDirection(1); },
        [&] { link->SendSampleRun(2, 7); },
        [&] { link->sendCommand("wHellow"); },
    };
    for (const auto& send : sends) {
        link->state.gf_ReplyDone = true;
        send();
        EXPECT_FALSE(link->state.gf_ReplyDone);
    }
}

TEST_F(FrameTest, RangeErrorInABuilderSendsNothingAndTheCallerGoesOn)
{
    // toByte throws for -1 after d[0] has been filled. sendCommand turns that into a false return,
    // so the caller sees no exception and nothing reaches the wire.
    const bool sentBad = link->sendCommand("wLoadDac1", [](auto& d) {
        d[0] = 0x55;
        d[1] = toByte(-1);
    });
    EXPECT_FALSE(sentBad);
    EXPECT_TRUE(sent().empty());
    EXPECT_THROW(toByte(256), RangeError);

    // The next command starts clean: the byte written before the error is gone.
    EXPECT_TRUE(link->sendCommand("wLoadDac1"));
    EXPECT_EQ(sent(), hex("F7 74 79 01 13 05 01 02 00 00 00 00 00 00 00 00 00 0D"));

    // A negative count of the sampling control frame does not fit its bytes either.
    EXPECT_FALSE(link->SendSampleRun(1, -1));
    EXPECT_TRUE(sent().empty());
}

TEST_F(FrameTest, SendOnAClosedPortIsSilent)
{
    hostEnd->close();
    link->SendRunState(0);
    EXPECT_TRUE(messages.shown.empty());
    // Reopening shows that the frame was dropped while the port was closed, not held back for
    // later.
    hostEnd->open();
    EXPECT_TRUE(sent().empty());
}

TEST_F(FrameTest, SetCommandPreparesHeaderAndClearsData)
{
    link->state.gCmdData.fill(0xAA);
    link->SetCommand("wHellow");
    EXPECT_EQ(link->state.gCmdNumber, 0x1001);
    const auto& h = link->state.gCmdHeader;
    EXPECT_EQ((Bytes{h[3], h[4], h[5], h[6]}), (Bytes{1, 0x10, 0x01, 1}));
    for (auto b : link->state.gCmdData)
        EXPECT_EQ(b, 0);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(FrameTest, NamesNotInTheTableShowTheMessageAndGiveNumberZero)
{
    // Wrong case, an empty name and a trailing space all miss, as the lookup wants the exact name.
    // The nonzero number set first shows that the miss really writes 0.
    for (const char* name : {"WHellow", "", "wHellow "}) {
        messages.shown.clear();
        link->state.gCmdNumber = 0x1234;
        link->SetCommand(name);
        EXPECT_EQ(link->state.gCmdNumber, 0) << name;
        ASSERT_EQ(messages.shown.size(), 1u) << name;
        EXPECT_EQ(messages.shown[0].text, QStringLiteral("未找到通信命令号！"));
        EXPECT_EQ(messages.shown[0].buttons, MsgButtons::Ok);
    }
}

TEST(CommandTable, NamesAndNumbersFollowTheBoardLayout)
{
    // First letter of the name -> board nibble and the number range of the board.
    struct Board {
        char letter;
        int nibble, low, high, entries;
    };
    // The rows follow the table's order and their entry counts add up to 160. The e and z names
    // share nibble 6 and are told apart by number, with z starting at 0x6E00.
    const Board boards[] = {
        {'w', 1, 0x1001, 0x1601, 43}, {'l', 2, 0x2001, 0x2335, 18},
        {'y', 3, 0x3001, 0x3E15, 20}, {'f', 4, 0x4001, 0x4501, 9},
        {'a', 5, 0x5001, 0x5E05, 36}, {'e', 6, 0x6002, 0x6111, 7},
        {'z', 6, 0x6E00, 0x6E51, 7},  {'b', 7, 0x7001, 0x7801, 20},
    };
    std::set<std::string_view> names;
    std::set<std::int32_t> numbers;
    std::size_t index = 0;
    for (const auto& b : boards) {
        // index runs on from one board to the next, so a misplaced entry fails the letter check of
        // the row it falls into.
        for (int k = 0; k < b.entries; ++k, ++index) {
            ASSERT_LT(index, kCommands.size());
            const auto& c = kCommands[index];
            EXPECT_EQ(c.name[0], b.letter) << c.name;
            EXPECT_EQ(c.number >> 12, b.nibble) << c.name;
            EXPECT_GE(c.number, b.low) << c.name;
            EXPECT_LE(c.number, b.high) << c.name;
            names.insert(c.name);
            numbers.insert(c.number);
        }
    }
    EXPECT_EQ(index, kCommands.size());
    // Sets drop duplicates, so 160 in both means that no name and no number occurs twice.
    EXPECT_EQ(names.size(), 160u);
    EXPECT_EQ(numbers.size(), 160u);
    // Every board answers the identity trio.
    for (const char* trio : {"%cHellow", "%cGetCpldVer", "%cGetYmdVer"})
        for (char l : {'w', 'l', 'y', 'f', 'a', 'e', 'b'})
            EXPECT_TRUE(commandNumber(QString::asprintf(trio, l).toStdString())) << trio << l;
    EXPECT_EQ(commandNumber("eHellow"), 0x6002);
    EXPECT_EQ(commandNumber("zEraseEEPROM4"), 0x6E00);
    EXPECT_EQ(commandName(0x5E05), "aReadEEPROMN8");
}

TEST_F(FrameTest, InitCommandTableRebuildsFromIndexZero)
{
    auto& t = link->state.table;
    EXPECT_EQ(t.gCmdCount, 160);
    EXPECT_EQ(t.gCmdNames[0], "wHellow");
    EXPECT_EQ(t.gCmdNumbers[159], 0x7801);
    EXPECT_TRUE(t.gCmdNames[160].empty());
    // The second call must replace the entries; if it appended them, the count would be 320.
    link->InitCommandTable();
    EXPECT_EQ(t.gCmdCount, 160);
    // Fills the table to its last slot, so the AddCommand after the loop is the first that does
    // not fit. It throws and leaves the count as it was.
    for (int i = 160; i < kCommandCapacity; ++i)
        link->AddCommand(0x7FFF, "spare");
    EXPECT_THROW(link->AddCommand(1, "overflow"), RangeError);
    EXPECT_EQ(t.gCmdCount, kCommandCapacity);
}

} // namespace
} // namespace kvn::test
