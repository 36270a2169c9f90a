/*
 * Turns the parameters of a voltammetry run into potential tables, a period timing and a waveform
 * command, with the differences between techniques kept in one table of rows. Phase 0 reads the
 * options, sets the view and loads the tables; the quiet phase sets the quiet potential; phase 2
 * resets the acquisition state, sends the timing, end point and stream mode, and sends the
 * waveform command last. Phases 0 and 2 look up the same row by technique code, so the tables
 * loaded fit the waveform started.
 */
#include "run/phases/pulse_phases.h"

#include "acquire/sample_frame.h"
#include "core/number_text.h"
#include "link/stream_decoder.h"
#include "run/link_instrument.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kvn::run {

namespace {

constexpr std::int32_t kMinWatchdog = 100;

// Where a table starts: at the initial potential, or an amplitude below or above it.
enum class Base : std::uint8_t { Start, BelowStart, AboveStart };
struct TableDesc {
    Base base;
    bool ramps; // the table steps with the scan; else it holds its first code
};

enum class StartCommand : std::uint8_t { ThreePhase, FourPhase, FivePhase };
struct StartDesc {
    StartCommand command;
    std::uint8_t kind, last; // the builder's arguments after the count
};

// One row per group of technique codes: the tables loaded, the last point of the scan
// counter (mul x N + add, N = NumSaPerSegment), the cycle enable, the data mode without
// the second electrode, and the start of the waveform (41/42 start otherwise with a rest).
struct PulseRow {
    std::array<std::int32_t, 4> codes; // 0 ends the list
    // Only the first `tables` entries of desc are read; the others are value-initialised.
    std::int32_t tables;
    std::array<TableDesc, 3> desc;
    std::int32_t lastMul, lastAdd;
    std::uint8_t cycleEnable;
    std::int32_t dataMode;
    StartDesc start;
    StartDesc startWithRest;
};

constexpr StartDesc kThree11{StartCommand::ThreePhase, 1, 1};
constexpr StartDesc kThree21{StartCommand::ThreePhase, 2, 1};
constexpr StartDesc kFour21{StartCommand::FourPhase, 2, 1};
constexpr StartDesc kFive21{StartCommand::FivePhase, 2, 1};
constexpr StartDesc kFive31{StartCommand::FivePhase, 3, 1};
constexpr TableDesc kRamp{Base::Start, true};
constexpr TableDesc kHold{Base::Start, false};
constexpr TableDesc kRampBelow{Base::BelowStart, true};
constexpr TableDesc kRampAbove{Base::AboveStart, true};

// The scan counter ends at tables x (N + 1) where the cycle is enabled and at tables x N where it
// is not. With N = 100, code 21 ends at 101, code 23 at 100, code 31 at 202 and code 44 at 303. A
// new row must keep its table count, multiplier and start command in step.
constexpr std::array<PulseRow, 7> kPulseRows = {{
    {{21, 22, 27, 0}, 1, {kRamp}, 1, 1, 1, DataMode33, kThree11, kThree11},
    {{23, 0}, 1, {kRamp}, 1, 0, 0, DataMode33, kThree11, kThree11},
    {{31, 32, 0}, 2, {kRampBelow, kRampAbove}, 2, 2, 1, DataMode34, kFour21, kFour21},
    {{33, 0}, 2, {kRampBelow, kRampAbove}, 2, 0, 0, DataMode34, kFour21, kFour21},
    {{41, 42, 0}, 2, {kRamp, kRampAbove}, 2, 2, 1, DataMode34, kFour21, kFive21},
    {{43, 0}, 2, {kHold, kRamp}, 2, 2, 1, DataMode33, kThree21, kThree21},
    {{44, 0}, 3, {kHold, kRamp, kRampAbove}, 3, 3, 1, DataMode34, kFive31, kFive31},
}};

const PulseRow* pulseRowOf(std::int32_t technique)
{
    for (const auto& r : kPulseRows)
        for (std::int32_t code : r.codes)
            if (code == technique)
                return &r;
    return nullptr;
}

std::int32_t clng(double x) { return roundToInt32(x); }

} // namespace

