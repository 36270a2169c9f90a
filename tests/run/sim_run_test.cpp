#include "link/frame.h"
#include "run/link_instrument.h"
#include "run_fakes.h"
#include "sim/sim_device.h"

#include <gtest/gtest.h>

namespace kvn::run {
namespace {

using testing::EventLog;
using testing::FakeUi;

// The sequencer on the real link, talking over a loopback cable to the simulated
// instrument in virtual time. The few board commands the end of a run needs are sent by
// name; the frames are read back as the instrument received them.
class SimRunTest : public ::testing::Test {
protected:
    SimRunTest()
    {
        UserMessages::setCurrent(&messages);
        hostEnd->open();
        devEnd->open();
        devEnd->onBytesArrived = [this] { sim.pollInput(); };
        sim.onFrame = [this](const sim::CommandFrame& f) { frames << frameName(f); };
        link.timeOfDay = [this] { return ui.secondsOfDay(); };
        link.host.takeSamples = [this](SampleHandler, std::int16_t& count) {
            if (count <= 0)
                return;
            samples += count;
            lastSampleMs = clock.nowMs();
            state.mTimer10S = state.mWatchdogReload;
            if (completeAfter > 0 && samples >= completeAfter)
                state.mRTScanStatus = ScanDataComplete;
        };
        auto& b = inst.board;
        b.ResetABoard = [this] { link.sendCommand("aSetJInitB"); };
        b.SendBInitJJJJ = [this](std::uint8_t v) { link.sendCommand("bInitJJJJ", [v](auto& d) { d[0] = v; }); };
        b.SendAFeedWatchDog = [this](std::uint8_t f, std::uint8_t p) {
            link.sendCommand("aFeedWatchDog", [f, p](auto& d) { d[0] = f; d[1] = p; });
        };
        b.SetStirrer = [this](bool) { link.sendCommand("fAuxControl"); };
        b.SendLRead80mS4Byte = [this] { link.sendCommand("lRead80mS4Byte"); };
        timers.setEnabled(true);
    }
    ~SimRunTest() override
    {
        UserMessages::setCurrent(nullptr);
        Clock::setCurrent(nullptr);
    }

    QString frameName(const sim::CommandFrame& f) const
    {
        if (f.type == kFrameRunState)
            return QStringLiteral("RunState(%1)").arg(f.at(0));
        if (f.number == kSampleRunCommand)
            return QStringLiteral("SampleRun(%1)").arg(f.at(1));
        const auto& t = link.state.table;
        for (int i = 0; i < t.gCmdCount; ++i)
            if (t.gCmdNumbers[static_cast<std::size_t>(i)] == f.number)
                return QString::fromStdString(t.gCmdNames[static_cast<std::size_t>(i)]);
        return QStringLiteral("?");
    }

    // A held-level acquisition of n records streamed in frame mode 14, as a phase starts it.
    void startRun(unsigned n)
    {
        para.plnumtechnic = 31;
        state.f_Running = true;
        state.mTMode = 14;
        state.mMonit = 17;
        state.mTimer10S = 100;
        link.sendCommand("aSetA", [](auto& d) { d = {19, 33, 49, 113, 145, 166, 177, 64}; });
        link.sendCommand("wSetFreqWord", [](auto& d) { d[0] = 65190 >> 8; d[1] = 65190 & 0xFF; });
        link.sendCommand("lSetPreOverSample", [](auto& d) { d[1] = 16; d[4] = 1; });
        link.sendCommand("lRtGather", [n](auto& d) {
            d[2] = static_cast<std::uint8_t>(n >> 16);
            d[3] = static_cast<std::uint8_t>(n >> 8);
            d[4] = static_cast<std::uint8_t>(n);
        });
        link.sendCommand("wOneSpring");
        state.mRTScanStatus = ScanAcquiring;
        clock.advance(1000);
        ASSERT_TRUE(sim.instrument().streaming());
        ASSERT_GT(samples, 0);
        frames.clear();
    }

    VirtualClock clock;
    struct Installed {
        explicit Installed(Clock* c) { Clock::setCurrent(c); }
    } installed{&clock};
    ScriptedMessages messages;
    EventLog log;
    RunState state;
    TechnicPara para;
    std::pair<std::shared_ptr<LoopbackEnd>, std::shared_ptr<LoopbackEnd>> ends = makeLoopbackPair();
    std::shared_ptr<LoopbackEnd> hostEnd = ends.first, devEnd = ends.second;
    sim::SimDevice sim{devEnd, clock};
    Link link{*hostEnd, state};
    LinkInstrument inst{link};
    FakeUi ui{log, clock};
    RunSequencer seq{state, para, ui, inst};
    RunTimers timers{clock, seq};

