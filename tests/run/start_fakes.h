/*
 * Provides the instrument, the window and the complete rig with which the start of a run is tested
 * without hardware or dialogs. Both fakes write their actions into the rig's one event log, so the
 * order of commands, waits and window actions can be compared across them. Answers come from
 * public fields that a test changes beforehand; a query stores its outcome, and the wait and reply
 * methods then report that stored outcome until the next query. The rig starts from settings under
 * which the instrument answers and the parameters are confirmed, so a test only changes what it is
 * about.
 */
#pragma once

#include "link/setup/setup.h"
#include "run/run_start.h"
#include "run_fakes.h"

#include <QDateTime>

#include <functional>
#include <map>
#include <set>

namespace kvn::run::testing {

// A four-byte Y EEPROM record with its check byte first (the four sum to 255).
inline std::array<std::uint8_t, 4> checkedRecord(std::uint32_t lowBytes24)
{
    // The sum is meant modulo 256. Bytes adding up to 300 leave 44, so the check byte is 211 and
    // the total 511, whose low byte is 255.
    const std::uint8_t b1 = (lowBytes24 >> 16) & 0xFF, b2 = (lowBytes24 >> 8) & 0xFF,
                       b3 = lowBytes24 & 0xFF;
    return {static_cast<std::uint8_t>(255 - (b1 + b2 + b3) % 256), b1, b2, b3};
}
// Stores the value with an offset of 32768, for −32768 to 32767. Zero becomes 0x8000 and the
// record 127, 0, 128, 0; the byte after the check byte is always 0.
inline std::array<std::uint8_t, 4> zeroRecord(int value)
{
    return checkedRecord(static_cast<std::uint32_t>(value + 32768) & 0xFFFF);
}
// Fixed point with 2^23 as 1.0, so 1.0 gives the record 127, 128, 0, 0. The factor must lie from 0
// to just below 2, since 2.0 would need a 25th bit and be masked to 0.
inline std::array<std::uint8_t, 4> gainRecord(double factor)
{
    return checkedRecord(static_cast<std::uint32_t>(std::lround(factor * 8388608.0)) & 0xFFFFFF);
}

// The instrument as the run start sees it: every command and wait goes into the event
// log; the answers come from the fields below.
class FakeStartInstrument : public StartInstrument {
public:
    FakeStartInstrument(EventLog& log, VirtualClock& clock, RunState& state)
        : mLog(log), mClock(clock), mState(state)
    {
        // Neutral calibration: each zero is 0 and each gain 1.0, all with valid check bytes. A
        // test overwrites or erases single addresses to get other values or a bad record.
        for (const auto& z : ZeroRecords)
            eeprom[z.address] = zeroRecord(0);
        for (const auto& g : GainRecords)
            eeprom[g.address] = gainRecord(1.0);
        eeprom[kGainE2Address] = gainRecord(1.0);
    }

    void sendRunState(std::uint8_t b) override { add(QStringLiteral("RunState(%1)").arg(b)); }
    void sendSampleRun(std::uint8_t r, std::int32_t n) override
    {
        add(QStringLiteral("SampleRun(%1,%2)").arg(r).arg(n));
    }
    void waitTicks(std::int32_t n) override
    {
        add(QStringLiteral("WaitTicks(%1)").arg(n));
        // A tick is 100 ms of virtual time. Processing events inside the loop lets timers fire
        // during the wait, as they would in a real one, so their entries appear in the log after
        // the WaitTicks entry.
        const auto until = mClock.nowMs() + n * 100;
        while (mClock.nowMs() < until)
            mClock.processPendingEvents();
        if (onWait) {
            // Moved to a local first, so that a hook which sets onWait again does not destroy the
            // function being run, and the new hook is kept for the next wait.
            auto hook = std::move(onWait);
            hook();
        }
    }
    // Reports on the latest query. Before any query mAnswer is false, so the instrument counts as
    // silent. Silence also clears the run flag, which the caller can rely on when it gets false.
    bool waitReply() override
    {
        if (mAnswer)
            return true;
        // The link's own report of a silent instrument.
        add(QStringLiteral("log:通信超时2S"));
        UserMessages::current().inform(QStringLiteral("电化学工作站仪器未联机！"), QStringLiteral("联机测试"));
        mState.f_Running = false;
        add(QStringLiteral("RefreshMenu"));
        return false;
    }
    // Same answer as waitReply but without log entry, message or change of the run flag, for
    // queries whose silence is acceptable.
    bool waitReplyQuiet() override { return mAnswer; }
    bool replyEchoOk() const override { return mEcho; }
    std::uint8_t replyByte(int i) const override
    {
        return i >= 0 && i < 8 ? mReply[static_cast<std::size_t>(i)] : 0;
    }
    bool portOpen() const override { return portIsOpen; }
    bool openCommPort() override
    {
        add(QStringLiteral("OpenCommPort"));
        // The port ends up in the state portOpens asks for. A port that refuses to open needs both
        // fields false, portIsOpen for the state before and portOpens for the attempt.
        portIsOpen = portOpens;
        return portOpens;
    }
    void readCommEmpty() override { add(QStringLiteral("ReadCommEmpty")); }
    void resetStreamDecoder() override { add(QStringLiteral("ResetDecoder")); }
    // Only stored, not logged, like the stream gains below: tests read the field, and the event
    // order does not show when it was set.
    void setFastAdc(bool on) override { fastAdc = on; }
    void setPulseFamily(bool on) override { add(QStringLiteral("PulseFamily(%1)").arg(on)); }
    void setStreamGains(float g8381, float g850, float gE2) override
    {
        streamGains = {g8381, g850, gE2};
    }

