// Replies from the instrument are outside bytes: the parser must survive any of them and
// give the same result however the bytes are cut into ticks.
#include "link/reply_parser.h"

#include <cstdlib>

using namespace kvn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte chooses how the rest is cut.
    const std::size_t step = 1 + data[0] % 31;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    LinkHost host;
    host.replyEchoOn = [] { return true; };
    host.appendReplyEcho = [](const QString&) {};

    ReplyParserState wholeParser;
    LinkState whole;
    parseReplyBytes(bytes, wholeParser, whole, host);

    ReplyParserState cutParser;
    LinkState cut;
    for (std::size_t at = 0; at < bytes.size(); at += step)
        parseReplyBytes(bytes.subspan(at, std::min(step, bytes.size() - at)), cutParser, cut, host);

    if (whole.ReplyBuffer != cut.ReplyBuffer || whole.gReplyNumber != cut.gReplyNumber ||
        whole.gf_ReplyDone != cut.gf_ReplyDone || wholeParser.position != cutParser.position)
        std::abort();
    if (wholeParser.position < 0 || wholeParser.position > 145)
        std::abort();
    return 0;
}
