/*
 * Feeds the reply parser hand-built byte streams and checks which replies it accepts, what lands
 * in the reply buffer and when the done flag rises. makeReply forms a reply as an 8-byte header
 * (three sync bytes, status, two echo bytes, group count, check) and 10 bytes per group (8 data,
 * check, end byte). Parsed keeps the parser state between feeds, so a test can cut one reply into
 * pieces. The last two tests go through the link fixture, where a command is sent before its reply
 * comes in.
 */
#include "link/frame.h"
#include "link/reply_parser.h"
#include "link_fixture.h"

#include <vector>

namespace kvn::test {
namespace {

using Group = std::array<std::uint8_t, 8>;

// A reply as the instrument forms it; the damage switches spoil one check.
Bytes makeReply(std::int32_t echo, const std::vector<Group>& groups, std::uint8_t status = 0,
                bool badHeader = false, int badGroup = -1)
{
    Bytes out{kSync1, kSync2, kSync3, status, static_cast<std::uint8_t>(echo >> 8),
              static_cast<std::uint8_t>(echo), static_cast<std::uint8_t>(groups.size() & 0xFF)};
    // The check covers the seven bytes already in out, so it has to be pushed after them. In the
    // example reply F7 74 79 00 10 01 01 adds up to 502, which is 246 modulo 256, and the check 0A
    // brings the sum to 0.
    out.push_back(static_cast<std::uint8_t>(checkByte(out) + (badHeader ? 1 : 0)));
    for (std::size_t g = 0; g < groups.size(); ++g) {
        out.insert(out.end(), groups[g].begin(), groups[g].end());
        // The check covers the 8 data bytes but not the end byte: 01 to 08 add up to 36, which
        // gives DC (220).
        out.push_back(static_cast<std::uint8_t>(checkByte(groups[g]) +
                                                (static_cast<int>(g) == badGroup ? 1 : 0)));
        out.push_back(kEndByte);
    }
    return out;
}

// Fills a group with consecutive values: seed 0 gives 1 to 8, seed 1 gives 9 to 16. The cast
// wraps, so seed 255 gives 249 to 255 and then 0, and the pattern repeats every 32 seeds.
Group groupOf(int seed)
{
    Group g{};
    for (int k = 0; k < 8; ++k)
        g[k] = static_cast<std::uint8_t>(seed * 8 + k + 1);
    return g;
}

Bytes bytesOf(const Group& g) { return Bytes(g.begin(), g.end()); }

// Parser state and results, fed without a port.
struct Parsed {
    ReplyParserState parser;
    LinkState state;
    LinkHost host;
    void feed(const Bytes& b) { parseReplyBytes(b, parser, state, host); }
    // Feeds the half-open range from..to. Equal bounds feed an empty span, which happens in the
    // cut test when both cuts coincide.
    void feed(const Bytes& b, std::size_t from, std::size_t to)
    {
        parseReplyBytes(std::span(b).subspan(from, to - from), parser, state, host);
    }
    Bytes buffer(int from, int to) const
    {
        return Bytes(state.ReplyBuffer.begin() + from, state.ReplyBuffer.begin() + to);
    }
};

TEST(ReplyParser, TheExampleReplyOfTheWBoardHello)
{
    Parsed p;
    p.feed(hex("F7 74 79 00 10 01 01 0A 01 02 03 04 05 06 07 08 DC 0D"));
    EXPECT_TRUE(p.state.gf_ReplyDone);
    EXPECT_EQ(p.state.gReplyNumber, 0x1001);
    EXPECT_EQ(p.buffer(0, 8), hex("01 02 03 04 05 06 07 08"));
}

TEST(ReplyParser, SameResultWhereverTheReplyIsCut)
{
    const std::vector<Bytes> replies = {
        makeReply(0x5E05, {groupOf(0)}),
        makeReply(0x3E05, {groupOf(0), groupOf(1), groupOf(2)}),
        // Garbage before the header, a lone sync byte among it.
        [] {
            // F7 starts a match that 55 breaks off, so the hunt has to begin again before the real
            // header.
            Bytes b = hex("00 13 F7 55 0D");
            const Bytes r = makeReply(0x1003, {groupOf(4), groupOf(5)});
            b.insert(b.end(), r.begin(), r.end());
            return b;
        }(),
    };
    for (const auto& reply : replies) {
        Parsed whole;
        whole.feed(reply);
        ASSERT_TRUE(whole.state.gf_ReplyDone);
        for (std::size_t cut = 1; cut < reply.size(); ++cut) {
            for (std::size_t cut2 = cut; cut2 < reply.size(); cut2 += 7) {
                Parsed split;
                split.feed(reply, 0, cut);
                split.feed(reply, cut, cut2);
                // cut2 stays below reply.size() in this loop, so this expects the flag to be still
                // down before the last piece.
                EXPECT_EQ(split.state.gf_ReplyDone, cut2 == reply.size());
                split.feed(reply, cut2, reply.size());
                EXPECT_TRUE(split.state.gf_ReplyDone) << cut << "," << cut2;
                EXPECT_EQ(split.state.gReplyNumber, whole.state.gReplyNumber);
                EXPECT_EQ(split.state.ReplyBuffer, whole.state.ReplyBuffer);
                EXPECT_EQ(split.parser.position, 0);
            }
        }
    }
}

TEST(ReplyParser, ReplyCompletesOnlyAfterItsLastGroup)
{
    Parsed p;
    const Bytes reply = makeReply(0x2322, {groupOf(0), groupOf(1)});
    ASSERT_EQ(reply.size(), 28u);
    for (std::size_t i = 0; i < reply.size(); ++i) {
        // Looked at before each byte goes in, so the flag must still be down after 27 of the 28
        // bytes, when just the last end byte is due.
        EXPECT_FALSE(p.state.gf_ReplyDone) << i;
        p.feed(reply, i, i + 1);
    }
    EXPECT_TRUE(p.state.gf_ReplyDone);
    EXPECT_EQ(p.buffer(0, 8), bytesOf(groupOf(0)));
    EXPECT_EQ(p.buffer(8, 16), bytesOf(groupOf(1)));
}

TEST(ReplyParser, GroupCountZeroAnnounces256Groups)
{
    std::vector<Group> groups;
    for (int g = 0; g < 256; ++g)
        groups.push_back(groupOf(g));
    Parsed p;
    const Bytes reply = makeReply(0x2322, groups);
    // The count is one byte, so 256 & 0xFF goes out as 0. Group 255 then belongs at 255 * 8 =
    // 2040, and the byte after it must stay untouched.
    EXPECT_EQ(reply[6], 0);
    p.feed(reply);
    EXPECT_TRUE(p.state.gf_ReplyDone);
    EXPECT_EQ(p.buffer(2040, 2048), bytesOf(groups[255]));
    EXPECT_EQ(p.state.ReplyBuffer[2048], 0);
}

TEST(ReplyParser, DamagedRepliesAreRefusedCleanly)
{
    const Bytes good = makeReply(0x1001, {groupOf(7)});
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"bad header check", makeReply(0x1001, {groupOf(1)}, 0, true)},
        {"status not zero", makeReply(0x1001, {groupOf(1)}, 1)},
        {"second sync byte lost", [] {
             Bytes b = makeReply(0x1001, {groupOf(1)});
             b.insert(b.begin(), kSync1);
             return b;
         }()},
        {"truncated", [] {
             Bytes b = makeReply(0x1001, {groupOf(1)});
             // Data and check of the group have arrived here and just the end byte is missing. The
             // buffer must still hold EE, so a group may not be stored before its end byte is in.
             b.pop_back();
             return b;
         }()},
    };
    for (const auto& c : cases) {
        Parsed p;
        p.state.ReplyBuffer.fill(0xEE);
        p.feed(c.bytes);
        EXPECT_FALSE(p.state.gf_ReplyDone) << c.what;
        EXPECT_EQ(p.buffer(0, 8), Bytes(8, 0xEE)) << c.what;
    }

