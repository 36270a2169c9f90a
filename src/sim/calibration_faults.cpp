/*
 * Writes deliberately wrong or extreme calibration records into the simulated EEPROM by handing
 * the instrument ordinary save frames. The record builders encode a number into three bytes and
 * add a matching check byte, while the spoiler rereads a stored record and shifts only its check.
 */
#include "sim/calibration_faults.h"

#include "link/command_descs.h"
#include "link/frame.h"

#include <cmath>

namespace kvn::sim {

namespace {

std::string_view saveCommand(Instrument::Board board)
{
    switch (board) {
    case Instrument::Board::Y: return "ySaveEEPROM4";
    case Instrument::Board::YSecond: return "ySaveQqEEPROM4";
    case Instrument::Board::A: return "aSaveEEPROM4";
    case Instrument::Board::Z: break;
    }
    return "zSaveEEPROM4";
}

void store(Instrument& ins, Instrument::Board board, std::uint16_t address,
           std::uint8_t d0, std::uint8_t d1, std::uint8_t d2, std::uint8_t d3)
{
    // The address goes high byte first, then the four record bytes; two zeros fill the frame's
    // eight data bytes.
    const auto number = static_cast<std::uint16_t>(*commandNumber(saveCommand(board)));
    ins.handle(CommandFrame{kFrameCommand, number,
                            Bytes{static_cast<std::uint8_t>(address >> 8),
                                  static_cast<std::uint8_t>(address & 0xFF), d0, d1, d2, d3, 0, 0}});
}

void storeChecked(Instrument& ins, Instrument::Board board, std::uint16_t address,
                  std::uint8_t d1, std::uint8_t d2, std::uint8_t d3)
{
    // Makes the four bytes sum to 255 modulo 256: for 0, 0x7F, 0x9C the sum is 283, the remainder
    // 27 and the check 228.
    const auto check = static_cast<std::uint8_t>(255 - (d1 + d2 + d3) % 256);
    store(ins, board, address, check, d1, d2, d3);
}

} // namespace

void spoilRecordCheck(Instrument& ins, Instrument::Board board, std::uint16_t address)
{
    // Assumes a valid record is already there. A check of 255 wraps to 0, which still breaks the
    // sum.
    const std::uint8_t d0 = ins.eeprom(board, address);
    store(ins, board, address, static_cast<std::uint8_t>(d0 + 1), ins.eeprom(board, address + 1u),
          ins.eeprom(board, address + 2u), ins.eeprom(board, address + 3u));
}

void storeZeroRecord(Instrument& ins, Instrument::Board board, std::uint16_t address, int value)
{
    // The offset makes -32768 to 32767 fit 16 bits: -100 becomes 32668, or 0x7F9C.
    const auto u = static_cast<std::uint16_t>(value + 32768);
    storeChecked(ins, board, address, 0, static_cast<std::uint8_t>(u >> 8),
                 static_cast<std::uint8_t>(u & 0xFF));
}

void storeGainRecord(Instrument& ins, Instrument::Board board, std::uint16_t address,
                     double factor)
{
    // Factors from 0 to just under 2 fit the 24 bits: 1.5 becomes 0xC00000.
    const auto n = static_cast<std::uint32_t>(std::lround(factor * 8388608.0)) & 0xFFFFFF;
    storeChecked(ins, board, address, static_cast<std::uint8_t>(n >> 16),
                 static_cast<std::uint8_t>((n >> 8) & 0xFF), static_cast<std::uint8_t>(n & 0xFF));
}

} // namespace kvn::sim
