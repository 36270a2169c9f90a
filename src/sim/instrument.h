#pragma once

#include "sim/cell.h"
#include "sim/converter_script.h"
#include "sim/wire.h"

#include <array>
#include <complex>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kvn::sim {

// What the simulated boards are built with: identity, fitted boards and the true
// offsets and gains of their converters. The factory calibration in the EEPROM images
// matches the truth, so a host that reads it back converts readings exactly.
struct InstrumentConfig {
    int modelCode = 7720;
    int version = 4;              // 1-10, letters A-J
    std::uint8_t optionByte = 0xE4; // floating mode, micro-current amplifier, E2 module, AC and DC
    std::uint32_t serialHigh = 20261231; // first eight digits
    std::uint32_t serialLow = 7;         // the two check digits
    std::uint8_t cellVoltage = 0;        // Y record 24: 0 without the high cell voltage option
    bool extenderFitted = false;         // E board; without it the E commands go unanswered
    bool extenderTypeSilent = false;     // a fitted E board that leaves eGetIn51Type unanswered
    // The oldest host software (major, minor, revision) the A board and the extender
    // accept, as their version queries report it.
    std::array<std::uint8_t, 3> oldestHost{3, 0, 0};
    std::array<std::uint8_t, 3> oldestHostExtender{3, 0, 0};
    bool microAmpFitted = false;         // the F board reports the amplifier in fGetP0P1P2P3
    std::uint8_t fBoardType = 0x21;      // the F board's type, byte 1 of its CPLD version reply

    // DAC zeros in codes (Y records 32-76) and software zeros and gains (80-140).
    int zeroScanSelf = 12;
    int zeroScanSys = -6;
    int zeroBias = 9;
    int zeroE2Const = -4;
    int zeroDeBias = 5;
    int zeroControl = -3;
    int zeroE2Scan = 2;
    int softZero8381 = 0;
    int softZero850 = 0;
    double softGain8381 = 1.0021;
    double softGain850 = 0.9987;
    double gainE2 = 1.0008;
    double gainRange05A = 1.003;
    double gainRange1A = 0.998;
    double gainRange2A = 1.001;
    double gainRange5A = 1.0;

    int adcOffset = 5;    // main converter offset in counts, found by the host's zero reading
    int adcOffset2 = -3;  // second-channel converter offset
    double noiseCounts = 0.0; // rms noise of every converter word
    // The factory impedance reference images: format 3 (all six references) or the older
    // format 1 (the 1000 ohm pair only), and an A image whose check byte is wrong.
    int impedanceImageFormat = 3;
    bool impedanceCheckFault = false;
    std::uint32_t seed = 7720;
};

// The boards' state and behaviour: decodes command frames, keeps what they set, answers
// the queries and produces the streamed records of an acquisition. Pure: time passes
// only through idle() and produce(), so the same frames give the same bytes.
class Instrument {
public:
    explicit Instrument(InstrumentConfig config = {}, std::unique_ptr<Cell> cell = nullptr);
    ~Instrument();

    // Acts on one frame; the reply to send, or nothing for the commands the boards take
    // silently (register, relay, timer and start commands, run-state frames) and for
    // frames no fitted board recognises.
    std::optional<Bytes> handle(const CommandFrame& frame);

    // Lets dt seconds pass outside an acquisition (the cell charges or relaxes, the
    // watchdog runs).
    void idle(double dt);

    bool streaming() const { return mAcq.active && !mAcq.paused; }
    bool acquiring() const { return mAcq.active; }
    // Bytes of one record of the running acquisition.
    std::size_t recordSize() const;
    // Lets dt seconds of acquisition pass and appends the records due, at most maxBytes.
    // Records that do not fit wait, so a fast acquisition is paced by the line.
    void produce(double dt, Bytes& out, std::size_t maxBytes);
    // Records sent since the last acquisition started (end marks not counted).
    std::int64_t recordsSent() const { return mRecordsSent; }
    // What the cell was given since the last acquisition started: every level the scan DAC
    // held, in order, with how long it held it in conversions of the converter clock (a
    // level held again at once extends it). The first 2^20 levels are kept.
    struct PlayedLevel {
        std::uint16_t code = 0;
        double potential = 0; // V
        std::int64_t conversions = 0;
    };
    const std::vector<PlayedLevel>& played() const { return mPlayed; }

