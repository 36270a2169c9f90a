#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kvn {

// One command of the instrument: its name and 16-bit number (board in bits 12-15,
// function group in bits 8-11, function in bits 0-7).
struct CommandDesc {
    std::string_view name;
    std::int32_t number;
};

inline constexpr std::size_t kCommandEntries = 160;

// Every command the host sends through the command table, board by board in the order
// the table is entered (W, L, Y, F, A, E, z, B). The run-state frame 0x010F and the
// sampling control frame 0x0110 are not in it.
extern const std::array<CommandDesc, kCommandEntries> kCommands;

// The number of a command name (exact, case-sensitive), or nothing.
std::optional<std::int32_t> commandNumber(std::string_view name);
// The name of a command number, or nothing.
std::optional<std::string_view> commandName(std::int32_t number);

} // namespace kvn
