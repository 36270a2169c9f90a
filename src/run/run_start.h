#pragma once

#include "link/boards/eeprom_record.h"

#include "core/run_state.h"
#include "run/run_host.h"
#include "run/sequencer.h"
#include "technique/technic_para.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <span>

namespace kvn::setup {
struct SetupGlobals;
}

namespace kvn::run {

// The program's own version, which the A board and the extender compare with the oldest
// host version they accept.
struct HostVersion {
    std::int32_t major, minor, revision;
};
inline constexpr HostVersion kHostVersion{3, 10, 8};

// The zeros and gains of the instrument, read from the Y-board EEPROM at every start.
// Zeros are DAC or converter codes, gains factors near 1.
struct EepromCalibration {
    std::int32_t gZeroScanSelf = 0;
    std::int32_t gZeroScanSys = 0;
    std::int32_t gZeroBias = 0;
    std::int32_t gZeroDeBias = 0;
    std::int32_t gE2ScanZero = 0;
    std::int32_t gZeroE2Const = 0;
    std::int32_t gSoftZero8381 = 0;
    std::int32_t gZero850 = 0;
    float gGainE2 = 1.0f;
    float gSoftGain8381 = 1.0f;
    float gSoftGain850 = 1.0f;
    float gGainRange05A = 1.0f;
    float gGainRange1A = 1.0f;
    float gGainRange2A = 1.0f;
};

// A zero record of the Y EEPROM: check byte, spare byte, value + 32768 big-endian. The
// value is clamped to [lower, upper]; reaching a limit is reported.
struct ZeroRecord {
    std::uint8_t address;
    std::int32_t EepromCalibration::*zero;
    std::int32_t upper, lower;
    QStringView name; // as the messages name it, without the angle brackets
    bool e2Only;      // read only while the second working electrode is in use
};
// In the order of reading.
extern const std::array<ZeroRecord, 8> ZeroRecords;

// Gain records (check byte, factor × 2^23 in 24 bits), read after the zeros.
struct GainRecord {
    std::uint8_t address;
    float EepromCalibration::*gain;
};
inline constexpr std::uint8_t kGainE2Address = boards::yrec::kGainE2; // read after record 60, E2 only
extern const std::array<GainRecord, 5> GainRecords;

// The gain factor of a current range: the 0.5 A, 1 A and 2 A groups have their own.
float rangeGainFor(float range, const EepromCalibration& calibration);

// The scan DAC full scale: the largest potential (or scaled current) the technique puts
// on the scan DAC, compared in single precision against the doubling ranges 400 ..
// 12800 mV; the high cell voltage option needs at least 800 mV.
struct ScanDacRange {
    std::int32_t NumVScanRange;   // mV
    std::int32_t mScanDacPerVolt; // codes per volt
};
ScanDacRange chooseScanDacRange(const TechnicPara& para, std::span<const float> stepValues,
                                bool highCellVoltage);

// What the run start does to the instrument beyond the sequencer's actions.
class StartInstrument {
public:
    virtual ~StartInstrument() = default;

    // Link core.
    virtual void sendRunState(std::uint8_t state) = 0;
    virtual void sendSampleRun(std::uint8_t run, std::int32_t count) = 0;
    virtual void waitTicks(std::int32_t n) = 0;
    // WaitReply: on a time-out it reports the lost link, clears f_Running and refreshes
    // the menus itself.
    virtual bool waitReply() = 0;
    // Up to about 1 s for a reply, without any report.
    virtual bool waitReplyQuiet() = 0;
    // The reply answered the command last set (gReplyNumber = gCmdNumber).
    virtual bool replyEchoOk() const = 0;
    virtual std::uint8_t replyByte(int index) const = 0; // ReplyBuffer
    virtual bool portOpen() const = 0;
    virtual bool openCommPort() = 0; // reports its own failure
    virtual void readCommEmpty() = 0;

    // Stream decoder of the receive timer: resynchronisation, error and end-mark counts
    // and the first overflow flags back to their start; the fast converter path, the
    // pulse window overflow flags and the gains it converts with.
    virtual void resetStreamDecoder() = 0;
    virtual void setFastAdc(bool on) = 0;
    virtual void setPulseFamily(bool on) = 0;
    virtual void setStreamGains(float softGain8381, float softGain850, float gainE2) = 0;

    // Board commands, set-up helpers and identity.
    virtual void sendAGetCpldVer() = 0;
    virtual void sendEGetCpldVer() = 0;
    virtual void sendWHellow() = 0;
    virtual void sendYReadEEPROM4(std::uint8_t d0, std::uint8_t d1, std::uint8_t d6,
                                  std::uint8_t d7) = 0;
    virtual void sendWSelWP10(std::uint8_t select) = 0;
    virtual void resetABoard() = 0;
    virtual void setStirrer(bool on) = 0;
    virtual void clearBoardRegs() = 0;
    // ReadGainEEPROM: the factor of a gain record, 1.0 when the record is unreadable,
    // fails its check or lies outside 0.95..1.05. This one reads it with the frames above.
    virtual float readGainEEPROM(std::uint8_t address);
    virtual void readInstrumentType() = 0;
    virtual void readSerialNumber() = 0;
    virtual std::int32_t modelCode() const = 0;         // gModelCode
    virtual std::int32_t instrumentVersion() const = 0; // gInstrumentVersion
    virtual QString serialNumber() const = 0;           // gSerialNumber
};

// What the run start asks of the main window, the settings and the other windows.
class RunStartUi {
public:
    virtual ~RunStartUi() = default;

