#include "link/reply_parser.h"

#include "link/frame.h"

namespace kvn {

namespace {

// A status other than 0 is swallowed up to this position before the hunt restarts.
constexpr int kSwallowEnd = 145;

// A byte of the debug echoes in upper-case hex (below 10h one digit unless leadingZero) and
// a blank, appended in place: an echo is made for every group and every tick.
void appendHexByte(QString& text, std::uint8_t b, bool leadingZero)
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    if (b >= 16 || leadingZero)
        text += QChar(kDigits[b >> 4]);
    text += QChar(kDigits[b & 15]);
    text += u' ';
}

} // namespace

void StoreReplyBlock(std::int16_t groupIndex, const ReplyParserState& parser, LinkState& state,
                     const LinkHost& host)
{
    const auto& rx = parser.mRxBuf;
    for (int k = 0; k < 8; ++k)
        state.ReplyBuffer[8 * groupIndex + k] = rx[8 + k];
    // The echo is formed in 16-bit arithmetic: a high byte of 0x80 or more overflows and
    // the previous number stays (no command number reaches 0x8000).
    if (rx[4] < 0x80)
        state.gReplyNumber = static_cast<std::int16_t>((rx[4] * 256 + rx[5]) % 32767);
    if (host.replyEchoOn && host.replyEchoOn() && host.appendReplyEcho) {
        QString text;
        text.reserve(3 * 18);
        for (int k = 0; k <= 17; ++k)
            appendHexByte(text, rx[k], true);
        host.appendReplyEcho(text);
    }
}

void parseReplyBytes(std::span<const std::uint8_t> bytes, ReplyParserState& p, LinkState& state,
                     const LinkHost& host)
{
    if (state.gf_ShowRxHex && host.appendRxHex) {
        QString text;
        text.reserve(3 * static_cast<qsizetype>(bytes.size()));
        for (auto b : bytes)
            appendHexByte(text, b, false);
        host.appendRxHex(text);
    }
    for (auto b : bytes) {
        if (p.position < 0 || p.position > kSwallowEnd)
            p.position = 0; // state written from outside: start a new hunt
        p.mRxBuf[p.position] = b;
        switch (p.position) {
        case 0:
            if (b != kSync1)
                p.position = -1;
            break;
        case 1:
            if (b != kSync2)
                p.position = -1;
            break;
        case 2:
            if (b != kSync3)
                p.position = -1;
            break;
        case 3:
            p.status = b;
            break;
        case 6:
            p.groupCount = b == 0 ? 256 : b;
            p.groupIndex = 0;
            break;
        case 7:
            if (!sumsToZero(std::span(p.mRxBuf).first(8)))
                p.position = -1;
            break;
        case 17:
            if (p.status == 0 && p.groupIndex < p.groupCount) {
                if (sumsToZero(std::span(p.mRxBuf).subspan(8, 9)))
                    StoreReplyBlock(p.groupIndex, p, state, host);
                ++p.groupIndex;
                if (p.groupIndex == p.groupCount) {
                    p.position = -1;
                    state.gf_ReplyDone = true;
                } else {
                    p.position = 7; // the next group is received again at 8-17
                }
            }
            break;
        case kSwallowEnd:
            p.position = -1;
            break;
        default:
            break;
        }
        ++p.position;
    }
}

} // namespace kvn
