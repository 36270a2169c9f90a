/*
 * These tests pin the byte layout of the link from the instrument's end. Host frames go into a
 * FrameReader in pieces and come out whole through take(). Replies go the other way, from
 * encodeReply into the host's own parser. Most expected bytes are written out as hex, so the
 * layout and check bytes are held against fixed values and not against the code that makes them.
 */
#include "link/link_host.h"
#include "link/link_state.h"
#include "link/reply_parser.h"
#include "sim/wire.h"
#include "sim_frames.h"

#include <gtest/gtest.h>

namespace kvn::sim {
namespace {

using test::hex;

// A frame as sent and what the reader should make of it. Byte 3 is the type, bytes 4 and 5 the
// number with the high byte first, byte 6 the count of 8-byte groups. Each check byte brings its
// part to zero modulo 256: in the pause frame F7+74+79+03+01+0F+01 is 1F8, so 08 follows, and the
// data byte 02 gives FE.
struct FrameCase {
    const char* what;
    const char* bytes;
    std::uint8_t type;
    std::uint16_t number;
};

// The host's frames as the link puts them on the wire.
const FrameCase kFrames[] = {
    {"run state stop", "F7 74 79 03 01 0F 01 08 00 00 00 00 00 00 00 00 00 0D", 3, 0x010F},
    {"run state pause", "F7 74 79 03 01 0F 01 08 02 00 00 00 00 00 00 00 FE 0D", 3, 0x010F},
    {"scan direction forward", "F7 74 79 03 01 0F 01 08 08 00 00 00 00 00 00 01 F7 0D", 3, 0x010F},
    {"sampling stop", "F7 74 79 01 01 10 01 09 00 00 00 00 00 00 00 00 00 0D", 1, 0x0110},
    {"sampling run 0x1234", "F7 74 79 01 01 10 01 09 00 01 12 34 00 00 00 00 B9 0D", 1, 0x0110},
    {"table command 0x500F", "F7 74 79 01 50 0F 01 BB 00 00 00 00 00 00 00 00 00 0D", 1, 0x500F},
};

TEST(FrameReader, TakesTheHostFramesWholeOrCutAnywhere)
{
    for (const auto& c : kFrames) {
        const Bytes f = hex(c.bytes);
        // The cuts at 0 and at the full size feed one empty span, so the uncut frame is covered
        // too: 18 bytes give 19 cuts.
        for (std::size_t cut = 0; cut <= f.size(); ++cut) {
            // A new reader for each cut, so no bytes are carried over from the one before.
            FrameReader r;
            r.feed(std::span(f).first(cut));
            r.feed(std::span(f).subspan(cut));
            auto got = r.take();
            ASSERT_EQ(got.size(), 1u) << c.what << " cut at " << cut;
            EXPECT_EQ(got[0].type, c.type) << c.what;
            EXPECT_EQ(got[0].number, c.number) << c.what;
            // The data are bytes 8 to 15; the check and the end byte are not handed on.
            EXPECT_EQ(got[0].data, Bytes(f.begin() + 8, f.begin() + 16)) << c.what;
        }
    }
}

TEST(FrameReader, SkipsGarbageAndRefusesDamagedFrames)
{
    const Bytes good = hex(kFrames[5].bytes);
    struct Damage {
        const char* what;
        std::size_t index;
        std::uint8_t value;
    };
    // Each value differs from the good frame's byte at that index, and the check bytes are not
    // recalculated. Changing the type from 1 to 2 therefore also upsets the header sum.
    const Damage damages[] = {{"header check", 7, 0xBC}, {"data byte", 9, 0x01},
                              {"data check", 16, 0x01}, {"end byte", 17, 0x0A},
                              {"frame type", 3, 0x02}};
    for (const auto& d : damages) {
        Bytes bad = good;
        bad[d.index] = d.value;
        FrameReader r;
        // Garbage, the damaged frame, then a good one: only the good one counts.
        const Bytes noise{0xF7, 0xF7, 0x74, 0x00, 0x79};
        // The noise holds a doubled first byte and a start that breaks off after F7 74, so the
        // reader has to find the start again in the middle of what it took for one.
        r.feed(noise);
        r.feed(bad);
        r.feed(good);
        auto got = r.take();
        ASSERT_EQ(got.size(), 1u) << d.what;
        EXPECT_EQ(got[0].number, 0x500F) << d.what;
        // A lower bound only: the test does not fix how the noise adds to the count.
        EXPECT_GE(r.rejectedFrames(), 1u) << d.what;
    }
}

TEST(FrameReader, TakesAPageFrameOf512Bytes)
{
    // The header of page 0. 40 hex is 64 groups of 8, hence 512 data bytes, and here one check
    // byte and one end byte close the whole block, not each group.
    Bytes f = hex("F7 74 79 08 00 00 40 D4");
    f[4] = 2; // page 2: the header check drops by one per page
    f[7] = 0xD2;
    Bytes data(512);
    // The odd bytes run through all 256 values, because 7 is odd. F7 and 0D thus occur inside the
    // data, and the reader must go by the length and not by those values.
    for (std::size_t j = 0; j < 256; ++j) {
        data[2 * j] = static_cast<std::uint8_t>(j >> 4);
        data[2 * j + 1] = static_cast<std::uint8_t>(j * 7);
    }
    f.insert(f.end(), data.begin(), data.end());
    f.push_back(checkByte(data));
    f.push_back(kEndByte);
    FrameReader r;
    // 300 bytes are the header and 292 data bytes. Nothing may come out until the remaining 222
    // have arrived.
    r.feed(std::span(f).first(300));
    EXPECT_TRUE(r.take().empty());
    r.feed(std::span(f).subspan(300));
    auto got = r.take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, kFramePage);
    EXPECT_EQ(got[0].page(), 2);
    EXPECT_EQ(got[0].data, data);
}

TEST(Reply, LayoutIsHeaderThenTenByteGroups)
{
    const Bytes one = encodeReply(0x1001, Bytes{1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(one, hex("F7 74 79 00 10 01 01 0A 01 02 03 04 05 06 07 08 DC 0D"));

    // Nine bytes need a second group. It is filled up with seven zeros, and its check 01 balances
    // the FF.
    const Bytes two = encodeReply(0x3E05, Bytes{9, 9, 9, 9, 9, 9, 9, 9, 0xFF});
    ASSERT_EQ(two.size(), 8u + 20u);
    EXPECT_EQ(two[6], 2);
    EXPECT_EQ(Bytes(two.begin() + 18, two.end()), hex("FF 00 00 00 00 00 00 00 01 0D"));

    // 256 groups announce themselves as 0.
    const Bytes big = encodeReply(0x2322, Bytes(2048, 0x11));
    // 2048 / 8 = 256 groups of ten bytes each, after the 8 header bytes. The count does not fit in
    // one byte.
    EXPECT_EQ(big.size(), 8u + 2560u);
    EXPECT_EQ(big[6], 0);
    EXPECT_EQ(checkByte(std::span(big).first(7)), big[7]);

    // No data still makes one group of zeros.
    EXPECT_EQ(encodeReply(0x1311, Bytes{}), hex("F7 74 79 00 13 11 01 F7 00 00 00 00 00 00 00 00 00 0D"));
}

TEST(Reply, TheHostParserTakesItAndAWrongEchoStaysWellFormed)
{
    Bytes reply = encodeReply(0x500F, Bytes{77, 20, 4, 0xE4});
    LinkState state;
    ReplyParserState parser;
    const LinkHost host;
    parseReplyBytes(reply, parser, state, host);
    EXPECT_TRUE(state.gf_ReplyDone);
    EXPECT_EQ(state.gReplyNumber, 0x500F);
    EXPECT_EQ(state.ReplyBuffer[0], 77);
    EXPECT_EQ(state.ReplyBuffer[3], 0xE4);

    setReplyEcho(reply, 0x500E);
    // Parser and state are used again, so the flag is cleared by hand; otherwise the first reply's
    // true would pass for the second's.
    state.gf_ReplyDone = false;
    parseReplyBytes(reply, parser, state, host);
    EXPECT_TRUE(state.gf_ReplyDone);
    EXPECT_EQ(state.gReplyNumber, 0x500E);
}

TEST(Records, SumRecordsCheckAndEndMarksNever)
{
    // The first argument fills the high four bits and the 20-bit sum the rest: 3 and 08000 give 30
    // 80 00. The last byte brings the record to zero: 30+80 is B0, so 50.
    const auto r = sumRecord(3, 0x8000);
    EXPECT_EQ(Bytes(r.begin(), r.end()), hex("30 80 00 50"));
    const auto mid = sumRecord(0, 0x8000);
    EXPECT_EQ(Bytes(mid.begin(), mid.end()), hex("00 80 00 80"));
    // Both arguments at their largest. FF+FF+FF is 2FD, so the record closes with 03.
    const auto big = sumRecord(15, 0xFFFFF);
    EXPECT_EQ(Bytes(big.begin(), big.end()), hex("FF FF FF 03"));
    EXPECT_NE(big, kEndMark);
    // Two 16-bit words, high byte first, with no check byte.
    const auto d = dualRecord(0x1234, 0xABCD);
    EXPECT_EQ(Bytes(d.begin(), d.end()), hex("12 34 AB CD"));
    const auto d5 = dualRecord5(0x1234, 0xABCD);
    EXPECT_EQ(d5[0], 0x12);
    EXPECT_EQ(d5[3], 0xCD);
}

} // namespace
} // namespace kvn::sim