    // Settings and window state owned elsewhere.
    virtual bool viewOnly() const = 0;       // gf_ViewOnly
    virtual bool secondWindow() const = 0;   // mSecondWindowFlag = 1
    virtual float microAmpGain() const = 0;  // gMicroAmpGain: 1.0 when the amplifier is off
    // Unticks FG Check_开启微电流放大器: the gain becomes 1.0 and the supply goes off.
    virtual void switchMicroAmpOff() = 0;
    virtual bool lumiOnline() const = 0;     // mLumiOnline
    virtual bool expanderOn() const = 0;     // gf_Expander
    virtual void withdrawExpander() = 0;     // gf_Expander := False
    virtual bool highCellVoltage() const = 0; // gHighCellVoltage
    // menu_高压电源 is visible: the chooser then offers the titration, which no model has.
    virtual bool highVoltageSupplyShown() const { return false; }
    virtual bool anodicPositive() const = 0;  // FG Option_阳正 selected
    virtual std::int32_t setCycles() const = 0; // gSetCycles of technique 161
    virtual QDateTime now() const = 0;

    // Demonstration playback: a start stops it (mDemoRunning, mDemoPaused cleared).
    virtual bool demoRunning() const = 0;
    virtual void stopDemo() = 0;

    virtual void hideAnodicLimit() = 0; // Label_/Text_阳极限流, Cmd_更改阳极限流
    virtual bool readCurveDataOn() const = 0; // menu_ReadCurveData ticked
    virtual void menu_ReadCurveData() = 0;    // its Click: toggles the readout
    virtual void closeProcessPanels() = 0;
    // AskSaveData: "Yes", "No" or "Cancel".
    virtual QString askSaveData() = 0;
    // menu_SetPara Click: the technique's parameter dialog, modal; sets gParaState.
    virtual void menu_SetPara() = 0;
    // Once the model check passed: CkFb(0) ticked with its caption emptied, ClearPeak,
    // the integration result text (mIntegralText, the panel's charge text) emptied and
    // the time X axis flag mf_X坐标为时间 cleared.
    virtual void clearForNewRun() = 0;
    virtual void clearMemoFlags() = 0;      // gf_Memo1, gf_Memo2 := 0
    virtual void clearSingleCurveMode() = 0; // gSingleCurveMode := ""
    virtual void setShowLines(bool on) = 0;  // Check_显示连线
    virtual void setShowPoints(bool on) = 0; // Check_显示样点
    // Battery and cycling techniques: Check_显示样点 and Check_显示电流 unticked, FG
    // Check_叠加电流曲线 follows Check_显示电流, Cmd_最初循环, Cmd_最后循环 and
    // Label_起始循环 hidden, Text_起始循环 disabled, gCycleStart(0..5000) cleared.
    virtual void prepareCycleDisplay() = 0;
    virtual void hideSweepResultWindow() = 0; // frm_显示011电位扫描
};

// State of the run start that the phases read afterwards.
struct RunStartState {
    std::int32_t mScanDacPerVolt = 0;
    bool mPulseFamily = false; // pulse technique 21-44: the pulse handlers' overflow flags
    // The one instrument unit whose E2 constant-potential zero record (60) was never
    // written: a failed check there takes the E2 scan zero without a message.
    QString mE2ZeroFallbackSerial;
};

// The run start of the main window: menu_Run and RunExe.
class RunStart {
public:
    // frontEnd: the set-up's switches, among them the 100 ohm series path that every start
    // takes out and the impedance techniques put back.
    RunStart(RunState& state, TechnicPara& para, RunSequencer& sequencer, RunUi& ui,
             RunStartUi& startUi, StartInstrument& inst, setup::SetupGlobals& frontEnd)
        : mState(state), mPara(para), mSeq(sequencer), mUi(ui), mStartUi(startUi), mInst(inst),
          mFrontEnd(frontEnd)
    {
    }

    EepromCalibration calibration;
    RunStartState start;

    // menu_Run Click.
    void menu_Run();
    // Checks, resets and calibrates, then writes the run plan of the technique; every
    // refusal is a message box and a return.
    void RunExe();

private:
    void refuse(const QString& text, const QString& title = QString());
    // Refuses a technique whose phases this build does not have; true when refused.
    bool refusedWithoutPhases();
    bool versionAccepted(const QString& whatNeeds, const QString& title);
    bool readZeros(); // false when the link was lost
    void readGains();
    void dispatch();

    RunState& mState;
    TechnicPara& mPara;
    RunSequencer& mSeq;
    RunUi& mUi;
    RunStartUi& mStartUi;
    StartInstrument& mInst;
    setup::SetupGlobals& mFrontEnd;
    bool mRunClickBusy = false; // menu_Run's own re-entry flag
};

} // namespace kvn::run
