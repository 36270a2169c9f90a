/*
 * Links two in-process endpoints: a write on one end appends to the other's inbox and runs the
 * receiver's callback before returning to the writer.
 */
#include "core/transport.h"

#include <algorithm>

namespace kvn {

bool LoopbackEnd::open()
{
    mOpen = true;
    return true;
}

void LoopbackEnd::close() { mOpen = false; }

std::size_t LoopbackEnd::bytesWaiting() { return mInbox.size(); }

Bytes LoopbackEnd::read(std::size_t n)
{
    if (n == 0 || n > mInbox.size())
        n = mInbox.size();
    Bytes out(mInbox.begin(), mInbox.begin() + static_cast<std::ptrdiff_t>(n));
    mInbox.erase(mInbox.begin(), mInbox.begin() + static_cast<std::ptrdiff_t>(n));
    return out;
}

bool LoopbackEnd::write(std::span<const std::uint8_t> bytes)
{
    // Only this end has to be open; bytes also queue at a peer that is still closed.
    auto peer = mPeer.lock();
    if (!mOpen || !peer)
        return false;
    peer->mInbox.insert(peer->mInbox.end(), bytes.begin(), bytes.end());
    if (peer->onBytesArrived)
        peer->onBytesArrived();
    return true;
}

void LoopbackEnd::clearInput() { mInbox.clear(); }

std::pair<std::shared_ptr<LoopbackEnd>, std::shared_ptr<LoopbackEnd>> makeLoopbackPair()
{
    auto a = std::make_shared<LoopbackEnd>();
    auto b = std::make_shared<LoopbackEnd>();
    // Weak both ways, so the two ends do not keep each other alive.
    a->mPeer = b;
    b->mPeer = a;
    return {a, b};
}

} // namespace kvn
