/*
 * Drives the sequencer's periodic services in virtual time and checks them through the event log,
 * the fake panels and the message list. The quiet-time meter is either called directly or run by a
 * timed plan; the open-circuit monitor, watchdog feed, pending starts, cleaning and backup
 * countdown are driven by setting state flags and advancing the clock. Meter and monitor both work
 * one step behind: a pass shows the answer to the previous request and then asks for the next. The
 * log is cleared before most checked stretches, because events are compared by order and number.
 */
#include "run_fakes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kvn::run {
namespace {

using testing::RunRig;
using Reading = std::array<std::uint8_t, 8>;

// Four equal converter words.
Reading reading(std::uint16_t word)
{
    // High byte first: 0x8000 + 400 is 0x8190 and gives 0x81, 0x90 four times. 0x8000 is the zero
    // of the scale, so smaller words are negative readings.
    const auto hi = static_cast<std::uint8_t>(word >> 8);
    const auto lo = static_cast<std::uint8_t>(word & 0xFF);
    return {hi, lo, hi, lo, hi, lo, hi, lo};
}

// GoogleTest builds a new fixture, and with it a new rig, for each test. gParaState is a global
// outside the rig, so SetUp must set it again or a value left by an earlier test would carry over.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override { gParaState = ParaEditing; }
    RunRig rig;
};

// Rows differ in the first reply byte: 0 and 255 count as overflow and normally move one range up,
// 116 to 139 count as a small reading and move one range down. The rows at 115 and 140 lie just
// outside that band and keep the range, as does an overflow with automatic ranging off.
TEST_F(ServicesTest, QuietMeterRangesAutomatically)
{
    struct Case {
        float oldRange;
        std::uint8_t b0;
        bool autoRange;
        float newRange;
        const char16_t* panel; // panel 2 after the reading; nullptr: the reading text stays
    };
    // At the ends the steps stop: 0.5 A cannot go higher but still reports the overflow, and small
    // readings never lead below 0.0001 A. A small reading at 0.000001 A even raises the range to
    // 0.0001 A.
    const Case cases[] = {
        {0.5f, 0, true, 0.5f, u"量程=0.5A，溢出！"},
        {0.1f, 255, true, 0.5f, u"量程=0.1A，溢出！"},
        {0.01f, 0, true, 0.1f, u"量程=0.01A，溢出！"},
        {0.001f, 255, true, 0.01f, u"量程=0.001A，溢出！"},
        {0.0001f, 255, true, 0.001f, u"量程=0.0001A，溢出！"},
        {0.00001f, 0, true, 0.0001f, u"量程=0.00001A，溢出！"},
        {0.000001f, 255, true, 0.00001f, u"量程=0.000001A，溢出！"},
        // An overflow on a range the table does not list goes to 1 uA without a message.
        {0.002f, 255, true, 0.000001f, nullptr},
        {0.0000001f, 0, true, 0.000001f, nullptr},
        {2.0f, 255, true, 0.000001f, nullptr},
        {0.5f, 128, true, 0.1f, u"减小量程"},
        {0.1f, 116, true, 0.01f, u"减小量程"},
        {0.01f, 128, true, 0.001f, u"减小量程"},
        {0.001f, 139, true, 0.0001f, u"减小量程"},
        {0.0001f, 128, true, 0.0001f, nullptr},
        {0.000001f, 128, true, 0.0001f, nullptr},
        {0.001f, 115, true, 0.001f, nullptr},
        {0.001f, 140, true, 0.001f, nullptr},
        {0.001f, 255, false, 0.001f, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.oldRange << " b0 " << int(c.b0));
        // The rows share one rig, so whatever a pass may change is set again here. The 1e-6 put
        // into mScale1 shows afterwards whether the scale was recomputed.
        rig.log.clear();
        rig.para.piIaScale = c.oldRange;
        rig.para.NumCurrentSign = -1;
        rig.state.mAutoRange = c.autoRange;
        rig.state.mScale1 = 1e-6f;
        rig.inst.rangeGain = 0.98f;
        Reading r = reading(0x8000);
        r[0] = c.b0;
        rig.inst.setReply(r);
        rig.seq.QuietMeter();

        EXPECT_EQ(rig.para.piIaScale, c.newRange);
        const QStringList panels = rig.log.only({"panel2:"});
        ASSERT_FALSE(panels.isEmpty());
        if (c.panel)
            EXPECT_EQ(panels.last(), QStringLiteral("panel2:") + QString::fromUtf16(c.panel));
        else
            EXPECT_TRUE(panels.last().startsWith(QStringLiteral("panel2:电流 = ")));
        // True when the range is applied, even if its value stays the same: 0.5 A with byte 0
        // remains 0.5 A, yet gain, range and register are sent again.
        const bool changed = c.autoRange && (c.b0 == 0 || c.b0 == 255 || (c.b0 >= 116 && c.b0 <= 139));
        if (changed) {
            // LRead has to come last: a reading requested before the new range is set would be
            // converted with a scale that does not belong to it.
            EXPECT_EQ(rig.log.only({"SelectRangeGain", "ApplyCurrentRange", "SetAWithReg4", "LRead"}),
                      (QStringList{"SelectRangeGain",
                                   QStringLiteral("ApplyCurrentRange(%1)").arg(c.newRange),
                                   "SetAWithReg4", "LRead80mS4Byte"}));
            // Amperes per count, with 32000 counts for the full range, corrected by the gain: 0.1
            // A gives 0.1 / 32000 / 0.98, about 3.19e-6.
            EXPECT_FLOAT_EQ(rig.state.mScale1, c.newRange * 1.0f / 32000.0f / 0.98f);
        } else {
            EXPECT_EQ(rig.log.only({"SelectRangeGain", "ApplyCurrentRange", "SetAWithReg4", "LRead"}),
                      QStringList{"LRead80mS4Byte"});
            EXPECT_FLOAT_EQ(rig.state.mScale1, 1e-6f);
        }
    }
}

