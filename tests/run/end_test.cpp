/*
 * Plays the ways a run can end against fakes in virtual time: data complete, a countdown, the
 * watchdog running out and the user's stop. A test sets the state as an acquisition leaves it,
 * then advances the clock or calls the stop, and compares the logged events in their order. The
 * ends share f_Running, mMonit, mFeedWatchdog and gMacroBusy, so most tests check that these were
 * released as well.
 */
#include "run_fakes.h"

#include <gtest/gtest.h>

namespace kvn::run {
namespace {

using testing::RunRig;

// What the instrument and the user see of an end of run (the one-second services and
// the plan stay out of it).
const QStringList kEndEvents = {
    "log:", "RunState", "SampleRun", "Wait", "ResetABoard", "BInitJJJJ", "AFeedWatchDog(0",
    "Stirrer", "FlushAutoBackup", "RefreshMenu", "Zoom", "LastCycles", "AnalogZero",
    "progressClear", "UnrollRing", "PackWorkYY", "CycleControls", "MakeTxtPara", "MacroWindow",
    "CleanWindow", "Lumi", "Usb", "FindC", "RestoreImpedance", "ImpedanceFilter"};

// Gives each test a fresh rig with its timers already running and an empty log.
class EndOfRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A global that outlives the rig. Some tests here change it, so it is put back before each
        // one.
        gParaState = ParaEditing;
        rig.timers.setEnabled(true);
        // Stopping at 150 ms leaves the clock between two ticks, so a later advance of 100 ms
        // crosses exactly one.
        rig.clock.advance(150); // past the first one-second pass
        rig.log.clear();
    }
    // An acquiring run of the technique, as its acquisition phase leaves it.
    void startRun(std::int32_t technique)
    {
        // Sets the state only and sends nothing, so a log checked afterwards holds events of the
        // end alone.
        rig.para.plnumtechnic = technique;
        rig.state.f_Running = true;
        rig.state.mMonit = 17;
        // One hundred ticks of 100 ms are the ten seconds the watchdog allows without data.
        rig.state.mTimer10S = 100;
        rig.state.mRTScanStatus = ScanAcquiring;
        rig.state.mFeedWatchdog = true;
    }
    // Keeps the entries that start with a listed name, in the order they were logged. An event
    // missing from that list would pass unnoticed.
    QStringList endEvents() const { return rig.log.only(kEndEvents); }
    RunRig rig;
};

TEST_F(EndOfRunTest, OrderlyEndStopsTheInstrumentAndReleasesMenusAndMacro)
{
    startRun(13);
    rig.inst.mTransmitErrors = 3;
    // -1 stands for a macro step in progress. The end has to set it to 0, or the macro would go on
    // waiting.
    rig.state.gMacroBusy = -1;
    // Nothing ends at this line: the next tick finds the status and carries out the whole end.
    rig.state.mRTScanStatus = ScanDataComplete;
    rig.clock.advance(100);
    EXPECT_EQ(endEvents(),
              (QStringList{"log:扫描结束", "progressClear", "RunState(0)", "WaitSeconds(0.2)",
                           "log:电极断开", "ResetABoard", "WaitSeconds(0.2)", "BInitJJJJ(1)",
                           "AFeedWatchDog(0,10)", "FlushAutoBackup", "ZoomFull", "RefreshMenu"}));
    EXPECT_FALSE(rig.state.f_Running);
    EXPECT_EQ(rig.state.mMonit, 0);
    EXPECT_EQ(rig.state.mRTScanStatus, ScanIdle);
    EXPECT_FALSE(rig.state.mFeedWatchdog);
    EXPECT_TRUE(rig.state.mNeedSave);
    EXPECT_EQ(rig.para.NumTransmitErr, 3);
    EXPECT_EQ(rig.state.gMacroBusy, 0);

    // Idle afterwards: the watchdog is only held.
    rig.log.clear();
    // Thirty ticks pass here; a watchdog still counting would have brought mTimer10S down from
    // 100.
    rig.clock.advance(3000);
    EXPECT_TRUE(endEvents().isEmpty());
    EXPECT_EQ(rig.state.mTimer10S, 100);
}

