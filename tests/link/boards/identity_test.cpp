/*
 * Runs the host's identity reads and calibration record round trips against a simulated
 * instrument. A test picks a configuration or fault switches, builds a SimRig and calls a read on
 * rig.identity; the read asks the instrument in virtual time and leaves its results in
 * identity->state, where the tests look. Records are written and read through rig.boards, where a
 * send is followed by rig.answered() before the reply buffer is used.
 */
#include "sim_rig.h"

#include "link/boards/eeprom_record.h"

#include <QTemporaryDir>

namespace kvn::test {
namespace {

using boards::kUnknownText;

sim::InstrumentConfig withModel(int model, int version = 4, std::uint8_t options = 0xE4)
{
    sim::InstrumentConfig c;
    c.modelCode = model;
    c.version = version;
    c.optionByte = options;
    return c;
}

TEST(Identity, EveryListedModelReadsAsItselfAndAnyOtherAsZero)
{
    const int listed[] = {7300, 7302, 7320, 7321, 7322, 7520, 7540, 7550, 7720, 7721, 7722, 7750,
                          7751, 7752, 7770, 7771, 7772, 7780, 7781, 7782, 7786, 7790, 7791, 7792,
                          7800, 7801, 7802, 7810, 7811, 7812, 7820, 7821, 7822, 7920, 7921, 7922,
                          7930, 7931, 7932, 7950, 7970, 8020, 8110, 8390, 8391, 8392, 8530, 8531,
                          8532};
    for (int model : listed) {
        SimRig rig(withModel(model));
        ASSERT_TRUE(rig.identity->ReadInstrumentType()) << model;
        EXPECT_EQ(rig.identity->state.gModelCode, model);
        EXPECT_EQ(rig.identity->state.gModelText, QString::number(model) + "D");
    }
    for (int model : {1234, 7301, 7723, 8533, 0, 9999}) {
        SimRig rig(withModel(model, 11));
        // An unlisted model is still an answer: the read succeeds with code 0.
        ASSERT_TRUE(rig.identity->ReadInstrumentType()) << model;
        EXPECT_EQ(rig.identity->state.gModelCode, 0) << model;
        EXPECT_EQ(rig.identity->state.gModelText, QStringLiteral("0000")) << model;
    }
}

TEST(Identity, VersionNumbersShowAsLettersAToJ)
{
    const struct {
        int version;
        const char* text;
    } cases[] = {{1, "7720A"}, {4, "7720D"}, {9, "7720I"}, {10, "7720J"}, {0, "7720"}, {11, "7720"}};
    // Versions 1 to 10 map to A to J, so 4 gives 7720D. Outside that range the number is still
    // kept in gInstrumentVersion and just the letter is left out.
    for (const auto& c : cases) {
        SimRig rig(withModel(7720, c.version));
        ASSERT_TRUE(rig.identity->ReadInstrumentType());
        EXPECT_EQ(rig.identity->state.gInstrumentVersion, c.version);
        EXPECT_EQ(rig.identity->state.gModelText, QString::fromLatin1(c.text));
    }
}

TEST(Identity, OptionBitsGiveTheirTexts)
{
    const struct {
        std::uint8_t options;
        bool floating, microAmp, e2;
    } cases[] = {{0xA0, true, false, true},
                 {0x40, false, true, false},
                 {0x1F, false, false, false},
                 {0xE4, true, true, true}};
    // 0xA0 has bits 7 and 5 set and gives the floating and E2 texts; 0x40 is bit 6 alone and gives
    // the gMicroAmpOption one. The low five bits choose none of the three: 0x1F sets them all and
    // gets the three negative texts.
    for (const auto& c : cases) {
        SimRig rig(withModel(7720, 4, c.options));
        ASSERT_TRUE(rig.identity->ReadInstrumentType());
        const auto& s = rig.identity->state;
        EXPECT_EQ(s.gOptionByte, c.options);
        EXPECT_EQ(s.gFloatMode, c.floating ? boards::kHasFloatMode : boards::kNoFloatMode);
        EXPECT_EQ(s.gMicroAmpOption, c.microAmp ? boards::kHasMicroAmp : boards::kNoMicroAmp);
        EXPECT_EQ(s.gE2ModuleText, c.e2 ? boards::kHasE2Module : boards::kNoE2Module);
    }
}

TEST(Identity, NoReplyReportsNotConnectedAndLeavesTheModelUnknown)
{
    sim::FaultSwitches faults;
    faults.noReply = true;
    SimRig rig({}, faults);
    rig.run.f_Running = true;
    EXPECT_FALSE(rig.identity->ReadInstrumentType());
    EXPECT_EQ(rig.identity->state.gModelCode, 0);
    EXPECT_EQ(rig.identity->state.gModelText, kUnknownText);
    EXPECT_TRUE(rig.messages.sawText(QStringLiteral("电化学工作站仪器未联机！")));
    EXPECT_FALSE(rig.run.f_Running);
    EXPECT_FALSE(rig.identity->ReadSerialNumber());
    EXPECT_EQ(rig.identity->state.gSerialNumber, kUnknownText);
    EXPECT_EQ(rig.identity->ReadTypeSuffix(), 0);
}

TEST(Identity, WrongEchoFailsQuietly)
{
    sim::FaultSwitches faults;
    // A reply does arrive here, but the command number it echoes is not the one sent. The reads
    // fail as they do without a reply, except that no message is shown.
    faults.wrongEcho = true;
    SimRig rig({}, faults);
    EXPECT_FALSE(rig.identity->ReadInstrumentType());
    EXPECT_EQ(rig.identity->state.gModelText, kUnknownText);
    EXPECT_FALSE(rig.identity->ReadSerialNumber());
    EXPECT_EQ(rig.identity->state.gSerialNumber, kUnknownText);
    EXPECT_EQ(rig.identity->ReadTypeSuffix(), 0);
    EXPECT_TRUE(rig.messages.shown.empty());
}

// Writes a plain record of the Y EEPROM through the host's builder.
void storeRecord(SimRig& rig, std::uint8_t address, std::uint32_t v)
{
    // The value goes out high byte first: 123 is sent as 0, 0, 0, 123.
    ASSERT_TRUE(rig.boards->SendYSaveEEPROM4(0, address, static_cast<std::uint8_t>(v >> 24),
                                             static_cast<std::uint8_t>(v >> 16),
                                             static_cast<std::uint8_t>(v >> 8),
                                             static_cast<std::uint8_t>(v), 0, 0));
    // Waiting here keeps the next read from going out before the save has been answered. An ASSERT
    // in this helper ends the helper alone, not the test that called it.
    ASSERT_TRUE(rig.answered());
}

TEST(Identity, SerialNumberJoinsEightDigitsAndAtLeastTwo)
{
    sim::InstrumentConfig c;
    c.serialHigh = 12345678;
    c.serialLow = 5;
    SimRig rig(c);
    // The high part is padded to eight digits and the low part to two, so 5 appends 05. A longer
    // low part is not cut, which gives the next case eleven digits: 00000001 and 123.
    ASSERT_TRUE(rig.identity->ReadSerialNumber());
    EXPECT_EQ(rig.identity->state.gSerialHigh, 12345678);
    EXPECT_EQ(rig.identity->state.gSerialLow, 5);
    EXPECT_EQ(rig.identity->state.gSerialNumber, QStringLiteral("1234567805"));

    storeRecord(rig, boards::kSerialHighRecord, 1);
    storeRecord(rig, boards::kSerialLowRecord, 123);
    ASSERT_TRUE(rig.identity->ReadSerialNumber());
    EXPECT_EQ(rig.identity->state.gSerialNumber, QStringLiteral("00000001123"));

    // A part with its top bit set (an erased record reads 0xFF) is no serial number.
    storeRecord(rig, boards::kSerialHighRecord, 0x80000000u);
    EXPECT_FALSE(rig.identity->ReadSerialNumber());
    EXPECT_EQ(rig.identity->state.gSerialNumber, kUnknownText);
}

TEST(Identity, AnotherSerialNumberAsksForTheImpedanceReferenceAgain)
{
    SimRig rig;
    auto& s = rig.identity->state;
    ASSERT_TRUE(rig.identity->ReadSerialNumber());
    s.gImpeRefLoaded = true;
    ASSERT_TRUE(rig.identity->ReadSerialNumber());
    EXPECT_TRUE(s.gImpeRefLoaded) << "the same instrument keeps its reference";
    // A change in the low part alone is enough to count as another instrument.
    storeRecord(rig, boards::kSerialLowRecord, 8);
    ASSERT_TRUE(rig.identity->ReadSerialNumber());
    EXPECT_FALSE(s.gImpeRefLoaded);
}

TEST(Identity, TypeSuffixIsTheSecondByteOfRecord24)
{
    sim::InstrumentConfig c;
    c.cellVoltage = 23;
    SimRig rig(c);
    EXPECT_EQ(rig.identity->ReadTypeSuffix(), 23);
    // The second data byte of the request is the record address. The answer is taken from the
    // second byte of that record, which is where encodeCellVoltage puts the voltage.
    EXPECT_EQ(rig.device->instrument().lastData("yReadEEPROM4"), Bytes({0, 24, 0, 0, 0, 0, 0, 0}));
}

TEST(Identity, ImpedanceReferenceFileIsNamedBySerialNumber)
{
    QTemporaryDir home;
    qputenv("KVN7720_HOME", home.path().toUtf8());
    sim::InstrumentConfig c;
    c.serialHigh = 20261231;
    c.serialLow = 7;
    SimRig rig(c);
    rig.identity->state.gImpeRefFileName = QStringLiteral("before");
    ASSERT_TRUE(rig.identity->MakeImpeRefFileName());
    EXPECT_TRUE(rig.identity->state.gImpeRefFileName.endsWith(
        QStringLiteral("KVN7ImpeRefTable_2026123107_UserV30.cfg")));
    EXPECT_TRUE(rig.identity->state.gImpeRefFileName.startsWith(home.path()));

    rig.device->faults().noReply = true;
    EXPECT_FALSE(rig.identity->MakeImpeRefFileName());
    // The failed call returns false, yet the name still ends in the serial number of the earlier
    // success.
    EXPECT_TRUE(rig.identity->state.gImpeRefFileName.endsWith(QStringLiteral("07_UserV30.cfg")));
    // The environment belongs to the whole process; left set, it would point later tests at a
    // directory that has been deleted.
    qunsetenv("KVN7720_HOME");
}

// Calibration records: written through ySaveEEPROM4, read back from reply bytes 2-5.
TEST(EepromRecord, ZeroAndGainRecordsRoundTripThroughTheInstrument)
{
    SimRig rig;
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value.
    const auto readBack = [&](std::uint8_t address) {
        EXPECT_TRUE(rig.boards->SendYReadEEPROM4(0, address, 0, 0));
        EXPECT_TRUE(rig.answered());
        return boards::recordFromReply(rig.link->state.ReplyBuffer);
    };
    const auto write = [&](std::uint8_t address, const boards::EepromRecord& r) {
        ASSERT_TRUE(rig.boards->SendYSaveEEPROM4(0, address, r[0], r[1], r[2], r[3], 0, 0));
        ASSERT_TRUE(rig.answered());
    };
    // Both ends of the signed 16-bit range are covered: with 32768 added they become 0 and 65535,
    // which just fit two bytes.
    for (int value : {-32768, -6, 0, 32767}) {
        const auto rec = boards::makeZeroRecord(value);
        ASSERT_TRUE(rec);
        write(36, *rec);
        EXPECT_EQ(boards::zeroRecordValue(readBack(36)), value);
    }
    // 32768 would need 65536 in two bytes. This builder refuses it, where encodeZero clamps to the
    // limits of its record.
    EXPECT_FALSE(boards::makeZeroRecord(32768));
    for (double gain : {0.95, 1.0, 1.0021, 1.05}) {
        const auto rec = boards::makeGainRecord(gain);
        ASSERT_TRUE(rec);
        write(88, *rec);
        const auto back = boards::gainRecordValue(readBack(88));
        ASSERT_TRUE(back);
        // The gain is stored in whole units of 1/8388608, so one unit is the error allowed for the
        // round trip.
        EXPECT_NEAR(*back, gain, 1.0 / 8388608);
    }
    // A record whose check byte is off by one is refused, as is an erased one.
    auto bad = *boards::makeZeroRecord(-6);
    bad[0] = static_cast<std::uint8_t>(bad[0] + 1);
    write(36, bad);
    EXPECT_FALSE(boards::zeroRecordValue(readBack(36)));
    // Four 0xFF bytes sum to 0x3FC, whose low byte is 0xFC and not the 0xFF that a valid record
    // needs.
    EXPECT_FALSE(boards::gainRecordValue(readBack(200)));
}

// The instrument's factory records decode with the host's rule.
TEST(EepromRecord, FactoryCalibrationReadsBackAsConfigured)
{
    sim::InstrumentConfig c;
    SimRig rig(c);
    ASSERT_TRUE(rig.boards->SendYReadEEPROM4(0, 36, 0, 0));
    ASSERT_TRUE(rig.answered());
    EXPECT_EQ(boards::zeroRecordValue(boards::recordFromReply(rig.link->state.ReplyBuffer)),
              c.zeroScanSys);
    ASSERT_TRUE(rig.boards->SendYReadEEPROM4(0, 88, 0, 0));
    ASSERT_TRUE(rig.answered());
    const auto gain = boards::gainRecordValue(boards::recordFromReply(rig.link->state.ReplyBuffer));
    ASSERT_TRUE(gain);
    EXPECT_NEAR(*gain, c.softGain8381, 1.0 / 8388608);
}

} // namespace
} // namespace kvn::test

