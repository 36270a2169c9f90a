/*
 * Checks the board test screen at two levels: free functions that turn eight reply bytes into box
 * text and box text back into numbers, and a BoardTestForm whose controls are clicked by name. The
 * form works on a simulated rig, and the Form fixture collects the frames the simulated device
 * receives. The form tests therefore judge outgoing frames and shown messages, not the form's
 * internals.
 */
#include "service/screens/board_test.h"

#include "../link/boards/sim_rig.h"
#include "link/command_descs.h"

#include <gtest/gtest.h>

namespace kvn::service {
namespace {

using R = std::array<std::uint8_t, 8>;

TEST(BoardTestTexts, RepliesShowAsTheScreenFormatsThem)
{
    // The flag alone decides the second half: the same byte 0x8C ends in a date with false and in
    // 无 with true.
    EXPECT_EQ(cpldBoxText(false, R{0x8C}), QStringLiteral("8Ch  8月24日"));
    EXPECT_EQ(cpldBoxText(true, R{0x8C}), QStringLiteral("8Ch  无"));
    EXPECT_EQ(fTypeText(0x05), QStringLiteral("5h   5."));
    // Bytes 20 and 19 are written side by side as the year 2019; month and day get no leading
    // zero.
    EXPECT_EQ(dateBoxText(R{20, 19, 8, 7, 1, 2, 3, 4}), QStringLiteral(" 2019-8-7  V1.2.3   4"));
    // Words 1, 2, 3 and 0x10; their mean 5.5 rounds to the even 6.
    EXPECT_EQ(sample4Text(R{0, 1, 0, 2, 0, 3, 0, 0x10}), QStringLiteral("1 2 3 10  平均:6"));
    // Bytes 0 and 3 (both 9 here) don't appear in the text. The others are two big-endian words,
    // 0x1234 and 0x0567, and two single bytes, all without leading zeros.
    EXPECT_EQ(pointersText(R{9, 0x12, 0x34, 9, 0x05, 0x67, 0xA, 0xB}), QStringLiteral("1234  567  A  B     "));
    EXPECT_EQ(countersText(R{0, 0x10, 0x7F, 0x0F, 0, 0x20, 0, 1}), QStringLiteral("10  7F0F  20  1     "));
}

TEST(BoardTestTexts, BoxesReadAsHexOrDecimalAndAnythingElseAsZero)
{
    // Both readers take the leading digits and ignore what follows: "7f0f" is 0x7F0F as hex but 7
    // as decimal, because the f ends the number. Hex keeps the low 16 bits, so "12345" gives
    // 0x2345, and it reads "-2" as 0 where decimal accepts the sign.
    const struct {
        const char* text;
        std::int32_t hex;
        std::int64_t dec;
    } cases[] = {
        {"8000", 32768, 8000}, {"FFFF", 65535, 0}, {"0000  PtWr", 0, 0}, {"7f0f", 0x7F0F, 7},
        {"12345", 0x2345, 12345}, {"1.", 1, 1}, {"0允", 0, 0}, {"abc", 0xABC, 0}, {"", 0, 0}, {"-2", 0, -2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hexBoxValue(QString::fromUtf8(c.text)), c.hex) << c.text;
        EXPECT_EQ(decBoxValue(QString::fromUtf8(c.text)), c.dec) << c.text;
    }
}

struct Form {
    Form()
    {
        // Installed once all members exist, so a frame sent during their construction would not be
        // counted.
        rig.device->onFrame = [this](const sim::CommandFrame& f) { frames.push_back(f); };
    }
    // The name must be one that commandNumber knows, since its result is dereferenced directly.
    std::vector<sim::CommandFrame> of(const char* name) const
    {
        std::vector<sim::CommandFrame> out;
        for (const auto& f : frames)
            if (f.number == *commandNumber(name))
                out.push_back(f);
        return out;
    }
    // The form is built from the rig's boards and run state, so rig has to be declared before it
    // and is destroyed after it.
    test::SimRig rig;
    std::vector<sim::CommandFrame> frames;
    BoardTestForm form{*rig.boards, {&rig.run, nullptr, nullptr}};
};

// Each button sends what its builder sends for the values of its boxes' initial texts.
TEST(BoardTestForm, SetterButtonsSendTheirBoxes)
{
    using B = boards::Boards;
    // 65536 - 85 is -85 as an unsigned 16-bit word, 0xFFAB.
    const struct {
        const char* button;
        std::function<void(B&)> expected;
    } cases[] = {
        {"Cmd_wFillRam", [](B& b) { b.SendWFillRam(0x8000, 0x8001, 0x7FFF, 1); }},
        {"Cmd_wWriteRam", [](B& b) { b.SendWWriteRam(0x1710); }},
        {"Cmd_wSetFreqWord", [](B& b) { b.SendWSetFreqWord(65536 - 85, 0); }},
        {"Cmd_wSetCycEn", [](B& b) { b.SendWSetCycEn(0); }},
        {"Cmd_wSetExponent", [](B& b) { b.SendWSetExponent(2); }},
        {"Cmd_wSet3PtUd", [](B& b) { b.SendWSet3PtUD(0, 0x7F0F, 0, 1); }},
        {"Cmd_wSetPtCBE12", [](B& b) { b.SendWSetPtCBE12(0x7F0F, 0); }},
        {"Cmd_WRTP", [](B& b) { b.SendWLinearSweep(0, 100); }},
        {"Cmd_lSetPtRd", [](B& b) { b.SendLSetPtRd(0); }},
        {"Cmd_yBiasOut", [](B& b) { b.SendYBiasOut(32768); }},
        {"Cmd_yDebiasOut", [](B& b) { b.SendYDeBiasOut(32768); }},
        {"Cmd_Run", [](B& b) { b.link().SendSampleRun(1, 0xFF00); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // A fresh form per case keeps the boxes at their initial texts and the frame count at
        // zero.
        Form f;
        f.form.click(QString::fromUtf8(c.button));
        ASSERT_EQ(f.frames.size(), 1u);
        // The builder runs on the same boards after the click, so frames[0] is the button's and
        // frames[1] the reference to compare it with.
        c.expected(*f.rig.boards);
        ASSERT_EQ(f.frames.size(), 2u);
        EXPECT_EQ(f.frames[0].number, f.frames[1].number);
        EXPECT_EQ(f.frames[0].data, f.frames[1].data);
    }
}

TEST(BoardTestForm, TheDownloadSendsPagesOfBigEndianWordsRunningOn)
{
    Form f;
    f.form.texts[QStringLiteral("Text_InitE")] = QStringLiteral("FFFE");
    f.form.texts[QStringLiteral("Text_DeltaE")] = QStringLiteral("1");
    f.form.texts[QStringLiteral("Text_Page")] = QStringLiteral("2");
    f.form.click(QStringLiteral("Cmd_Download"));
    std::vector<sim::CommandFrame> pages;
    // The 512-byte size picks out the data pages from whatever else the download sends.
    for (const auto& fr : f.frames)
        if (fr.data.size() == 512)
            pages.push_back(fr);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].page(), 0);
    EXPECT_EQ(pages[1].page(), 1);
    // word() takes a byte offset, so 0, 2 and 4 are three neighbouring words.
    EXPECT_EQ(pages[0].word(0), 0xFFFEu);
    EXPECT_EQ(pages[0].word(2), 0xFFFFu);
    EXPECT_EQ(pages[0].word(4), 0u); // the value wraps at 16 bits
    // A page holds 256 words, so with a step of 1 the second starts at 0xFFFE + 256 = 0x100FE,
    // kept as 0x00FE.
    EXPECT_EQ(pages[1].word(0), (0xFFFEu + 256) & 0xFFFF);
    // More than 256 pages are cut to the one-byte page number.
    Form g;
    // The box is read as hex, 511 pages. The limit gives 256 pages; masking to the low byte would
    // give 255.
    g.form.texts[QStringLiteral("Text_Page")] = QStringLiteral("1FF");
    g.rig.device->pullCable(); // no waits run long: each time-out is one report
    g.form.click(QStringLiteral("Cmd_Download"));
    EXPECT_EQ(g.rig.messages.shown.size(), 256u);
}

TEST(BoardTestForm, TheAuxiliaryOutputsAndTheRelayBytes)
{
    Form f;
    f.form.setAux(0, true);
    f.form.setAux(3, true);
    const auto aux = f.of("fAuxControl");
    ASSERT_EQ(aux.size(), 2u);
    // Each call sends the state of all outputs as a bit mask: bits 0 and 3 make 1 + 8 = 9.
    EXPECT_EQ(aux[1].at(0), 9);
    f.form.click(QStringLiteral("Cmd_aSetJ8"));
    ASSERT_EQ(f.rig.messages.shown.size(), 1u);
    EXPECT_EQ(f.rig.messages.shown[0].text, QStringLiteral("未找到通信命令号！"));
    // Still the two auxiliary frames: the relay button showed its message and sent nothing.
    EXPECT_EQ(f.frames.size(), 2u);
}

} // namespace
} // namespace kvn::service
