#pragma once

#include "link/link_host.h"
#include "link/link_state.h"

#include <cstdint>
#include <span>

namespace kvn {

// Feeds received bytes, in order, through the reply state machine: a frame is accepted
// byte by byte from its sync; every group that passes its check is copied into
// ReplyBuffer, the echo into gReplyNumber, and gf_ReplyDone is set after the last group.
// The state survives between calls, so a reply may arrive in any number of pieces.
void parseReplyBytes(std::span<const std::uint8_t> bytes, ReplyParserState& parser,
                     LinkState& state, const LinkHost& host);

// Copies group groupIndex of the frame in mRxBuf into ReplyBuffer and takes its echo.
void StoreReplyBlock(std::int16_t groupIndex, const ReplyParserState& parser, LinkState& state,
                     const LinkHost& host);

} // namespace kvn
