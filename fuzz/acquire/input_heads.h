#pragma once
// The lengths of the heads the handler and backup targets read before their readings: the
// state a phase would have left, one byte a value. The seeds are built to these lengths.
#include <cstddef>

namespace kvn::fuzz {

inline constexpr std::size_t kPulseHead = 10;
inline constexpr std::size_t kAcHead = 9;
inline constexpr std::size_t kSampleHead = 16;
inline constexpr std::size_t kBackupHead = 20;
// Each reading of a handler target is two bytes, high byte first.
inline constexpr std::size_t kReadingBytes = 2;

} // namespace kvn::fuzz