TEST_F(ServicesTest, QuietMeterShowsTheCurrentOfTheReadingAnswered)
{
    // The zero is subtracted in counts, before scaling: 120 − 20 = 100 counts at 1e-6 A each make
    // 1e-4 A.
    rig.inst.gVadZero = 20;
    rig.state.mScale1 = 1e-6f;
    rig.para.piIaScale = 0.001f;
    rig.inst.setReply(reading(0x8000 + 120)); // 120 − 20 counts
    rig.seq.QuietMeter();
    EXPECT_FLOAT_EQ(rig.state.mQuietMeterCurrent, 1e-4f);
    EXPECT_EQ(rig.ui.panels[2], QStringLiteral("电流 = 1.000E-04A 量程 = 0.001"));

    // No answer: the display stays and the next reading is asked for.
    rig.log.clear();
    rig.inst.clearReplyNumber();
    rig.seq.QuietMeter();
    // Comparing the whole log also shows that no panel was rewritten and no range command was
    // sent.
    EXPECT_EQ(rig.log.events, QStringList{"LRead80mS4Byte"});
}

TEST_F(ServicesTest, QuietMeterRunsAtEveryDecrementOfAQuietTime)
{
    rig.state.f_Running = true;
    rig.state.mQuietMeterOn = true;
    rig.state.mScale1 = 1e-6f;
    // Steps of 10 counts make each answer recognisable: the first is 1e-5 A, the fifth 5e-5 A, so
    // a skipped or repeated one would show up in the texts.
    for (int i = 0; i < 10; ++i)
        rig.inst.readings.push_back(reading(0x8000 + 10 * (i + 1)));
    rig.para.pitimequiet = 5; // a countdown of 6
    rig.timers.setEnabled(true);
    rig.clock.advance(150);
    rig.log.clear();
    // The first plan entry is 0 while R lays down the steps and gets its value last, once both are
    // in place.
    rig.seq.plan().mPlanPara1[0] = 0;
    rig.seq.R(QStringLiteral("INIT"), 0, 0, QString());
    rig.seq.R(QStringLiteral("WAIT"), waitTenths(rig.para.pitimequiet), 1, QStringLiteral("静止等待"));
    rig.seq.plan().mPlanPara1[0] = 6;
    // Longer than the six decrements, so the count of six also shows that requests stop with the
    // quiet time.
    rig.clock.advance(8000);
    EXPECT_EQ(rig.log.only({"LRead"}).size(), 6);
    // The first decrement finds no answer yet; each later one shows the reading asked for
    // in the second before.
    const QStringList shown = rig.log.only({"panel2:电流"});
    ASSERT_EQ(shown.size(), 5);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("panel2:电流 = 1.000E-05A")));
    EXPECT_TRUE(shown[4].startsWith(QStringLiteral("panel2:电流 = 5.000E-05A")));
}

class MonitorTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        rig.para.EvScale = 10;
        rig.timers.setEnabled(true);
        // Passes the first one-second tick and leaves the clock at 150 ms, so each later advance
        // of 1000 ms contains exactly one tick, at 1000, 2000 and so on.
        rig.clock.advance(150);
        rig.log.clear();
    }
};

TEST_F(MonitorTest, LifeCycleFromRequestToStop)
{
    rig.para.plnumtechnic = 131;
    rig.state.gOpenEWaitCount = 4;
    // The request of second 2000 takes the 400 and the one of second 3000 takes the 401, which is
    // why the raw value checked below is still the first.
    rig.inst.readings = {reading(0x8000 + 400), reading(0x8000 + 401)};
    rig.state.gMonitorOpenE = true;
    rig.clock.advance(1000); // second 1000: the instrument is prepared
    EXPECT_EQ(rig.log.events, QStringList{"ZeroAdcOpenE"});
    EXPECT_TRUE(rig.state.gOpenEMonitorReady);
    EXPECT_EQ(rig.state.mExecBusy, 0);

    rig.clock.advance(1000); // second 2000: first request, nothing answered yet
    EXPECT_EQ(rig.state.mOpenEMisses, 1);
    rig.clock.advance(1000); // second 3000: the answer of 400 counts
    EXPECT_EQ(rig.state.mOpenEMisses, 0);
    EXPECT_EQ(rig.state.mOpenERaw, 0x8000 + 400);
    // 400 counts × EvScale 10 / 32000 = 0.125 V.
    EXPECT_FLOAT_EQ(rig.state.gOpenCircuitE, 0.125f);
    EXPECT_EQ(rig.ui.openECaption, QStringLiteral("开路电位(V) = 0.125"));
    EXPECT_TRUE(rig.log.has(QStringLiteral("T(1)=0.125")));
    EXPECT_TRUE(rig.log.has(QStringLiteral("Text_TimerOpenE=2")));
    EXPECT_EQ(rig.state.gOpenEWaitCount, 2);

    // The dialog switches the monitor off: caption back and one Stop.
    rig.log.clear();
    rig.state.gMonitorOpenE = false;
    // Three ticks but a single Stop: the end of the monitor is handled once, not in every second
    // that finds it off.
    rig.clock.advance(3000);
    EXPECT_FALSE(rig.state.gOpenEMonitorReady);
    EXPECT_EQ(rig.ui.openECaption, QStringLiteral("开路电位(V)   "));
    EXPECT_EQ(rig.log.only({"log:手动停止"}).size(), 1);
}

// A waiting start takes over from the monitor, so the Stop is left out and RunExe follows, which
// also uses up the pending technique.
TEST_F(MonitorTest, APendingStartKeepsTheInstrumentOnWhenTheMonitorEnds)
{
    rig.inst.readings = {reading(0x8000)};
    rig.state.gMonitorOpenE = true;
    rig.clock.advance(2000);
    ASSERT_TRUE(rig.state.gOpenEMonitorReady);
    rig.state.gMonitorOpenE = false;
    rig.state.gPendingTechnic = 131;
    rig.clock.advance(1000);
    EXPECT_FALSE(rig.log.has("log:手动停止！"));
    EXPECT_TRUE(rig.log.has("RunExe"));
    EXPECT_EQ(rig.state.gPendingTechnic, 0);
}

// One miss is normal, because the first request can have no answer in its own second. Only the
// second miss in a row, at second 3000, counts as a broken link.
TEST_F(MonitorTest, TwoSecondsWithoutAnswerSwitchTheMonitorOff)
{
    rig.state.gMonitorOpenE = true;
    rig.clock.advance(1000);
    ASSERT_TRUE(rig.state.gOpenEMonitorReady);
    rig.clock.advance(1000);
    EXPECT_TRUE(rig.state.gMonitorOpenE);
    rig.clock.advance(1000);
    EXPECT_FALSE(rig.state.gMonitorOpenE);
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0].text, QStringLiteral("仪器通信中断，无法读取开路电位。"));
    EXPECT_TRUE(rig.log.has("openEChecked(0)"));
}

