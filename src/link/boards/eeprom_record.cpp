/*
 * Converts calibration, serial and model values to four-byte EEPROM records and back, without
 * touching the link itself. Zero and gain records share one check rule: the make functions add the
 * check byte, and the value functions test it before decoding. The make functions return nothing
 * for a value the format cannot hold, while encodeZero and encodeGain clamp first and so can
 * unwrap the result directly.
 */
#include "link/boards/eeprom_record.h"

#include "core/number_text.h"

namespace kvn::boards {

namespace {

constexpr double kGainScale = 8388608.0; // 2^23

// Example: a zero value of 0 gives the data bytes 0, 128 and 0, so the check is 255 - 128 = 127.
EepromRecord withCheck(std::uint8_t d1, std::uint8_t d2, std::uint8_t d3)
{
    const auto check = static_cast<std::uint8_t>(255 - (d1 + d2 + d3) % 256);
    return {check, d1, d2, d3};
}

} // namespace

EepromRecord recordFromReply(std::span<const std::uint8_t> r)
{
    return {r[2], r[3], r[4], r[5]};
}

// The bytes are added as int, so the sum does not wrap before the modulo: four 0xFF give 1020,
// which leaves 252.
bool recordCheckOk(const EepromRecord& r) { return (r[0] + r[1] + r[2] + r[3]) % 256 == 255; }

std::optional<EepromRecord> makeZeroRecord(std::int32_t value)
{
    if (value < -32768 || value > 32767)
        return std::nullopt;
    const auto u = static_cast<std::uint32_t>(value + 32768);
    return withCheck(0, static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u & 0xFF));
}

std::optional<std::int32_t> zeroRecordValue(const EepromRecord& r)
{
    if (!recordCheckOk(r))
        return std::nullopt;
    return r[2] * 256 + r[3] - 32768;
}

std::optional<EepromRecord> makeGainRecord(double factor)
{
    const double n = roundHalfEven(factor * kGainScale);
    // The negated range test refuses a NaN as well; a factor of 2 gives 16777216, one more than 24
    // bits hold.
    if (!(n >= 0 && n <= 16777215))
        return std::nullopt;
    const auto u = static_cast<std::uint32_t>(n);
    return withCheck(static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>((u >> 8) & 0xFF),
                     static_cast<std::uint8_t>(u & 0xFF));
}

std::optional<double> gainRecordValue(const EepromRecord& r)
{
    if (!recordCheckOk(r))
        return std::nullopt;
    return (r[1] * 65536.0 + r[2] * 256.0 + r[3]) / kGainScale;
}

} // namespace kvn::boards

namespace kvn::boards {

namespace {

using E = RecordEncoding;
// encodeZero takes its limits from the row, but encodeGain, serialHighValue and encodeCellVoltage
// hold their own copies, so a change of those bounds must be made in both places.
const YRecordDesc kYMap[] = {
    {yrec::kSerialHigh, u"序列号前8位", E::Plain, 9010101, 99123199, "gSerialHigh"},
    {yrec::kSerialLow, u"序列号校验位", E::Plain, 0, 99, "gSerialLow"},
    {yrec::kRemark, u"备注", E::Plain, 0, 2147483647.0, ""},
    {yrec::kCellVoltage, u"槽压值", E::Plain, 20, 100, ""},
    {yrec::kScanSelfZero, u"扫描DAC自身零点", E::Zero, -768, 767, "gZeroScanSelf"},
    {yrec::kScanSysZero, u"扫描DAC系统零点", E::Zero, -768, 767, "gZeroScanSys"},
    {yrec::kBiasZero, u"偏置DAC零点", E::Zero, -768, 767, "gZeroBias"},
    {yrec::kE2ConstZero, u"E2恒电位零点", E::Zero, -768, 767, "gZeroE2Const"},
    {yrec::kDeBiasZero, u"去偏DAC零点", E::Zero, -768, 767, "gZeroDeBias"},
    {yrec::kControlZero, u"控制电压DAC8560零点", E::Zero, -768, 767, "gControlZero8560"},
    {yrec::kE2ScanZero, u"E2扫描DAC零点", E::Zero, -768, 767, "gE2ScanZero"},
    {yrec::kSoftZero8381, u"ADS8381软件零点", E::Zero, -1000, 1000, "gSoftZero8381"},
    {yrec::kSoftGain8381, u"ADS8381软件增益", E::Gain, 0.95, 1.05, "gSoftGain8381"},
    {yrec::kSoftZero850, u"ADS850软件零点", E::Zero, -1000, 1000, "gZero850"},
    {yrec::kSoftGain850, u"ADS850软件增益", E::Gain, 0.95, 1.05, "gSoftGain850"},
    {yrec::kGainE2, u"1211软件增益", E::Gain, 0.95, 1.05, "gGainE2"},
    {yrec::kRange05A, u"量程电阻系数0.5", E::Gain, 0.95, 1.05, "gGainRange05A"},
    {yrec::kRange1A, u"量程电阻系数1.0", E::Gain, 0.95, 1.05, "gGainRange1A"},
    {yrec::kRange2A, u"量程电阻系数2.0", E::Gain, 0.95, 1.05, "gGainRange2A"},
    {yrec::kRange5A, u"量程电阻系数5.0", E::Gain, 0.95, 1.05, "gGainRange5A"},
};

EepromRecord plain(std::uint32_t v)
{
    return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v)};
}

} // namespace