TEST_F(EndOfRunTest, TheViewAfterAnOrderlyEndFollowsTheTechnique)
{
    const std::pair<std::int32_t, QStringList> cases[] = {
        {13, {"ZoomFull"}},  {0, {"ZoomFull"}},  {161, {"LastCycles"}},
        {273, {"ZoomFull"}}, {31, {"ZoomScale"}}, {261, {"AnalogZero", "ZoomScale"}},
        {14, {"ZoomScale"}},
    };
    for (const auto& [technique, view] : cases) {
        SCOPED_TRACE(technique);
        // One rig serves all the rows, so the log of the previous end has to go before the next
        // run starts.
        rig.log.clear();
        startRun(technique);
        rig.state.mRTScanStatus = ScanDataComplete;
        rig.clock.advance(100);
        EXPECT_EQ(rig.log.only({"Zoom", "LastCycles", "AnalogZero"}), view);
    }
}

TEST_F(EndOfRunTest, CompleteAfterCountdownEndsAtTheTickAfterTheFifthSecond)
{
    startRun(31);
    rig.state.mRTScanStatus = ScanCompleteAfterCountdown;
    rig.state.mEndCountdown = 5;
    // The one-second services at 1000 to 5000 ms count from 5 to 0. The run itself ends only at
    // the tick at 5100, which the next advance reaches.
    rig.clock.advance(4900); // to 5050: the fifth decrement came at 5000
    EXPECT_EQ(rig.state.mEndCountdown, 0);
    EXPECT_TRUE(rig.state.f_Running);
    rig.clock.advance(100);
    EXPECT_FALSE(rig.state.f_Running);
    EXPECT_TRUE(rig.log.has("log:扫描结束"));
    EXPECT_EQ(rig.log.only({"panel2:倒计时"}),
              (QStringList{"panel2:倒计时: 4秒", "panel2:倒计时: 3秒", "panel2:倒计时: 2秒",
                           "panel2:倒计时: 1秒", "panel2:倒计时: 0秒"}));
}

TEST_F(EndOfRunTest, WatchdogAbortsTenSecondsAfterTheStreamStops)
{
    startRun(31);
    rig.inst.mTransmitErrors = 7;
    rig.state.gMacroBusy = -1;
    // A sample handler reloads the watchdog with every batch until the stream stops.
    auto feeder = rig.clock.createTimer();
    feeder->setInterval(50);
    feeder->onTimeout = [&] {
        // The reloads stop at 3000 ms, so the hundred ticks run out at about 13000. The run is
        // therefore still alive at 12950 and has ended by 13150.
        if (rig.clock.nowMs() <= 3000)
            rig.state.mTimer10S = rig.state.mWatchdogReload;
    };
    feeder->setEnabled(true);
    rig.clock.advance(12800); // to 12950
    EXPECT_TRUE(rig.state.f_Running);
    rig.clock.advance(200);
    EXPECT_FALSE(rig.state.f_Running);
    // Unlike the orderly end, this one logs the break in communication, leaves the zoom alone and
    // switches the instrument's watchdog off last.
    EXPECT_EQ(endEvents(),
              (QStringList{"RunState(0)", "WaitSeconds(0.2)", "log:电极断开", "ResetABoard",
                           "WaitSeconds(0.2)", "BInitJJJJ(1)", "log:通信中断！实验异常结束！",
                           "FlushAutoBackup", "RefreshMenu", "AFeedWatchDog(0,10)"}));
    EXPECT_EQ(rig.para.NumTransmitErr, 7);
    EXPECT_TRUE(rig.state.mNeedSave);
    EXPECT_EQ(rig.state.mMonit, 0);
    EXPECT_EQ(rig.state.gMacroBusy, 0);
}

