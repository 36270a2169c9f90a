/*
 * Surrounds a real RunSequencer with fakes for the instrument and the windows, all running on a
 * virtual clock. Both fakes write their calls into one shared EventLog, so the order between
 * instrument and window actions is kept. Waits in the fake instrument move the clock and let
 * timers fire, which means the sequencer can be entered again while one of its own calls is still
 * waiting. RunRig creates the parts, connects them and installs the clock and the message boxes
 * for as long as it lives.
 */
#pragma once

#include "core/user_messages.h"
#include "core/virtual_clock.h"
#include "run/sequencer.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <ostream>

// GoogleTest finds this by argument-dependent lookup, so it must stand in QString's own namespace
// and not in the one below. It makes failed comparisons print readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kvn::run::testing {

// One ordered record of everything the sequencer did to the instrument and the windows,
// so that a test reads the sequence as the instrument and the user saw it.
struct EventLog {
    QStringList events;
    void add(const QString& e) { events << e; }
    // The events that start with one of the prefixes, in order.
    QStringList only(const QStringList& prefixes) const
    {
        QStringList out;
        for (const auto& e : events)
            for (const auto& p : prefixes)
                if (e.startsWith(p)) {
                    // The break leaves the prefix loop, so an event that matches two prefixes is
                    // still listed once.
                    out << e;
                    break;
                }
        return out;
    }
    // Compares whole events, unlike the prefix search above: asking for "progress" finds nothing
    // even when "progressClear" was logged.
    bool has(const QString& e) const { return events.contains(e); }
    void clear() { events.clear(); }
};

// Answers from fields that a test sets beforehand and logs the commands it gets. It holds
// references to the log, clock and state, which must outlive it.
class FakeInstrument : public InstrumentActions {
public:
    FakeInstrument(EventLog& log, VirtualClock& clock, RunState& state)
        : mLog(log), mClock(clock), mState(state)
    {
    }

    void sendRunState(std::uint8_t b) override { mLog.add(QStringLiteral("RunState(%1)").arg(b)); }
    void sendSampleRun(std::uint8_t r, std::int32_t n) override
    {
        mLog.add(QStringLiteral("SampleRun(%1,%2)").arg(r).arg(n));
    }
    void waitSeconds(float s) override
    {
        mLog.add(QStringLiteral("WaitSeconds(%1)").arg(s));
        // Adding 0.5 before the cast rounds to the nearest millisecond: 0.0126 s gives 13 and not
        // 12.
        waitMs(static_cast<std::int64_t>(s * 1000 + 0.5f));
    }
    void waitTicks(std::int32_t n) override
    {
        mLog.add(QStringLiteral("WaitTicks(%1)").arg(n));
        waitMs(n * 100);
    }
    bool replyComplete() const override { return mReply.has_value(); }
    bool replyAwaited() const override { return awaited; }
    bool awaited = false; // a wait for another command's reply runs
    // Without a reply this returns eight zero bytes, which look like a real answer of zeros; only
    // replyComplete tells the two apart.
    std::array<std::uint8_t, 8> replyBytes() const override { return mReply.value_or(std::array<std::uint8_t, 8>{}); }
    void clearReplyNumber() override { mReply.reset(); }
    std::int32_t vadZero() const override { return gVadZero; }
    std::int32_t transmitErrors() const override { return mTransmitErrors; }
    // Hands out the field itself, so the sequencer counts down directly in mBackupCountdown, where
    // the tests read it.
    std::int32_t& backupCountdown() override { return mBackupCountdown; }

    void resetABoard() override { mLog.add(QStringLiteral("ResetABoard")); }
    void sendBInitJJJJ(std::uint8_t b) override { mLog.add(QStringLiteral("BInitJJJJ(%1)").arg(b)); }
    void sendAFeedWatchDog(std::uint8_t f, std::uint8_t p) override
    {
        mLog.add(QStringLiteral("AFeedWatchDog(%1,%2)").arg(f).arg(p));
    }
    void setStirrer(bool on) override { mLog.add(QStringLiteral("Stirrer(%1)").arg(on)); }
    void sendLRead80mS4Byte() override
    {
        mLog.add(QStringLiteral("LRead80mS4Byte"));
        // The answer is complete by the next second, or never.
        mReply.reset();
        // Each request uses up one queued reading, available at once. With a reading, a nullopt
        // and another reading queued, the second request stays unanswered and the third is
        // answered; once the queue is empty, no request gets a reply.
        if (!readings.empty()) {
            mReply = readings.front();
            readings.pop_front();
        }
    }
    bool zeroAdcOpenE() override
    {
        mLog.add(QStringLiteral("ZeroAdcOpenE"));
        // Timers fire during this wait: with the default 300 ms, three 100 ms ticks pass before
        // the caller gets its result.
        waitMs(zeroWaitMs);
        return zeroAnswers;
    }
    void selectRangeGain() override
    {
        mLog.add(QStringLiteral("SelectRangeGain"));
        // The chosen gain is returned through the shared RunState, so a test sets rangeGain before
        // the call.
        mState.mRangeGain = rangeGain;
    }
    void applyCurrentRange(float a) override { mLog.add(QStringLiteral("ApplyCurrentRange(%1)").arg(a)); }
    void sendSetAWithReg4() override { mLog.add(QStringLiteral("SetAWithReg4")); }
    void lumiRunEnd() override { mLog.add(QStringLiteral("LumiRunEnd")); }

