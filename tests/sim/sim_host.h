#pragma once

#include "link/link_host.h"
#include "link/link_state.h"
#include "link/reply_parser.h"
#include "link/stream_decoder.h"
#include "sim/instrument.h"
#include "sim_frames.h"

#include <cmath>
#include <optional>

#include <gtest/gtest.h>

namespace kvn::sim::test {

// A reply as the host's parser reads it.
struct Parsed {
    bool done = false;
    std::int16_t echo = 0;
    Bytes data;
};

// A command the instrument does not answer fails the test and reads as zeros.
inline Parsed parse(const std::optional<Bytes>& answer, std::size_t dataBytes = 8)
{
    if (!answer) {
        ADD_FAILURE() << "the instrument did not answer";
        return {false, 0, Bytes(dataBytes)};
    }
    const Bytes& reply = *answer;
    LinkState state;
    ReplyParserState parser;
    const LinkHost host;
    parseReplyBytes(reply, parser, state, host);
    return {state.gf_ReplyDone, state.gReplyNumber,
            Bytes(state.ReplyBuffer.begin(), state.ReplyBuffer.begin() + static_cast<std::ptrdiff_t>(dataBytes))};
}

inline Bytes words(std::initializer_list<unsigned> ws)
{
    Bytes b;
    for (unsigned w : ws) {
        b.push_back(static_cast<std::uint8_t>(w >> 8));
        b.push_back(static_cast<std::uint8_t>(w & 0xFF));
    }
    return b;
}

// The A-board register set the host sends for a current range of 1E-04 A on the small
// current path: scan code 19 (3200 mV), bias code 33, r0 49, r4 113, r6 145, r7 166,
// r8 177, r1 64.
inline CommandFrame setA(std::uint8_t r0 = 49, std::uint8_t r7 = 166)
{
    return frame("aSetA", Bytes{19, 33, r0, 113, 145, r7, 177, 64});
}

// Potential code of the scan DAC for the default calibration at 3200 mV full scale:
// 10000 codes a volt above the zero code 32768 + self zero 12 + system zero -6.
inline unsigned dacCode(double volts) { return static_cast<unsigned>(std::lround(volts * 10000.0 + 32774)); }

// The host's gVadZero from a converter read with the input zeroed.
inline int measuredZero(Instrument& ins)
{
    ins.handle(setA(48));
    const auto p = parse(ins.handle(frame("lRead80mS4Byte")));
    int sum = 0;
    for (int k = 0; k < 4; ++k)
        sum += p.data[2 * k] * 256 + p.data[2 * k + 1];
    return static_cast<int>(std::lround(sum / 4.0)) - 32768;
}

// Decodes mode 14 records into currents as the host does for a range.
inline std::vector<double> decode14(const Bytes& records, int vadZero, double range, int pre,
                                    double softGain, ReadingState* keep = nullptr)
{
    ReadingState local;
    ReadingState& r = keep ? *keep : local;
    StreamInputs in;
    in.NumPreSample = pre;
    in.gSoftGain8381 = static_cast<float>(softGain);
    const auto res = decodeRecords(kFrameMode14, records, r, in, vadZero);
    std::vector<double> out;
    for (int i = 0; i < res.count; ++i)
        out.push_back(r.mReading1[static_cast<std::size_t>(i)] * (-range / 32000.0));
    return out;
}

} // namespace kvn::sim::test