TEST_F(EndOfRunTest, PausedRunIsNotAbortedAndTheWatchdogRestartsAfterResume)
{
    startRun(31);
    rig.seq.menu_Pause();
    // Longer than the ten seconds of the watchdog, so a pause that let it count would end the run
    // here.
    rig.clock.advance(15000);
    EXPECT_TRUE(rig.state.f_Running);
    rig.seq.menu_Pause();
    // The mark changes before the instrument is told, both on pausing and on resuming.
    EXPECT_EQ(rig.log.only({"RunState", "pauseMark"}),
              (QStringList{"pauseMark(1)", "RunState(2)", "pauseMark(0)", "RunState(1)"}));
    // The full ten seconds count again from the resume at 15150 ms: the hundredth tick is at
    // 25100, between this advance and the next.
    rig.clock.advance(9900);
    EXPECT_TRUE(rig.state.f_Running);
    rig.clock.advance(100);
    EXPECT_FALSE(rig.state.f_Running);
    EXPECT_TRUE(rig.log.has("log:通信中断！实验异常结束！"));
}

TEST_F(EndOfRunTest, LostStreamInRingModeEndsTheEndlessRunWithAStop)
{
    startRun(13);
    rig.state.mRingMode = true;
    rig.state.gMacroBusy = -1; // the stop completes inside a macro step too
    rig.clock.advance(10100);
    const QStringList logs = rig.log.only({"log:", "UnrollRing", "MacroWindow"});
    // The electrode is disconnected twice, first by the watchdog's abort and again by the stop
    // that follows it. The ring is unrolled between the two.
    EXPECT_EQ(logs, (QStringList{"log:电极断开", "log:通信中断！实验异常结束！", "UnrollRing",
                                 "log:电极断开", "log:手动停止！", "log:超多循环结束！"}));
    EXPECT_EQ(rig.state.gMacroBusy, 0);
    EXPECT_TRUE(rig.log.has("PackWorkYY"));
}

TEST_F(EndOfRunTest, StopOfARunningTechnique)
{
    startRun(13);
    rig.para.plptwork = 5;
    rig.inst.mTransmitErrors = 2;
    rig.seq.menu_Stop();
    QStringList stop = endEvents();
    // This event comes from a timer tick during the waits of the stop and not from the stop
    // itself, so it is taken out here and checked on its own below.
    stop.removeAll(QStringLiteral("AFeedWatchDog(0,10)"));
    EXPECT_EQ(stop,
              (QStringList{"RefreshMenu", "RunState(0)", "WaitTicks(2)", "SampleRun(0,0)",
                           "log:电极断开", "ResetABoard", "WaitTicks(2)", "BInitJJJJ(1)",
                           "Stirrer(0)", "WaitTicks(2)", "log:手动停止！", "FlushAutoBackup",
                           "PackWorkYY", "CycleControls", "MakeTxtPara"}));
    EXPECT_FALSE(rig.state.f_Running);
    EXPECT_EQ(rig.state.mRTScanStatus, ScanIdle);
    EXPECT_TRUE(rig.state.mNeedSave);
    EXPECT_EQ(rig.para.NumTransmitErr, 2);

    // The next Timer2 tick (inside Stop's own waits) leaves acquisition and switches the
    // instrument watchdog off, once.
    rig.clock.advance(1000);
    // The log still reaches back to the start of the test, so a single entry means the watchdog
    // was switched off once in all.
    EXPECT_EQ(rig.log.only({"AFeedWatchDog(0"}), QStringList{"AFeedWatchDog(0,10)"});
    EXPECT_EQ(rig.state.mMonit, 0);
    EXPECT_FALSE(rig.state.mFeedWatchdog);
}

