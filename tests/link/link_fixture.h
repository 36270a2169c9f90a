#pragma once

#include "core/user_messages.h"
#include "core/virtual_clock.h"
#include "link/link.h"

#include <gtest/gtest.h>

#include <memory>

namespace kvn::test {

// A link on a virtual clock, talking to a loopback end that plays the instrument.
class LinkFixture : public ::testing::Test {
protected:
    LinkFixture()
    {
        Clock::setCurrent(&clock);
        UserMessages::setCurrent(&messages);
        auto [host, device] = makeLoopbackPair();
        hostEnd = host;
        instrument = device;
        hostEnd->open();
        instrument->open();
        link = std::make_unique<Link>(*hostEnd, run);
    }
    ~LinkFixture() override
    {
        link.reset();
        UserMessages::setCurrent(nullptr);
        Clock::setCurrent(nullptr);
    }

    // Everything the host sent since the last call.
    Bytes sent() { return instrument->read(0); }
    void reply(const Bytes& bytes) { instrument->write(bytes); }

    VirtualClock clock;
    ScriptedMessages messages;
    RunState run;
    std::shared_ptr<LoopbackEnd> hostEnd, instrument;
    std::unique_ptr<Link> link;
};

// Bytes from a hexadecimal text such as "F7 74 79".
inline Bytes hex(const char* text)
{
    Bytes out;
    const QByteArray raw = QByteArray::fromHex(QByteArray(text).replace(' ', ""));
    for (char c : raw)
        out.push_back(static_cast<std::uint8_t>(c));
    return out;
}

} // namespace kvn::test