std::span<const YRecordDesc> yEepromMap() { return kYMap; }

const YRecordDesc* yRecordAt(std::uint8_t address)
{
    for (const YRecordDesc& r : kYMap)
        if (r.address == address)
            return &r;
    return nullptr;
}

EepromRecord encodeZero(const YRecordDesc& row, std::int32_t value)
{
    const auto lower = static_cast<std::int32_t>(row.lower), upper = static_cast<std::int32_t>(row.upper);
    // The result can be unwrapped because the zero rows stay within -1000 to 1000; wider bounds
    // could leave it empty. Example: 900 in a row of -768 to 767 becomes 767, stored as 33535,
    // bytes 130 and 255.
    return *makeZeroRecord(value < lower ? lower : value > upper ? upper : value);
}

EepromRecord encodeGain(float k)
{
    // The negated test sends a NaN to 1.05 too, so makeGainRecord gets a number it accepts.
    if (!(k <= 1.05f))
        k = 1.05f;
    if (k < 0.95f)
        k = 0.95f;
    return *makeGainRecord(static_cast<double>(k));
}

std::int32_t serialHighValue(std::int64_t n)
{
    return static_cast<std::int32_t>(n < 9010101 ? 9010101 : n > 99123199 ? 99123199 : n);
}

EepromRecord encodeSerialHigh(std::int64_t firstEight)
{
    return plain(static_cast<std::uint32_t>(serialHighValue(firstEight)));
}

EepromRecord encodeSerialLow(std::int32_t high)
{
    // The four two-digit groups of the eight digits.
    int sum = kSerialCheckAddend;
    // Example: 12345678 gives 78 + 56 + 34 + 12 = 180, and with an addend of 0 the stored byte is
    // 80.
    for (int v = high, k = 0; k < 4; ++k, v /= 100)
        sum += v % 100;
    return {0, 0, 0, static_cast<std::uint8_t>(sum % 100)};
}

std::optional<EepromRecord> encodeRemark(std::int64_t value)
{
    if (value < 0)
        return std::nullopt;
    return plain(static_cast<std::uint32_t>(value > 2147483647 ? 2147483647 : value));
}

std::int32_t remarkValue(const EepromRecord& r)
{
    return static_cast<std::int32_t>(std::uint32_t{r[0] & 0x7Fu} << 24 | std::uint32_t{r[1]} << 16 |
                                     std::uint32_t{r[2]} << 8 | r[3]);
}

EepromRecord encodeCellVoltage(double volts)
{
    const double v = roundHalfEven(volts);
    // Rounding comes before the range test, so 19.6 is stored as 20; a NaN fails both comparisons
    // and is stored as 0.
    return {0, static_cast<std::uint8_t>(v >= 20 && v <= 100 ? v : 0), 0, 0};
}

EepromRecord encodeModelRecord(std::uint8_t h, std::uint8_t m, std::uint8_t l)
{
    // Example: 128, 78 and 20 sum to 226, so the first byte is 30. This sum differs from the one
    // recordCheckOk expects, so that function cannot check a model record.
    return {static_cast<std::uint8_t>((256 - (h + m + l) % 256) % 256), h, m, l};
}

} // namespace kvn::boards