TEST_F(EndOfRunTest, StopWithoutARunSkipsTheRunFinishing)
{
    rig.para.plnumtechnic = 66;
    rig.para.plptwork = 3;
    // A marker: the stop of a running technique 66 stores a charge here, and without a run the 9
    // has to survive although there are samples to sum.
    rig.para.QAmpereHour = 9;
    rig.ui.gWorkY = {1, 2, 3};
    rig.seq.menu_Stop();
    EXPECT_FALSE(rig.log.has("FlushAutoBackup"));
    EXPECT_TRUE(rig.log.has("log:手动停止！"));
    EXPECT_FLOAT_EQ(rig.para.QAmpereHour, 9);
    EXPECT_FALSE(rig.state.mNeedSave);
}

TEST_F(EndOfRunTest, StopIsHandedOnDuringAMacroStepCleaningOrDownload)
{
    startRun(13);
    rig.state.gMacroBusy = -1;
    rig.state.mOcpDialogOpen = true;
    rig.seq.menu_Stop();
    // During a macro step the stop goes to the macro window and the run goes on; only the open
    // dialog's flag is cleared.
    EXPECT_EQ(endEvents(), QStringList{"MacroWindow"});
    EXPECT_TRUE(rig.state.f_Running);
    EXPECT_FALSE(rig.state.mOcpDialogOpen);

    rig.log.clear();
    // Each hand-over is tried alone, so the flag of the previous one is cleared before the next is
    // set.
    rig.state.gMacroBusy = 0;
    rig.state.f_Cleanning = true;
    rig.seq.menu_Stop();
    EXPECT_EQ(endEvents(), QStringList{"CleanWindow"});
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0].text, QStringLiteral("正在运行<清洗电极>，请先将其关闭。"));
    EXPECT_EQ(rig.messages.shown[0].title, QStringLiteral("操作冲突"));
    EXPECT_TRUE(rig.state.f_Running);

    rig.log.clear();
    rig.state.f_Cleanning = false;
    rig.state.mDownloadBusy = true;
    rig.seq.menu_Stop();
    // A download sends no RunState at all: the stop clears both flags and refreshes the menu.
    EXPECT_EQ(endEvents(), QStringList{"RefreshMenu"});
    EXPECT_FALSE(rig.state.mDownloadBusy);
    EXPECT_FALSE(rig.state.f_Running);
}

