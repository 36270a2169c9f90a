/*
 * Drives the run sequencer through the real link on a virtual clock and checks what reaches the
 * far end of a loopback cable. Frames read there are compared with those a second link sends for
 * the same calls, so no test spells out frame bytes. Board commands bypass the cable: they are
 * replaced by callbacks that write text into a shared log. The sequencer, link and timers work on
 * one run state, which the tests set directly before calling the sequencer or advancing the clock.
 */
#include "link/frame.h"
#include "run/link_instrument.h"
#include "run_fakes.h"

#include <gtest/gtest.h>

namespace kvn::run {
namespace {

using testing::EventLog;
using testing::FakeUi;

// The sequencer on the real link over a loopback cable; the board commands are recorded.
class LinkInstrumentTest : public ::testing::Test {
protected:
    LinkInstrumentTest()
    {
        UserMessages::setCurrent(&messages);
        hostEnd->open();
        device->open();
        link.timeOfDay = [this] { return ui.secondsOfDay(); };
        auto& b = inst.board;
        b.ResetABoard = [this] { log.add("ResetABoard"); };
        b.SendBInitJJJJ = [this](std::uint8_t v) { log.add(QStringLiteral("BInitJJJJ(%1)").arg(v)); };
        b.SendAFeedWatchDog = [this](std::uint8_t f, std::uint8_t p) {
            log.add(QStringLiteral("AFeedWatchDog(%1,%2)").arg(f).arg(p));
        };
        b.SetStirrer = [this](bool on) { log.add(QStringLiteral("Stirrer(%1)").arg(on)); };
        b.SendLRead80mS4Byte = [this] { log.add("LRead80mS4Byte"); };
    }
    ~LinkInstrumentTest() override
    {
        // Runs before the members are destroyed, so neither global is left pointing at a dead
        // clock or message object.
        UserMessages::setCurrent(nullptr);
        Clock::setCurrent(nullptr);
    }

    // The frames a second link sends for the same calls.
    Bytes expectedFrames(const std::function<void(Link&)>& send)
    {
        // Uses its own cable and run state, so building the expectation puts no bytes on the cable
        // under test.
        auto [h, d] = makeLoopbackPair();
        h->open();
        d->open();
        RunState other;
        Link ref(*h, other);
        send(ref);
        return d->read(0);
    }

    VirtualClock clock;
    // The link creates its receive timer on the current clock.
    struct Installed {
        // Members are initialised in declaration order, so this must stay after clock and before
        // link.
        explicit Installed(Clock* c) { Clock::setCurrent(c); }
    } installed{&clock};
    ScriptedMessages messages;
    EventLog log;
    RunState state;
    TechnicPara para;
    std::pair<std::shared_ptr<LoopbackEnd>, std::shared_ptr<LoopbackEnd>> ends = makeLoopbackPair();
    std::shared_ptr<LoopbackEnd> hostEnd = ends.first, device = ends.second;
    Link link{*hostEnd, state};
    LinkInstrument inst{link};
    FakeUi ui{log, clock};
    RunSequencer seq{state, para, ui, inst};
    RunTimers timers{clock, seq};
};

TEST_F(LinkInstrumentTest, StopSendsTheRunStateAndSamplingFramesAroundTheBoardCommands)
{
    state.f_Running = true;
    para.plnumtechnic = 13;
    link.readings.mRecordErrors = 4;
    timers.setEnabled(true);
    const auto t0 = clock.nowMs();
    seq.menu_Stop();
    // Six units in 600 ms make one unit 100 ms.
    EXPECT_EQ(clock.nowMs() - t0, 600); // three waits of 2 units
    EXPECT_EQ(device->read(0), expectedFrames([](Link& l) {
                  l.SendRunState(0);
                  l.SendSampleRun(0, 0);
              }));
    EXPECT_EQ(log.only({"ResetABoard", "BInitJJJJ", "Stirrer"}),
              (QStringList{"ResetABoard", "BInitJJJJ(1)", "Stirrer(0)"}));
    EXPECT_EQ(para.NumTransmitErr, 4);
}

TEST_F(LinkInstrumentTest, OrderlyEndSendsTheStopFrameAndWaitsByTheTimeOfDay)
{
    state.f_Running = true;
    state.mMonit = 17;
    state.mTimer10S = 100;
    state.mRTScanStatus = ScanDataComplete;
    para.plnumtechnic = 13;
    timers.setEnabled(true);
    // The tick at 100 ms plus two waits of 200 ms gives the 500 ms checked below.
    clock.advance(100);
    EXPECT_EQ(device->read(0), expectedFrames([](Link& l) { l.SendRunState(0); }));
    EXPECT_FALSE(state.f_Running);
    EXPECT_GE(clock.nowMs(), 500); // two waits of 0.2 s inside the tick
}

TEST_F(LinkInstrumentTest, MetersReadTheReplyOfTheLastCommand)
{
    link.state.gCmdNumber = 0x0512;
    link.state.gReplyNumber = 0x0512;
    link.state.gVadZero = 8;
    // Each pair is high byte first: 0x8028 is 32808. Less the midpoint 32768 and the zero offset
    // 8, 32 counts remain, which mScale1 turns into 32e-6.
    const std::uint8_t words[8] = {0x80, 0x28, 0x80, 0x28, 0x80, 0x28, 0x80, 0x28}; // 32808
    std::copy(std::begin(words), std::end(words), link.state.ReplyBuffer.begin());
    state.mScale1 = 1e-6f;
    para.piIaScale = 0.001f;
    seq.QuietMeter();
    EXPECT_FLOAT_EQ(state.mQuietMeterCurrent, 32e-6f);

    state.gMonitorOpenE = true;
    state.gOpenEMonitorReady = true;
    para.EvScale = 10;
    // Succeeds only because QuietMeter left the reply number matching the command; this call then
    // clears it, so the next one counts a miss.
    seq.OpenCircuitMonitor();
    EXPECT_FLOAT_EQ(state.gOpenCircuitE, 0.01f);
    EXPECT_EQ(link.state.gReplyNumber, 0); // the same reply is not read twice
    seq.OpenCircuitMonitor();
    EXPECT_EQ(state.mOpenEMisses, 1);
}

TEST_F(LinkInstrumentTest, BackupCountdownIsTheReceiveTimersOwn)
{
    state.mAutoBackupOn = true;
    link.readings.mBackupCountdown = 3;
    timers.setEnabled(true);
    // Two passes take 3 to 1. The run timers are on too, so a second decrement in the same passes
    // would leave less.
    clock.advance(1500); // one-second passes at 100 and 1000 ms
    EXPECT_EQ(link.readings.mBackupCountdown, 1);
}

} // namespace
} // namespace kvn::run