    void sendAGetCpldVer() override { query(QStringLiteral("aGetCpldVer"), true, aVersion); }
    void sendEGetCpldVer() override
    {
        // Silence and a wrong echo are separate failures: with expanderEchoOk false the wait
        // succeeds and only replyEchoOk reports the trouble.
        query(QStringLiteral("eGetCpldVer"), expanderAnswers, eVersion, expanderEchoOk);
    }
    void sendWHellow() override { query(QStringLiteral("wHellow"), helloAnswers, {}); }
    void sendYReadEEPROM4(std::uint8_t d0, std::uint8_t d1, std::uint8_t d6, std::uint8_t d7) override
    {
        // The address is sent high byte first: 1 and 2 mean 258. The reply repeats the address and
        // the last two bytes around the four record bytes.
        const int address = d0 * 256 + d1;
        std::array<std::uint8_t, 8> r{d0, d1, 0xFF, 0xFF, 0xFF, 0xFF, d6, d7};
        // An address not in the map still answers, with four bytes of 0xFF. They fail the check,
        // because three of them sum to 765 and would need a check byte of 2.
        if (auto it = eeprom.find(address); it != eeprom.end())
            std::copy(it->second.begin(), it->second.end(), r.begin() + 2);
        query(QStringLiteral("yReadEEPROM4(%1)").arg(address), !silentAddresses.contains(address),
              r, !wrongEchoAddresses.contains(address));
    }
    void sendWSelWP10(std::uint8_t b) override { add(QStringLiteral("wSelWP10(%1)").arg(b)); }
    void resetABoard() override { add(QStringLiteral("ResetABoard")); }
    void setStirrer(bool on) override { add(QStringLiteral("Stirrer(%1)").arg(on)); }
    void clearBoardRegs() override { add(QStringLiteral("ClearBoardRegs")); }
    void readInstrumentType() override { add(QStringLiteral("ReadInstrumentType")); }
    void readSerialNumber() override { add(QStringLiteral("ReadSerialNumber")); }
    std::int32_t modelCode() const override { return model; }
    std::int32_t instrumentVersion() const override { return version; }
    QString serialNumber() const override { return serial; }

    // Reply data bytes of the version queries: 4-6 the oldest host version accepted.
    std::array<std::uint8_t, 8> aVersion{0x9A, 0, 0, 0, 3, 0, 0, 0};
    std::array<std::uint8_t, 8> eVersion{0x9A, 0, 0, 0, 3, 0, 0, 0};
    bool expanderAnswers = true;
    bool expanderEchoOk = true;
    bool helloAnswers = true;
    std::map<int, std::array<std::uint8_t, 4>> eeprom;
    // Addresses whose read gets no answer at all, whatever the map holds for them.
    std::set<int> silentAddresses;
    // Addresses that answer with their record but with a failed echo, so the data alone looks
    // right.
    std::set<int> wrongEchoAddresses;
    std::int32_t model = 8530;
    std::int32_t version = 5;
    QString serial = QStringLiteral("2026123107");
    bool portIsOpen = true;
    bool portOpens = true;
    bool fastAdc = true;
    std::array<float, 3> streamGains{};
    // Called once, at the end of the next wait (a click that arrives meanwhile).
    std::function<void()> onWait;

private:
    void add(const QString& e) { mLog.add(e); }
    void query(const QString& name, bool answers, std::array<std::uint8_t, 8> reply,
               bool echoOk = true)
    {
        // Logged when sent, before the outcome is known, so an unanswered query appears in the
        // event order too. All three results are replaced together and none is left from the query
        // before.
        add(name);
        mAnswer = answers;
        mEcho = echoOk;
        mReply = reply;
    }

    EventLog& mLog;
    VirtualClock& mClock;
    RunState& mState;
    bool mAnswer = false;
    bool mEcho = false;
    std::array<std::uint8_t, 8> mReply{};
};

// Answers the questions of the run start from fields and logs most of its actions. Actions that
// change a state also change the field behind it, so a question asked again afterwards gets the
// new answer.
class FakeStartUi : public RunStartUi {
public:
    explicit FakeStartUi(EventLog& log) : mLog(log) {}

