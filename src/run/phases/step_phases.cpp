/*
 * Runs the potential-step and open-circuit techniques in phases. For steps, phase 0 turns the
 * level table into DAC codes and writes them to the instrument, and phase 2 turns the time table
 * into timer words and starts the waveform, both guided by the same row of kStepRows. For open
 * circuit, phase 1 sets the ranges for reading a potential, and phase 2 plays two equal levels
 * just to time the curve. Both phase 2 methods reset the handler state and start the stream before
 * they send the start command, so the gather is already requested when the first step begins.
 */
#include "run/phases/step_phases.h"

#include "acquire/sample_frame.h"
#include "core/number_text.h"
#include "link/stream_decoder.h"
#include "run/link_instrument.h"

#include <algorithm>
#include <cmath>

namespace kvn::run {

namespace {

// How a potential-step technique writes its levels and starts its timers: one level and
// the zero/one timer pair, or the levels of every step and the five timer words.
enum class Steps : std::uint8_t { None, One, Multi };

struct StepRow {
    std::int32_t code;
    Steps steps;
    const char16_t* log; // the phase-2 log line
};

constexpr const char16_t* kChronoLog = u"计时电流法";

// A code in no row gets only the first level in phase 0, and in phase 2 the default log line and
// no timers.
constexpr StepRow kStepRows[] = {
    {51, Steps::One, kChronoLog},  {52, Steps::One, kChronoLog},  {53, Steps::Multi, kChronoLog},
    {54, Steps::Multi, kChronoLog}, {77, Steps::Multi, kChronoLog}, {61, Steps::One, kChronoLog},
    {62, Steps::One, kChronoLog},  {63, Steps::One, kChronoLog},  {64, Steps::One, kChronoLog},
    {66, Steps::One, kChronoLog},  {207, Steps::One, u"宏电池电流监测"},
    {221, Steps::One, u"零阻电流计"},
};

const StepRow* stepRowOf(std::int32_t technique)
{
    for (const auto& r : kStepRows)
        if (r.code == technique)
            return &r;
    return nullptr;
}

// The open-circuit log lines of phase 1 and 2 by technique; the default row last.
struct OpenCircuitRow {
    std::int32_t code;
    const char16_t* rest;
    const char16_t* curve;
};
// Code 0 matches every technique, so its row must stay last; a row after it would never be
// reached.
constexpr OpenCircuitRow kOpenCircuitRows[] = {
    {206, u"氯离子浓度监测", u"氯离子浓度监测"},
    {220, u"高阻电位计", u"高阻电位计"},
    {0, u"开路电位，静置等待", u"开路电位，E-t曲线"},
};

const OpenCircuitRow& openCircuitRowOf(std::int32_t technique)
{
    for (const auto& r : kOpenCircuitRows)
        if (r.code == technique || r.code == 0)
            return r;
    return kOpenCircuitRows[std::size(kOpenCircuitRows) - 1];
}

constexpr std::int32_t kCoulometry = 66;

std::int32_t clng(double x) { return roundToInt32(x); }

} // namespace

// All entries are converted, used or not: 0.5 V at 8000 codes per volt with a zero code of 32768
// gives 36768.
std::array<std::int32_t, kStepEntries> stepCodes(float dacPerVolt, std::int32_t zeroCode)
{
    std::array<std::int32_t, kStepEntries> code{};
    for (std::size_t k = 0; k < kStepEntries; ++k)
        code[k] = clng(static_cast<double>(gStepValue[k]) * dacPerVolt + zeroCode);
    return code;
}

// Works on a copy, so gStepTime keeps its zeros; the open-circuit timers read gStepTime directly.
std::array<std::int32_t, kStepEntries> stepTimes()
{
    std::array<std::int32_t, kStepEntries> t{};
    for (std::size_t k = 0; k < kStepEntries; ++k)
        t[k] = std::max(gStepTime[k], 1);
    return t;
}

void StepPhases::registerOn(PhaseTable& table)
{
    table.registerProcedure("RunPhaseChronoAmp0", [this] { RunPhaseChronoAmp0(); });
    table.registerProcedure("RunPhaseChronoAmp2", [this] { RunPhaseChronoAmp2(); });
    table.registerProcedure("RunPhaseOpenCircuit0", [this] { RunPhaseOpenCircuit0(); });
    table.registerProcedure("RunPhaseOpenCircuit1", [this] { RunPhaseOpenCircuit1(); });
    table.registerProcedure("RunPhaseOpenCircuit2", [this] { RunPhaseOpenCircuit2(); });
}

// The whole curve fits the window: 600 points 0.1 s apart give a span of 60 s around 30 s.
void StepPhases::view(float ySpan)
{
    const auto& p = mC.para;
    const float span = p.piperiodP * static_cast<float>(p.NumSaInCurve);
    mC.showFullView(span / 2, span, ySpan);
}

// The handler state of TakeSamples51/8243 at the start of the stream.
void StepPhases::startHandlers()
{
    auto& p = mC.para;
    auto& acq = mC.acq;
    mC.run.mRTScanStatus = ScanAcquiring;
    acq.mGroupSum1 = 0;
    acq.mGroupSum2 = 0;
    acq.mGroupCount = 0;
    acq.mStageIndex = 1;
    acq.mStepDone = false;
    acq.mStepStop = false;
    p.plptwork = 0;
    mC.link.inputs.NumPreSample = std::max(p.NumPreSample, 1);
    mC.link.inputs.RhScale = p.RhScale;
}

void StepPhases::RunPhaseChronoAmp0()
{
    auto& p = mC.para;
    syncSetup(mC.setup, mC.calibration, mC.start);
    if (mC.host.readOptions)
        mC.host.readOptions(mC.options);

    // 1. - 2.
    mC.options.gFilterFreq = 0;
    mC.link.SendSampleRun(0, 0);
    if (p.plnumtechnic == kCoulometry) {
        // A coulometry run starts without conditions or results left from before; phase 2 may set
        // the conditions again from the quiet current.
        p.NumCondition0En = 0;
        p.NumCondition1En = 0;
        p.Condition0Value = 0;
        p.Condition1Value = 0;
        p.IaMeasureResult = 0;
        p.QAmpereHour = 0;
        mC.ui.zoomScale();
    }

    // 3. The time axis through the period's decimal text: 0.1 s gives multiples of 0.1.
    ReDimCurveArrays(mC.work, p.NumSaInCurve);
    const double period = viaText(p.piperiodP);
    for (std::size_t i = 0; i < mC.work.gWorkX.size(); ++i)
        mC.work.gWorkX[i] = static_cast<float>(static_cast<double>(i) * period);

    // 4.
    view(2 * p.piIaScale);

    // 5. - 7. The levels.
    const auto code = stepCodes(static_cast<float>(mC.start.mScanDacPerVolt), mC.setup.ScanDacZero());
    mC.boards.SendWSet3PtUD(0, 0xFFFF, 0, 1);
    mC.boards.SendWWriteRam(code[0]);
    const StepRow* row = stepRowOf(p.plnumtechnic);
    if (row && row->steps == Steps::One) {
        mC.boards.SendWWriteRam(code[1]);
    } else if (row && row->steps == Steps::Multi) {
        // Each level has its own table, 1 to NumSpringLevel, filled with plnumsegment equal codes
        // because the step is 0. Three levels over five segments make tables 1 to 3 of five codes
        // each. The second bound keeps i inside the code array.
        for (std::int32_t i = 1; i <= p.NumSpringLevel && i < static_cast<std::int32_t>(kStepEntries); ++i) {
            mC.boards.SendWSet3PtUD(i, 0xFFFF, 0, 1);
            mC.boards.SendWFillRam(code[static_cast<std::size_t>(i)], 0, p.plnumsegment,
                                   static_cast<std::uint8_t>(p.NumSpringLevel));
            if (!mC.link.WaitReply())
                return;
        }
    }

    // 8.
    mC.setup.SetScanRange(p.NumVScanRange);
    mC.setup.image().mBiasRangeCode = 32;
    mC.setup.reg(1) = 64;
    mC.setup.SetFilterByConvertRate(p.piRatioConvert);
    mE2.SetupE2();
    if (mC.run.mEnrichStep)
        mC.setup.SetupEnrichOutputScaled();
}

void StepPhases::RunPhaseChronoAmp2()
{
    auto& p = mC.para;
    auto& s = mC.run;
    const StepRow* row = stepRowOf(p.plnumtechnic);

    // 1. The residual current of the coulometry from the quiet time's meter.
    if (p.plnumtechnic == kCoulometry && mC.options.coulometryQuiet) {
        // The meter's current is copied before the meter is switched off below. It becomes both
        // the measured result and the value of condition 0; condition 1 is enabled only for a
        // RatioDisp above zero.
        p.NumCondition0En = 1;
        p.IaMeasureResult = s.mQuietMeterCurrent;
        p.Condition0Value = s.mQuietMeterCurrent;
        p.plptwork = 0;
        mC.ui.zoomScale();
        if (p.RatioDisp > 0)
            p.NumCondition1En = 1;
    }

    // 2. - 4.
    s.mQuietMeterOn = false;
    mC.ui.displayLogLine(QString::fromUtf16(row ? row->log : kChronoLog));
    mC.setup.SendSetBWithReg10();
    mC.link.WaitTicks(2);
    mC.ui.progressScale(p.NumSaInCurve, 100);
    mC.ui.progressClear();
    if (mC.host.StartAutoBackup)
        mC.host.StartAutoBackup();
    // Same clock rule as in the pulse phases: 1000 conversions per second with 4 pre-samples give
    // 5529600 / 4000 = 1382.4 and the word 64154.
    mC.boards.SendWSetFreqWord(
        clng(65536 - 5529600.0 / (static_cast<double>(p.piRatioConvert) * p.NumPreSample)), 0);

    // 5. - 6.
    startHandlers();
    const auto t = stepTimes();
    mC.setup.SendOverSample();
    mC.boards.SendWSetCycEn(1);
    // Phase 0 may have left a later table selected, so table 0 is chosen again before the start.
    mC.boards.SendWSet3PtUD(0, 0xFFFF, 0, 1);
    mC.boards.SetupPtAndBarrel(p.piRatioConvert, p.plnumtechnic);

    // 7. The stream, with the second electrode on channel 2.
    if (p.NumE2Mode != E2Off) {
        // The frame mode and data mode are set before the gather is sent, so the layout is known
        // when the first frames arrive.
        s.mTMode = kFrameMode1212;
        s.mMonit = DataMode8243;
        mC.boards.SendLRtGather(0, 1, p.NumSaInCurve, mC.acq.mRangeIndex);
        std::int32_t continueMode = 2;
        mC.boards.SendBGatherContinue(continueMode);
    } else {
        s.mTMode = kFrameMode14;
        s.mMonit = DataMode51;
        mC.boards.SendLRtGather(0, 0, p.NumSaInCurve, mC.acq.mRangeIndex);
    }

    // 8. The timers and the start.
    if (row && row->steps == Steps::One) {
        // The second timer gets one more than its entry: times of 10 and 600 go out as 10 and 601.
        mC.boards.SendWSetTimerZeroOne(t[0], t[1] + 1);
        mC.boards.SendWOneSpring();
    } else if (row && row->steps == Steps::Multi) {
        mC.boards.SendWSet4Timer0(t[0], t[1], t[2], t[3]);
        mC.boards.SendWSet4Timer1(t[4], t[5], t[6], t[7]);
        mC.boards.SendWSet4Timer2(t[8], t[9], t[10], t[11]);
        mC.boards.SendWSet4Timer3(t[12], t[13], t[14], t[15]);
        // Five words of four have room for twenty times but only entries 0 to 16 are sent, so the
        // last one fills the whole fifth word.
        mC.boards.SendWSet4Timer4(t[16], t[16], t[16], t[16]);
        mC.boards.SendWMultiSpring(0, p.NumSpringLevel, p.plnumsegment);
    }
}

void StepPhases::RunPhaseOpenCircuit0()
{
    auto& p = mC.para;
    syncSetup(mC.setup, mC.calibration, mC.start);
    if (mC.host.readOptions)
        mC.host.readOptions(mC.options);
    mC.link.SendSampleRun(0, 0);
    mC.setup.ResetABoard();
    ReDimCurveArrays(mC.work, p.NumSaInCurve);
    // Plain float products here, not the decimal text used by RunPhaseChronoAmp0, so the last
    // digits of the two axes can differ.
    for (std::size_t i = 0; i < mC.work.gWorkX.size(); ++i)
        mC.work.gWorkX[i] = p.piperiodP * static_cast<float>(i);
    view(2 * p.EvScale);
    mC.setup.SetFilterByConvertRate(p.piRatioConvert);
    if (mC.run.mEnrichStep)
        mC.setup.SetupEnrichOutput();
}

void StepPhases::RunPhaseOpenCircuit1()
{
    auto& p = mC.para;
    mC.run.mQuietMeterOn = false;
    mC.setup.OutputQuietPotential(0);
    mC.ui.displayLogLine(QString::fromUtf16(openCircuitRowOf(p.plnumtechnic).rest));
    // Potential per count: an EvScale of 10 gives 0.0003125.
    mC.run.mScale1 = p.EvScale / 32000;
    auto& image = mC.setup.image();
    image.mScanRangeCode = 16;
    image.mBiasRangeCode = 32;
    mC.setup.reg(0) = 56;
    mC.setup.SetPotentialRangeCode(p.EvScale);
    mC.setup.reg(6) = 145;
    mC.setup.reg(7) = 167;
    mC.setup.reg(8) = 177;
    if (mC.host.clearExpanderRelays)
        mC.host.clearExpanderRelays();
    mC.setup.ZeroAdcWithImage();
    mC.setup.SendSetAWithReg2();
    mC.setup.SendSetBWithReg10();
}

void StepPhases::RunPhaseOpenCircuit2()
{
    auto& p = mC.para;
    auto& s = mC.run;
    mC.ui.displayLogLine(QString::fromUtf16(openCircuitRowOf(p.plnumtechnic).curve));
    mC.setup.SendSetBWithReg10();
    mC.link.WaitTicks(2);
    mC.ui.progressScale(p.NumSaInCurve, 100);
    mC.ui.progressClear();
    if (mC.host.StartAutoBackup)
        mC.host.StartAutoBackup();
    mC.boards.SendWSetFreqWord(
        clng(65536 - 5529600.0 / (static_cast<double>(p.piRatioConvert) * p.NumPreSample)), 0);

    s.mMonit = DataMode51;
    s.mTMode = kFrameMode14;
    startHandlers();

    mC.setup.SendOverSample();
    mC.boards.SetupPtAndBarrel(p.piRatioConvert, p.plnumtechnic);
    // One channel whatever NumE2Mode says, as phase 0 of the open circuit does not set up the
    // second electrode.
    mC.boards.SendLRtGather(0, 0, p.NumSaInCurve, mC.acq.mRangeIndex);
    mC.boards.SendWSetCycEn(1);
    mC.boards.SendWSet3PtUD(0, 0xFFFF, 0, 1);
    // Two equal codes make the one-step waveform hold its level, so it only times the rest and the
    // curve.
    mC.boards.SendWWriteRam(0x8000);
    mC.boards.SendWWriteRam(0x8000);
    // The open-circuit timers count conversions; a zero entry is sent as is.
    const std::int64_t n = p.NumOverSample;
    // Products are formed in 64 bits and then limited, so long times cannot wrap: 4 over-samples
    // with entries 10 and 600 give 40 and 4 x 601 = 2404.
    const auto clamp32 = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    mC.boards.SendWSetTimerZeroOne(clamp32(n * gStepTime[0]), clamp32(n * (static_cast<std::int64_t>(gStepTime[1]) + 1)));
    mC.boards.SendWOneSpring();
}

} // namespace kvn::run
