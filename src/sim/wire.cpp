/*
 * Turns the host's raw bytes into checked command frames and builds the bytes the instrument sends
 * back. Incoming bytes gather in a buffer that outlives each call, so a frame may arrive in
 * pieces: feed() parses what is there, and finished frames wait until take() collects them. The
 * encoders keep no state and work out the check bytes themselves.
 */
#include "sim/wire.h"

#include <algorithm>

namespace kvn::sim {

namespace {

constexpr std::size_t kHeaderSize = 8;

// Data length a valid header announces, 0 for a header no board accepts.
std::size_t dataLength(const std::uint8_t* h)
{
    const std::uint8_t type = h[3];
    const std::uint8_t groups = h[6];
    // One group makes a frame of 8 + 8 + 2 = 18 bytes; a page frame takes 8 + 512 + 2 = 522.
    if ((type == kFrameCommand || type == kFrameRunState) && groups == 1)
        return 8;
    if (type == kFramePage && groups == 64 && h[5] == 0)
        return 512;
    return 0;
}

} // namespace

void FrameReader::feed(std::span<const std::uint8_t> bytes)
{
    mBuf.insert(mBuf.end(), bytes.begin(), bytes.end());
    parse();
}

std::vector<CommandFrame> FrameReader::take()
{
    std::vector<CommandFrame> out;
    out.swap(mDone);
    return out;
}

void FrameReader::parse()
{
    std::size_t pos = 0;
    auto skip = [&] {
        ++pos;
        ++mSkipped;
    };
    while (pos < mBuf.size()) {
        const std::uint8_t* p = mBuf.data() + pos;
        const std::size_t avail = mBuf.size() - pos;
        // Sync bytes are checked as they arrive, so garbage never waits for a header.
        if (p[0] != kSync1 || (avail > 1 && p[1] != kSync2) || (avail > 2 && p[2] != kSync3)) {
            skip();
            continue;
        }
        // The start of a header stays in the buffer for the next feed. dataLength() reads up to
        // byte 6, so it must not run earlier.
        if (avail < kHeaderSize)
            break;
        const std::size_t len = dataLength(p);
        unsigned sum = 0;
        for (std::size_t i = 0; i < kHeaderSize; ++i)
            sum += p[i];
        // All eight header bytes, the check included, must add up to a multiple of 256. A refusal
        // drops only one byte, so a good frame that starts inside the bad one is still found.
        if (len == 0 || sum % 256 != 0) {
            ++mRejected;
            skip();
            continue;
        }
        const std::size_t total = kHeaderSize + len + 2;
        if (avail < total)
            break;
        const std::span<const std::uint8_t> data(p + kHeaderSize, len);
        if (checkByte(data) != p[kHeaderSize + len] || p[kHeaderSize + len + 1] != kEndByte) {
            ++mRejected;
            skip();
            continue;
        }
        CommandFrame f;
        f.type = p[3];
        f.number = static_cast<std::uint16_t>(p[4] * 256 + p[5]);
        f.data.assign(data.begin(), data.end());
        mDone.push_back(std::move(f));
        pos += total;
    }
    // Removes only what was skipped or completed; an unfinished frame moves to the front.
    mBuf.erase(mBuf.begin(), mBuf.begin() + static_cast<std::ptrdiff_t>(pos));
}

Bytes encodeReply(std::uint16_t echo, std::span<const std::uint8_t> data, std::uint8_t status)
{
    // Rounds up to whole groups: 9 data bytes give (9 + 7) / 8 = 2 groups and a reply of 8 + 2 *
    // 10 = 28 bytes.
    const std::size_t groups = std::max<std::size_t>(1, (data.size() + 7) / 8);
    // Sized once and written in place: the reply's length is known before its bytes.
    Bytes out(8 + groups * 10, 0);
    const std::uint8_t head[] = {kSync1, kSync2, kSync3, status, static_cast<std::uint8_t>(echo >> 8),
                                 static_cast<std::uint8_t>(echo & 0xFF), static_cast<std::uint8_t>(groups & 0xFF)};
    std::copy(std::begin(head), std::end(head), out.begin());
    out[7] = checkByte(std::span<const std::uint8_t>(out.data(), 7));
    for (std::size_t g = 0; g < groups; ++g) {
        const std::span<std::uint8_t> group(out.data() + 8 + g * 10, 8);
        for (std::size_t k = 0; k < 8 && g * 8 + k < data.size(); ++k)
            group[k] = data[g * 8 + k];
        // Taken over all eight bytes, padding included, so it must follow the copy.
        out[8 + g * 10 + 8] = checkByte(group);
        out[8 + g * 10 + 9] = kEndByte;
    }
    return out;
}

void setReplyEcho(Bytes& reply, std::uint16_t echo)
{
    if (reply.size() < 8)
        return;
    // Only the header check covers these two bytes; the groups' own checks stay valid.
    reply[4] = static_cast<std::uint8_t>(echo >> 8);
    reply[5] = static_cast<std::uint8_t>(echo & 0xFF);
    reply[7] = checkByte(std::span<const std::uint8_t>(reply.data(), 7));
}

Record4 sumRecord(unsigned tag, std::uint32_t sum20)
{
    // Tag 2 with sum 0x12345 gives 0x21, 0x23, 0x45 and then the check; sum bits above the
    // twentieth are dropped.
    Record4 r{static_cast<std::uint8_t>(((tag & 0xF) << 4) | ((sum20 >> 16) & 0xF)),
              static_cast<std::uint8_t>((sum20 >> 8) & 0xFF), static_cast<std::uint8_t>(sum20 & 0xFF), 0};
    r[3] = checkByte(std::span<const std::uint8_t>(r.data(), 3));
    return r;
}

Record4 dualRecord(std::uint16_t w1, std::uint16_t w2)
{
    return {static_cast<std::uint8_t>(w1 >> 8), static_cast<std::uint8_t>(w1 & 0xFF),
            static_cast<std::uint8_t>(w2 >> 8), static_cast<std::uint8_t>(w2 & 0xFF)};
}

std::array<std::uint8_t, 5> dualRecord5(std::uint16_t w1, std::uint16_t w2)
{
    const auto r = dualRecord(w1, w2);
    return {r[0], r[1], r[2], r[3], checkByte(r)};
}

} // namespace kvn::sim
