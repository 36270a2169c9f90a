/*
 * Runs the transfers of packed reference images to and from a simulated instrument and to and from
 * a file. The instrument tests build a SimRig, hook its frame callback or switch on faults, call
 * ImageToEeprom or EepromToImage, and then compare command order, simulated time, memory bytes and
 * messages. The file tests write bytes with ImageToDisk or by hand and load them with DiskToImage
 * over images that are already valid, so that bytes left alone can be told from bytes read. The
 * version number decides which areas exist and which checks apply: 4 is letter D, 5 is E and 6 is
 * F.
 */
#include "service/calibration/impedance_transfer.h"

#include "../link/boards/sim_rig.h"
#include "link/command_descs.h"

#include <QFile>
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

// Tables with something in every stored node, packed as a calibration run packs them.
ImpedanceReference packedReference(float shift = 0)
{
    // A nonzero shift moves the tables by far more than one image word, 0.01 being about 164
    // words, so images packed with different shifts differ. The periods 17 and 9 vary the values
    // from point to point while keeping them well inside the range of -2 to 2.
    ImpedanceReference ref;
    for (int k = 0; k < kCalibReferences; ++k)
        for (int i = 0; i < kImpeCalBands * kImpeCalPoints; ++i) {
            ref.modulus[k][i] = (k == 0 ? 0.45f : 0.9f) + 0.001f * static_cast<float>(i % 17) + shift;
            ref.phase[k][i] = -0.002f * static_cast<float>(i % 9) - shift;
        }
    ref.gImpeCalVersion = 3;
    // Packing comes last, since the images take their values, format number and check bytes from
    // what is set above. The flags of several references are combined into one byte.
    TableToImage(ref, 0x80 | 0x08 | 0x04);
    return ref;
}

std::uint8_t instrumentByte(SimRig& rig, EepromWrite::Area area, int address)
{
    using B = sim::Instrument::Board;
    // Looks straight into the simulated memory instead of sending a read command, so it adds no
    // frame to the counts and does not depend on the read path.
    const B board = area == EepromWrite::Area::A ? B::A : area == EepromWrite::Area::Y ? B::Y : B::YSecond;
    return rig.device->instrument().eeprom(board, static_cast<std::size_t>(address));
}

// One observed write command: the simulated time at which it arrived, the area its command number
// stands for, and the address from its first word.
struct Write {
    std::int64_t ms;
    EepromWrite::Area area;
    int address;
};

TEST(ImageToEeprom, WritesEveryAreaInOrderHundredMillisecondsApartAndKeepsTheModelRecord)
{
    for (int version : {4, 5}) {
        SCOPED_TRACE(version);
        SimRig rig(letter(version));
        std::vector<Write> writes;
        const std::int32_t a = *commandNumber("aSaveEEPROM4"), y = *commandNumber("ySaveEEPROM4"),
                           qq = *commandNumber("ySaveQqEEPROM4");
        std::size_t others = 0;
        rig.device->onFrame = [&](const sim::CommandFrame& f) {
            // The index is cast to EepromWrite::Area below, so 0, 1 and 2 must match the order of
            // the enumerators A, Y and Qq. A command that is none of the three write commands
            // gives -1 and is counted apart.
            const int area = f.number == a ? 0 : f.number == y ? 1 : f.number == qq ? 2 : -1;
            if (area >= 0)
                writes.push_back({rig.clock.nowMs(), static_cast<EepromWrite::Area>(area), static_cast<int>(f.word(0))});
            else
                ++others;
        };
        // Taken before the transfer: the packed A image holds zeros in bytes 8 to 11, so writing
        // them would wipe this record.
        std::array<std::uint8_t, 4> model{};
        for (int k = 0; k < 4; ++k)
            model[k] = instrumentByte(rig, EepromWrite::Area::A, 8 + k);
        const ImpedanceReference ref = packedReference();
        ImageToEeprom(*rig.boards, ref);

        // Four bytes go out per command. A has 512 / 4 = 128 blocks less the one at byte 8, Y has
        // (512 - 192) / 4 = 80 and Qq has (512 - 32) / 4 = 120. The total is the same for both
        // versions, so the Qq writes are sent even to an instrument that lacks that area.
        ASSERT_EQ(writes.size(), 127u + 80u + 120u);
        EXPECT_EQ(others, 0u); // nothing is read back
        std::vector<std::pair<EepromWrite::Area, int>> expected;
        for (int at = 0; at < 512; at += 4)
            if (at != 8)
                expected.push_back({EepromWrite::Area::A, at});
        for (int at = 192; at < 512; at += 4)
            expected.push_back({EepromWrite::Area::Y, at});
        for (int at = 32; at < 512; at += 4)
            expected.push_back({EepromWrite::Area::Qq, at});
        for (std::size_t i = 0; i < writes.size(); ++i) {
            EXPECT_EQ(writes[i].area, expected[i].first) << i;
            EXPECT_EQ(writes[i].address, expected[i].second) << i;
            // The clock is simulated, so the spacing can be compared exactly instead of within a
            // tolerance.
            if (i > 0) {
                EXPECT_EQ(writes[i].ms - writes[i - 1].ms, 100) << i;
            }
        }
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(instrumentByte(rig, EepromWrite::Area::A, 8 + k), model[k]);
        for (int at = 0; at < 512; ++at) {
            if (at < 8 || at > 11) {
                EXPECT_EQ(instrumentByte(rig, EepromWrite::Area::A, at), ref.gEepromImageA[at]) << at;
            }
            if (at >= 192) {
                EXPECT_EQ(instrumentByte(rig, EepromWrite::Area::Y, at), ref.gEepromImageY[at]) << at;
            }
            // Below E the second area does not exist; from E on it holds the image.
            if (version >= 5 && at >= 32) {
                EXPECT_EQ(instrumentByte(rig, EepromWrite::Area::Qq, at), ref.gEepromImageQq[at]) << at;
            }
        }
        // Exactly two messages, one before and one after the transfer; a third would mean that
        // some step reported an error.
        ASSERT_EQ(rig.messages.shown.size(), 2u);
        EXPECT_EQ(rig.messages.shown[0].text, kEepromWriteNotice);
        EXPECT_EQ(rig.messages.shown[1].text, kEepromWriteDone);

        // What was written reads back through the run's read, every check right.
        ImpedanceReference read;
        EXPECT_TRUE(EepromToImage(*rig.boards, version, read));
        // The whole image is compared, including bytes 0 to 191, which were not sent. They must
        // come back as the zeros that packing puts there.
        EXPECT_EQ(read.gEepromImageY, ref.gEepromImageY);
    }
}