    void setCell(std::unique_ptr<Cell> cell);
    Cell& cell() { return *mCell; }
    // The control output as it moved: (time of measurement in s, volts), a point every
    // 10 ms while it changes, and at each command.
    const std::vector<std::pair<double, double>>& controlTrace() const { return mCtlTrace; }
    const InstrumentConfig& config() const { return mConfig; }
    // The cell current of the last measurement, A.
    double lastCurrent() const { return mLastReading.current; }

    // Inspection for tests and the program's log.
    enum class Board { Y, YSecond, A, Z };
    static constexpr std::size_t kEepromSize = 8192; // bytes of every area
    std::uint8_t eeprom(Board b, std::size_t address) const;
    // An area whole, and one replaced by the bytes given (as far as they reach): the
    // simulator's EEPROM file keeps them between its runs.
    std::span<const std::uint8_t> eepromArea(Board b) const;
    void setEepromArea(Board b, std::span<const std::uint8_t> bytes);
    // EEPROM writes and erases the boards have taken since they were made.
    std::uint64_t eepromWrites() const { return mEepromWrites; }
    const std::array<std::uint8_t, 18>& registers() const { return mReg; }
    std::uint16_t dac1() const { return mDac1; }
    std::uint16_t ram(std::size_t i) const { return mRam[i]; }
    // The potential the scan DAC puts on the cell now (V), and what the cell does.
    double appliedPotential() const;
    double currentRange() const;
    // The calibration coefficient of the range r (A) that the host applies in its code rules.
    double rangeGainOf(double r) const;
    // The current path of the large ranges (register 6 says so).
    bool largeCurrentPath() const;
    // The E board's relays as eSetJ set them (mJMA, mJMB, mJMC, mJMS, mJME, mJMF), and
    // whether they put its 1-10 A shunts into the current path (A and C), and its driver
    // for a forced current (B too).
    const std::array<std::uint8_t, 6>& extenderRelays() const { return mExtender; }
    bool extenderMeasures() const;
    bool extenderForces() const;
    // The factor of the micro-current amplifier between the cell and the current input:
    // 1000 while it is fitted and its supply is on (F board auxiliary bit 0), else 1.
    double microAmpGain() const;
    enum class Control { Open, Potentiostatic, Galvanostatic };
    Control control() const;
    // The current the DAC code asks for while the board forces a current (A).
    double appliedCurrent() const;
    bool electrodeConnected() const { return mConnected; }
    // The stirrer output of the F board's auxiliary control (bit 1).
    bool stirrerOn() const { return (mAux & 0x02) != 0; }
    std::size_t unknownFrames() const { return mUnknown; }
    // Words the next converter reads answer with instead of the board state's.
    ConverterScript& converterScript() { return mConverterScript; }
    // s since the instrument was switched on, whether it measured or waited: the time
    // a cell that changes by itself (a growing film) has sat in it.
    double seconds() const { return mSeconds; }
    // Times the instrument watchdog ran out and switched the cell off.
    int watchdogResets() const { return mWatchdogResets; }
    // The data bytes of the last frame of a command, by name (empty when none came).
    Bytes lastData(std::string_view name) const;

    // One command of the boards: its name, whether it is answered (queries and awaited
    // loads) or taken silently, and what it does.
    struct Behaviour {
        std::string_view name;
        bool answers;
        void (Instrument::*act)(const CommandFrame&, Bytes&);
    };
    // The command table of the boards: every command and how it is taken.
    static std::span<const Behaviour> behaviours();
    // Whether a command number is one of the EEPROM writes, and the reply a board gives
    // to such a write (its address and data bytes echoed).
    static bool isEepromSave(std::int32_t number);
    static Bytes saveAcknowledgement(const CommandFrame& frame);

private:
    enum class Layout { Sum, FastSum, Dual, Dual5, Alternate };
    struct Acquisition {
        bool active = false;
        bool paused = false;
        Layout layout = Layout::Sum;
        std::int64_t total = 0; // records to send before the end marks
        std::int64_t sent = 0;
        int endMarks = 0;       // still to send
        double time = 0.0;      // acquisition time elapsed, s
        bool sweep = false;
        bool steps = false;     // a step table drives the DAC
        std::size_t step = 0;   // current entry of mSteps
        std::int64_t stepLeft = 0; // points left at this entry
        int holdLeft = 0;       // records left at this sweep point
        bool potentialNext = false;
        bool cycle = false;      // charge/discharge turns at the limits
        bool turned = false;     // a sweep turned back at a limit
        bool pulses = false;     // pulse waveform: rest, part 1, part 2 per point
        bool inRest = false;
        std::int64_t point = 0;
        std::uint32_t pulsePos = 0; // record within the point's two parts
        int pointDir = 1;           // the pulse point walks back after a turn
        bool limitWords = false; // limits compare words, not sums
        bool acStair = false;    // the bias DAC steps the AC staircase (yStep)
        bool impedance = false;  // an impedance block: the played period, read one point late
        bool smallSignal = false; // every cell answers the block by its small-signal response
        bool halfSum = false;    // the gather asked for half the conversions a record
    };
    // Where the converter stands in the played period: one point behind the DAC, since a
    // conversion completes as the DAC moves on.
    struct WavePoint {
        bool ok = false;
        double theta = 0; // rad, 0 at the low end of the table
        std::int64_t n = 0; // points of the period
        std::size_t index = 0;
    };
    WavePoint wavePoint() const;
    // The current the de-bias DAC takes off before the converter of an impedance block (A).
    double impedanceDeBiasCurrent() const;
    // The AC staircase of yStep: the bias code starts at `start` and moves by `step` a point
    // (down for a rising potential), a point lasting `waves` periods of the played table;
    // with more than one segment it turns back every `perSegment` steps.
    struct AcStaircase {
        bool armed = false;
        std::uint16_t start = 0, step = 0;
        bool rising = false;
        std::int64_t perSegment = 0;
        std::int64_t waves = 1;
        std::int64_t segments = 1;
    };

