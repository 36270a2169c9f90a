#pragma once

#include "sim/instrument.h"

#include <cstdint>

namespace kvn::sim {

// Faults of the calibration EEPROM that the host's reads of zero and gain records must
// catch. Each goes in as an ordinary save frame, so the board keeps it like any record
// a service screen writes.

// Breaks the check of the record at the address: its check byte is one off, so the four
// bytes no longer sum to 255.
void spoilRecordCheck(Instrument& instrument, Instrument::Board board, std::uint16_t address);

// A zero record with any value (value + 32768 in 16 bits) and a right check byte, for
// values the host must limit or refuse.
void storeZeroRecord(Instrument& instrument, Instrument::Board board, std::uint16_t address,
                     int value);

// A gain record (factor x 2^23 in 24 bits) with a right check byte, for factors outside
// what the host accepts.
void storeGainRecord(Instrument& instrument, Instrument::Board board, std::uint16_t address,
                     double factor);

} // namespace kvn::sim