// At 8000 codes per volt a 5 mV increment is 40 codes. A rising table gets 40; a falling one gets
// 40 - 32768 = -32728, whose low 16 bits are 0x8028: bit 15 with the size 40 below it.
std::int32_t pulseStepWord(float dacPerVolt, float increment, bool rising)
{
    const double step = static_cast<double>(increment) * dacPerVolt;
    return clng(rising ? step : step - 32768);
}

// The sign follows the scan, so adding the result moves along it: at 8000 codes per volt, 25 mV is
// 200 rising and -200 falling.
std::int32_t pulseAmplitudeCode(float dacPerVolt, float amplitude, bool rising)
{
    const double a = static_cast<double>(amplitude) * dacPerVolt;
    return clng(rising ? a : -a);
}

// Each length is rounded by itself and the rest is what the two parts leave, so the three add up
// to the period. At 1000 conversions per second, 0.2 s with two 0.05 s parts and a 0.01 s window
// gives 200, 50, 50, rest 100, window 10 and leads 40. A lead is negative when its part is shorter
// than the window.
PulseTiming pulseTiming(float period, float width1, float width2, float window, std::int32_t rate)
{
    PulseTiming t;
    t.mPulsePeriod = clng(static_cast<double>(period) * rate);
    t.mPulse1Len = clng(static_cast<double>(width1) * rate);
    t.mPulse2Len = clng(static_cast<double>(width2) * rate);
    t.mPulseRest = t.mPulsePeriod - t.mPulse1Len - t.mPulse2Len;
    t.mPulseWindow = std::max(clng(static_cast<double>(window) * rate), 1);
    t.mPulse1Lead = t.mPulse1Len - t.mPulseWindow;
    t.mPulse2Lead = t.mPulse2Len - t.mPulseWindow;
    return t;
}

void RunPhaseQuiet(PhaseContext& c)
{
    c.setup.SetRangeAndQuietPotential();
    // The set-up leaves the current scale where the decoder keeps it.
    c.run.mScale1 = c.link.readings.mCurrentScale;
    c.run.mQuietMeterOn = true;
}

void PulsePhases::registerOn(PhaseTable& table)
{
    table.registerProcedure("RunPhasePulse0", [this] { RunPhasePulse0(); });
    table.registerProcedure("RunPhasePulse2", [this] { RunPhasePulse2(); });
    table.registerProcedure("RunPhaseQuiet", [this] { RunPhaseQuiet(); });
}

void PulsePhases::drawAxes()
{
    if (mC.host.DrawAxes)
        mC.host.DrawAxes();
}

std::int32_t PulsePhases::potentialCode(float volts) const
{
    return clng(static_cast<double>(volts) * static_cast<float>(mC.start.mScanDacPerVolt) +
                mC.setup.ScanDacZero());
}

bool PulsePhases::loadTable(std::int32_t table, std::int32_t first, std::int32_t step,
                            std::int32_t count, std::int32_t tables)
{
    mC.boards.SendWSet3PtUD(table, 0xFFFF, 0, 1);
    mC.boards.SendWFillRam(first, step, count, static_cast<std::uint8_t>(tables));
    return mC.link.WaitReply();
}

void PulsePhases::phase0Tail(bool withE2)
{
    auto& p = mC.para;
    mC.setup.SetScanRange(p.NumVScanRange);
    mC.setup.image().mBiasRangeCode = 32;
    mC.setup.reg(1) = 64;
    mC.setup.SetFilterByConvertRate(p.piRatioConvert);
    if (withE2)
        mE2.SetupE2();
    if (mC.run.mEnrichStep)
        mC.setup.SetupEnrichOutputScaled();
}

void PulsePhases::phase2Head(const QString& logLine, std::int32_t progressTotal, bool withBackup)
{
    auto& p = mC.para;
    mC.run.mQuietMeterOn = false;
    mC.ui.displayLogLine(logLine);
    mC.setup.SendSetBWithReg10();
    mC.link.WaitTicks(2);
    mC.ui.progressScale(progressTotal, 100);
    mC.ui.progressClear();
    if (withBackup && mC.host.StartAutoBackup)
        mC.host.StartAutoBackup();
    // The word rises with the sampling rate: 100 conversions per second with 16 pre-samples give
    // 5529600 / 1600 = 3456 and the word 62080. Both factors must be above zero, and the word
    // stays positive only while their product is above 84.375.
    mC.boards.SendWSetFreqWord(
        clng(65536 - 5529600.0 / (static_cast<double>(p.piRatioConvert) * p.NumPreSample)), 0);
}