    void reply(Bytes& data, std::initializer_list<std::uint8_t> bytes);
    static bool isEepromCommand(const Behaviour& b);
    void handleRunState(const CommandFrame& f);
    void handleSampleRun(const CommandFrame& f);
    void handlePage(const CommandFrame& f);
    void stopAcquisition();
    void startAcquisition(std::int64_t points, bool sweep);
    void storeRegister(std::uint8_t value);
    void writeImages();

    // Converter words of the present state.
    double recordRate() const;
    int preSamples() const;
    struct Reading {
        double current = 0.0;
        double potential = 0.0;
    };
    // The main converter's word for the present input switch (register 0).
    std::uint16_t channelWord(const Reading& r, bool fast = false);
    bool mGalvanic = false; // the zero-resistance ammeter of the galvanic runs
    std::uint16_t currentWord(double current, bool fast = false);
    std::uint16_t potentialWord(double e, double gain);
    std::uint16_t noisy(double word);
    Reading measure(double dt); // lets the cell run dt seconds under the present control
    // The cell's response to the played period of an AC block, from its small-signal
    // response; nothing when the cell is to be stepped through the block instead.
    std::optional<Reading> measureImpedance(double dt);
    double currentThroughSeries(double e, double dt);
    // The cell's small-signal admittance from its model at a frequency and bias, kept
    // while they stay: the played point's, and the highest frequencies' that the direct
    // current through the lead meets.
    struct SmallSignal {
        bool valid = false;
        double omega = 0, bias = 0;
        std::complex<double> admittance;
    };
    SmallSignal mSmallSignal, mLeading;
    std::complex<double> smallSignalAdmittance(SmallSignal& s, double omega, double bias);
    // The cell's direct current at the centre of the played period, behind the lead's
    // series resistance.
    double directThroughLead(double centre, double series, double omega, double dt);
    double stepThroughLead(double centre, double series, double dt);
    struct Direct {
        bool valid = false;
        double centre = 0;
        double pending = 0; // s not yet stepped
        double current = 0; // A of the last step
    } mDirect;
    double mBehindLead = std::numeric_limits<double>::quiet_NaN(); // V, the source the cell showed
    double codeValue(std::uint16_t code, double perUnit) const;
    std::uint16_t presentCode() const;
    void buildSteps(bool multi, bool plate);
    double deBiasCurrent() const;
    bool zeroResistanceAmmeter() const;
    double excitationConductance() const;
    // The excitation range (A) the path is set for, as the host names it.
    double excitationRange() const;
    // How much larger the extender's ranges are than the small path's on the same codes.
    static constexpr double kExtenderFactor = 1e4;
    double biasPotential() const;
    double biasRangeMv() const; // the bias DAC's span for its range code, 0 when none is chosen
    double biasCurrent() const; // forced current added by the bias DAC (A)
    void watch(double dt);
    unsigned rangeTag() const;
    double scanRangeMv() const;
    double potentialScale() const; // V full scale of the potential channel
    std::uint16_t sweepCode() const;
    void advanceSweep();
    void emitRecord(Bytes& out);

    std::vector<std::uint8_t>& image(Board b);