    // After a rejected header the hunt restarts, so the next good reply is taken.
    Parsed p;
    p.feed(makeReply(0x1001, {groupOf(1)}, 0, true));
    p.feed(good);
    EXPECT_TRUE(p.state.gf_ReplyDone);
    EXPECT_EQ(p.buffer(0, 8), bytesOf(groupOf(7)));
}

TEST(ReplyParser, NonZeroStatusSwallows138BytesAfterItsHeader)
{
    const Bytes good = makeReply(0x1001, {groupOf(7)});
    // The header fills positions 0 to 7 and the swallowed bytes 8 to 145. With 120 fillers the
    // 18-byte good reply ends exactly at 145, with 137 it loses its first sync byte, and with 138
    // it starts at 146 and is read.
    for (std::size_t filler : {0u, 120u, 137u, 138u, 150u}) {
        Parsed p;
        Bytes b = makeReply(0x1001, {}, 1);
        b.resize(b.size() + filler, 0x00);
        b.insert(b.end(), good.begin(), good.end());
        p.feed(b);
        // The swallow ends at position 145: a reply whose sync starts within it is lost.
        EXPECT_EQ(p.state.gf_ReplyDone, filler >= 138) << filler;
    }
}

TEST(ReplyParser, BadGroupIsDroppedAndTheReplyStillCompletes)
{
    Parsed p;
    p.state.ReplyBuffer.fill(0xEE);
    // The check of group 0 is off by one. Its slot keeps EE while group 1 still goes to bytes 8 to
    // 15, so the write position has to move on past a dropped group.
    p.feed(makeReply(0x3E05, {groupOf(0), groupOf(1)}, 0, false, 0));
    EXPECT_TRUE(p.state.gf_ReplyDone);
    EXPECT_EQ(p.buffer(0, 8), Bytes(8, 0xEE));
    EXPECT_EQ(p.buffer(8, 16), bytesOf(groupOf(1)));
}

