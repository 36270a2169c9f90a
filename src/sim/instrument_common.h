#pragma once
// What the instrument's sources share: the byte and board arithmetic of command numbers, the
// command table by number and the resistors of the working lead.

#include "sim/instrument.h"

#include <cstdint>
#include <unordered_map>

namespace kvn::sim::detail {

// The series resistor of the low impedances.
inline constexpr double kSeriesOhms = 100.0;
// What the series mode lays beside it from version E on.
inline constexpr double kDividerOhms = 20.0;

inline std::uint8_t byteOf(long v) { return static_cast<std::uint8_t>(v & 0xFF); }

// Board number of a command number: its high nibble (1 W ... 7 B).
inline int boardOf(std::int32_t number) { return (number >> 12) & 0xF; }

inline Instrument::Board eepromBoard(std::int32_t number)
{
    if (boardOf(number) == 5)
        return Instrument::Board::A;
    if (boardOf(number) == 6)
        return Instrument::Board::Z;
    // The Y board's second area sits at functions 0x11-0x15.
    return (number & 0xF0) == 0x10 ? Instrument::Board::YSecond : Instrument::Board::Y;
}

// The command table by command number: the same for every instrument, made once.
const std::unordered_map<std::int32_t, const Instrument::Behaviour*>& behavioursByNumber();

} // namespace kvn::sim::detail
