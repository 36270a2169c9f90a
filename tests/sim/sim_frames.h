/*
 * Builds simulator test input at two levels: hostFrame gives the raw bytes of a command, frame the
 * CommandFrame without sync, check or end bytes. Both bring the data to eight bytes, and hex turns
 * readable text into bytes.
 */
#pragma once

#include "link/command_descs.h"
#include "link/frame.h"
#include "sim/wire.h"

#include <string_view>

namespace kvn::sim::test {

// A command frame as the host sends it: header, eight data bytes, data check, end byte.
inline Bytes hostFrame(std::int32_t number, Bytes data = Bytes(8, 0), std::uint8_t type = kFrameCommand)
{
    data.resize(8);
    // The number goes high byte first: 300 becomes 01 2C.
    Bytes f{kSync1, kSync2, kSync3, type, static_cast<std::uint8_t>(number >> 8),
            static_cast<std::uint8_t>(number & 0xFF), 1};
    // Taken over the seven bytes so far, so it must come before the data is appended.
    f.push_back(checkByte(f));
    f.insert(f.end(), data.begin(), data.end());
    f.push_back(checkByte(data));
    f.push_back(kEndByte);
    return f;
}

inline std::int32_t number(std::string_view name) { return commandNumber(name).value(); }

inline CommandFrame frame(std::string_view name, Bytes data = Bytes(8, 0))
{
    data.resize(8);
    return CommandFrame{kFrameCommand, static_cast<std::uint16_t>(number(name)), data};
}

inline Bytes hex(std::string_view text)
{
    Bytes out;
    unsigned v = 0;
    int digits = 0;
    for (char c : text) {
        int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10
              : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
        // Other characters are skipped, even inside a pair, and an unpaired last digit is dropped:
        // "7F 9" yields only 7F.
        if (d < 0)
            continue;
        v = v * 16 + static_cast<unsigned>(d);
        if (++digits == 2) {
            out.push_back(static_cast<std::uint8_t>(v));
            v = 0;
            digits = 0;
        }
    }
    return out;
}

} // namespace kvn::sim::test