    QStringList frames;
    std::int64_t samples = 0;
    std::int64_t lastSampleMs = 0;
    std::int64_t completeAfter = 0;
};

TEST_F(SimRunTest, WatchdogAbortsTenSecondsAfterThePulledCableStopsTheStream)
{
    sim::FaultSwitches f;
    f.pullCableAfterRecords = 3000;
    sim.setFaults(f);
    startRun(60000);
    ASSERT_TRUE(clock.advanceUntil([&] { return !state.f_Running; }, 30000));
    EXPECT_TRUE(sim.cablePulled());
    // Ten seconds of watchdog ticks, then the abort's own two waits of 0.2 s before the
    // run flag drops.
    EXPECT_GE(clock.nowMs() - lastSampleMs, 10000);
    EXPECT_LE(clock.nowMs() - lastSampleMs, 10600);
    EXPECT_TRUE(log.has("log:通信中断！实验异常结束！"));
    EXPECT_TRUE(frames.isEmpty()); // the cable is out: the instrument hears nothing
}

TEST_F(SimRunTest, AbortAfterTheStreamEndedUnansweredSendsTheFramesOfTheAbort)
{
    // The instrument ends its acquisition but no handler finds the end of the data: the
    // watchdog ends the run, and this time the instrument hears it.
    startRun(1500);
    ASSERT_TRUE(clock.advanceUntil([&] { return !state.f_Running; }, 30000));
    clock.advance(500);
    EXPECT_TRUE(log.has("log:通信中断！实验异常结束！"));
    EXPECT_EQ(frames, (QStringList{"RunState(0)", "aSetJInitB", "bInitJJJJ", "aFeedWatchDog"}));
    EXPECT_FALSE(sim.instrument().acquiring());
    EXPECT_TRUE(state.mNeedSave);
}

TEST_F(SimRunTest, OrderlyEndStopsTheStreamWithTheFramesOfTheEnd)
{
    completeAfter = 2000;
    startRun(60000);
    ASSERT_TRUE(clock.advanceUntil([&] { return !state.f_Running; }, 10000));
    clock.advance(500);
    EXPECT_EQ(frames, (QStringList{"RunState(0)", "aSetJInitB", "bInitJJJJ", "aFeedWatchDog"}));
    EXPECT_FALSE(sim.instrument().acquiring());
    EXPECT_EQ(sim.instrument().lastData("aFeedWatchDog")[0], 0);
    EXPECT_EQ(state.mRTScanStatus, ScanIdle);
}

TEST_F(SimRunTest, StopStopsTheStreamAndSampling)
{
    startRun(60000);
    seq.menu_Stop();
    clock.advance(500);
    // Timer2 switches the instrument watchdog off once, inside Stop's waits.
    EXPECT_EQ(frames.count(QStringLiteral("aFeedWatchDog")), 1);
    frames.removeAll(QStringLiteral("aFeedWatchDog"));
    EXPECT_EQ(frames,
              (QStringList{"RunState(0)", "SampleRun(0)", "aSetJInitB", "bInitJJJJ", "fAuxControl"}));
    EXPECT_FALSE(sim.instrument().acquiring());
    const auto before = samples;
    clock.advance(2000);
    EXPECT_EQ(samples, before);
}

TEST_F(SimRunTest, PauseHoldsTheStreamWithoutAnAbortAndResumeContinuesIt)
{
    startRun(60000);
    seq.menu_Pause();
    clock.advance(300);
    EXPECT_FALSE(sim.instrument().streaming());
    const auto paused = samples;
    clock.advance(15000);
    EXPECT_TRUE(state.f_Running);
    EXPECT_LE(samples - paused, 20); // what was on the line when the pause arrived
    seq.menu_Pause();
    clock.advance(1000);
    EXPECT_TRUE(sim.instrument().streaming());
    EXPECT_GT(samples - paused, 200);
    EXPECT_EQ(frames, (QStringList{"RunState(2)", "RunState(1)"}));
    EXPECT_TRUE(state.f_Running);
}

TEST_F(SimRunTest, QuietMeterReadsTheConverterDuringTheQuietTime)
{
    link.sendCommand("aSetA", [](auto& d) { d = {19, 33, 49, 113, 145, 166, 177, 64}; });
    state.f_Running = true;
    state.mQuietMeterOn = true;
    state.mScale1 = 1e-6f;
    para.pitimequiet = 3;
    seq.plan().mPlanPara1[0] = 0;
    seq.R(QStringLiteral("INIT"), 0, 0, QString());
    seq.R(QStringLiteral("WAIT"), waitTenths(para.pitimequiet), 1, QStringLiteral("静止等待"));
    seq.plan().mPlanPara1[0] = 6;
    clock.advance(5000);
    EXPECT_EQ(frames.count(QStringLiteral("lRead80mS4Byte")), 4);
    // The three later decrements each show the reading answered in the second before.
    EXPECT_EQ(log.only({"panel2:电流 = "}).size(), 3);
}

} // namespace
} // namespace kvn::run
