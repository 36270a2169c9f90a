#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace kvn::boards {

// How one argument of a board command becomes frame bytes. Multi-byte values always go
// high byte first. Every encoding but SignedWord refuses a negative value: the
// instrument's firmware takes these fields as unsigned, and the builders raise the range
// error instead of sending a value that would be misread.
enum class Enc : std::uint8_t {
    None,       // end of the argument list
    Byte,       // one byte, 0-255
    Small,      // a 32-bit integer stored as one byte, 0-255
    Flag,       // bit 0 of the value only
    LowByte,    // the value modulo 256
    Nibble,     // the value modulo 16
    Word,       // low 16 bits, two bytes (65536 and more wrap)
    SignedWord, // value + 65536, then as Word: -65536..-1 in two's complement
    Triple,     // low 24 bits, three bytes (16777216 and more wrap)
    Bits20,     // bits 16-19 in one byte, then bits 0-15 as a Word
    Counter,    // two bytes, high = value div 256 not reduced: 0-65535, no wrap
    Divider,    // as Counter, with bit 7 of the high byte set (B converter clock divider)
};

// Bytes one encoding fills.
constexpr int encodedSize(Enc e)
{
    switch (e) {
    case Enc::None: return 0;
    case Enc::Byte: case Enc::Small: case Enc::Flag: case Enc::LowByte: case Enc::Nibble:
        return 1;
    case Enc::Word: case Enc::SignedWord: case Enc::Counter: case Enc::Divider:
        return 2;
    case Enc::Triple: case Enc::Bits20:
        return 3;
    }
    return 0;
}

// One argument: its encoding and the frame byte (8-15) where its first byte goes.
struct ArgField {
    Enc enc = Enc::None;
    std::uint8_t at = 0;
};

inline constexpr int kMaxArgs = 8;

// The argument layout of one command: its arguments in the order the builder takes
// them. Frame bytes that no argument names stay 0.
struct CommandLayout {
    std::string_view name;
    std::array<ArgField, kMaxArgs> args{};

    constexpr int argCount() const
    {
        int n = 0;
        while (n < kMaxArgs && args[static_cast<std::size_t>(n)].enc != Enc::None)
            ++n;
        return n;
    }
};

// Every board command a builder sends, W, L, Y, F, A and z, E, B.
std::span<const CommandLayout> commandLayouts();

// The layout of a command name, or null for a command without a builder.
const CommandLayout* findLayout(std::string_view name);

// Writes one value into the data bytes (index 0 = frame byte 8). Throws RangeError when
// the value does not fit its encoding; bytes already written then stay, the frame is
// not sent and the next SetCommand clears them.
void encodeArg(const ArgField& field, std::int64_t value, std::array<std::uint8_t, 8>& data);

// Writes all arguments of a layout. The count of values must match the layout.
void encodeArgs(const CommandLayout& layout, std::initializer_list<std::int64_t> values,
                std::array<std::uint8_t, 8>& data);

} // namespace kvn::boards
