#pragma once

#include <cstdint>

namespace kvn {

// A colour as the program stores it: red + 256 x green + 65536 x blue.
using Colour = std::int32_t;

constexpr Colour rgbColour(int r, int g, int b) { return r + 256 * g + 65536 * b; }

} // namespace kvn
