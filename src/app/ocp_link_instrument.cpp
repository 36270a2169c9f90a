/*
 * Lets the open-circuit monitor work on the real link: register sets go out through the boards,
 * waits and replies go through the link, and the zero value is the link's own field.
 */
#include "app/ocp_link_instrument.h"

#include "link/boards/boards.h"
#include "link/link.h"

namespace kvn::app {

void OcpLinkInstrument::SendASetA(const std::array<std::uint8_t, 8>& d)
{
    mBoards.SendASetA(d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]);
}

void OcpLinkInstrument::SendASetB(const std::array<std::uint8_t, 8>& d)
{
    mBoards.SendASetB(d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]);
}

void OcpLinkInstrument::WaitTicks(int n) { mLink.WaitTicks(static_cast<std::int16_t>(n)); }

dialogs::OcpInstrument::Read OcpLinkInstrument::readFourWords(std::array<std::uint16_t, 4>& words)
{
    mBoards.SendLRead80mS4Byte();
    if (!mLink.WaitReply())
        return Read::NoReply;
    const LinkState& s = mLink.state;
    // A reply counts only if it echoes the number of the command sent.
    if (s.gReplyNumber != s.gCmdNumber)
        return Read::WrongEcho;
    // High byte first: 0x12 followed by 0x34 gives 0x1234.
    for (std::size_t k = 0; k < 4; ++k)
        words[k] = static_cast<std::uint16_t>((s.ReplyBuffer[2 * k] << 8) | s.ReplyBuffer[2 * k + 1]);
    return Read::Words;
}

// Returns a reference, so a write by the monitor changes the link's state directly.
std::int32_t& OcpLinkInstrument::gVadZero() { return mLink.state.gVadZero; }

void OcpLinkInstrument::showVadZero(const QString& text)
{
    if (vadZeroShown)
        vadZeroShown(text);
}

} // namespace kvn::app
