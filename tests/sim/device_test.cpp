#include "core/virtual_clock.h"
#include "sim/sim_device.h"
#include "sim_host.h"

#include <gtest/gtest.h>

namespace kvn::sim {
namespace {

using namespace test;

// The simulated instrument on the far end of a loopback link, in virtual time.
struct Rig {
    VirtualClock clock;
    std::shared_ptr<LoopbackEnd> host, dev;
    std::unique_ptr<SimDevice> sim;

    explicit Rig(FaultSwitches faults = {})
    {
        std::tie(host, dev) = makeLoopbackPair();
        host->open();
        dev->open();
        sim = std::make_unique<SimDevice>(dev, clock);
        sim->setFaults(faults);
        dev->onBytesArrived = [this] { sim->pollInput(); };
    }
    void send(std::string_view name, Bytes data = Bytes(8, 0)) { host->write(hostFrame(number(name), data)); }
    Bytes after(std::int64_t ms)
    {
        clock.advance(ms);
        return host->read();
    }
    // A held-level acquisition of n records at about 1000 records a second.
    void startStream(unsigned n)
    {
        send("aSetA", {19, 33, 49, 113, 145, 166, 177, 64});
        send("wSet3PtUD", {0, 0, 0xFF, 0xFF, 0, 0, 0, 1});
        send("wWriteRam", words({dacCode(0.2)}));
        send("wWriteRam", words({dacCode(0.2)}));
        send("wSetTimerZeroOne", {0, 0, 10, 0, 0x27, 0x10});
        send("wSetFreqWord", words({65190}));
        send("lSetPreOverSample", {0, 16, 0, 0, 1});
        send("lRtGather", {0, 0, static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 8),
                           static_cast<std::uint8_t>(n)});
        send("wOneSpring");
    }
};

const char* kIdentity = "F7 74 79 00 50 0F 01 BC 4D 14 04 E4 00 00 00 00 B7 0D";

TEST(SimDevice, AnswersAQueryAfterTheTurnaroundAtTheLineRate)
{
    Rig rig;
    rig.send("aGetIn51Type");
    EXPECT_TRUE(rig.after(1).empty());
    EXPECT_EQ(rig.after(10), hex(kIdentity));
    // Silent commands leave the line quiet.
    rig.send("aSetA", {19, 33, 49, 113, 145, 166, 177, 64});
    rig.send("wLoadDac1", words({32774}));
    rig.host->write(hostFrame(0x010F, Bytes(8, 0), kFrameRunState));
    EXPECT_TRUE(rig.after(200).empty());
    // A 256-group reply takes the line for almost half a second.
    rig.send("yReadEEPROMN8", {0, 0, 0, 0, 0, 0, 0, 0});
    const std::size_t early = rig.after(300).size();
    EXPECT_LT(early, 2568u);
    EXPECT_EQ(early + rig.after(200).size(), 2568u);
}

TEST(SimDevice, FaultSwitchesDoWhatTheySay)
{
    {
        FaultSwitches f;
        f.noReply = true;
        Rig rig(f);
        rig.send("aGetIn51Type");
        EXPECT_TRUE(rig.after(500).empty());
    }
    {
        FaultSwitches f;
        f.wrongEcho = true;
        Rig rig(f);
        rig.send("aGetIn51Type");
        const auto p = parse(rig.after(20));
        EXPECT_TRUE(p.done); // well formed, only the number is wrong
        EXPECT_NE(p.echo, number("aGetIn51Type"));
    }
    {
        FaultSwitches f;
        f.replyDelayMs = 300;
        Rig rig(f);
        rig.send("aGetIn51Type");
        EXPECT_TRUE(rig.after(295).empty());
        EXPECT_EQ(rig.after(20), hex(kIdentity));
    }
    {
        FaultSwitches f;
        f.dropRate = 0.5;
        Rig rig(f);
        rig.send("aGetIn51Type");
        const Bytes got = rig.after(20);
        EXPECT_LT(got.size(), 18u);
        EXPECT_GT(got.size(), 0u);
    }
    {
        FaultSwitches f;
        f.corruptRate = 1.0;
        Rig rig(f);
        rig.send("aGetIn51Type");
        const Bytes got = rig.after(20);
        const Bytes good = hex(kIdentity);
        ASSERT_EQ(got.size(), good.size());
        for (std::size_t k = 0; k < good.size(); ++k)
            EXPECT_NE(got[k], good[k]) << k;
    }
}

TEST(SimDevice, PulledCableStopsTheStreamMidRunAndSilencesTheBoards)
{
    FaultSwitches f;
    f.pullCableAfterRecords = 250;
    Rig rig(f);
    rig.startStream(1000);
    const Bytes got = rig.after(2000);
    EXPECT_EQ(got.size(), 250u * 4);
    EXPECT_TRUE(rig.sim->cablePulled());
    rig.send("aGetIn51Type");
    EXPECT_TRUE(rig.after(500).empty());
    // Plugged in again, the boards answer.
    rig.sim->plugCable();
    rig.send("aGetIn51Type");
    EXPECT_EQ(rig.after(20), hex(kIdentity));
}

TEST(SimDevice, StreamDecodesOverTheLinkAndNeverOutrunsTheLine)
{
    Rig rig;
    rig.startStream(400);
    Bytes all;
    for (int t = 0; t < 10; ++t) {
        const Bytes b = rig.after(50); // the host's receive tick
        all.insert(all.end(), b.begin(), b.end());
    }
    const auto currents = decode14(all, 5, 1e-4, 16, rig.sim->instrument().config().softGain8381);
    ASSERT_EQ(currents.size(), 402u); // 400 readings and the two end marks
    for (std::size_t i = 0; i < 400; ++i)
        ASSERT_NEAR(currents[i], 0.2 / 10000.0, 1e-4 / 32000.0);

    // 5000 records a second of one pre-sample is more than 57600 baud carries.
    Rig fast;
    fast.send("wSetFreqWord", words({65536 - 1106}));
    fast.send("lSetPreOverSample", {0, 1, 0, 0, 1});
    fast.send("lRtGather", {0, 0, 0, 0x27, 0x10});
    fast.send("wOnePhase", {0, 0, 0, 0x27, 0x10});
    const Bytes second = fast.after(1000);
    EXPECT_LE(second.size(), 5800u);
    EXPECT_GT(second.size(), 5600u);
    EXPECT_EQ(second.size() % 4, 0u);
}

} // namespace
} // namespace kvn::sim
