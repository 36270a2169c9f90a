/*
 * Runs the EEPROM image tools against a simulated instrument whose version number decides how its
 * memory is read. Data moves between the instrument's EEPROM, the images in a shared
 * ImpedanceReference, a user file and the hex text boxes. The tests compare boxes and images with
 * the simulated memory, and count frames to see how the link was used. Because the tools work on
 * the same ImpedanceReference as the test, a test can prepare or inspect the images directly.
 */
#include "service/screens/eeprom_image_tools.h"

#include "../link/boards/sim_rig.h"
#include "link/command_descs.h"
#include "service/calibration/impedance_transfer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kvn::service {
namespace {

using test::SimRig;

sim::InstrumentConfig letter(int version)
{
    sim::InstrumentConfig c;
    c.version = version;
    return c;
}

// The tools are built from rig, ref and host(), so they must stay the last data member. host()
// runs while the object is still being initialised, which works because it just stores lambdas
// that look at rig and dir when called.
struct Tools {
    explicit Tools(int version, sim::FaultSwitches faults = {}) : rig(letter(version), faults) {}
    SimRig rig;
    ImpedanceReference ref;
    QTemporaryDir dir;
    EepromImageTools tools{*rig.boards, ref, host()};
    ImageToolsHost host()
    {
        ImageToolsHost h;
        h.instrumentVersion = [this] { return rig.device->instrument().config().version; };
        // The reference file lies in the temporary directory, which is removed along with the
        // fixture.
        h.MakeImpeRefFileName = [this] { return std::optional(dir.filePath(QStringLiteral("ref.cfg"))); };
        h.serialNumber = [] { return QStringLiteral("2026123107"); };
        return h;
    }
    // Reads the simulated memory directly, without any link traffic, from byte first up to byte
    // 511. The result has the format of the boxes, three characters a byte, so the two can be
    // compared as strings.
    QString instrumentDump(sim::Instrument::Board b, int first = 0)
    {
        std::vector<std::uint8_t> bytes;
        for (int at = first; at < 512; ++at)
            bytes.push_back(rig.device->instrument().eeprom(b, static_cast<std::size_t>(at)));
        return hexDump(bytes);
    }
};

TEST(HexDump, TwoUpperCaseDigitsAndABlankAByte)
{
    const std::uint8_t bytes[] = {0x00, 0x0A, 0xFF, 0x64};
    EXPECT_EQ(hexDump(bytes), QStringLiteral("00 0A FF 64 "));
    EXPECT_EQ(hexDump({}), QString());
}

TEST(ImageTools, ClearAndPackShowTheImages)
{
    Tools t(4);
    EXPECT_EQ(t.tools.Text_Aee, kDumpInitial);
    t.tools.Cmd_ClearImage();
    const QString zeros = QStringLiteral("00 ").repeated(512);
    EXPECT_EQ(t.tools.Text_Aee, zeros);
    EXPECT_EQ(t.tools.Text_Yee, zeros);
    EXPECT_EQ(t.tools.Text_QqYee, zeros);
    t.ref.gImpeCalVersion = 3;
    t.ref.mod(CalibReference::R1000).fill(0.5f);
    t.tools.cmd_TableToImage();
    EXPECT_TRUE(t.tools.Text_Aee.startsWith(QStringLiteral("00 00 00 03 00 64 14 05 ")));
    // Three characters a byte, so this looks at the image from byte 16 on.
    EXPECT_TRUE(t.tools.Text_Aee.mid(3 * 16).startsWith(QStringLiteral("A0 00 80 00 ")));
}

TEST(ImageTools, RawDumpsByLetterStopAtTheFirstSilentRead)
{
    {
        Tools t(4);
        std::size_t frames = 0;
        t.rig.device->onFrame = [&](const sim::CommandFrame&) { ++frames; };
        t.tools.cmd_LookAee();
        // Version 4 is read 8 bytes a frame: 512 / 8 = 64 frames.
        EXPECT_EQ(frames, 64u);
        EXPECT_EQ(t.tools.Text_Aee, t.instrumentDump(sim::Instrument::Board::A));
        frames = 0;
        t.tools.cmd_LookQQYee(); // no second area before E
        EXPECT_EQ(frames, 0u);
        // With no frame sent, the box keeps its initial text instead of being emptied.
        EXPECT_EQ(t.tools.Text_QqYee, kDumpInitial);
    }
    {
        Tools t(5);
        std::size_t frames = 0;
        t.rig.device->onFrame = [&](const sim::CommandFrame&) { ++frames; };
        t.tools.cmd_LookYee();
        t.tools.cmd_LookQQYee();
        // One frame for each of the two dumps: version 5 fetches all 512 bytes of a board at once.
        EXPECT_EQ(frames, 2u);
        EXPECT_EQ(t.tools.Text_Yee, t.instrumentDump(sim::Instrument::Board::Y));
        EXPECT_EQ(t.tools.Text_QqYee, t.instrumentDump(sim::Instrument::Board::YSecond));
    }
    {
        sim::FaultSwitches f;
        f.answerFrames = 10;
        Tools t(4, f);
        t.tools.cmd_LookAee();
        // Ten answered reads of 8 bytes at three characters each give 240 characters. The
        // unanswered eleventh ends the dump, and what had arrived stays visible.
        EXPECT_EQ(t.tools.Text_Aee.size(), 10 * 8 * 3);
    }
}

// "Image -> EEPROM 不检": read images go back as they were, and cleared ones are written
// unchecked as well, the model record kept.
TEST(ImageTools, ImagesAreWrittenUncheckedWithTheModelRecordKept)
{
    Tools t(5);
    std::size_t writes = 0;
    // The bool adds 0 or 1, so the reads made by Cmd_EEpromToImage leave the count alone.
    t.rig.device->onFrame = [&](const sim::CommandFrame& f) { writes += sim::Instrument::isEepromSave(f.number); };
    const QString factoryA = t.instrumentDump(sim::Instrument::Board::A);
    t.tools.Cmd_EEpromToImage();
    EXPECT_EQ(t.tools.Text_Aee, factoryA);
    const std::int64_t before = t.rig.clock.nowMs();
    t.tools.Cmd_ImageToEEPROM();
    EXPECT_EQ(writes, 327u);
    // At least 100 ms on the rig's clock for each of the 327 writes.
    EXPECT_GE(t.rig.clock.nowMs() - before, 32700);
    EXPECT_TRUE(t.rig.messages.sawText(kEepromWriteDone));
    EXPECT_EQ(t.instrumentDump(sim::Instrument::Board::A), factoryA);

    t.tools.Cmd_ClearImage();
    // Emptied so that the done message found below must come from the second write.
    t.rig.messages.shown.clear();
    t.tools.Cmd_ImageToEEPROM();
    EXPECT_EQ(writes, 2 * 327u);
    EXPECT_FALSE(t.rig.messages.sawText(QStringLiteral("AImage，校验错误！")));
    EXPECT_TRUE(t.rig.messages.sawText(kEepromWriteDone));
    const QString a = t.instrumentDump(sim::Instrument::Board::A);
    // The 512 bytes split into 8 cleared ones, the 4 of the model record at bytes 8 to 11 that
    // survive, and 500 cleared ones.
    EXPECT_EQ(a.left(3 * 8), QStringLiteral("00 ").repeated(8));
    EXPECT_EQ(a.mid(3 * 8, 3 * 4), factoryA.mid(3 * 8, 3 * 4)); // the model record
    EXPECT_EQ(a.mid(3 * 12), QStringLiteral("00 ").repeated(500));
}

TEST(ImageTools, TheUserFileRoundTrip)
{
    Tools t(6);
    t.tools.Cmd_EEpromToImage();
    // A copy, not a reference: it keeps the images as read while t.ref is cleared and reloaded.
    const ImpedanceReference read = t.ref;
    t.tools.Cmd_ImageToDisk();
    // Without clearing in between, the comparison would hold even if nothing came back from the
    // file.
    t.tools.Cmd_ClearImage();
    t.tools.Cmd_DiskToImage();
    EXPECT_EQ(t.ref.gEepromImageA, read.gEepromImageA);
    EXPECT_EQ(t.ref.gEepromImageQq, read.gEepromImageQq);
    EXPECT_EQ(t.tools.Text_Yee, hexDump(read.gEepromImageY));
}

TEST(ImageTools, ClearingTheYEepromAsksFirst)
{
    for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        Tools t(4);
        std::vector<int> addresses;
        t.rig.device->onFrame = [&](const sim::CommandFrame& f) {
            if (f.number == *commandNumber("ySaveEEPROM4"))
                addresses.push_back(static_cast<int>(f.word(0)));
        };
        // The answer has to be queued before the click, which asks its question at once.
        t.rig.messages.answers.push_back(answer);
        t.tools.Cmd_ClearYEEprom();
        ASSERT_EQ(t.rig.messages.shown.size(), 1u);
        EXPECT_EQ(t.rig.messages.shown[0].text, kClearYEepromQuestion);
        if (answer == MsgAnswer::No) {
            EXPECT_TRUE(addresses.empty());
            continue;
        }
        // 128 writes of 4 bytes cover the 512 bytes, at addresses 0, 4, up to 508.
        ASSERT_EQ(addresses.size(), 128u);
        for (int k = 0; k < 128; ++k)
            EXPECT_EQ(addresses[k], 4 * k);
        // Bytes 8 to 11 are kept when the A board is written; here on the Y board byte 8 is zero
        // as well.
        EXPECT_EQ(t.rig.device->instrument().eeprom(sim::Instrument::Board::Y, 8), 0);
    }
}

} // namespace
} // namespace kvn::service
