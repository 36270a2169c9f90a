#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>

namespace kvn {

// Fixed parts of every frame on the link, both directions.
inline constexpr std::uint8_t kSync1 = 0xF7;
inline constexpr std::uint8_t kSync2 = 0x74;
inline constexpr std::uint8_t kSync3 = 0x79;
inline constexpr std::uint8_t kEndByte = 0x0D;

// Frame types of header byte 3.
inline constexpr std::uint8_t kFrameCommand = 1;  // table command, also sampling control
inline constexpr std::uint8_t kFrameRunState = 3; // run state and scan direction
inline constexpr std::uint8_t kFramePage = 8;     // 512-byte page

inline constexpr std::int32_t kRunStateCommand = 0x010F;
inline constexpr std::int32_t kSampleRunCommand = 0x0110;

// The check byte that makes the bytes and itself sum to 0 modulo 256.
inline std::uint8_t checkByte(std::span<const std::uint8_t> bytes)
{
    unsigned sum = 0;
    for (auto b : bytes)
        sum += b;
    return static_cast<std::uint8_t>((256 - sum % 256) % 256);
}

inline bool sumsToZero(std::span<const std::uint8_t> bytes)
{
    unsigned sum = 0;
    for (auto b : bytes)
        sum += b;
    return sum % 256 == 0;
}

// A command argument that does not fit its bytes. A builder throws it before its frame
// is sent; the builder boundary (Link::sendCommand) catches it, so nothing is sent and
// the caller goes on with its next statement.
class RangeError : public std::range_error {
public:
    using std::range_error::range_error;
};

// A value stored into one frame byte: 0-255, anything else is a range error.
inline std::uint8_t toByte(long long value)
{
    if (value < 0 || value > 255)
        throw RangeError("value does not fit a byte");
    return static_cast<std::uint8_t>(value);
}

} // namespace kvn
