/*
 * Drives the simulated instrument through a loopback link in virtual time and checks its bytes,
 * their timing and its injected faults. Frames written at the host end wake the device through the
 * arrival callback; replies and stream records come out as the test advances the clock. The last
 * test puts the real host link in place of the bare host end, so that the link's own timer cuts
 * the stream into readings.
 */
#include "core/user_messages.h"
#include "core/virtual_clock.h"
#include "link/link.h"
#include "sim/sim_device.h"
#include "sim_host.h"

#include <gtest/gtest.h>

namespace kvn::sim {
namespace {

using namespace test;

// The simulated instrument on the far end of a loopback link, in virtual time.
struct Rig {
    // Members are destroyed in reverse order, so the device goes before the link ends and the
    // clock it was built on.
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
        // The callback holds this rig's address, so a rig has to stay where it was constructed.
        dev->onBytesArrived = [this] { sim->pollInput(); };
    }
    void send(std::string_view name, Bytes data = Bytes(8, 0)) { host->write(hostFrame(number(name), data)); }
    Bytes after(std::int64_t ms)
    {
        // Time moves first, then everything that has arrived is taken, so successive calls return
        // successive parts of a reply.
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
        // 65536 - 65190 = 346 ticks of the 5529600 Hz clock per pre-sample; with 16 pre-samples a
        // record that gives about 999 records a second.
        send("wSetFreqWord", words({65190}));
        send("lSetPreOverSample", {0, 16, 0, 0, 1});
        // The record count goes out high byte first: 1000 is 0x0003E8, sent as 0, 3, 0xE8.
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
    // At 57600 baud and ten bits a byte the line carries 5760 bytes a second: about 1728 in 300
    // ms, while all 2568 need some 446 ms.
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
        // Half of 18 bytes would be nine, but the test asks only for a partial reply, not for an
        // exact count.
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
        // Corruption changes bytes without losing them; the sizes must agree before the loop
        // indexes both.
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
    // A record is four bytes, so 250 records are 1000 bytes, though the two seconds would have
    // sufficed for all 1000 records.
    EXPECT_EQ(got.size(), 250u * 4);
    EXPECT_TRUE(rig.sim->cablePulled());
    rig.send("aGetIn51Type");
    EXPECT_TRUE(rig.after(500).empty());
    // Plugged in again, the boards answer.
    rig.sim->plugCable();
    rig.send("aGetIn51Type");
    // Exactly one identity: the query sent while the cable was out is not answered late.
    EXPECT_EQ(rig.after(20), hex(kIdentity));
}

TEST(SimDevice, StreamDecodesOverTheLinkAndNeverOutrunsTheLine)
{
    Rig rig;
    rig.startStream(400);
    Bytes all;
    // Ten ticks make 500 ms, enough for 400 records at about 999 a second and the end marks.
    for (int t = 0; t < 10; ++t) {
        const Bytes b = rig.after(50); // the host's receive tick
        all.insert(all.end(), b.begin(), b.end());
    }
    const auto currents = decode14(all, 5, 1e-4, 16, rig.sim->instrument().config().softGain8381);
    ASSERT_EQ(currents.size(), 402u); // 400 readings and the two end marks
    // 0.2 V across 10 kOhm is 20 uA; the margin is one count of the 1e-4 A range, 3.125 nA.
    for (std::size_t i = 0; i < 400; ++i)
        ASSERT_NEAR(currents[i], 0.2 / 10000.0, 1e-4 / 32000.0);

    // 5000 records a second of one pre-sample is more than 57600 baud carries.
    Rig fast;
    fast.send("wSetFreqWord", words({65536 - 1106}));
    fast.send("lSetPreOverSample", {0, 1, 0, 0, 1});
    fast.send("lRtGather", {0, 0, 0, 0x27, 0x10});
    fast.send("wOnePhase", {0, 0, 0, 0x27, 0x10});
    const Bytes second = fast.after(1000);
    // The stream asks for about 20000 bytes a second and 10000 records would last two seconds, so
    // the line stays full throughout and its 5760 bytes a second set the size.
    EXPECT_LE(second.size(), 5800u);
    EXPECT_GT(second.size(), 5600u);
    // Overload may cost whole records only; a partial one would shift the decoding of all that
    // follow.
    EXPECT_EQ(second.size() % 4, 0u);
}

} // namespace
} // namespace kvn::sim

