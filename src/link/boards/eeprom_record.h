#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace kvn::boards {

// A four-byte calibration record of the Y EEPROM, as yReadEEPROM4 returns it in reply
// bytes 2-5 and ySaveEEPROM4 stores it. Checked records put their check byte first,
// chosen so that the four bytes sum to 255 modulo 256 (an erased record, four 0xFF,
// never passes).
using EepromRecord = std::array<std::uint8_t, 4>;

// Reply bytes 2-5 of a yReadEEPROM4 answer.
EepromRecord recordFromReply(std::span<const std::uint8_t> replyBuffer);

bool recordCheckOk(const EepromRecord& record);

// Zero record: check, 0, then value + 32768 as a 16-bit word. The value must lie in
// -32768..32767.
std::optional<EepromRecord> makeZeroRecord(std::int32_t value);
// The value of a zero record, or nothing when its check fails.
std::optional<std::int32_t> zeroRecordValue(const EepromRecord& record);

// Gain record: check, then round(factor x 2^23) in 24 bits; the factor must lie in
// [0, 2).
std::optional<EepromRecord> makeGainRecord(double factor);
std::optional<double> gainRecordValue(const EepromRecord& record);

} // namespace kvn::boards
