#pragma once

#include <cstdint>

namespace kvn {

// Unit exponents of display (gProgUnit) and file (gDiskUnit).
struct UnitExponents {
    std::int16_t Electro = 0;
    std::int16_t Period = 0;
    std::int16_t Speed = 0;
    std::int16_t Time = 0;
    std::int16_t XExp = 0;
};

} // namespace kvn