TEST(ReplyParser, EchoIsFormedIn16BitArithmetic)
{
    struct Case {
        std::int32_t echo;
        std::int16_t number;
    };
    // An echo whose high byte is 80 or above does not fit a signed 16-bit number: the reply
    // completes, but gReplyNumber keeps the earlier 0x1234. 0x7FFF is a case of its own and stores
    // 0.
    const Case cases[] = {{0x7FFF, 0}, {0x7801, 0x7801}, {0x8001, 0x1234}, {0xFFFF, 0x1234}};
    for (const auto& c : cases) {
        Parsed p;
        p.state.gReplyNumber = 0x1234;
        p.feed(makeReply(c.echo, {groupOf(0)}));
        EXPECT_TRUE(p.state.gf_ReplyDone);
        EXPECT_EQ(p.state.gReplyNumber, c.number) << std::hex << c.echo;
    }
}

TEST(ReplyParser, DebugEchoesOfTheReceivedBytes)
{
    Parsed p;
    QString rx, groups;
    bool replyEchoOn = false;
    p.host.appendRxHex = [&](const QString& t) { rx += t; };
    p.host.replyEchoOn = [&] { return replyEchoOn; };
    p.host.appendReplyEcho = [&](const QString& t) { groups += t; };
    const Bytes reply = hex("F7 74 79 00 10 01 01 0A 01 02 03 04 05 06 07 08 DC 0D");
    // Both switches are off for this pass. The same reply is fed again below, so the expected
    // texts hold one copy of it, not two.
    p.feed(reply);
    EXPECT_TRUE(rx.isEmpty());
    EXPECT_TRUE(groups.isEmpty());

    p.state.gf_ShowRxHex = true;
    replyEchoOn = true;
    p.feed(reply);
    // The two echoes differ in form: this one drops leading zeros (00 becomes 0, 0D becomes D),
    // the other pads to two digits.
    EXPECT_EQ(rx, "F7 74 79 0 10 1 1 A 1 2 3 4 5 6 7 8 DC D ");
    EXPECT_EQ(groups, "F7 74 79 00 10 01 01 0A 01 02 03 04 05 06 07 08 DC 0D ");
}

// Over the port: the receive timer parses while no acquisition runs.
using ReplyOverPortTest = LinkFixture;

TEST_F(ReplyOverPortTest, WrongEchoCompletesButDoesNotMatchTheCommand)
{
    link->sendCommand("aGetIn51Type");
    sent();
    reply(makeReply(0x5011, {groupOf(3)}));
    // WaitReply reports that a reply completed, not that it fits the command. Echo 0x5011 passes
    // here as 0x500F does below, so a caller has to compare gReplyNumber with gCmdNumber itself.
    EXPECT_TRUE(link->WaitReply());
    EXPECT_NE(link->state.gReplyNumber, link->state.gCmdNumber);

    link->sendCommand("aGetIn51Type");
    reply(makeReply(0x500F, {groupOf(3)}));
    EXPECT_TRUE(link->WaitReply());
    EXPECT_EQ(link->state.gReplyNumber, link->state.gCmdNumber);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ReplyOverPortTest, ReplyArrivingOverSeveralTicks)
{
    const Bytes r = makeReply(0x1001, {groupOf(0), groupOf(1)});
    link->sendCommand("wHellow");
    // The cuts fall inside the echo (after 5 bytes) and between the groups (18 = 8 for the header
    // + 10 for the first group), so the parser has to carry a half-read header, and then a
    // half-read reply, from one timer tick to the next.
    reply(Bytes(r.begin(), r.begin() + 5));
    clock.advance(50);
    reply(Bytes(r.begin() + 5, r.begin() + 18));
    clock.advance(50);
    EXPECT_FALSE(link->state.gf_ReplyDone);
    reply(Bytes(r.begin() + 18, r.end()));
    clock.advance(50);
    EXPECT_TRUE(link->state.gf_ReplyDone);
    EXPECT_EQ(link->state.gReplyNumber, 0x1001);
}

} // namespace
} // namespace kvn::test
