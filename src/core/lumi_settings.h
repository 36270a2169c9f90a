#pragma once

#include <cstdint>

namespace kvn {

// The luminescence detector's settings: chosen in the 251 dialog, sent by the detector link
// in its parameter frame, shown by the parameter panel. The dialog sets its defaults when it
// is first made; they stay for the program's life.
struct LumiSettings {
    std::int32_t gLumiGain = 0;     // code 0-7 of the gain list
    std::int32_t gLumiFilter = 0;   // code 0-3 of the filter list
    std::int32_t gLumiSetting3 = 0; // the fixed third setting byte
    std::int32_t gLumiBias = 0;     // photodetector bias, V (0-1100)
};

extern LumiSettings gLumiSettings;

} // namespace kvn
