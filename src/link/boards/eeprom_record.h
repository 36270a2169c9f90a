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

namespace kvn::boards {

// The records of the Y EEPROM below the impedance image (YEepromMap): where each lives,
// how it is encoded and what a write clamps it to.
enum class RecordEncoding { Zero, Gain, Plain };
struct YRecordDesc {
    std::uint8_t address;
    const char16_t* record;
    RecordEncoding encoding;
    double lower, upper; // the clamp of a write (Plain: the range the value must hold)
    const char* variable;
};
std::span<const YRecordDesc> yEepromMap();
const YRecordDesc* yRecordAt(std::uint8_t address);

// The addresses of the map's records, for every reader and writer of them.
namespace yrec {
inline constexpr std::uint8_t kSerialHigh = 8, kSerialLow = 12, kRemark = 16, kCellVoltage = 24;
inline constexpr std::uint8_t kScanSelfZero = 32, kScanSysZero = 36, kBiasZero = 48, kE2ConstZero = 60,
                              kDeBiasZero = 64, kControlZero = 72, kE2ScanZero = 76, kSoftZero8381 = 80,
                              kSoftGain8381 = 88, kSoftZero850 = 96, kSoftGain850 = 104, kGainE2 = 108,
                              kRange05A = 128, kRange1A = 132, kRange2A = 136, kRange5A = 140;
} // namespace yrec
inline constexpr std::uint8_t kModelRecordAddress = 8; // of the A EEPROM
// The addend of the serial number's check digits in the maker's scheme. No record gives it
// and nothing checks the digits, so it stays 0.
inline constexpr int kSerialCheckAddend = 0;

// A zero or gain record for the map's row, its value clamped as the row says.
EepromRecord encodeZero(const YRecordDesc& row, std::int32_t value);
// The gain clamped to 0.95 ... 1.05 in single precision, then round(k x 2^23) half to even.
EepromRecord encodeGain(float factor);
// The serial number's records 8 and 12 from the whole number of the entry's first eight
// characters (clamped to 9010101 ... 99123199).
EepromRecord encodeSerialHigh(std::int64_t firstEight);
std::int32_t serialHighValue(std::int64_t firstEight);
EepromRecord encodeSerialLow(std::int32_t serialHigh);
// The remark, 0 ... 2147483647 (larger is stored as the top); nothing for a negative one.
std::optional<EepromRecord> encodeRemark(std::int64_t value);
// The remark read back: 31 bits, the top bit of d0 not read (an unwritten FF record is 2147483647).
std::int32_t remarkValue(const EepromRecord& r);
// The cell voltage: a whole number 20 ... 100 in d1, anything else 0.
EepromRecord encodeCellVoltage(double volts);
// The A board's model record C H M L; C makes the four sum to 0 modulo 256.
EepromRecord encodeModelRecord(std::uint8_t options, std::uint8_t modelHigh, std::uint8_t modelLow);

} // namespace kvn::boards