    // A reading per request; nullopt: the request gets no answer.
    std::deque<std::optional<std::array<std::uint8_t, 8>>> readings;
    std::int32_t gVadZero = 0;
    std::int32_t mTransmitErrors = 0;
    std::int32_t mBackupCountdown = -1;
    bool zeroAnswers = true;
    int zeroWaitMs = 300;
    float rangeGain = 1.0f;

    // Sets the reply as if a reading had just been answered.
    void setReply(std::array<std::uint8_t, 8> b) { mReply = b; }

private:
    void waitMs(std::int64_t ms)
    {
        // The loop ends because processing events moves virtual time forward. Due timer callbacks
        // run inside it, on top of the waiting caller. A wait of zero or less returns without
        // processing any event.
        const auto until = mClock.nowMs() + ms;
        while (mClock.nowMs() < until)
            mClock.processPendingEvents();
    }

    EventLog& mLog;
    VirtualClock& mClock;
    RunState& mState;
    std::optional<std::array<std::uint8_t, 8>> mReply;
};

class FakeUi : public RunUi {
public:
    FakeUi(EventLog& log, VirtualClock& clock) : mLog(log), mClock(clock) {}

    void displayLogLine(const QString& t) override { mLog.add(QStringLiteral("log:") + t); }
    void setPanel(Panel p, const QString& t) override
    {
        // Keeps the latest text of each panel for a direct look, while the log keeps the whole
        // series.
        panels[static_cast<int>(p)] = t;
        mLog.add(QStringLiteral("panel%1:").arg(static_cast<int>(p)) + t);
    }
    void refreshMenu() override { mLog.add(QStringLiteral("RefreshMenu")); }
    void makeTxtPara() override { mLog.add(QStringLiteral("MakeTxtPara")); }
    void progressScale(double w, double h) override
    {
        mLog.add(QStringLiteral("progressScale(%1,%2)").arg(w).arg(h));
    }
    void progressFill(double x0, double y0, double x1, double y1, std::uint32_t rgb) override
    {
        // Two colours get names; any other is logged as "?", so an unexpected colour fails the
        // comparison instead of passing unseen.
        mLog.add(QStringLiteral("progressFill(%1,%2,%3,%4,%5)")
                     .arg(x0).arg(y0).arg(x1).arg(y1)
                     .arg(rgb == kProgressGreen ? "green" : rgb == kProgressWhite ? "white" : "?"));
    }
    void progressClear() override { mLog.add(QStringLiteral("progressClear")); }
    bool pauseChecked() const override { return paused; }
    void setPauseChecked(bool on) override
    {
        // Changes what pauseChecked returns from now on, so the sequencer reads back its own
        // setting as it would from a real menu mark.
        paused = on;
        mLog.add(QStringLiteral("pauseMark(%1)").arg(on));
    }
    void zoomFull() override { mLog.add(QStringLiteral("ZoomFull")); }
    void zoomScale() override { mLog.add(QStringLiteral("ZoomScale")); }
    void showLastCycles() override { mLog.add(QStringLiteral("LastCycles")); }
    void runExe() override
    {
        mLog.add(QStringLiteral("RunExe"));
        // Logged first, so events caused by the hook follow this one. The hook is optional, and
        // calling an empty std::function would throw.
        if (onRunExe)
            onRunExe();
    }
    void applyTechView() override { mLog.add(QStringLiteral("ApplyTechView")); }
    void flushAutoBackup() override { mLog.add(QStringLiteral("FlushAutoBackup")); }
    void unrollRingBuffer() override { mLog.add(QStringLiteral("UnrollRing")); }
    void packWorkYY() override { mLog.add(QStringLiteral("PackWorkYY")); }
    void findCycleStarts() override { mLog.add(QStringLiteral("FindCycleStarts")); }
    void findChargeStarts() override { mLog.add(QStringLiteral("FindChargeStarts")); }
    void analogOutputZero() override { mLog.add(QStringLiteral("AnalogZero")); }
    void restoreUnsmoothedImpedance() override { mLog.add(QStringLiteral("RestoreImpedance")); }
    bool highFrequencyFilterChecked() const override { return filterChecked; }
    void impedanceSpectrumFilter() override { mLog.add(QStringLiteral("ImpedanceFilter")); }
    void restoreCycleControls() override { mLog.add(QStringLiteral("CycleControls")); }
    // A view into the vector, not a copy: resizing gWorkY while a caller holds the span would
    // leave it dangling.
    std::span<const float> workY() const override { return gWorkY; }
    void showMacroWindow() override { mLog.add(QStringLiteral("MacroWindow")); }
    void macroCountdownTick() override { mLog.add(QStringLiteral("MacroCountdown")); }
    void showCleanWindow() override { mLog.add(QStringLiteral("CleanWindow")); }
    void stopClean() override
    {
        mLog.add(QStringLiteral("StopClean"));
        if (onStopClean)
            onStopClean();
    }
    void setCleanRemainText(const QString& t) override
    {
        mLog.add(QStringLiteral("cleanRemain:") + t);
        if (onCleanRemain)
            onCleanRemain(t);
    }
    void setOpenECaption(const QString& c) override
    {
        openECaption = c;
        mLog.add(QStringLiteral("openE:") + c);
    }
    void setOpenEChecked(bool on) override { mLog.add(QStringLiteral("openEChecked(%1)").arg(on)); }
    void setOcpText(const QString& control, const QString& t) override
    {
        // The control's name is itself the start of the event, so a search with only() takes that
        // name as its prefix.
        mLog.add(control + QLatin1Char('=') + t);
    }
    double secondsOfDay() const override
    {
        // Follows the virtual clock: at 950 ms the default start gives 36001.0, the first whole
        // second. A start of 86399.5 wraps to 0.5 after one second, so tests can run across
        // midnight.
        double s = daySecondAtStart + mClock.nowMs() / 1000.0;
        while (s >= 86400)
            s -= 86400;
        return s;
    }

