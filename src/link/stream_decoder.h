#pragma once

#include "core/transport.h"
#include "link/link_state.h"

#include <cstdint>
#include <optional>
#include <span>

namespace kvn {

// Frame modes of the streamed records.
inline constexpr std::int32_t kFrameMode4 = 4;
inline constexpr std::int32_t kFrameMode14 = 14;
inline constexpr std::int32_t kFrameMode24 = 24;
inline constexpr std::int32_t kFrameMode1212 = 1212;
inline constexpr std::int32_t kFrameMode1213 = 1213;

// Bytes per record of a frame mode; 0 for a mode without records.
int recordSize(std::int32_t frameMode);

struct DecodeResult {
    std::int16_t count = 0;
    // Mode 14: the converter word of the last record, for the engineering display.
    std::optional<std::int64_t> lastWord;
};

// Decodes the whole records in bytes (a multiple of the record size of the mode) into
// the reading arrays at indices 0 to count - 1, with the record check of modes 4 and 14.
DecodeResult decodeRecords(std::int32_t frameMode, std::span<const std::uint8_t> bytes,
                           ReadingState& r, const StreamInputs& in, std::int32_t gVadZero);

// One acquiring tick's cut: takes the whole records waiting at the port (incomplete ones
// stay there for the next tick), or in resynchronisation shifts the alignment by one
// byte. Nothing when the tick ends without calling the handler; else the decoded count
// (0 after a resynchronisation or for a mode without records).
std::optional<DecodeResult> takeStreamRecords(Transport& port, std::size_t waiting,
                                              std::int32_t frameMode, ReadingState& r,
                                              const StreamInputs& in, std::int32_t gVadZero);

} // namespace kvn