namespace kvn::test {
namespace {

// The identity trio of the boards, asked of the simulated instrument and shown as the
// service screens show it.
TEST(IdentityTrio, RepliesReadAsTheServiceScreensShowThem)
{
    SimRig rig;
    auto& b = *rig.boards;
    // A reference to the live buffer: each check below sees the reply that answered() has just
    // accepted, until the next reply replaces it.
    const auto& r = rig.link->state.ReplyBuffer;

    ASSERT_TRUE(b.SendWHellow());
    ASSERT_TRUE(rig.answered());
    EXPECT_EQ(boards::helloReplyNumber(false, r), 7720);
    ASSERT_TRUE(b.SendYHellow());
    ASSERT_TRUE(b.SendYHellow());
    ASSERT_TRUE(rig.answered());
    EXPECT_EQ(boards::helloReplyNumber(true, r), 6) << "the Y board echoes the second count";

    ASSERT_TRUE(b.SendAGetCpldVer());
    ASSERT_TRUE(rig.answered());
    // The high half of the byte is the month and the low half gives the day: 0xA5 reads as month
    // 10, while 0x05, with the same low half, reads as month 0 and the same day.
    EXPECT_EQ(boards::cpldVersionText(r[0]), QStringLiteral("A5h  10月10日"));
    EXPECT_EQ(boards::cpldVersionText(0x05), QStringLiteral("5h  0月10日"));

    ASSERT_TRUE(b.SendLGetYmdVer());
    ASSERT_TRUE(rig.answered());
    EXPECT_EQ(boards::ymdVersionText(r), QStringLiteral("2024-9-12  V3.1.2  12"));
}

} // namespace
} // namespace kvn::test