    // Time of day at virtual time 0; tests start just after a whole second.
    double daySecondAtStart = 36000.05;
    bool paused = false;
    bool filterChecked = false;
    std::vector<float> gWorkY;
    QString openECaption;
    std::map<int, QString> panels;
    std::function<void()> onRunExe;
    // What the cleaning window does with the countdown's calls.
    std::function<void()> onStopClean;
    std::function<void(const QString&)> onCleanRemain;

private:
    EventLog& mLog;
    VirtualClock& mClock;
};

// The sequencer on a virtual clock with recorded fakes around it.
// Every procedure of the step-name table, doing nothing: for tests of what surrounds the
// phases, which the run start would otherwise refuse.
inline void registerEveryPhase(PhaseTable& table)
{
    // Call this before registering a phase of the test's own, since a later registration replaces
    // the earlier one. Steps without a procedure are skipped because they have nothing to
    // register.
    for (const auto& s : StepNameTable)
        if (!s.procedure.empty())
            table.registerProcedure(s.procedure, [] {});
}

// The order of the members matters: inst, ui, seq and timers take references to those declared
// above them, and destruction in reverse order removes the users first. Two rigs alive at once
// would compete for the one current clock.
struct RunRig {
    RunRig()
    {
        // Runs after all members are constructed, so their constructors cannot count on the
        // current clock being set; those that need it get it as an argument.
        Clock::setCurrent(&clock);
        UserMessages::setCurrent(&messages);
    }
    ~RunRig()
    {
        Clock::setCurrent(nullptr);
        UserMessages::setCurrent(nullptr);
    }
    VirtualClock clock;
    EventLog log;
    RunState state;
    // Sets three fields to nonzero values and leaves the others at TechnicPara's defaults. The
    // lambda is called on the spot, so para is complete before seq is constructed.
    TechnicPara para = [] {
        TechnicPara p;
        p.NumCurrentSign = 1;
        p.EvScale = 10;
        p.piIaScale = 0.001f;
        return p;
    }();
    ScriptedMessages messages;
    FakeInstrument inst{log, clock, state};
    FakeUi ui{log, clock};
    // Works on the rig's own state and para, so a test can change para after construction, as with
    // the quiet time, and the next buildPlan uses the new value.
    RunSequencer seq{state, para, ui, inst};
    RunTimers timers{clock, seq};
};

} // namespace kvn::run::testing
