/*
 * Spoils or rewrites calibration records in the simulated instrument's EEPROM and checks what the
 * host makes of them. The first two tests read the records back through the board link, so reply
 * and decoding are tested together; the last inspects single stored bytes, since it is about which
 * board receives a record.
 */
#include "link/boards/sim_rig.h"

#include "link/boards/eeprom_record.h"
#include "sim/calibration_faults.h"

namespace kvn::test {
namespace {

using Board = sim::Instrument::Board;

boards::EepromRecord readRecord(SimRig& rig, std::uint8_t address)
{
    // ASSERT cannot be used in a function that returns a value, so a failed read is only reported
    // here and the buffer is still decoded.
    EXPECT_TRUE(rig.boards->SendYReadEEPROM4(0, address, 0, 0));
    EXPECT_TRUE(rig.answered());
    return boards::recordFromReply(rig.link->state.ReplyBuffer);
}

TEST(CalibrationFaults, SpoiledCheckIsRefusedByTheHost)
{
    SimRig rig;
    ASSERT_TRUE(boards::zeroRecordValue(readRecord(rig, 48)));
    sim::spoilRecordCheck(rig.device->instrument(), Board::Y, 48);
    EXPECT_FALSE(boards::zeroRecordValue(readRecord(rig, 48)));
    // The neighbouring records keep their checks.
    EXPECT_TRUE(boards::zeroRecordValue(readRecord(rig, 36)));
    EXPECT_TRUE(boards::gainRecordValue(readRecord(rig, 88)));
}

TEST(CalibrationFaults, OutOfRangeRecordsPassTheirCheckWithTheirValue)
{
    SimRig rig;
    sim::storeZeroRecord(rig.device->instrument(), Board::Y, 32, 5000);
    sim::storeZeroRecord(rig.device->instrument(), Board::Y, 36, -32768);
    sim::storeGainRecord(rig.device->instrument(), Board::Y, 88, 1.2);
    EXPECT_EQ(boards::zeroRecordValue(readRecord(rig, 32)), 5000);
    EXPECT_EQ(boards::zeroRecordValue(readRecord(rig, 36)), -32768);
    const auto gain = boards::gainRecordValue(readRecord(rig, 88));
    ASSERT_TRUE(gain);
    EXPECT_NEAR(*gain, 1.2, 1.0 / 8388608);
}

TEST(CalibrationFaults, RecordsOfTheOtherAreasGoWhereTheirBoardKeepsThem)
{
    sim::InstrumentConfig letterE;
    letterE.version = 5; // the second Y area came with E
    SimRig rig(letterE);
    auto& ins = rig.device->instrument();
    sim::storeZeroRecord(ins, Board::YSecond, 40, 7);
    sim::storeZeroRecord(ins, Board::Z, 40, 8);
    // Values are stored offset by 32768: 7 becomes 32775, or 0x8007, whose low byte 0x07 lies
    // three bytes after the record's start at 40.
    EXPECT_EQ(ins.eeprom(Board::YSecond, 43), 32768u % 256 + 7);
    EXPECT_EQ(ins.eeprom(Board::Z, 43), 32768u % 256 + 8);
    EXPECT_EQ(ins.eeprom(Board::Y, 43), 0xFF) << "the main area is untouched";
}

} // namespace
} // namespace kvn::test
