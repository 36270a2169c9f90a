#pragma once
// How the stream decoder's target reads its input: four head bytes (the frame mode, the
// tick length, the decoder's flags, the fast count and pre-samples), then the stream.
#include "link/stream_decoder.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace kvn::fuzz {

inline constexpr std::size_t kStreamHead = 4;

// The frame mode the first head byte picks; 0 is no mode the decoder knows.
inline std::int32_t streamModeOf(std::uint8_t b)
{
    static constexpr std::int32_t modes[] = {kFrameMode4, kFrameMode14, kFrameMode24, kFrameMode1212, kFrameMode1213, 0};
    return modes[b % std::size(modes)];
}

} // namespace kvn::fuzz
