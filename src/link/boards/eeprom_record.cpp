#include "link/boards/eeprom_record.h"

#include "core/number_text.h"

namespace kvn::boards {

namespace {

constexpr double kGainScale = 8388608.0; // 2^23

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