    // Command handlers (one per behaviour row).
    void hello(const CommandFrame& f, Bytes& out);
    void cpldVersion(const CommandFrame& f, Bytes& out);
    void dateVersion(const CommandFrame& f, Bytes& out);
    void instrumentType(const CommandFrame& f, Bytes& out);
    void extenderType(const CommandFrame& f, Bytes& out);
    void boardPorts(const CommandFrame& f, Bytes& out);
    void eepromSave(const CommandFrame& f, Bytes& out);
    void eepromErase(const CommandFrame& f, Bytes& out);
    void eepromRead4(const CommandFrame& f, Bytes& out);
    void eepromRead8(const CommandFrame& f, Bytes& out);
    void eepromReadN8(const CommandFrame& f, Bytes& out);
    void readConverter(const CommandFrame& f, Bytes& out);
    void readSecondConverter(const CommandFrame& f, Bytes& out);
    void readTwoTriples(const CommandFrame& f, Bytes& out);
    void sampleFour(const CommandFrame& f, Bytes& out);
    void sampleMemory(const CommandFrame& f, Bytes& out);
    void readMemory(const CommandFrame& f, Bytes& out);
    void viewPointers(const CommandFrame& f, Bytes& out);
    void setPointer(const CommandFrame& f, Bytes& out);
    void viewCounters(const CommandFrame& f, Bytes& out);
    void setCounters(const CommandFrame& f, Bytes& out);
    void setCycleEnable(const CommandFrame& f, Bytes& out);
    void writeRam(const CommandFrame& f, Bytes& out);
    void fillRam(const CommandFrame& f, Bytes& out);
    void loadDac1(const CommandFrame& f, Bytes& out);
    void setFreqWord(const CommandFrame& f, Bytes& out);
    void setPreOver(const CommandFrame& f, Bytes& out);
    void setRegisters(const CommandFrame& f, Bytes& out);
    void setGroupC(const CommandFrame& f, Bytes& out);
    void changeRange(const CommandFrame& f, Bytes& out);
    void resetRelays(const CommandFrame& f, Bytes& out);
    void gatherL(const CommandFrame& f, Bytes& out);
    void gatherF(const CommandFrame& f, Bytes& out);
    void gatherB(const CommandFrame& f, Bytes& out);
    void startSweep(const CommandFrame& f, Bytes& out);
    void startHold(const CommandFrame& f, Bytes& out);
    void startWave(const CommandFrame& f, Bytes& out);
    void setStaircase(const CommandFrame& f, Bytes& out);
    void setSegments(const CommandFrame& f, Bytes& out);
    void setBarrel(const CommandFrame& f, Bytes& out);
    void stepStaircase();
    void startPulses(const CommandFrame& f, Bytes& out);
    void setPhases(const CommandFrame& f, Bytes& out);
    void restPhase();
    void nextPulsePoint();
    void startCycle(const CommandFrame& f, Bytes& out);
    void setLimits(const CommandFrame& f, Bytes& out);
    void checkLimits(std::uint32_t sum);
    void setBias(const CommandFrame& f, Bytes& out);
    void feedWatchdog(const CommandFrame& f, Bytes& out);
    void startSteps(const CommandFrame& f, Bytes& out);
    void setTimers(const CommandFrame& f, Bytes& out);
    void bRegisters(const CommandFrame& f, Bytes& out);
    void auxControl(const CommandFrame& f, Bytes& out);
    void extenderRelays(const CommandFrame& f, Bytes& out);
    void nothing(const CommandFrame& f, Bytes& out);
    void controlOut(const CommandFrame& f, Bytes& out);
    void controlWave(const CommandFrame& f, Bytes& out);
    void controlDivider(const CommandFrame& f, Bytes& out);
    void controlRunStop(const CommandFrame& f, Bytes& out);
    // The control output at the cell's age and what it turns: 1000 rpm a volt.
    void advanceControlOutput(double dt);

    InstrumentConfig mConfig;
    std::unique_ptr<Cell> mCell;
    // The command table by command number: the same for every instrument, made once.
    const std::unordered_map<std::int32_t, const Behaviour*>& mByNumber;
    std::map<std::string, Bytes, std::less<>> mLast;
    std::mt19937 mRng;
    std::normal_distribution<double> mNoise{0.0, 1.0};

