#pragma once
// How the detector's target cuts its input into reads: after two head bytes (the
// over-sampling count, the curve size and the start index) each read is as long as its own
// first byte says modulo 80, so lengths around the packet's 64 and beyond it come, and the
// next read starts one byte after it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kvn::fuzz {

inline constexpr std::size_t kLumiHead = 2;

template <typename F>
void forEachLumiRead(std::span<const std::uint8_t> input, F&& read)
{
    std::size_t i = kLumiHead;
    while (i < input.size()) {
        const std::size_t n = std::min<std::size_t>(input.size() - i, input[i] % 80);
        read(input.subspan(i, n));
        i += n + 1;
    }
}

} // namespace kvn::fuzz