void PulsePhases::RunPhasePulse0()
{
    auto& p = mC.para;
    syncSetup(mC.setup, mC.calibration, mC.start);
    // The hook may write any option, so it runs before gFilterFreq is cleared; the other way
    // round, a filter it wrote could survive into this run.
    if (mC.host.readOptions)
        mC.host.readOptions(mC.options);

    // 1. - 2.
    mC.options.gFilterFreq = 0;
    mC.link.SendSampleRun(0, 0);
    mC.setup.MakeSweepPoints(p.plnumsegment, p.NumSaPerSegment);

    // 3. The full-scale view.
    mC.acq.mFullXCenter = (p.piEvFinal + p.piEvInit) / 2;
    mC.acq.mFullXScale = std::fabs(p.piEvFinal - p.piEvInit);
    mC.view.mDataYMid = 0;
    // Plus and minus one current scale around zero. It must be set before phase0Tail, because
    // SetupE2 widens it for a larger second range and redraws.
    mC.view.mDataYRange = 2 * p.piIaScale;
    mC.view.mDispXCenter = mC.acq.mFullXCenter;
    mC.view.mDispXScale = mC.acq.mFullXScale;
    mC.view.mDispYCenter = mC.view.mDataYMid;
    mC.view.mDispYScale = mC.view.mDataYRange;
    drawAxes();

    // 4. - 5. The tables; equal potentials count as falling.
    if (const PulseRow* row = pulseRowOf(p.plnumtechnic)) {
        const float perVolt = static_cast<float>(mC.start.mScanDacPerVolt);
        const bool rising = static_cast<float>(p.piEvFinal - p.piEvInit) > 0;
        const std::int32_t start = potentialCode(p.piEvInit);
        const std::int32_t step = pulseStepWord(perVolt, p.piEvIncrement, rising);
        const std::int32_t amplitude = pulseAmplitudeCode(perVolt, p.piEvAmplitude, rising);
        const std::int32_t count = p.NumSaPerSegment + 3;
        for (std::int32_t k = 0; k < row->tables; ++k) {
            const TableDesc& desc = row->desc[static_cast<std::size_t>(k)];
            // With a start code of 33000 and an amplitude of 200, a rising scan of code 31 loads
            // tables from 32800 and 33200. Falling, the amplitude is -200 and the same expressions
            // give 33200 and 32800.
            const std::int32_t first = desc.base == Base::BelowStart   ? start - amplitude
                                       : desc.base == Base::AboveStart ? start + amplitude
                                                                       : start;
            if (!loadTable(k, first, desc.ramps ? step : 0, count, row->tables))
                return;
        }
    }

    // 6.
    phase0Tail(true);
}