TEST_F(EndOfRunTest, StopFinishesEachTechniqueItsOwnWay)
{
    struct Case {
        std::int32_t technique;
        std::int32_t dispMode;
        bool filter;
        QStringList finishing;
    };
    // For 131 the display mode decides first: in mode 0 the impedance is restored, and filtered if
    // the box is ticked, while in mode 7 neither happens even with the box ticked. 161 is the one
    // row that does not pack the data.
    const Case cases[] = {
        {131, 0, true, {"RestoreImpedance", "ImpedanceFilter", "PackWorkYY"}},
        {131, 0, false, {"RestoreImpedance", "PackWorkYY"}},
        {131, 7, true, {"PackWorkYY"}},
        {143, 0, false, {"FindCycleStarts", "PackWorkYY"}},
        {153, 0, false, {"FindCycleStarts", "PackWorkYY"}},
        {161, 0, false, {"FindChargeStarts"}},
        {261, 0, false, {"AnalogZero", "PackWorkYY"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.technique);
        rig.log.clear();
        // Set again for each row, because the rows of 131 leave it at ParaEditing and the check at
        // the end of the pass compares it.
        gParaState = ParaConfirmed;
        startRun(c.technique);
        rig.para.plptwork = 4;
        rig.para.NumDispMode = c.dispMode;
        rig.ui.filterChecked = c.filter;
        rig.seq.menu_Stop();
        EXPECT_EQ(rig.log.only({"RestoreImpedance", "ImpedanceFilter", "FindC", "AnalogZero",
                                "PackWorkYY"}),
                  c.finishing);
        EXPECT_EQ(gParaState, c.technique == 131 ? ParaEditing : ParaConfirmed);
    }
}

TEST_F(EndOfRunTest, StopOfCoulometryStoresTheChargeLessTheResidualCurrent)
{
    startRun(66);
    // The buffer is longer than the ten samples of the run. Taking all 20 would subtract the
    // residual current 20 times and give 0.0045 where 0.005 is expected.
    rig.ui.gWorkY.assign(20, 0.0f);
    for (int i = 0; i < 10; ++i)
        rig.ui.gWorkY[i] = 0.001f * (i + 1);
    rig.para.plptwork = 10;
    rig.para.IaMeasureResult = 0.0005f;
    rig.para.piperiodP = 0.1f;
    rig.seq.menu_Stop();
    // (0.001 + ... + 0.010 − 10 × 0.0005) × 0.1
    EXPECT_NEAR(rig.para.QAmpereHour, (0.055 - 0.005) * 0.1, 1e-7);
}

// A run that ended elsewhere: its watchdog tick turns the instrument's watchdog off, but
// never while the reply to another command is awaited; it does at the first tick after.
TEST_F(EndOfRunTest, TheEndedRunsWatchdogOffWaitsForTheAwaitedReply)
{
    startRun(13);
    // Only this flag is cleared, so mMonit and mFeedWatchdog still stand as in a run, which is
    // what the tick has to tidy up.
    rig.state.f_Running = false;
    rig.inst.awaited = true;
    // Five ticks pass while a reply is awaited. None may send, and mMonit keeps its 17 so that a
    // later tick still finds the work to do.
    rig.clock.advance(500);
    EXPECT_TRUE(rig.log.only({"AFeedWatchDog"}).isEmpty());
    EXPECT_EQ(rig.state.mMonit, 17);
    rig.inst.awaited = false;
    rig.clock.advance(100);
    EXPECT_EQ(rig.log.only({"AFeedWatchDog"}), (QStringList{"AFeedWatchDog(0,10)"}));
    EXPECT_EQ(rig.state.mMonit, 0);
    EXPECT_FALSE(rig.state.mFeedWatchdog);
}

TEST_F(EndOfRunTest, LuminescenceDetectorIsStoppedOnlyInItsMode)
{
    rig.seq.StopLumiDetect();
    EXPECT_TRUE(rig.log.only({"Usb", "Lumi"}).isEmpty());
    rig.state.mf_LumiOn = true;
    rig.seq.StopLumiDetect();
    // The log was never cleared, so the single entry also shows that the first call, with the mode
    // off, sent nothing.
    EXPECT_EQ(rig.log.only({"Usb", "Lumi"}), (QStringList{"LumiRunEnd"}));
}

TEST_F(EndOfRunTest, MacroEntryStartsOrStops)
{
    // The argument chooses the action, 1 to start and 0 to stop, and both return 0. Starting also
    // confirms the parameters without a dialog step in the test.
    EXPECT_EQ(rig.seq.执行宏方法(1), 0);
    EXPECT_EQ(gParaState, ParaConfirmed);
    EXPECT_EQ(rig.log.only({"Zoom", "RunExe", "ApplyTechView"}),
              (QStringList{"ZoomFull", "RunExe", "ApplyTechView"}));
    rig.log.clear();
    EXPECT_EQ(rig.seq.执行宏方法(0), 0);
    EXPECT_TRUE(rig.log.has("log:手动停止！"));
}

TEST_F(EndOfRunTest, DisconnectAndWaitEndsItsMacroStepWithAStop)
{
    startRun(200);
    rig.state.mMonit = 0; // nothing is acquired
    rig.state.gMacroBusy = -1;
    rig.para.pitimequiet = 1;
    ASSERT_TRUE(rig.seq.buildPlan(200));
    // The plan is worked off by the timers; three seconds cover its quiet time of 1 and the stop
    // after it.
    rig.clock.advance(3000);
    EXPECT_EQ(rig.state.gMacroBusy, 0);
    EXPECT_FALSE(rig.state.f_Running);
    EXPECT_TRUE(rig.log.has("log:手动停止！"));
    // The stop acts directly, whereas a stop from the menu with gMacroBusy at -1 is handed to the
    // macro window and leaves the run going.
    EXPECT_FALSE(rig.log.has("MacroWindow"));
}

} // namespace
} // namespace kvn::run