// "不检": images that fail their checks go into the instrument as they are, with no check
// message, and an instrument that answers nothing still gets every write.
TEST(ImageToEeprom, ImagesAreWrittenUncheckedAndNothingIsAwaited)
{
    // `spoil` damages the images after packing, so their check bytes no longer fit. `area` and
    // `address` name a byte whose spoiled value must arrive in the instrument.
    struct Case {
        const char* name;
        void (*spoil)(ImpedanceReference&);
        EepromWrite::Area area;
        int address;
    } cases[] = {
        {"cleared", [](ImpedanceReference& r) { r.gEepromImageA.fill(0); }, EepromWrite::Area::A, 0},
        {"Y byte", [](ImpedanceReference& r) { r.gEepromImageY[300] ^= 1; }, EepromWrite::Area::Y, 300},
        {"Qq byte", [](ImpedanceReference& r) { r.gEepromImageQq[400] ^= 1; }, EepromWrite::Area::Qq, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::FaultSwitches silent;
        // With zero answered frames the device still receives commands but replies to none of
        // them.
        silent.answerFrames = 0;
        SimRig rig(letter(5), silent);
        std::size_t frames = 0;
        rig.device->onFrame = [&](const sim::CommandFrame&) { ++frames; };
        ImpedanceReference ref = packedReference();
        c.spoil(ref);
        const std::int64_t start = rig.clock.nowMs();
        ImageToEeprom(*rig.boards, ref);
        EXPECT_EQ(frames, 327u);
        // 327 writes at 100 ms each make 32700 ms. Waiting for replies that do not come would push
        // the time past the margin of 200 ms.
        EXPECT_NEAR(static_cast<double>(rig.clock.nowMs() - start), 32700, 200);
        const EepromImage& image = c.area == EepromWrite::Area::A ? ref.gEepromImageA
                                   : c.area == EepromWrite::Area::Y ? ref.gEepromImageY
                                                                    : ref.gEepromImageQq;
        EXPECT_EQ(instrumentByte(rig, c.area, c.address), image[static_cast<std::size_t>(c.address)]);
        std::vector<QString> shown;
        for (const auto& m : rig.messages.shown)
            shown.push_back(m.text);
        // The absence of a check message shows that the damaged images were not verified on the
        // way out.
        EXPECT_EQ(shown, (std::vector<QString>{kEepromWriteNotice, kEepromWriteDone}));
    }
}

TEST(EepromToImage, AReadThatStopsPartWayOrAnswersAnotherCommandLeavesTheImages)
{
    struct Case {
        int version;
        sim::FaultSwitches faults;
    };
    // Two ways to fail: replies that cease after the first 50 requests, and a reply to the Y read
    // that names a different command. Both must be noticed before the caller's images are touched.
    sim::FaultSwitches midway;
    midway.answerFrames = 50; // of the 104 requests of letter D
    sim::FaultSwitches foreignY;
    foreignY.wrongEchoCommand = static_cast<std::uint16_t>(*commandNumber("yReadEEPROMN8"));
    for (const Case& c : {Case{4, midway}, Case{5, foreignY}}) {
        SimRig rig(letter(c.version), c.faults);
        const ImpedanceReference before = packedReference();
        // Starts from valid, nonzero images, so a partial overwrite would show. EepromToImage has
        // to be all or nothing.
        ImpedanceReference ref = before;
        EXPECT_FALSE(EepromToImage(*rig.boards, c.version, ref));
        EXPECT_EQ(ref.gEepromImageA, before.gEepromImageA);
        EXPECT_EQ(ref.gEepromImageY, before.gEepromImageY);
        EXPECT_EQ(ref.gEepromImageQq, before.gEepromImageQq);
    }
}

TEST(Simulator, TheSecondYAreaAnswersFromLetterEOn)
{
    // Tests the rig itself: the transfer tests for letters D and E rest on this difference.
    for (int version : {4, 5}) {
        SimRig rig(letter(version));
        rig.boards->SendYReadQqEEPROMN8(0, 0, 64);
        EXPECT_EQ(rig.answered(), version >= 5) << version;
    }
}

// Members are set up in the order they are declared, so `dir` must stand before `path`, which is
// built from it. The recorder exists by the time the constructor body installs it.
struct RefFiles : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("KVN7ImpeRefTable_2026123107_UserV30.cfg"));
    ScriptedMessages messages;
    RefFiles() { UserMessages::setCurrent(&messages); }
    ~RefFiles() override { UserMessages::setCurrent(nullptr); }
    // ASSERT_TRUE leaves this helper but not the test that called it. The file is closed when `f`
    // goes out of scope, so the bytes are on disk before the test reads them.
    void write(const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(RefFiles, RoundTripGivesTheSameImages)
{
    const ImpedanceReference written = packedReference(0.01f);
    ASSERT_TRUE(ImageToDisk(written, path, QStringLiteral("2026123107")));
    // Holds images that differ from the written ones, so equality afterwards can only come from
    // the file.
    ImpedanceReference read = packedReference();
    ASSERT_TRUE(DiskToImage(read, path, 6));
    EXPECT_EQ(read.gEepromImageA, written.gEepromImageA);
    EXPECT_EQ(read.gEepromImageY, written.gEepromImageY);
    EXPECT_EQ(read.gEepromImageQq, written.gEepromImageQq);
    EXPECT_TRUE(messages.shown.empty());
}

// Any file of more than 0 bytes is read into the images as far as it reaches, then the images
// are checked: a file with foreign images is taken and its check failures shown.
TEST_F(RefFiles, AnyFileIsReadAsFarAsItReachesAndThenChecked)
{
    const ImpedanceReference good = packedReference(0.01f);
    const QByteArray goodFile = ImpeRefFileBytes(good, QStringLiteral("2026123107"));
    QByteArray foreign = goodFile;
    // The images follow a header of 512 bytes, so byte 300 of Y is at 1024 + 300. Byte 100 of Qq
    // lies in the high-point range alone, which is why one Qq message is expected and not two.
    foreign[1024 + 300] = static_cast<char>(foreign[1024 + 300] ^ 0x10); // the Y image
    foreign[1536 + 100] = static_cast<char>(foreign[1536 + 100] ^ 0x10); // the Qq high points
    // `read` is the expected return value. It is false for the foreign file although its bytes are
    // taken over, so a false result does not mean that the images are unchanged.
    struct Case {
        const char* name;
        std::optional<QByteArray> file;
        bool read;
        std::vector<QString> messages;
    } cases[] = {
        // A, then Y up to byte 99: the checked bytes of Y and Qq keep the valid images.
        {"1124 bytes", goodFile.left(1024 + 100), true, {}},
        {"2049 bytes", goodFile + QByteArray(1, '\x5A'), true, {}},
        {"foreign", foreign, false, {QStringLiteral("YImage，校验错误！"), QStringLiteral("YQqImage高频8点，校验错误！")}},
        {"empty", QByteArray(), false, {}},
        {"none", std::nullopt, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file of the previous row; otherwise the row without a file would load it.
        QFile::remove(path);
        if (c.file)
            write(*c.file);
        messages.shown.clear();
        const ImpedanceReference before = packedReference();
        ImpedanceReference ref = before;
        EXPECT_EQ(DiskToImage(ref, path, 6), c.read);
        // Byte k of the images is file byte 512 + k where the file has one.
        const qsizetype reached = c.file ? std::clamp<qsizetype>(c.file->size() - 512, 0, 1536) : 0;
        const EepromImage* got[] = {&ref.gEepromImageA, &ref.gEepromImageY, &ref.gEepromImageQq};
        const EepromImage* old[] = {&before.gEepromImageA, &before.gEepromImageY, &before.gEepromImageQq};
        // Treats the three images as one run of 1536 bytes: k / 512 picks the image and k % 512
        // the byte within it.
        for (int k = 0; k < 1536; ++k) {
            const std::uint8_t want = k < reached ? static_cast<std::uint8_t>((*c.file)[512 + k])
                                                  : (*old[k / 512])[static_cast<std::size_t>(k % 512)];
            ASSERT_EQ((*got[k / 512])[static_cast<std::size_t>(k % 512)], want) << k;
        }
        std::vector<QString> shown;
        for (const auto& s : messages.shown)
            shown.push_back(s.text);
        EXPECT_EQ(shown, c.messages);
    }
}

} // namespace
} // namespace kvn::service