void PulsePhases::RunPhasePulse2()
{
    auto& p = mC.para;
    auto& s = mC.run;
    auto& acq = mC.acq;
    const auto t = p.plnumtechnic;

    // 1.
    phase2Head(QStringLiteral("脉冲激励"), p.NumSaInCurve, true);

    // 2. The acquisition state of the pulse handlers.
    acq.mGroupCount = 0;
    // These sums, counts and flags are cleared before the gather command below, so the first
    // frames of this run do not add to values left from an earlier one.
    acq.mTraceX = 0;
    acq.mStageIndex = 1;
    acq.mGroupSum1 = 0;
    acq.mGroupSum2 = 0;
    acq.mDropGroup = true;
    acq.mPulseDone = false;
    acq.mFront1 = acq.mFront2 = 0;
    mC.link.readings.mf_WindowOverflow1 = false;
    mC.link.readings.mf_WindowOverflow2 = false;
    s.mRTScanStatus = ScanAcquiring;
    p.plptwork = 0;
    mC.link.inputs.NumPreSample = std::max(p.NumPreSample, 1);
    mC.link.inputs.RhScale = p.RhScale;

    // 3. The period in conversions; negative leads go out as 0.
    const std::int32_t rate = clng(p.piRatioConvert);
    const PulseTiming timing = pulseTiming(p.piperiodP, p.piperiod1, p.piperiod2, p.piperiods, rate);
    acq.mPulsePeriod = timing.mPulsePeriod;
    acq.mPulse1Len = timing.mPulse1Len;
    acq.mPulse2Len = timing.mPulse2Len;
    acq.mPulseRest = timing.mPulseRest;
    acq.mPulseWindow = timing.mPulseWindow;
    acq.mPulse1Lead = timing.mPulse1Lead;
    acq.mPulse2Lead = timing.mPulse2Lead;
    {
        std::int32_t rest = acq.mPulseRest, lead1 = acq.mPulse1Lead;
        std::int32_t lead2 = acq.mPulse2Lead, window = acq.mPulseWindow;
        mC.boards.SendWSetPhase1(rest, lead1);
        mC.boards.SendWSetPhase2(lead2, window);
    }

    const PulseRow* row = pulseRowOf(t);
    const std::int32_t n = p.NumSaPerSegment;

    // 4. - 5. Cycle enable and the scan counter's last point.
    mC.boards.SendWSetCycEn(row ? row->cycleEnable : 1);
    if (row)
        mC.boards.SendWSet3PtUD(0, row->lastMul * n + row->lastAdd, 0, 1);

    // 6. Only the conversions of the two parts are streamed.
    const std::int64_t total =
        static_cast<std::int64_t>(acq.mPulse1Len + acq.mPulse2Len) * (static_cast<std::int64_t>(p.NumSaInCurve) + 3);
    // The product is formed in 64 bits and then limited to the 32-bit argument. Two parts of 50
    // conversions and 201 points give 100 x 204 = 20400; the rest between pulses is not counted.
    const auto gathered = static_cast<std::int32_t>(std::clamp<std::int64_t>(total, 0, INT32_MAX));
    mC.setup.SendOverSample();
    mC.boards.SetupPtAndBarrel(p.piRatioConvert, t);

    // 7. The data mode and the gather, with the second electrode on channel 2.
    const std::int32_t mode = row ? row->dataMode : DataMode34;
    if (p.NumE2Mode == E2Off) {
        s.mTMode = kFrameMode14;
        s.mMonit = mode;
        mC.boards.SendLRtGather(0, 0, gathered, acq.mRangeIndex);
    } else {
        s.mTMode = kFrameMode1212;
        s.mMonit = mode | kSecondChannelBit;
        std::int32_t continueMode = 2;
        mC.boards.SendBGatherContinue(continueMode);
        mC.boards.SendLRtGather(0, 1, gathered, acq.mRangeIndex);
    }

    // 9. A period may last longer than the watchdog's 10 s.
    s.mWatchdogReload = std::max(clng(static_cast<double>(p.piperiodP) * 10 * 1.5), kMinWatchdog);
    // Ten ticks make a second, so the reload is one and a half periods and at least 10 s: a 4 s
    // period keeps 100, a 20 s period gives 300.
    s.mTimer10S = s.mWatchdogReload;

    // 8. The waveform; a code between 21 and 44 that names no technique starts none.
    if (!row)
        return;
    // A rest of exactly zero picks the start without a rest; only codes 41 and 42 have different
    // entries, four phases without a rest and five with one.
    const StartDesc start = acq.mPulseRest != 0 ? row->startWithRest : row->start;
    const std::int32_t points = p.NumSaInCurve + 3;
    switch (start.command) {
    case StartCommand::ThreePhase:
        mC.boards.SendWThreePhase(points, start.kind, start.last);
        break;
    case StartCommand::FourPhase:
        mC.boards.SendWFourPhase(points, start.kind, start.last);
        break;
    case StartCommand::FivePhase:
        mC.boards.SendWFivePhase(points, start.kind, start.last);
        break;
    }
}

} // namespace kvn::run