    bool viewOnly() const override { return viewOnlyWindow; }
    bool secondWindow() const override { return second; }
    float microAmpGain() const override { return gain; }
    void switchMicroAmpOff() override
    {
        gain = 1.0f;
        mLog.add(QStringLiteral("MicroAmpOff"));
    }
    bool lumiOnline() const override { return lumi; }
    bool expanderOn() const override { return expander; }
    // Leaves no log entry; a test sees it only through the expander field.
    void withdrawExpander() override { expander = false; }
    bool highCellVoltage() const override { return highCell; }
    bool highVoltageSupplyShown() const override { return highVoltage; }
    bool anodicPositive() const override { return anodic; }
    std::int32_t setCycles() const override { return cycles; }
    QDateTime now() const override { return clockNow; }
    bool demoRunning() const override { return demo; }
    void stopDemo() override
    {
        demo = false;
        mLog.add(QStringLiteral("StopDemo"));
    }
    void hideAnodicLimit() override { mLog.add(QStringLiteral("HideAnodicLimit")); }
    bool readCurveDataOn() const override { return readout; }
    void menu_ReadCurveData() override
    {
        // A toggle, like the menu entry: calling it while the readout is off would switch it on,
        // so readCurveDataOn has to be asked first.
        readout = !readout;
        mLog.add(QStringLiteral("ReadCurveData"));
    }
    void closeProcessPanels() override { mLog.add(QStringLiteral("CloseProcessPanels")); }
    QString askSaveData() override
    {
        mLog.add(QStringLiteral("AskSaveData"));
        return saveAnswer;
    }
    void menu_SetPara() override
    {
        mLog.add(QStringLiteral("SetPara"));
        // Plays the user closing the dialog. Any value other than ParaConfirmed in dialogLeaves
        // stands for a dialog left without confirmation.
        gParaState = dialogLeaves;
    }
    void clearForNewRun() override { mLog.add(QStringLiteral("ClearForNewRun")); }
    void clearMemoFlags() override { mLog.add(QStringLiteral("ClearMemos")); }
    void clearSingleCurveMode() override { mLog.add(QStringLiteral("ClearSingleCurve")); }
    void setShowLines(bool on) override { mLog.add(QStringLiteral("ShowLines(%1)").arg(on)); }
    void setShowPoints(bool on) override { mLog.add(QStringLiteral("ShowPoints(%1)").arg(on)); }
    void prepareCycleDisplay() override { mLog.add(QStringLiteral("CycleDisplay")); }
    void hideSweepResultWindow() override { mLog.add(QStringLiteral("HideSweepResult")); }

    bool viewOnlyWindow = false;
    bool second = false;
    float gain = 1.0f;
    bool lumi = false;
    bool expander = false;
    bool highCell = false;
    bool highVoltage = false;
    bool anodic = true;
    std::int32_t cycles = 0;
    // Fixed, so that texts and names built from the date come out the same in each test run.
    QDateTime clockNow{QDate(2026, 12, 31), QTime(10, 5, 9)};
    bool demo = false;
    bool readout = false;
    QString saveAnswer = QStringLiteral("No");
    std::int32_t dialogLeaves = ParaConfirmed;

private:
    EventLog& mLog;
};

// The run start around the sequencer rig, with a confirmed cyclic voltammetry set.
struct StartRig : RunRig {
    // The base rig is complete before this body runs. gParaState and gStepValue are globals and
    // are set here so that nothing remains from an earlier test.
    StartRig()
    {
        para.plnumtechnic = 13;
        para.piMultiArer = 1;
        para.piEvInit = 0.5f;
        para.piEvFinal = -0.5f;
        para.pitimequiet = 2;
        gParaState = ParaConfirmed;
        gStepValue.fill(0);
        registerEveryPhase(seq.phases());
    }
    FakeStartInstrument startInst{log, clock, state};
    FakeStartUi startUi{log};
    setup::SetupGlobals frontEnd;
    // Declared last because it is given references to the members above, which must exist before
    // it and outlive it.
    RunStart runStart{state, para, seq, ui, startUi, startInst, frontEnd};

    // What the instrument was told, in order (the waits included).
    QStringList instrumentEvents() const
    {
        // Selects by the start of the entry, which leaves out window actions, messages and menu
        // refreshes. A command logged under a new name must be added to this list, or comparisons
        // will not notice it.
        return log.only({"RunState", "SampleRun", "ResetABoard", "Stirrer", "WaitTicks",
                         "aGetCpldVer", "eGetCpldVer", "wHellow", "yReadEEPROM4", "wSelWP10",
                         "ClearBoardRegs", "ReadInstrumentType", "ReadSerialNumber",
                         "ReadCommEmpty", "OpenCommPort", "ResetDecoder", "PulseFamily"});
    }
    QStringList messageTexts() const
    {
        QStringList out;
        for (const auto& m : messages.shown)
            out << m.text;
        return out;
    }
    // The first entry of the plan serves as the mark: 0 means that the start ended before a plan
    // was laid down.
    bool planWritten() { return seq.plan().mPlanPara1[0] != 0; }
};

} // namespace kvn::run::testing
