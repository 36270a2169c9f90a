#pragma once

#include "sim/instrument.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kvn::sim {

// What the host has set on the boards, read by name: each setting command's fields as
// the boards take them from the data bytes of its last frame. Tests of the set-up and
// the run phases assert on these instead of on raw bytes.
class BoardSettings {
public:
    explicit BoardSettings(const Instrument& instrument) : mInstrument(instrument) {}

    // One field of a command's last frame ("lSetLimitHighLow", "highCode"); nothing when
    // the command never came. An unknown command or field is a programming error.
    std::optional<std::int64_t> value(std::string_view command, std::string_view field) const;

    // The 20-entry step duration table of the W board (wSet4Timer0 .. wSet4Timer4);
    // entries of blocks that never came are nothing.
    std::array<std::optional<std::int64_t>, 20> timerTable() const;

    // How a field is held in the data bytes (index 0 = frame byte 8).
    enum class Kind : std::uint8_t { None, Byte, Bit0, Bit1, Nibble, Word, Triple, Bits20, Divider };
    struct Field {
        std::string_view name;
        Kind kind = Kind::None;
        std::uint8_t at = 0;
    };
    struct Command {
        std::string_view name;
        std::array<Field, 8> fields{};
    };
    // Every setting command the boards keep, with its fields.
    static std::span<const Command> commands();

private:
    const Instrument& mInstrument;
};

} // namespace kvn::sim
