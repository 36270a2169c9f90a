/*
 * Calls the board command builders on a recording link and compares the frames that leave with the
 * expected command numbers and data bytes. sentFrames() hands over what was sent since its
 * previous call, so each test reads it right after the calls it wants to judge. A table drives the
 * argument encoding case by case; separate tests cover what a table row cannot show, namely state
 * kept between calls, arguments written back and commands that send several frames. The last two
 * tests hold the layout table, the command table and the builders to one another, so a new command
 * has to be added to each of them.
 */
#include "boards_fixture.h"

#include "link/boards/arg_layout.h"
#include "link/command_descs.h"

#include <functional>
#include <limits>
#include <optional>
#include <set>

namespace kvn::test {
namespace {

using boards::Boards;

// One builder call and what it must put on the wire. Builders differ in how they treat a value too
// large for its field, so a row states the outcome instead of relying on a common rule.
// SendWSetFreqWord(65541, 0) keeps the low 16 bits, 65541 - 65536 = 5, and sends 00 05, while
// SendWSetUD(256) does not fit its single byte and is refused.
struct BuilderCase {
    // Appears only in failure output, through PrintTo; no check depends on its text.
    const char* what;
    // Must be a name the command table knows, because number() uses the lookup result as present.
    // It is needed for refused calls too, where the link's command number is still compared.
    const char* command;
    // Wraps each call as a std::function so that builders with different parameter lists fit in
    // one table. The result is the builder's own answer, true when the frame was sent. For
    // SendYControlOut(1.0f, 5) the expected word is 32768 - 3200 + 5 = 29573, or 73 85: positive
    // volts lower the word by 32768 / 10.24 = 3200 each, and the second argument is added to it.
    std::function<bool(Boards&)> call;
    // The eight data bytes, or nothing when the call is a range error.
    const char* data;
};

// A few commands of every board: multi-byte arguments high byte first, arguments at
// the limit of their bytes, and one past it, which sends nothing.
const BuilderCase kCases[] = {
    // W board
    {"freq word high first", "wSetFreqWord", [](Boards& b) { return b.SendWSetFreqWord(0x1234, 7); },
     "12 34 00 00 00 00 00 07"},
    {"freq word wraps at 65536", "wSetFreqWord", [](Boards& b) { return b.SendWSetFreqWord(65541, 0); },
     "00 05 00 00 00 00 00 00"},
    {"3PtUD sends only the low byte of updown", "wSet3PtUD",
     [](Boards& b) { return b.SendWSet3PtUD(1, 0xFFFF, 3, 257); }, "00 01 FF FF 00 03 00 01"},
    {"LoadDac1 at its limit", "wLoadDac1", [](Boards& b) { return b.SendWLoadDac1(65535); },
     "FF FF 00 00 00 00 00 00"},
    {"LoadDac1 negative", "wLoadDac1", [](Boards& b) { return b.SendWLoadDac1(-1); }, nullptr},
    {"SetUD at 255", "wSetUD", [](Boards& b) { return b.SendWSetUD(255); }, "00 00 00 00 00 00 00 FF"},
    {"SetUD at 256", "wSetUD", [](Boards& b) { return b.SendWSetUD(256); }, nullptr},
    {"FillRam signed words", "wFillRam", [](Boards& b) { return b.SendWFillRam(-1, 65535, -65536, 3); },
     "FF FF FF FF 00 00 03 00"},
    {"FillRam below -65536", "wFillRam", [](Boards& b) { return b.SendWFillRam(0, -65537, 0, 1); },
     nullptr},
    {"TwoPhase ignores its second argument", "wTwoPhase",
     [](Boards& b) { return b.SendWTwoPhase(1000, 12345, 1); }, "00 00 00 03 E8 01 00 00"},
    {"ThreePhase kind 2 last 1", "wThreePhase", [](Boards& b) { return b.SendWThreePhase(10, 2, 1); },
     "00 00 00 00 0A 03 00 00"},
    {"FivePhase kind 3 last 1", "wFivePhase", [](Boards& b) { return b.SendWFivePhase(10, 3, 1); },
     "00 00 00 00 0A 01 00 00"},
    {"timer triples wrap at 2^24", "wSetTimerZeroOne",
     [](Boards& b) { return b.SendWSetTimerZeroOne(0x123456, 16777217); }, "12 34 56 00 00 01 00 00"},
    {"LinearSweep negative points", "wLinearSweep", [](Boards& b) { return b.SendWLinearSweep(0, -1); },
     nullptr},
    {"CycleSpring words and triple", "wCycleSpring",
     [](Boards& b) { return b.SendWCycleSpring(6, 0x1234, 0x5678, 0x9ABCDE); }, "06 12 34 56 78 9A BC DE"},
    {"last timer block", "wSet4Timer4", [](Boards& b) { return b.SendWSet4Timer4(1, 2, 3, 0xFFFF); },
     "00 01 00 02 00 03 FF FF"},
    {"timer word negative", "wSet4Timer0", [](Boards& b) { return b.SendWSet4Timer0(1, 2, 3, -1); },
     nullptr},
    {"PulsePlate", "wPulsePlate", [](Boards& b) { return b.SendWPulsePlate(1, 2, 3); },
     "00 00 00 01 00 02 00 03"},
    {"W hello carries nothing", "wHellow", [](Boards& b) { return b.SendWHellow(); },
     "00 00 00 00 00 00 00 00"},
    // L board
    {"write pointer -1", "lSetPtWr", [](Boards& b) { return b.SendLSetPtWr(-1); }, "00 FF FF 00 00 00 00 00"},
    {"read pointer at -65536", "lSetPtRd", [](Boards& b) { return b.SendLSetPtRd(-65536); },
     "00 00 00 00 00 00 00 00"},
    {"read pointer below -65536", "lSetPtRd", [](Boards& b) { return b.SendLSetPtRd(-65537); }, nullptr},
    {"limits: flag bit only, 20-bit codes", "lSetLimitHighLow",
     [](Boards& b) { return b.SendLSetLimitHighLow(3, 0x12345, 0, 2097151); }, "01 01 23 45 00 0F FF FF"},
    {"negative limit code", "lSetLimitHighLow",
     [](Boards& b) { return b.SendLSetLimitHighLow(1, 0, 1, -1); }, nullptr},
    {"L pre-samples low byte only", "lSetPreOverSample",
     [](Boards& b) { return b.SendLSetPreOverSample(16, 1000); }, "00 10 00 03 E8 00 00 00"},
    {"RtGather range as nibble", "lRtGather", [](Boards& b) { return b.SendLRtGather(0, 1, 0x10000, 18); },
     "00 01 01 00 00 00 00 02"},
    {"FZAGather negative range", "lFZAGather", [](Boards& b) { return b.SendLFZAGather(0, 5, -1); },
     nullptr},
    {"memory read of 64 groups", "lReadRamN8", [](Boards& b) { return b.SendLReadRamN8(64); },
     "00 00 00 00 00 00 00 40"},
    // Y board
    {"control out 0 V", "yControlOut", [](Boards& b) { return b.SendYControlOut(0.0f, 0); },
     "80 00 00 00 00 00 00 00"},
    {"control out 10.24 V", "yControlOut", [](Boards& b) { return b.SendYControlOut(10.24f, 0); },
     "00 00 00 00 00 00 00 00"},
    {"control out -10.24 V limited", "yControlOut", [](Boards& b) { return b.SendYControlOut(-10.24f, 0); },
     "FF FF 00 00 00 00 00 00"},
    {"control out 20 V limited", "yControlOut", [](Boards& b) { return b.SendYControlOut(20.0f, 0); },
     "00 00 00 00 00 00 00 00"},
    {"control out 1 V zero 5 (29573)", "yControlOut", [](Boards& b) { return b.SendYControlOut(1.0f, 5); },
     "73 85 00 00 00 00 00 00"},
    {"control out far below the scale", "yControlOut", [](Boards& b) { return b.SendYControlOut(-1e30f, 0); },
     "FF FF 00 00 00 00 00 00"},
    {"control out not a number", "yControlOut",
     [](Boards& b) { return b.SendYControlOut(std::numeric_limits<float>::quiet_NaN(), 0); }, nullptr},
    {"triangle wave, infinite increment", "ySetTWaveE",
     [](Boards& b) { return b.SendYSetTWaveE(0, 0, 0, std::numeric_limits<float>::infinity(), 0); },
     nullptr},
    {"triangle wave, increment limited", "ySetTWaveE",
     [](Boards& b) { return b.SendYSetTWaveE(0.0f, 1.0f, -1.0f, 70000.0f, 0); }, "80 00 73 80 8C 80 FF FF"},
    {"triangle wave, increment half to even", "ySetTWaveE",
     [](Boards& b) { return b.SendYSetTWaveE(0.0f, 0.0f, 0.0f, 2.5f, 0); }, "80 00 80 00 80 00 00 02"},
    {"EEPROM read of record 24", "yReadEEPROM4", [](Boards& b) { return b.SendYReadEEPROM4(0, 24, 0, 0); },
     "00 18 00 00 00 00 00 00"},
    {"EEPROM save", "ySaveEEPROM4", [](Boards& b) { return b.SendYSaveEEPROM4(0, 32, 1, 2, 3, 4, 5, 6); },
     "00 20 01 02 03 04 05 06"},
    {"step words wrap", "yStep", [](Boards& b) { return b.SendYStep(65535, 65536, 1, 2); },
     "FF FF 00 00 00 01 00 02"},
    {"second EEPROM block read", "yReadQqEEPROMN8", [](Boards& b) { return b.SendYReadQqEEPROMN8(1, 2, 64); },
     "01 02 00 00 00 00 00 40"},
    // F board
    {"gather: extra in 14, range in 15", "fGather", [](Boards& b) { return b.SendFGather(0, 1000, 3, 255); },
     "00 00 00 03 E8 00 FF 03"},
    {"gather extra above 255", "fGather", [](Boards& b) { return b.SendFGather(0, 1000, 3, 256); }, nullptr},
    {"gather negative range", "fGather", [](Boards& b) { return b.SendFGather(0, 1000, -1, 0); }, nullptr},
    {"aux outputs together", "fAuxControl", [](Boards& b) { return b.SendFAuxControl(3); },
     "03 00 00 00 00 00 00 00"},
    {"F pre-samples modulo 256", "fSetPreOverSample", [](Boards& b) { return b.SendFSetPreOverSample(300, 1); },
     "00 2C 00 00 01 00 00 00"},
    // A board and z commands
    {"group C inverts bit 0 (set)", "aSetC", [](Boards& b) { return b.SendASetC(0x40, 1, 2, 3, 4, 5, 6, 7); },
     "41 01 02 03 04 05 06 07"},
    {"group C inverts bit 0 (clear)", "aSetC", [](Boards& b) { return b.SendASetC(0x41, 0, 0, 0, 0, 0, 0, 0); },
     "40 00 00 00 00 00 00 00"},
    {"watchdog enable 2 is off", "aFeedWatchDog", [](Boards& b) { return b.SendAFeedWatchDog(2, 10); },
     "00 0A 00 00 00 00 00 00"},
    {"DAC8811 at full scale", "aOutDac8811", [](Boards& b) { return b.SendAOutDac8811(65535); },
     "FF FF 00 00 00 00 00 00"},
    {"DAC8811 negative", "aOutDac8811", [](Boards& b) { return b.SendAOutDac8811(-1); }, nullptr},
    {"model record save", "aSaveEEPROM4", [](Boards& b) { return b.SendASaveEEPROM4(0, 8, 0xB9, 0xE4, 79, 20); },
     "00 08 B9 E4 4F 14 00 00"},
    {"register group A", "aSetA", [](Boards& b) { return b.SendASetA(19, 33, 49, 113, 145, 166, 177, 64); },
     "13 21 31 71 91 A6 B1 40"},
    {"DAC8560 half to even", "zSetDac", [](Boards& b) { return b.SendZSetDac(32768.5f); },
     "80 00 00 00 00 00 00 00"},
    {"DAC8560 at full scale", "zSetDac", [](Boards& b) { return b.SendZSetDac(65535.4f); },
     "FF FF 00 00 00 00 00 00"},
    {"DAC8560 rounds to 65536", "zSetDac", [](Boards& b) { return b.SendZSetDac(65535.5f); }, nullptr},
    {"DAC8560 rounds below 0", "zSetDac", [](Boards& b) { return b.SendZSetDac(-0.6f); }, nullptr},
    {"z relays", "zSetJ", [](Boards& b) { return b.SendZSetJ(1, 2, 3, 4); }, "01 02 03 04 00 00 00 00"},
    // E board
    {"extender relays", "eSetJ", [](Boards& b) { return b.SendESetJ(1, 2, 3, 4, 5, 6); },
     "01 02 03 04 05 06 00 00"},
    // B board
    {"turbo ratio 1000 (D 345)", "bSetTurboRatio", [](Boards& b) { return b.SendBSetTurboRatio(1000.0f); },
     "81 59 00 00 00 00 00 00"},
    {"turbo divider 65535", "bSetTurboRatio", [](Boards& b) { return b.SendBSetTurboRatio(5.2734375f); },
     "FF FF 00 00 00 00 00 00"},
    {"turbo divider 65536 and more", "bSetTurboRatio", [](Boards& b) { return b.SendBSetTurboRatio(5.0f); },
     nullptr},
    {"turbo ratio 0", "bSetTurboRatio", [](Boards& b) { return b.SendBSetTurboRatio(0.0f); }, nullptr},
    {"zero/full pairs", "bSetZeroFull",
     [](Boards& b) { return b.SendBSetZeroFull(QStringLiteral("12 34 56"), QStringLiteral("AB-CD-EF")); },
     "12 34 56 00 AB CD EF 00"},
    {"zero/full pairs without digits", "bSetZeroFull",
     [](Boards& b) { return b.SendBSetZeroFull(QStringLiteral("1Z xx f"), QString()); },
     "01 00 0F 00 00 00 00 00"},
    {"converter modes", "bSetAllCMR", [](Boards& b) { return b.SendBSetAllCMR(224, 0, 0x81, 0x59); },
     "E0 00 81 59 00 00 00 00"},
    {"B DAC8560", "bSetDac8560", [](Boards& b) { return b.SendBSetDac8560(0x12, 0x34); },
     "12 34 00 00 00 00 00 00"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BuilderCase. Without it a failing row would be printed as a dump of the struct's bytes.
void PrintTo(const BuilderCase& c, std::ostream* os) { *os << c.command << ": " << c.what; }

// Joins the recording link with GetParam(). GoogleTest builds a new fixture object for every row,
// so counters and relay state in boards start afresh and the order of the rows does not matter.
class BuilderBytes : public BoardsFixture, public ::testing::WithParamInterface<BuilderCase> {};

// Runs one row from call to wire. A row with data needs a true result and exactly one frame, as
// SendWPulsePlate(1, 2, 3) gives 00 00 00 01 00 02 00 03. A row without data needs a false result
// and an empty link, as for SendWLoadDac1(-1).
TEST_P(BuilderBytes, SendsTheArgumentLayoutOrNothing)
{
    const BuilderCase& c = GetParam();
    const bool sentOk = c.call(boards);
    // Read before either branch, since the refused case also has to prove that nothing reached the
    // other end.
    const auto frames = sentFrames();
    // SetCommand ran in both cases: the caller's echo check compares with this number.
    EXPECT_EQ(link->state.gCmdNumber, number(c.command));
    // A null pointer marks a range error. An all-zero string is something else: it expects a real
    // frame whose eight bytes are zero, as for wHellow.
    if (!c.data) {
        EXPECT_FALSE(sentOk);
        EXPECT_TRUE(frames.empty()) << "a range error must send nothing";
        // Leaves before the checks below, which index the first frame and parse the data string;
        // neither exists for a refused call.
        return;
    }
    EXPECT_TRUE(sentOk);
    // Stops here on a wrong count, because the next lines index frames[0]. It also catches a
    // builder that sends its command twice.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].number, number(c.command));
    // All eight bytes are compared, so bytes that no argument fills must be zero too. For
    // SendWSetFreqWord(0x1234, 7) that covers the five zeros between 12 34 and 07.
    EXPECT_EQ(frames[0].data, hex(c.data));
}

// Test names may hold only letters, digits and underscores and must be unique, which the texts in
// `what` do not meet, so the row's index is used. Inserting a row therefore renumbers the cases
// after it; the printed parameter tells which row failed.
INSTANTIATE_TEST_SUITE_P(Boards, BuilderBytes, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// After a refused frame the next builder starts from clean data bytes and is sent.
TEST_F(BoardsFixture, RangeErrorLeavesTheLinkUsable)
{
    // The bad argument is the last one, so the earlier ones are valid values that could linger: 6,
    // 0x1234 and 0x5678 would show up as 06 12 34 56 78 in the next frame.
    EXPECT_FALSE(boards.SendWCycleSpring(6, 0x1234, 0x5678, -1));
    EXPECT_TRUE(boards.SendWSetCycEn(1));
    const auto frames = sentFrames();
    // One frame for two calls: the refused command must not be sent late together with the next
    // one.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].number, number("wSetCycEn"));
    EXPECT_EQ(frames[0].data, hex("01 00 00 00 00 00 00 00"));
}

// Four hello commands carry a running counter in their first two data bytes, high byte first, and
// each has its own step: 3, 5, 11 and 7. The counter lives in boards.state, so it carries over
// from one call to the next within a test.
TEST_F(BoardsFixture, HelloCountersStartAtTheirStepAndNeverWrap)
{
    struct Case {
        const char* command;
        // Pointers to members let one loop run the same checks on four builders and their separate
        // counters.
        bool (Boards::*hello)();
        std::int32_t boards::BoardsState::*counter;
        // Expected first two data bytes of the first and second hello. The first is already the
        // step and not zero, because the counter is raised before it is sent.
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"yHellow", &Boards::SendYHellow, &boards::BoardsState::yHelloCounter, "00 03", "00 06"},
        {"aHellow", &Boards::SendAHellow, &boards::BoardsState::aHelloCounter, "00 05", "00 0A"},
        {"eHellow", &Boards::SendEHellow, &boards::BoardsState::eHelloCounter, "00 0B", "00 16"},
        {"bHellow", &Boards::SendBHellow, &boards::BoardsState::bHelloCounter, "00 07", "00 0E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_TRUE((boards.*c.hello)());
        EXPECT_TRUE((boards.*c.hello)());
        // Takes this command's two frames off the link, so the next round of the loop again finds
        // exactly two.
        auto frames = sentFrames();
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0].number, number(c.command));
        // Only the counter's two bytes are compared here; the other six are left unchecked.
        EXPECT_EQ(Bytes(frames[0].data.begin(), frames[0].data.begin() + 2), hex(c.first));
        EXPECT_EQ(Bytes(frames[1].data.begin(), frames[1].data.begin() + 2), hex(c.second));
        // The difference of the low bytes is the step, and after two hellos the counter must be
        // twice that. For eHellow: 0x16 - 0x0B = 11, and the counter stands at 22.
        EXPECT_EQ(boards.state.*c.counter, 2 * (frames[1].data[1] - frames[0].data[1]));
    }
    // The counter's high byte is not reduced: once past 65535 every hello fails.
    boards.state.aHelloCounter = 65530;
    // 65530 + 5 = 65535 is the last value that fits two bytes and goes out as FF FF.
    EXPECT_TRUE(boards.SendAHellow());
    // The next sums are 65540 and 65545. Both are refused, and the second call shows that a
    // refusal does not reset the counter.
    EXPECT_FALSE(boards.SendAHellow());
    EXPECT_FALSE(boards.SendAHellow());
    auto frames = sentFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(Bytes(frames[0].data.begin(), frames[0].data.begin() + 2), hex("FF FF"));
    // Three steps from 65530, although only one frame was sent: a refused hello still moves the
    // counter, so further calls cannot bring it back into range.
    EXPECT_EQ(boards.state.aHelloCounter, 65545);
}

// These builders take their arguments by reference and store the limited value in the caller's
// variable, so the caller can see what was really sent. Out-of-range input is corrected here,
// whereas most range errors in the table above refuse the frame.
TEST_F(BoardsFixture, ClampingBuildersWriteBackIntoTheCallersVariable)
{
    // One value below the range and one inside it: -5 is raised to 0, and 7 must come back
    // unchanged.
    std::int32_t first = -5, second = 7;
    EXPECT_TRUE(boards.SendWSetPhase1(first, second));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 7);
    // One value on each side of the accepted range: 0 is raised to 2 and 7 is lowered to 3.
    std::int32_t low = 0, high = 7;
    EXPECT_TRUE(boards.SendBGatherContinue(low));
    EXPECT_TRUE(boards.SendBGatherContinue(high));
    EXPECT_EQ(low, 2);
    EXPECT_EQ(high, 3);
    const auto frames = sentFrames();
    // Three calls, three frames in call order. The frames must carry the limited values and not
    // the ones passed in, which the checks below compare with what the variables now hold.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].data, hex("00 00 00 00 00 07 00 00"));
    EXPECT_EQ(frames[1].data[0], 2);
    EXPECT_EQ(frames[2].data[0], 3);
}

// The code is the converter word, 32768 plus limit plus zero offset, held to 0..65535 and then
// multiplied by the number of pre-samples. For a limit of 1000, offset 5 and 16 samples that is
// 33773 x 16 = 540368.
TEST(LimitCode, SumsThePreSamplesAndStaysOnTheConverterScale)
{
    // The rows at 40000 and -40000 show that the word is held before it is multiplied: 72768
    // becomes 65535, and the code ends at 65535 x 16 = 1048560, which still fits the 20 bits that
    // lSetLimitHighLow carries.
    const struct {
        double limit;
        std::int32_t zero, pre;
        std::int64_t code;
    } cases[] = {
        {0.0, 0, 16, 32768 * 16},
        {1000.0, 5, 16, (32768 + 1000 + 5) * 16},
        {-32768.0, 0, 1, 0},
        {40000.0, 0, 16, 65535 * 16}, // beyond full scale: held, not wrapped
        {-40000.0, 0, 16, 0},
        {0.25, 0, 2, 65536},          // 32768.25 x 2 = 65536.5, half to even
    };
    // Scale and gain are both 1 here, so the limit is already in converter words and only the
    // offset, the limiting, the pre-samples and the rounding are at work. The check after the loop
    // brings in the other two: 1e-3 / 1e-6 / 2 = 500.
    for (const auto& c : cases)
        EXPECT_EQ(boards::limitCodeOf(c.limit, 1.0, 1.0f, c.zero, c.pre), c.code) << c.limit;
    // Scale and gain divide the limit into converter words.
    EXPECT_EQ(boards::limitCodeOf(1e-3, 1e-6, 2.0f, 0, 1), 32768 + 500);
}

// A setup sends both buffer pointers first and the barrel commands after them, and the order is
// part of the check. The threshold itself still counts as slow: 1400 expects the barrel off, 1401
// expects it on.
TEST_F(BoardsFixture, SetupPtAndBarrelSwitchesTheBufferAbove1400PerSecond)
{
    struct Case {
        float ratio;
        std::int32_t technique;
        // Its length also sets how many frames are expected. The row {1, 0} means two lSetBarrelEn
        // commands, on and then off again.
        std::vector<std::uint8_t> barrel; // lSetBarrelEn bytes in order
    };
    const Case cases[] = {{1400.0f, 11, {0}}, {1401.0f, 11, {1}}, {5000.0f, 84, {1, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        boards.SetupPtAndBarrel(c.ratio, c.technique);
        const auto frames = sentFrames();
        // Two pointer frames plus the barrel frames: three for the rows with technique 11, four
        // for 5000 with technique 84. It must stop on a mismatch, because the loop below indexes
        // up to this count.
        ASSERT_EQ(frames.size(), 2 + c.barrel.size());
        EXPECT_EQ(frames[0].number, number("lSetPtWr"));
        EXPECT_EQ(frames[1].number, number("lSetPtRd"));
        // Both pointers have to be set to 0, so all eight bytes are zero.
        EXPECT_EQ(frames[0].data, Bytes(8, 0));
        EXPECT_EQ(frames[1].data, Bytes(8, 0));
        for (std::size_t i = 0; i < c.barrel.size(); ++i) {
            EXPECT_EQ(frames[2 + i].number, number("lSetBarrelEn"));
            EXPECT_EQ(frames[2 + i].data[0], c.barrel[i]);
        }
    }
}

// The same builder sends one frame or two, depending on gf_Expander in the board state. Both cases
// run on one fixture, the plain one first, while the flag still has its starting value.
TEST_F(BoardsFixture, InitialRelaysClearTheExtenderFirstWhenItIsOn)
{
    EXPECT_TRUE(boards.SendASetJInitB());
    auto frames = sentFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].number, number("aSetJInitB"));
    EXPECT_EQ(frames[0].data, hex("3C 00 00 00 00 00 00 00"));

    auto& s = boards.state;
    s.gf_Expander = true;
    // Six different nonzero values, so a relay field that is not cleared shows up in the eSetJ
    // frame or in the last check.
    s.mJMA = 1, s.mJMB = 2, s.mJMC = 3, s.mJMS = 4, s.mJME = 5, s.mJMF = 6;
    EXPECT_TRUE(boards.SendASetJInitB());
    // The first frame was already taken above, so this holds only the frames of the second call.
    frames = sentFrames();
    ASSERT_EQ(frames.size(), 2u);
    // The order matters: eSetJ with all zeros has to leave before aSetJInitB, so swapping the two
    // calls in the builder fails here.
    EXPECT_EQ(frames[0].number, number("eSetJ"));
    EXPECT_EQ(frames[0].data, Bytes(8, 0));
    EXPECT_EQ(frames[1].number, number("aSetJInitB"));
    // The OR is zero only when all six fields are. The remembered relay state must be cleared
    // along with the frame, or it would no longer match what was sent.
    EXPECT_EQ(s.mJMA | s.mJMB | s.mJMC | s.mJMS | s.mJME | s.mJMF, 0);
}

// The layout table is data: every row must name a command of the table, once, with its
// fields inside data bytes 8-15 and not overlapping.
TEST(ArgLayouts, EveryRowFitsItsFrameAndNamesATableCommand)
{
    // insert() reports through .second whether the name was new, so a second row with the same
    // name fails at that row.
    std::set<std::string_view> seen;
    for (const auto& l : boards::commandLayouts()) {
        SCOPED_TRACE(std::string(l.name));
        EXPECT_TRUE(commandNumber(l.name).has_value());
        EXPECT_TRUE(seen.insert(l.name).second) << "listed twice";
        // One bit for each data byte of the frame, bit 0 for byte 8 up to bit 7 for byte 15. It
        // starts at zero for every row, since overlap only matters within one command.
        unsigned used = 0;
        for (int i = 0; i < l.argCount(); ++i) {
            const auto& f = l.args[static_cast<std::size_t>(i)];
            const int size = boards::encodedSize(f.enc);
            // Both bounds are asserted and not merely expected, since the shift below would be
            // undefined for a position under 8. A two-byte field may start at 14 at the latest: 14
            // + 2 = 16 is allowed, 15 + 2 = 17 is not.
            ASSERT_GE(f.at, 8);
            ASSERT_LE(f.at + size, 16);
            // A run of `size` ones moved to the field's first byte. Two bytes at position 10 give
            // 0b11 << 2 = 0b1100, the bits for bytes 10 and 11.
            const unsigned mask = ((1u << size) - 1) << (f.at - 8);
            EXPECT_EQ(used & mask, 0u) << "argument " << i << " overlaps";
            // Added only after the overlap check, otherwise each field would collide with itself.
            used |= mask;
        }
    }
}

// Every builder finds a layout with as many arguments as it passes and sends the
// command of its own name.
TEST_F(BoardsFixture, EveryBuilderSendsItsOwnCommand)
{
    // The arguments only have to be accepted; their encoding is checked elsewhere. Most are 0, but
    // bSetTurboRatio refuses a ratio of 0 and gets 1000. Builders that write back through a
    // reference need named locals, since a literal cannot bind to them.
    const std::pair<const char*, std::function<bool(Boards&)>> builders[] = {
    {"wHellow", [](Boards& b) { return b.SendWHellow(); }},
    {"wGetCpldVer", [](Boards& b) { return b.SendWGetCpldVer(); }},
    {"wGetYmdVer", [](Boards& b) { return b.SendWGetYmdVer(); }},
    {"wSetFreqWord", [](Boards& b) { return b.SendWSetFreqWord(0, 0); }},
    {"wSetCycEn", [](Boards& b) { return b.SendWSetCycEn(0); }},
    {"wSetBarrelMode", [](Boards& b) { return b.SendWSetBarrelMode(0); }},
    {"wSelWP10", [](Boards& b) { return b.SendWSelWP10(0); }},
    {"wSet3PtUD", [](Boards& b) { return b.SendWSet3PtUD(0, 0, 0, 0); }},
    {"wView3PtUD", [](Boards& b) { return b.SendWView3PtUD(); }},
    {"wSetPtScan", [](Boards& b) { return b.SendWSetPtScan(0); }},
    {"wSetAddrData", [](Boards& b) { return b.SendWSetAddrData(0); }},
    {"wSetPtCBE12", [](Boards& b) { return b.SendWSetPtCBE12(0, 0); }},
    {"wSetUD", [](Boards& b) { return b.SendWSetUD(0); }},
    {"wSetExponent", [](Boards& b) { return b.SendWSetExponent(0); }},
    {"wWriteRam", [](Boards& b) { return b.SendWWriteRam(0); }},
    {"wRamToDac", [](Boards& b) { return b.SendWRamToDac(); }},
    {"wLoadDac0", [](Boards& b) { return b.SendWLoadDac0(0); }},
    {"wLoadDac1", [](Boards& b) { return b.SendWLoadDac1(0); }},
    {"wFillRam", [](Boards& b) { return b.SendWFillRam(0, 0, 0, 0); }},
    {"wLinearSweep", [](Boards& b) { return b.SendWLinearSweep(0, 0); }},
    {"wSetPhase1", [](Boards& b) { std::int32_t v0 = 0; std::int32_t v1 = 0; return b.SendWSetPhase1(v0, v1); }},
    {"wSetPhase2", [](Boards& b) { std::int32_t v0 = 0; std::int32_t v1 = 0; return b.SendWSetPhase2(v0, v1); }},
    {"wSetPreOverSample", [](Boards& b) { return b.SendWSetPreOverSample(0, 0); }},
    {"wOnePhase", [](Boards& b) { return b.SendWOnePhase(0, 0); }},
    {"wTwoPhase", [](Boards& b) { return b.SendWTwoPhase(0, 0, 0); }},
    {"wThreePhase", [](Boards& b) { return b.SendWThreePhase(0, 0, 0); }},
    {"wFourPhase", [](Boards& b) { return b.SendWFourPhase(0, 0, 0); }},
    {"wFivePhase", [](Boards& b) { return b.SendWFivePhase(0, 0, 0); }},
    {"wImpeMode0", [](Boards& b) { return b.SendWImpeMode0(0); }},
    {"wImpeMode1", [](Boards& b) { return b.SendWImpeMode1(0); }},
    {"wImpeMode2", [](Boards& b) { return b.SendWImpeMode2(0); }},
    {"wImpeMode3", [](Boards& b) { return b.SendWImpeMode3(); }},
    {"wSetTimerZeroOne", [](Boards& b) { return b.SendWSetTimerZeroOne(0, 0); }},
    {"wSet4Timer0", [](Boards& b) { return b.SendWSet4Timer0(0, 0, 0, 0); }},
    {"wSet4Timer1", [](Boards& b) { return b.SendWSet4Timer1(0, 0, 0, 0); }},
    {"wSet4Timer2", [](Boards& b) { return b.SendWSet4Timer2(0, 0, 0, 0); }},
    {"wSet4Timer3", [](Boards& b) { return b.SendWSet4Timer3(0, 0, 0, 0); }},
    {"wSet4Timer4", [](Boards& b) { return b.SendWSet4Timer4(0, 0, 0, 0); }},
    {"wOneSpring", [](Boards& b) { return b.SendWOneSpring(); }},
    {"wMultiSpring", [](Boards& b) { return b.SendWMultiSpring(0, 0, 0); }},
    {"wCycleSpring", [](Boards& b) { return b.SendWCycleSpring(0, 0, 0, 0); }},
    {"wPulsePlate", [](Boards& b) { return b.SendWPulsePlate(0, 0, 0); }},
    {"lHellow", [](Boards& b) { return b.SendLHellow(); }},
    {"lGetCpldVer", [](Boards& b) { return b.SendLGetCpldVer(); }},
    {"lGetYmdVer", [](Boards& b) { return b.SendLGetYmdVer(); }},
    {"lSetBarrelEn", [](Boards& b) { return b.SendLSetBarrelEn(0); }},
    {"lSetPtWr", [](Boards& b) { return b.SendLSetPtWr(0); }},
    {"lSetPtRd", [](Boards& b) { return b.SendLSetPtRd(0); }},
    {"lSetLimitHighLow", [](Boards& b) { return b.SendLSetLimitHighLow(0, 0, 0, 0); }},
    {"lSetAdcValueStatus", [](Boards& b) { return b.SendLSetAdcValueStatus(0); }},
    {"lSetPreOverSample", [](Boards& b) { return b.SendLSetPreOverSample(0, 0); }},
    {"lSetCtFZA", [](Boards& b) { return b.SendLSetCtFZA(0, 0); }},
    {"lViewPt", [](Boards& b) { return b.SendLViewPt(); }},
    {"lSample4Dot", [](Boards& b) { return b.SendLSample4Dot(); }},
    {"lSampleMtoFFFF", [](Boards& b) { return b.SendLSampleMtoFFFF(); }},
    {"lRead4Dot", [](Boards& b) { return b.SendLRead4Dot(); }},
    {"lRead80mS4Byte", [](Boards& b) { return b.SendLRead80mS4Byte(); }},
    {"lReadRamN8", [](Boards& b) { return b.SendLReadRamN8(0); }},
    {"lRtGather", [](Boards& b) { return b.SendLRtGather(0, 0, 0, 0); }},
    {"lFZAGather", [](Boards& b) { return b.SendLFZAGather(0, 0, 0); }},
    {"yHellow", [](Boards& b) { return b.SendYHellow(); }},
    {"yGetCpldVer", [](Boards& b) { return b.SendYGetCpldVer(); }},
    {"yGetYmdVer", [](Boards& b) { return b.SendYGetYmdVer(); }},
    {"ySetNumSegP32P33", [](Boards& b) { return b.SendYSetNumSegP32P33(0); }},
    {"ySetJ", [](Boards& b) { return b.SendYSetJ(0); }},
    {"yStep", [](Boards& b) { return b.SendYStep(0, 0, 0, 0); }},
    {"yBiasOut", [](Boards& b) { return b.SendYBiasOut(0); }},
    {"yDeBiasOut", [](Boards& b) { return b.SendYDeBiasOut(0); }},
    {"yControlOut", [](Boards& b) { return b.SendYControlOut(1000.0f, 0); }},
    {"ySetTWaveE", [](Boards& b) { return b.SendYSetTWaveE(1000.0f, 1000.0f, 1000.0f, 1000.0f, 0); }},
    {"ySetTWaveFD", [](Boards& b) { return b.SendYSetTWaveFD(0, 0); }},
    {"yTWaveRunStop", [](Boards& b) { return b.SendYTWaveRunStop(0); }},
    {"ySaveEEPROM4", [](Boards& b) { return b.SendYSaveEEPROM4(0, 0, 0, 0, 0, 0, 0, 0); }},
    {"yReadEEPROM4", [](Boards& b) { return b.SendYReadEEPROM4(0, 0, 0, 0); }},
    {"yReadEEPROM8", [](Boards& b) { return b.SendYReadEEPROM8(0, 0); }},
    {"yReadEEPROMN8", [](Boards& b) { return b.SendYReadEEPROMN8(0, 0, 0); }},
    {"ySaveQqEEPROM4", [](Boards& b) { return b.SendYSaveQqEEPROM4(0, 0, 0, 0, 0, 0, 0, 0); }},
    {"yReadQqEEPROMN8", [](Boards& b) { return b.SendYReadQqEEPROMN8(0, 0, 0); }},
    {"fHellow", [](Boards& b) { return b.SendFHellow(); }},
    {"fGetCpldVer", [](Boards& b) { return b.SendFGetCpldVer(); }},
    {"fGetYmdVer", [](Boards& b) { return b.SendFGetYmdVer(); }},
    {"fGetP0P1P2P3", [](Boards& b) { return b.SendFGetP0P1P2P3(); }},
    {"fSetPreOverSample", [](Boards& b) { return b.SendFSetPreOverSample(0, 0); }},
    {"fRead80mS4Byte", [](Boards& b) { return b.SendFRead80mS4Byte(); }},
    {"fGather", [](Boards& b) { return b.SendFGather(0, 0, 0, 0); }},
    {"fAuxControl", [](Boards& b) { return b.SendFAuxControl(0); }},
    {"aHellow", [](Boards& b) { return b.SendAHellow(); }},
    {"aGetCpldVer", [](Boards& b) { return b.SendAGetCpldVer(); }},
    {"aGetYmdVer", [](Boards& b) { return b.SendAGetYmdVer(); }},
    {"aGetIn51Type", [](Boards& b) { return b.SendAGetIn51Type(); }},
    {"aFeedWatchDog", [](Boards& b) { return b.SendAFeedWatchDog(0, 0); }},
    {"aSaveEEPROM4", [](Boards& b) { return b.SendASaveEEPROM4(0, 0, 0, 0, 0, 0); }},
    {"aReadEEPROM8", [](Boards& b) { return b.SendAReadEEPROM8(0, 0); }},
    {"aReadEEPROMN8", [](Boards& b) { return b.SendAReadEEPROMN8(0, 0, 0); }},
    {"aSetA", [](Boards& b) { return b.SendASetA(0, 0, 0, 0, 0, 0, 0, 0); }},
    {"aSetB", [](Boards& b) { return b.SendASetB(0, 0, 0, 0, 0, 0, 0, 0); }},
    {"aSetC", [](Boards& b) { return b.SendASetC(0, 0, 0, 0, 0, 0, 0, 0); }},
    {"aSetP2All", [](Boards& b) { return b.SendASetP2All(0); }},
    {"aSetP33", [](Boards& b) { return b.SendASetP33(0); }},
    {"aSetP34", [](Boards& b) { return b.SendASetP34(0); }},
    {"aSetP35", [](Boards& b) { return b.SendASetP35(0); }},
    {"aSetJGroup1", [](Boards& b) { return b.SendASetJGroup1(0, 0); }},
    {"aSetTogetherEndEn", [](Boards& b) { return b.SendASetTogetherEndEn(0); }},
    {"aSetJInitB", [](Boards& b) { return b.SendASetJInitB(); }},
    {"aOffJAll", [](Boards& b) { return b.SendAOffJAll(); }},
    {"aChange", [](Boards& b) { return b.SendAChange(0, 0, 0, 0, 0, 0, 0, 0); }},
    {"aFZAProcess", [](Boards& b) { return b.SendAFZAProcess(0); }},
    {"aOutDac8811", [](Boards& b) { return b.SendAOutDac8811(0); }},
    {"zEraseEEPROM4", [](Boards& b) { return b.SendZEraseEEPROM4(0, 0); }},
    {"zSaveEEPROM4", [](Boards& b) { return b.SendZSaveEEPROM4(0, 0, 0, 0, 0, 0); }},
    {"zReadEEPROM4", [](Boards& b) { return b.SendZReadEEPROM4(0, 0); }},
    {"zSetJ", [](Boards& b) { return b.SendZSetJ(0, 0, 0, 0); }},
    {"zSetDac", [](Boards& b) { return b.SendZSetDac(1000.0f); }},
    {"eHellow", [](Boards& b) { return b.SendEHellow(); }},
    {"eGetCpldVer", [](Boards& b) { return b.SendEGetCpldVer(); }},
    {"eGetYmdVer", [](Boards& b) { return b.SendEGetYmdVer(); }},
    {"eGetIn51Type", [](Boards& b) { return b.SendEGetIn51Type(); }},
    {"eSetJ", [](Boards& b) { return b.SendESetJ(0, 0, 0, 0, 0, 0); }},
    {"bHellow", [](Boards& b) { return b.SendBHellow(); }},
    {"bGetCpldVer", [](Boards& b) { return b.SendBGetCpldVer(); }},
    {"bGetYmdVer", [](Boards& b) { return b.SendBGetYmdVer(); }},
    {"bInitJJJJ", [](Boards& b) { return b.SendBInitJJJJ(0); }},
    {"bSetJGroup1", [](Boards& b) { return b.SendBSetJGroup1(0, 0); }},
    {"bGatherContinue", [](Boards& b) { std::int32_t v0 = 0; return b.SendBGatherContinue(v0); }},
    {"bSetAllCMR", [](Boards& b) { return b.SendBSetAllCMR(0, 0, 0, 0); }},
    {"bGetAllCMR", [](Boards& b) { return b.SendBGetAllCMR(); }},
    {"bSetCaliGainCh", [](Boards& b) { return b.SendBSetCaliGainCh(0); }},
    {"bGetCaliGainCh", [](Boards& b) { return b.SendBGetCaliGainCh(); }},
    {"bSetTurboRatio", [](Boards& b) { return b.SendBSetTurboRatio(1000.0f); }},
    {"bGetTurboRatio", [](Boards& b) { return b.SendBGetTurboRatio(); }},
    {"bSetZeroFull", [](Boards& b) { return b.SendBSetZeroFull(QString(), QString()); }},
    {"bGetZeroFull", [](Boards& b) { return b.SendBGetZeroFull(); }},
    {"bGet2x3Byte", [](Boards& b) { return b.SendBGet2x3Byte(0); }},
    {"bGet4x2Byte", [](Boards& b) { return b.SendBGet4x2Byte(0); }},
    {"bSetDac8560", [](Boards& b) { return b.SendBSetDac8560(0, 0); }},
    };
    // A set, so a command listed twice above counts once and cannot make up for a missing one in
    // the final comparison.
    std::set<std::string_view> names;
    for (const auto& [command, call] : builders) {
        SCOPED_TRACE(command);
        bool ok = false;
        // `ok` starts as false, so a builder that throws fails the next check as well and cannot
        // pass on the result of an earlier round.
        EXPECT_NO_THROW(ok = call(boards));
        EXPECT_TRUE(ok);
        // Taking the frames in every round keeps them apart, so the last one belongs to the
        // builder just called.
        const auto frames = sentFrames();
        ASSERT_FALSE(frames.empty());
        // Looks at the last frame because a builder may send another command before its own, as
        // SendASetJInitB does with eSetJ when gf_Expander is set.
        EXPECT_EQ(frames.back().number, number(command));
        names.insert(command);
    }
    // Compares the distinct commands called with the number of layouts, so a layout added without
    // a row in this list fails here even though every listed builder works.
    EXPECT_EQ(names.size(), boards::commandLayouts().size()) << "a layout without a builder";
}

} // namespace
} // namespace kvn::test