TEST_F(MonitorTest, MacroStepsGetTheCountdownAndTechnique133TheBiasBox)
{
    rig.inst.readings = {reading(0x8000 - 3200), reading(0x8000)};
    rig.state.gMonitorOpenE = true;
    rig.state.gMacroBusy = -1;
    rig.para.plnumtechnic = 133;
    // Second 1000 prepares, 2000 requests and 3000 reads −3200 counts, which is −1.000 V. The
    // macro is busy then, so the box must not receive that value; the next reading, 0.000, arrives
    // after the macro flag is cleared.
    rig.clock.advance(3000);
    EXPECT_EQ(rig.log.only({"MacroCountdown"}).size(), 2);
    EXPECT_FALSE(rig.log.has("Text_偏置电位=-1.000"));
    rig.state.gMacroBusy = 0;
    rig.clock.advance(1000);
    EXPECT_TRUE(rig.log.has("Text_偏置电位=0.000"));
}

TEST_F(MonitorTest, FailedZeroingSwitchesTheMonitorOffAndAPhaseBlocksIt)
{
    rig.inst.zeroAnswers = false;
    rig.state.gMonitorOpenE = true;
    rig.clock.advance(1000);
    EXPECT_FALSE(rig.state.gMonitorOpenE);
    EXPECT_FALSE(rig.state.gOpenEMonitorReady);

    // While a phase waits for the instrument the zeroing does not start.
    rig.log.clear();
    rig.inst.zeroAnswers = true;
    rig.state.gMonitorOpenE = true;
    // The wait outlasts the 2500 ms checked first and ends within the following 1500 ms, so the
    // zeroing is only delayed and the request flag survives.
    rig.seq.phases().registerProcedure("RunPhaseOpenCircuit0", [this] { rig.inst.waitTicks(30); });
    rig.seq.rearmPhase(QStringLiteral("开路电位0"));
    rig.clock.advance(2500);
    EXPECT_FALSE(rig.log.has("ZeroAdcOpenE"));
    rig.clock.advance(1500);
    EXPECT_TRUE(rig.log.has("ZeroAdcOpenE"));
}

TEST_F(ServicesTest, OneSecondTicksAreFoundAcrossMidnight)
{
    // Ticks are found by a change of the second, not by an increase; a test for a larger value
    // would miss the step from 86399 to 0.
    rig.ui.daySecondAtStart = 86399.5;
    rig.state.mFeedWatchdog = true;
    rig.timers.setEnabled(true);
    rig.clock.advance(2000);
    // 86399 at 100 ms, 0 at 500 ms, 1 at 1500 ms.
    EXPECT_EQ(rig.log.only({"AFeedWatchDog"}),
              (QStringList{"AFeedWatchDog(1,10)", "AFeedWatchDog(1,10)", "AFeedWatchDog(1,10)"}));
    EXPECT_EQ(rig.state.mLastSecond, 1.0f);
}

TEST_F(ServicesTest, PendingStartsCleaningAndBackupCountdown)
{
    rig.timers.setEnabled(true);
    rig.clock.advance(150);
    rig.log.clear();

    // 55 is not started from here and stays pending, while 101 is started and cleared at the next
    // tick.
    rig.state.gPendingTechnic = 55;
    rig.clock.advance(1000);
    EXPECT_EQ(rig.state.gPendingTechnic, 55);
    rig.state.gPendingTechnic = 101;
    rig.clock.advance(1000);
    EXPECT_EQ(rig.state.gPendingTechnic, 0);
    EXPECT_EQ(rig.log.only({"RunExe"}).size(), 1);

    rig.log.clear();
    rig.state.f_Cleanning = true;
    rig.state.gCleanRemain = 3;
    rig.state.mAutoBackupOn = true;
    rig.inst.mBackupCountdown = 2;
    // One tick more than the cleaning needs, and two more than the backup countdown: neither may
    // run below 0, and the cleaning must end only once.
    rig.clock.advance(4000);
    EXPECT_EQ(rig.log.only({"cleanRemain", "CleanWindow", "StopClean"}),
              (QStringList{"cleanRemain: 2", "cleanRemain: 1", "cleanRemain: 0", "CleanWindow",
                           "StopClean"}));
    EXPECT_FALSE(rig.state.f_Cleanning);
    EXPECT_EQ(rig.inst.mBackupCountdown, 0); // held at 0 for the receive timer's flush
}

} // namespace
} // namespace kvn::run