namespace kvn::sim {
namespace {

// The host's own receive timer against the simulated instrument in virtual time: the
// converter zero by a reply, then a redox sweep cut tick by tick into readings.
TEST(SimDevice, HostLinkReadsTheZeroAndTheSweepOfARedoxCouple)
{
    using namespace test;
    VirtualClock clock;
    Clock::setCurrent(&clock);
    ScriptedMessages messages;
    UserMessages::setCurrent(&messages);
    auto [host, dev] = makeLoopbackPair();
    host->open();
    dev->open();
    SimDevice sim(dev, clock, InstrumentConfig{}, std::make_unique<RedoxCell>());
    dev->onBytesArrived = [&] { sim.pollInput(); };
    RunState run;
    std::vector<float> readings;
    {
        Link link(*host, run);
        link.InitCommandTable();
        link.host.takeSamples = [&](SampleHandler, std::int16_t& count) {
            for (int i = 0; i < count; ++i)
                readings.push_back(link.readings.mReading1[static_cast<std::size_t>(i)]);
        };
        auto send = [&](std::string_view name, Bytes d) {
            // Short argument lists are padded with zeros to the eight bytes a command carries.
            d.resize(8);
            link.sendCommand(name, [&](std::array<std::uint8_t, 8>& data) { std::copy(d.begin(), d.end(), data.begin()); });
        };
        send("aSetA", {19, 33, 48, 113, 145, 166, 177, 64});
        send("lRead80mS4Byte", {});
        ASSERT_TRUE(link.WaitReply());
        ASSERT_EQ(link.state.gReplyNumber, link.state.gCmdNumber);
        const auto& b = link.state.ReplyBuffer;
        // The mean of four 16-bit words, high byte first, less the 32768 offset: four words of
        // 0x8005 (32773) give 5.
        link.state.gVadZero = static_cast<std::int32_t>(
            std::lround(((b[0] + b[2] + b[4] + b[6]) * 256 + b[1] + b[3] + b[5] + b[7]) / 4.0) - 32768);
        EXPECT_EQ(link.state.gVadZero, 5);

        // -0.1 V to 0.5 V and back in 2 mV steps, one point a record at about 50 points
        // a second: 0.1 V/s.
        send("wSet3PtUD", {0, 0, 0xFF, 0xFF, 0, 0, 0, 1});
        send("wFillRam", words({dacCode(-0.1), 20, 303}));
        ASSERT_TRUE(link.WaitReply());
        send("wSet3PtUD", {0, 0, 0x01, 0x2C, 0, 0, 0, 1});
        send("aSetA", {19, 33, 49, 113, 145, 166, 177, 64}); // 1E-04 A
        // 5529600 / (50 * 16) = 6912 ticks, so the word is 65536 - 6912 = 58624.
        const unsigned freq = static_cast<unsigned>(std::lround(65536 - 5529600.0 / (50 * 16)));
        send("wSetFreqWord", words({freq}));
        send("lSetPreOverSample", {0, 16, 0, 0, 1});
        // The host needs the mode, pre-sample count, gain and scan status before the stream
        // starts, as its timer decodes the bytes while the clock advances.
        run.mTMode = kFrameMode14;
        run.mMonit = 17;
        link.inputs.NumPreSample = 16;
        link.inputs.gSoftGain8381 = static_cast<float>(sim.instrument().config().softGain8381);
        run.mRTScanStatus = ScanAcquiring;
        send("lRtGather", {0, 0, 0, 0x02, 0x59});
        send("wLinearSweep", {0, 0, 0, 0x02, 0x59});
        // 601 points (0x0259) at 50 a second take about 12 s; the rest is margin for the end
        // marks.
        clock.advance(14000);
        EXPECT_EQ(link.readings.mRecordErrors, 0);
        EXPECT_EQ(link.readings.mEndMarks, 2);
    }
    // The link is already gone at the end of the block, so nothing uses the clock or messages when
    // these pointers to locals are cleared.
    UserMessages::setCurrent(nullptr);
    Clock::setCurrent(nullptr);
    ASSERT_EQ(readings.size(), 601u + 2u);
    std::vector<double> amps;
    for (std::size_t i = 0; i < 601; ++i)
        amps.push_back(readings[i] * (-1e-4 / 32000.0));
    // An anodic peak near E0 + 29 mV on the way up and a cathodic one on the way back.
    const auto up = std::max_element(amps.begin(), amps.begin() + 301);
    // Index 300 is the turning point at 0.5 V and belongs to the upward half; index 600 is back at
    // -0.1 V.
    const auto down = std::min_element(amps.begin() + 301, amps.end());
    const double eUp = -0.1 + 0.002 * static_cast<double>(up - amps.begin());
    const double eDown = 0.5 - 0.002 * static_cast<double>(down - amps.begin() - 300);
    EXPECT_NEAR(eUp, 0.2 + 0.029, 0.006);
    EXPECT_NEAR(eDown, 0.2 - 0.029, 0.006);
    EXPECT_GT(*up, 1.5e-5);
    // The return peak is measured from zero rather than from the decaying anodic current, so its
    // limit is lower than the forward one.
    EXPECT_LT(*down, -0.8e-5);
}

} // namespace
} // namespace kvn::sim
