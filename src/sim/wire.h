#pragma once

#include "core/transport.h"
#include "link/frame.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kvn::sim {

// The instrument's side of the serial wire: command frames in, replies and streamed
// records out. The fixed bytes, frame types and checks are the link's (link/frame.h).

struct CommandFrame {
    std::uint8_t type = 0;
    std::uint16_t number = 0; // page frames: page number in the high byte
    Bytes data;               // 8 bytes, or 512 for a page frame

    int page() const { return number >> 8; }
    std::uint8_t at(std::size_t i) const { return i < data.size() ? data[i] : 0; }
    unsigned word(std::size_t i) const { return at(i) * 256u + at(i + 1); }
    unsigned triple(std::size_t i) const { return at(i) * 65536u + at(i + 1) * 256u + at(i + 2); }
};

// Cuts the host's byte stream into frames. A frame counts only when its sync, header
// check, data check and end byte are all right; anything else is skipped one byte at a
// time until the next sync, as the boards' receivers do.
class FrameReader {
public:
    void feed(std::span<const std::uint8_t> bytes);
    // Frames completed so far, oldest first; taking them empties the list.
    std::vector<CommandFrame> take();
    // Bytes that were skipped while hunting for a frame.
    std::size_t skippedBytes() const { return mSkipped; }
    std::size_t rejectedFrames() const { return mRejected; }
    void clear() { mBuf.clear(); }

private:
    void parse();
    Bytes mBuf;
    std::vector<CommandFrame> mDone;
    std::size_t mSkipped = 0;
    std::size_t mRejected = 0;
};

// A reply: header F7 74 79, status, echoed number, group count (256 sent as 0), header
// check, then per group 8 data bytes, their check and the end byte. The data is padded
// with zeros to whole groups; an empty reply still carries one group.
Bytes encodeReply(std::uint16_t echo, std::span<const std::uint8_t> data, std::uint8_t status = 0);

// Rewrites the echoed number of an encoded reply and its header check.
void setReplyEcho(Bytes& reply, std::uint16_t echo);

// Records of the stream.
using Record4 = std::array<std::uint8_t, 4>;
// Modes 4, 14 and 24: tag nibble, 20-bit sum of converter words, check byte.
Record4 sumRecord(unsigned tag, std::uint32_t sum20);
// Mode 1212: channel 1 word, channel 2 word.
Record4 dualRecord(std::uint16_t w1, std::uint16_t w2);
// Mode 1213: the same words and a fifth byte the host ignores.
std::array<std::uint8_t, 5> dualRecord5(std::uint16_t w1, std::uint16_t w2);
// Four 0xFF bytes mark the end of the instrument's data (never a valid sum record).
inline constexpr Record4 kEndMark{0xFF, 0xFF, 0xFF, 0xFF};

} // namespace kvn::sim
