/*
 * Checks how zero, gain and remark records in the Y board's EEPROM are read into the screen's
 * boxes and how zeros and gains are saved from them. A Records object joins the simulated boards,
 * the screen and a map of variables, which the screen reaches through the host's two callbacks. A
 * read travels over the link and ends in boxes, variables or a message; a save starts from box
 * text. Saved zeros are checked in the simulator's memory, independently of the screen.
 */
#include "service/screens/zero_full_records.h"

#include "../link/boards/sim_rig.h"
#include "link/boards/eeprom_record.h"
#include "link/command_descs.h"
#include "sim/calibration_faults.h"

#include <gtest/gtest.h>

namespace kvn::service {
namespace {

using test::SimRig;
using B = sim::Instrument::Board;

struct Records {
    explicit Records(sim::FaultSwitches f = {}) : rig(sim::InstrumentConfig{}, f) {}
    SimRig rig;
    std::map<std::uint8_t, double> values; // what the run start's variables hold
    // Must follow rig in the declaration order, since it is built from *rig.boards.
    ZeroFullRecords screen{*rig.boards, host()};
    ZeroFullHost host()
    {
        ZeroFullHost h;
        // operator[] creates a missing entry, so a variable not yet stored reads as 0.
        h.value = [this](std::uint8_t a) { return values[a]; };
        h.store = [this](std::uint8_t a, double v) { values[a] = v; };
        return h;
    }
    // Reads the four bytes straight from the simulated EEPROM, bypassing link and screen. The
    // result is empty when the record fails its check.
    std::optional<std::int32_t> storedZero(std::uint8_t address)
    {
        boards::EepromRecord r;
        for (int k = 0; k < 4; ++k)
            r[k] = rig.device->instrument().eeprom(B::Y, address + k);
        return boards::zeroRecordValue(r);
    }
};

TEST(ZeroFullZeros, ReadsShowTheRecordOrSayWhatIsWrong)
{
    Records r;
    // The simulator's factory zeros: scan self 12, system -6, bias 9.
    ASSERT_TRUE(r.screen.readZero("Cmd_ReadScanZero"));
    EXPECT_EQ(r.screen.boxes["Text_gVScan0Self"], QStringLiteral("12"));
    EXPECT_EQ(r.screen.boxes["Text_gVScan0Sys"], QStringLiteral("-6"));
    // The measured value is the self zero divided by 6.5536: 12 / 6.5536 = 1.831.
    EXPECT_EQ(r.screen.boxes["Text_实测Vscan"], QStringLiteral("1.831"));
    EXPECT_EQ(r.values[32], 12);

    sim::spoilRecordCheck(r.rig.device->instrument(), B::Y, 32);
    // A record that fails its check leaves the variable alone, so the measured box is computed
    // from this value: 65.536 / 6.5536 = 10.000.
    r.values[32] = 65.536;
    ASSERT_TRUE(r.screen.readZero("Cmd_ReadScanZero"));
    EXPECT_EQ(r.screen.boxes["Text_gVScan0Self"], QStringLiteral("校验错！EEPROM未写入?"));
    EXPECT_EQ(r.screen.boxes["Text_实测Vscan"], QStringLiteral("10.000")) << "the previous value";
    EXPECT_EQ(r.screen.boxes["Text_gVScan0Sys"], QStringLiteral("-6"));

    sim::spoilRecordCheck(r.rig.device->instrument(), B::Y, 48);
    ASSERT_TRUE(r.screen.readZero("Cmd_ReadBiasZero"));
    EXPECT_EQ(r.screen.boxes["Text_gVBias0Self"], QStringLiteral("校验错！EEPROM未写入或数据错。"));

    // A wrong echo is still a reply, so readZero returns true and the box names the fault; the
    // wording differs from one record to another.
    r.rig.device->faults().wrongEchoCommand = static_cast<std::uint16_t>(*commandNumber("yReadEEPROM4"));
    ASSERT_TRUE(r.screen.readZero("Cmd_ReadDebiasZero"));
    EXPECT_EQ(r.screen.boxes["Text_gVDebias0Self"], QStringLiteral("通信协议错误！"));
    ASSERT_TRUE(r.screen.readZero("Cmd_ReadSoftZero8381"));
    EXPECT_EQ(r.screen.boxes["Text_SoftZero8381"], QStringLiteral("通信错误！"));

    // The scan button stops at the first read that goes unanswered.
    r.rig.device->faults().wrongEchoCommand = 0;
    r.rig.device->faults().answerFrames = 1;
    // Marker text: if it survives, the button did not go on to fill this box.
    r.screen.boxes["Text_gVScan0Sys"] = QStringLiteral("before");
    EXPECT_FALSE(r.screen.readZero("Cmd_ReadScanZero"));
    EXPECT_EQ(r.screen.boxes["Text_gVScan0Sys"], QStringLiteral("before"));
}

// The remark is 31 bits: the top bit of its first byte is not read, so an unwritten record
// of FF bytes shows the largest remark.
TEST(ZeroFullRemark, TheTopBitIsNotRead)
{
    struct Row {
        std::array<std::uint8_t, 4> stored;
        const char* shown;
    };
    // 0x80000005 without its top bit is 5, and 0x00010203 is 65536 + 512 + 3 = 66051.
    for (const Row row : {Row{{0xFF, 0xFF, 0xFF, 0xFF}, "2147483647"}, Row{{0x7F, 0xFF, 0xFF, 0xFF}, "2147483647"},
                          Row{{0x80, 0x00, 0x00, 0x05}, "5"}, Row{{0x00, 0x01, 0x02, 0x03}, "66051"}}) {
        SCOPED_TRACE(row.shown);
        Records r;
        // The area is written back whole, so the current content is copied and only the four
        // remark bytes are changed.
        std::vector<std::uint8_t> area(r.rig.device->instrument().eepromArea(B::Y).begin(),
                                       r.rig.device->instrument().eepromArea(B::Y).end());
        std::copy(row.stored.begin(), row.stored.end(), area.begin() + boards::yrec::kRemark);
        r.rig.device->instrument().setEepromArea(B::Y, area);
        r.screen.readRemark();
        EXPECT_EQ(r.screen.boxes[QStringLiteral("Text_InstrumentRemark")], QString::fromLatin1(row.shown));
    }
}

TEST(ZeroFullZeros, SavesComeFromTheirSourceBoxClampedAndANonNumberWritesNothing)
{
    Records r;
    r.screen.boxes["Text_实测Vscan"] = QStringLiteral("117.2"); // 768.08 codes
    r.screen.boxes["Text_gVScan0Sys"] = QStringLiteral("36");
    r.screen.saveZero("Cmd_SaveScanZero");
    // 117.2 * 6.5536 rounds to 768, just above this zero's upper limit, so 767 is stored.
    EXPECT_EQ(r.storedZero(32), 767);
    EXPECT_EQ(r.storedZero(36), 36);
    r.screen.boxes["Text_SoftZero850"] = QStringLiteral("96abc");
    r.screen.saveZero("Cmd_SaveSoftZero850");
    // The number at the start of the text is taken and the letters after it are ignored.
    EXPECT_EQ(r.storedZero(96), 96);
    r.screen.boxes["Text_SoftZero8381"] = QStringLiteral("-1500");
    r.screen.saveZero("Cmd_SaveSoftZero8381");
    EXPECT_EQ(r.storedZero(80), -1000);

    // Right after opening, the system zero's box holds its design text: nothing is written.
    Records fresh;
    std::size_t writes = 0;
    // The test adds 1 for an EEPROM save and 0 for other frames, so the total shows whether the
    // refused box sent anything.
    fresh.rig.device->onFrame = [&](const sim::CommandFrame& f) { writes += sim::Instrument::isEepromSave(f.number); };
    fresh.screen.boxes["Text_实测Vscan"] = QStringLiteral("1");
    fresh.screen.saveZero("Cmd_SaveScanZero");
    EXPECT_EQ(writes, 1u);
    EXPECT_EQ(fresh.storedZero(32), 7); // round(6.5536)
    // The button's two zeros are saved independently: the refused one keeps its factory value
    // although the other was written.
    EXPECT_EQ(fresh.storedZero(36), -6);
    EXPECT_TRUE(fresh.rig.messages.sawText(kNotANumber + QStringLiteral("Text_gVScan0Sys")));
}

// A gain is stored as factor * 800000h, so a factor of 1 reads back as 800000h. The typed 0.9 is
// below the lower limit and is stored as 0.95: 0.95 * 8388608 rounds to 7969178, which is 79999Ah.
// The save leaves 0.9 in the box; the read that follows shows the stored value.
TEST(ZeroFullGains, ReadShowsTheFactorAndItsHexSaveClampsAndLeavesTheBoxes)
{
    Records r;
    r.screen.readGain("Cmd_ReadSoftK8381");
    EXPECT_EQ(r.screen.boxes["Text_SoftK8381"], QStringLiteral("1.0021"));
    // One stored step is 1 / 8388608, about 1.2e-7, so the tolerance leaves room for rounding.
    EXPECT_NEAR(r.values[88], 1.0021, 1e-6);
    r.screen.boxes["Text_SoftK850"] = QStringLiteral("0.9");
    r.screen.saveGain("Cmd_SaveSoftK850");
    EXPECT_EQ(r.screen.boxes["Text_SoftK850"], QStringLiteral("0.9"));
    r.screen.readGain("Cmd_ReadSoftK850");
    EXPECT_EQ(r.screen.boxes["Text_SoftK850Hex"], QStringLiteral("79999A h"));
    r.screen.boxes["Text_RScaleCalibrate1000"] = QStringLiteral("1");
    r.screen.saveGain("Command_SaveRScaleCalibrate1000");
    r.screen.readGain("Command_ReadRScaleCalibrate1000");
    EXPECT_EQ(r.screen.boxes["Text_RScaleCalibrate1000Hex"], QStringLiteral("800000 h"));

    // Faults on a gain are reported as messages, whereas those on a zero are written into its box.
    sim::spoilRecordCheck(r.rig.device->instrument(), B::Y, 104);
    r.screen.readGain("Cmd_ReadSoftK850");
    EXPECT_TRUE(r.rig.messages.sawText(QStringLiteral("校验错！EEPROM未写入或数据错。")));
    r.rig.device->faults().wrongEchoCommand = static_cast<std::uint16_t>(*commandNumber("yReadEEPROM4"));
    r.screen.readGain("Cmd_ReadSoftK850");
    EXPECT_TRUE(r.rig.messages.sawText(QStringLiteral("通信错误！")));
}

} // namespace
} // namespace kvn::service