    std::vector<std::uint8_t> mEepromY, mEepromYSecond, mEepromA, mEepromZ;
    std::uint64_t mEepromWrites = 0;
    std::array<std::uint8_t, 18> mReg{};
    std::uint8_t mScanCode = 19;
    std::uint8_t mBiasCode = 33;
    std::uint8_t mSetC = 0;
    // The 100 ohm series resistor of the low impedances in the working lead (aSetC byte 0,
    // whose bit 0 the host sends inverted), and the cell's resistance as the last step
    // through it showed it.
    bool mSeriesIn = false;
    std::uint8_t mGroupBFlags = 0; // aSetB byte 0: bit 0 puts the 100 ohm into the impedance lead
    double mSeriesCellOhms = 1000.0;
    std::uint8_t mRangeIndex = 0; // from aChange or the gather command
    bool mConnected = false;
    std::uint8_t mAux = 0; // fAuxControl: bit 0 micro-current amplifier supply, bit 1 stirrer
    std::array<std::uint8_t, 6> mExtender{}; // the E board's relays, eSetJ
    std::uint16_t mDac1 = 32768;
    // The W board's waveform memory, held in place: made with every instrument, it should
    // not cost an allocation of its size each time.
    std::array<std::uint16_t, 65537> mRam{};
    unsigned mRamWrite = 0;
    unsigned mPtFirst = 0, mPtSecond = 0, mPtThird = 0;
    std::uint8_t mUpDown = 1;
    std::uint8_t mCycleEnable = 1; // wSetCycEn: 1 holds the pulse point at the last, 0 turns
    int mSweepIndex = 0;
    int mSweepDir = 1;
    unsigned mFreqWord = 65536 - 5529600 / 16000; // 1000 records/s of 16 pre-samples
    int mPre = 16;
    int mOver = 1;
    unsigned mPtWr = 0, mPtRd = 0;
    // The L sample memory, made at its first gather: before it every word reads mid-scale.
    static constexpr unsigned kMemoryWords = 65536;
    std::vector<std::uint16_t> mMemory;
    std::array<std::uint16_t, 4> mFour{};
    std::array<std::uint8_t, 4> mCmr{};
    std::uint8_t mGainChannel = 0;
    std::uint16_t mTurbo = 0;
    std::array<std::uint8_t, 8> mZeroFull{};
    // Armed gathers: points, 0 when not armed.
    std::int64_t mGatherL = 0, mGatherF = 0;
    bool mGatherLDual = false;
    std::uint8_t mGatherMode = 0;
    bool mLimitHighOn = false, mLimitLowOn = false;
    std::uint32_t mLimitHigh = 0, mLimitLow = 0;
    int mGatherB = 0;
    Acquisition mAcq;
    AcStaircase mStair;
    bool mBarrel = false;         // lSetBarrelEn: the records go through the buffer
    bool mBarrelWaveArmed = false; // wTwoPhase waits for the gather that gives its count
    struct Step {
        std::uint16_t code;
        std::int64_t points;
    };
    std::vector<Step> mSteps;
    std::array<std::uint32_t, 20> mTimers{}; // wSetTimerZeroOne and wSet4Timer0-4
    Reading mLastReading;
    // The Y board's analog control output: a constant voltage, or the triangle generator
    // between its low and high voltage, moving by its increment at 8000 / divider ticks a
    // second.
    struct ControlOutput {
        double volts = 0;
        double start = 0, high = 0, low = 0;
        double increment = 0; // codes a tick
        int divider = 4;
        bool running = false;
        int direction = 1;
    } mCtl;
    double mAge = 0; // s of measurement since the instrument started
    std::vector<std::pair<double, double>> mCtlTrace;
    unsigned mTables = 1; // interleaved waveform tables of the last fill
    std::uint32_t mPulseRest = 0, mPulseLead1 = 0, mPulseLead2 = 0, mPulseWindow = 0;
    std::uint32_t mPulse1 = 0, mPulse2 = 1; // conversions of pulse parts 1 and 2
    std::uint16_t mBiasCode16 = 32768; // bias DAC code; starts at its zero code
    bool mGatherHalf = false; // fGather's extra byte
    // The de-bias DAC: its code and the current it takes off the measured one per code
    // from its zero (the host's servo works with the same gain).
    std::uint16_t mDeBiasCode16 = static_cast<std::uint16_t>(32768 - 5);
    static constexpr double kDeBiasAmpsPerCode = 0.025 / 32768;
    bool mRepeatSteps = false;
    std::uint8_t mBiasRelay = 0;
    double mWatchdogLeft = -1.0; // seconds, -1 while the watchdog is off
    int mWatchdogResets = 0;
    double mSeconds = 0;
    std::int64_t mRecordsSent = 0;
    std::vector<PlayedLevel> mPlayed;
    bool mPlayedFull = false;
    void notePlayed(std::int64_t conversions);
    std::size_t mUnknown = 0;
    ConverterScript mConverterScript;
};

} // namespace kvn::sim
