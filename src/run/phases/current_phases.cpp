/*
 * Runs the techniques that force a current, or only listen to the cell, and stream the response.
 * Each family takes three steps: prepare arrays, view and step currents; let the cell rest while
 * ranges and converter zero are set; then reset the handler state, arm the gathering and start the
 * timers. The shared helpers carry most of this, and startStream sets defaults that some
 * techniques override afterwards, so those overrides must follow it. The step programme comes from
 * the global gStepValue and gStepTime, and results pass on through mC.acq, mC.run and mC.link.
 */
#include "run/phases/current_phases.h"

#include "core/number_text.h"
#include "link/stream_decoder.h"
#include "run/link_instrument.h"

#include <algorithm>
#include <cmath>

namespace kvn::run {

namespace {

constexpr std::int32_t kStepResults = 81;  // the solution-resistance step
constexpr std::int32_t kMultiStep = 82;
constexpr std::int32_t kPulsePlating = 84;
constexpr std::int32_t kPlatingMonitor = 85;
constexpr std::int32_t kTinCoating = 86;
constexpr std::int32_t kNoise = 212;
constexpr std::int32_t kCycleCapacity = 20000000;
constexpr std::int32_t kCycleArrays = 1666; // the cycling arrays grow from here
constexpr std::int32_t kSlowGatherCap = 100001;
constexpr std::int32_t kMinWatchdog = 100;

std::int32_t clng(double x) { return roundToInt32(x); }

bool resistance(std::int32_t t) { return t >= 271 && t <= 276; }

std::int32_t clampWord(std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, 0xFFFF)); }

// Rounds half away from zero and saturates, so a very long time cannot overflow the 32-bit
// counters it is stored in.
std::int32_t clampInt(double v)
{
    return static_cast<std::int32_t>(std::clamp<double>(std::round(v), INT32_MIN, INT32_MAX));
}

// Called before a measurement starts, so that figures of an earlier run cannot pass for results of
// the new one.
void clearStepResults()
{
    gStepResultValid = 0;
    gSolutionResistance = 0;
    gDoubleLayerCapacitance = 0;
    gPolarizationResistance = 0;
}

} // namespace

// The product is subtracted, so a positive current lies below the zero code: 0.5 with sign 1,
// 10000 codes per volt, gain 1 and zero 32768 gives 27768; sign -1 gives 37768.
std::int32_t currentCode(float amperes, std::int32_t sign, float dacPerVolt, float rangeGain,
                         std::int32_t zeroCode)
{
    const double code = zeroCode - static_cast<double>(amperes) * sign * dacPerVolt * rangeGain;
    // The clamp to 1e9 comes first because llround has no defined result for values beyond its
    // range; clampWord then limits the code to 0 to 65535.
    return clampWord(std::llround(std::clamp(code, -1e9, 1e9)));
}

// Turns a voltage into the converter word that stands for it. At 5 / 32000 V a count, gain 1 and a
// zero of 10, 2.5 V is 16000 counts and the code 16000 + 32768 + 10 = 48778.
std::int32_t voltageLimitCode(float volts, float scale, float softGain, std::int32_t vadZero)
{
    // Without a scale or gain the division below is impossible; the code of 0 V is returned
    // instead.
    if (scale == 0 || softGain == 0)
        return 0x8000 + vadZero;
    const double code = static_cast<double>(volts) / scale / softGain + 0x8000 + vadZero;
    return clampWord(std::llround(std::clamp(code, -1e9, 1e9)));
}

// The lambdas capture this object, which must therefore outlive their use in the table. The names
// are the keys and have to match those by which the phases are asked for.
void CurrentPhases::registerOn(PhaseTable& table)
{
    table.registerProcedure("RunPhaseChronoPot0", [this] { RunPhaseChronoPot0(); });
    table.registerProcedure("RunPhaseChronoPot1", [this] { RunPhaseChronoPot1(); });
    table.registerProcedure("RunPhaseChronoPot2", [this] { RunPhaseChronoPot2(); });
    table.registerProcedure("RunPhaseStepChronoPot0", [this] { RunPhaseStepChronoPot0(); });
    table.registerProcedure("RunPhaseStepChronoPot1", [this] { RunPhaseStepChronoPot1(); });
    table.registerProcedure("RunPhaseStepChronoPot2", [this] { RunPhaseStepChronoPot2(); });
    table.registerProcedure("RunPhaseGalvanic0", [this] { RunPhaseGalvanic0(); });
    table.registerProcedure("RunPhaseGalvanic1", [this] { RunPhaseGalvanic1(); });
    table.registerProcedure("RunPhaseGalvanic2", [this] { RunPhaseGalvanic2(); });
    table.registerProcedure("RunPhaseDeviceResistance0", [this] { RunPhaseDeviceResistance0(); });
    table.registerProcedure("RunPhaseDeviceResistance1", [this] { RunPhaseDeviceResistance1(); });
    table.registerProcedure("RunPhaseDeviceResistance2", [this] { RunPhaseDeviceResistance2(); });
}

// ---- shared steps --------------------------------------------------------------------

void CurrentPhases::begin()
{
    // Comes first in each phase 0: the steps after it read the DAC zero from the setup and rely on
    // the options being current.
    syncSetup(mC.setup, mC.calibration, mC.start);
    if (mC.host.readOptions)
        mC.host.readOptions(mC.options);
    mC.link.SendSampleRun(0, 0);
}

void CurrentPhases::view(float xCentre, float xSpan, float ySpan)
{
    mC.showFullView(xCentre, xSpan, ySpan);
}

void CurrentPhases::timeAxis(std::int32_t count, float step)
{
    ReDimCurveArrays(mC.work, count);
    // Each time is a product, not a running sum, so rounding errors do not build up along the
    // curve. The loop covers the real array size, which need not equal count.
    for (std::size_t i = 0; i < mC.work.gWorkX.size(); ++i)
        mC.work.gWorkX[i] = step * static_cast<float>(i);
}

std::array<std::int32_t, kStepEntries> CurrentPhases::currentCodes(std::int32_t sign) const
{
    std::array<std::int32_t, kStepEntries> code{};
    const std::int32_t zero = mC.setup.ScanDacZero();
    for (std::size_t k = 0; k < kStepEntries; ++k)
        code[k] = currentCode(gStepValue[k], sign, static_cast<float>(mC.start.mScanDacPerVolt),
                              mC.run.mRangeGain, zero);
    return code;
}

void CurrentPhases::writeCurrents(std::int32_t sign)
{
    // All step currents are converted with one sign and sent in step order, so word k belongs to
    // step k.
    const auto code = currentCodes(sign);
    mC.boards.SendWSet3PtUD(0, 0xFFFF, 0, 1);
    for (const auto c : code)
        mC.boards.SendWWriteRam(c);
}

// Phase 1 of the chronopotentiometry, the cycling and the resistance runs: the cell rests
// at the quiet potential, the excitation path is chosen for the current range.
void CurrentPhases::restAtQuiet()
{
    auto& p = mC.para;
    mC.run.mQuietMeterOn = false;
    mC.setup.OutputQuietPotential(p.piEvQuiet);
    mC.ui.displayLogLine(QStringLiteral("开路电位，静置等待"));
    // Volts per converter count: an EvScale of 5 gives 0.00015625 V. Phase 2 of the cycling uses
    // it again to turn its voltage limits into codes.
    mC.run.mScale1 = p.EvScale / 32000;
    mC.setup.SetScanRange(p.NumVScanRange);
    mC.setup.image().mBiasRangeCode = 32;
    mC.setup.reg(0) = 56;
    mC.setup.SetPotentialRangeCode(p.EvScale);
    if (p.plnumtechnic == kPlatingMonitor) {
        // The plating monitor forces no current of its own: the excitation stays open.
        mC.setup.reg(8) = 177;
        mC.setup.reg(7) = 167;
        mC.setup.reg(6) = 144;
    } else {
        mC.setup.CheckExcitationLimit(p.piIaScale);
    }
    // Checked after the excitation limit test and before the register sets go out, so a run that
    // has been stopped leaves them unsent.
    if (!mC.run.f_Running)
        return;
    mC.setup.SetFilterByConvertRate(p.piRatioConvert);
    if (resistance(p.plnumtechnic))
        mC.link.state.gVadZero = 0; // the instrument evaluates the periods about its own zero
    else
        mC.setup.ZeroAdcWithImage();
    mC.setup.SendSetAWithReg2();
    mC.setup.reg(14) = 129;
    // From 0.64 on the second setting applies; the register set that carries it is sent right
    // after.
    mC.setup.reg(17) = p.piIaScale < 0.64f ? 224 : 225;
    mC.setup.SendSetBWithReg10();
}

void CurrentPhases::streamHead(const QString& logLine, std::int32_t progressTotal, bool backup)
{
    auto& p = mC.para;
    mC.ui.displayLogLine(logLine);
    mC.setup.SendSetBWithReg10();
    mC.link.WaitTicks(2);
    // The total is in the unit the technique reports its progress in: samples, or resistance
    // values when the waveform is not shown.
    mC.ui.progressScale(progressTotal, 100);
    mC.ui.progressClear();
    if (backup && mC.host.StartAutoBackup)
        mC.host.StartAutoBackup();
    // The rate word is 65536 less the divisor: a ratio of 48 with 2 pre-samples gives 65536 -
    // 57600 = 7936. A pre-sample count of 0 counts as 1, here and in the decoder's inputs.
    mC.boards.SendWSetFreqWord(
        clng(65536 - 5529600.0 / (static_cast<double>(p.piRatioConvert) * std::max(p.NumPreSample, 1))), 0);
}

// The data mode and the handler state at the start of the stream.
void CurrentPhases::startStream(std::int32_t dataMode)
{
    // Everything the sample handler accumulates or indexes by is reset here, before the gather and
    // spring commands of the calling phase. Calling it later would discard samples already stored,
    // since plptwork returns to 0.
    auto& p = mC.para;
    auto& acq = mC.acq;
    mC.run.mMonit = dataMode;
    mC.run.mTMode = dataMode == DataMode211 ? kFrameMode24 : kFrameMode14;
    mC.run.mRTScanStatus = ScanAcquiring;
    acq.mGroupSum1 = 0;
    acq.mGroupSum2 = 0;
    acq.mGroupCount = 0;
    acq.mStageIndex = 1;
    acq.mStepDone = false;
    acq.mStepStop = false;
    p.plptwork = 0;
    // The galvanic mode leaves the countdown as it stands. Pulse plating sets its own value after
    // this call.
    if (dataMode != DataMode211)
        mC.run.mEndCountdown = 0;
    auto& in = mC.link.inputs;
    in.NumPreSample = std::max(p.NumPreSample, 1);
    in.RhScale = p.RhScale;
    // The decoder gets the addresses of the two flags, not their values, so a change made during
    // the run is seen there.
    in.gShowResistWave = &gShowResistWave;
    in.gSuppressDrift = &gSuppressDrift;
    mC.setup.SendOverSample();
    mC.boards.SendWSetCycEn(1);
}

// Used by the runs that level their pointers to NumSpringLevel. The galvanic phase does not call
// it and sends pointers of its own.
void CurrentPhases::levelPointers()
{
    auto& p = mC.para;
    mC.boards.SendWSet3PtUD(0, p.NumSpringLevel, 0, 1);
    mC.boards.SendWSetAddrData(1);
    mC.boards.SendWSetBarrelMode(0);
    mC.boards.SetupPtAndBarrel(p.piRatioConvert, p.plnumtechnic);
}

// Seventeen times go out in five commands of four places; the last entry, index 16, fills the
// whole fifth command.
void CurrentPhases::fiveTimers(const std::array<std::int32_t, kStepEntries>& t)
{
    mC.boards.SendWSet4Timer0(t[0], t[1], t[2], t[3]);
    mC.boards.SendWSet4Timer1(t[4], t[5], t[6], t[7]);
    mC.boards.SendWSet4Timer2(t[8], t[9], t[10], t[11]);
    mC.boards.SendWSet4Timer3(t[12], t[13], t[14], t[15]);
    mC.boards.SendWSet4Timer4(t[16], t[16], t[16], t[16]);
}

// ---- 81-86 -----------------------------------------------------------------------------

void CurrentPhases::RunPhaseChronoPot0()
{
    auto& p = mC.para;
    begin();
    mC.setup.ResetABoard();
    timeAxis(p.NumSaInCurve, p.piperiodP);
    // Technique 81 clears all its results. Technique 86 withdraws only the valid flag, so the
    // earlier figures stay in place but no longer count as valid.
    if (p.plnumtechnic == kStepResults)
        clearStepResults();
    if (p.plnumtechnic == kTinCoating)
        gStepResultValid = 0;
    const float span = p.piperiodP * static_cast<float>(p.NumSaInCurve);
    view(span / 2, span, 2 * p.EvScale);
    writeCurrents(p.NumCurrentSign);
    mC.setup.SetFilterByConvertRate(p.piRatioConvert);
    if (mC.run.mEnrichStep)
        mC.setup.SetupEnrichOutput();
}

void CurrentPhases::RunPhaseChronoPot1() { restAtQuiet(); }

void CurrentPhases::RunPhaseChronoPot2()
{
    auto& p = mC.para;
    if (!mC.run.f_Running)
        return;
    streamHead(p.plnumtechnic == kPlatingMonitor ? QStringLiteral("电镀电位监测，E-t曲线")
                                                 : QStringLiteral("电流激励，E-t曲线"),
               p.NumSaInCurve, true);
    startStream(DataMode51);
    levelPointers();
    // One point more than the curve holds is asked for, up to the limit of a single gather
    // command.
    mC.boards.SendLRtGather(0, 0, std::min(p.NumSaInCurve + 1, kMaxGatherPoints), mC.acq.mRangeIndex);

    std::array<std::int32_t, kStepEntries> t{};
    // Pulse plating stretches its step times by the oversampling factor: 40 x 8 gives 320. The
    // product is formed in 64 bits and then limited, and a time of 0 becomes 1.
    const std::int64_t factor = p.plnumtechnic == kPulsePlating ? std::max(p.NumOverSample, 1) : 1;
    for (std::size_t k = 0; k < kStepEntries; ++k)
        t[k] = static_cast<std::int32_t>(std::clamp<std::int64_t>(gStepTime[k] * factor, 1, INT32_MAX));

    // The timers are loaded before the spring command that uses them. Multi-step and pulse plating
    // need the full set; the remaining techniques run on two times.
    if (p.plnumtechnic == kMultiStep) {
        fiveTimers(t);
        mC.boards.SendWMultiSpring(0, p.NumSpringLevel, p.plnumsegment);
    } else if (p.plnumtechnic == kPulsePlating) {
        fiveTimers(t);
        mC.boards.SendWPulsePlate(p.NumSpringLevel, p.NumDispOnGroup, p.NumDispOffGroup);
        // A long segment sends its records late: the watchdog waits one and a half segments.
        mC.run.mWatchdogReload = std::max(
            kMinWatchdog, clampInt(static_cast<double>(p.NumSaPerSegment) * p.piperiodP * 10 * 1.5));
        // Has to stay after startStream, which clears the countdown in this data mode.
        mC.run.mEndCountdown = clampInt(p.TimeAll);
    } else {
        mC.boards.SendWSetTimerZeroOne(t[0], t[1] + 1);
        mC.boards.SendWOneSpring();
    }
}

// ---- 161 -------------------------------------------------------------------------------

void CurrentPhases::RunPhaseStepChronoPot0()
{
    auto& p = mC.para;
    auto& acq = mC.acq;
    begin();
    mC.setup.ResetABoard();
    acq.shown.mPt当前循环 = 0;
    gSetCycles = p.plnumsegment;
    // The estimate is optional; without a place to put it the pointer is null and the step is left
    // out.
    if (acq.mEstimatedCycles)
        *acq.mEstimatedCycles = p.plnumsegment;
    mC.ui.makeTxtPara();
    // The run ends at its limits, not at a count: the arrays grow as the samples come.
    p.NumSaInCurve = kCycleCapacity;
    // Only a first portion is allocated, although NumSaInCurve now names a capacity of 20 million
    // samples.
    timeAxis(kCycleArrays, p.piperiodP);
    view(1, 2, 2 * p.EvScale);
    mC.setup.SetFilterByConvertRate(p.piRatioConvert);
    if (mC.run.mEnrichStep)
        mC.setup.SetupEnrichOutput();
}

void CurrentPhases::RunPhaseStepChronoPot1() { restAtQuiet(); }

void CurrentPhases::RunPhaseStepChronoPot2()
{
    auto& p = mC.para;
    auto& acq = mC.acq;
    if (!mC.run.f_Running)
        return;
    streamHead(QStringLiteral("电流激励，E-t曲线"), p.NumSaInCurve, true);
    startStream(DataMode52);
    // Cleared before the gathering starts, so end marks of an earlier run are not counted in this
    // one.
    mC.link.readings.mEndMarks = 0;
    levelPointers();

    // Gain and converter zero are read here, after the rest phase has zeroed the converter, so the
    // limit codes match the words of this run.
    const float gain = mC.link.inputs.gSoftGain8381;
    const std::int32_t zero = mC.link.state.gVadZero;
    const std::int32_t high = voltageLimitCode(gBatLimit[32], mC.run.mScale1, gain, zero);
    const std::int32_t low = voltageLimitCode(gBatLimit[16], mC.run.mScale1, gain, zero);
    if (mC.options.fastMonitor) {
        // Fast monitoring compares every converter word with the limits.
        mC.boards.SendLSetLimitHighLow(1, high, 1, low);
        mC.boards.SendLRtGather(14, 0, std::min(p.NumSaInCurve + 1, kMaxGatherPoints), acq.mRangeIndex);
    } else {
        const std::int32_t pre = std::max(p.NumPreSample, 1);
        // Outside fast monitoring the limits are scaled by the pre-sample count: a code of 40000
        // with 4 pre-samples becomes 160000. The converter zero is already part of the code and is
        // scaled with it.
        mC.boards.SendLSetLimitHighLow(1, pre * high, 1, pre * low);
        // While NumSaInCurve still holds the capacity from phase 0, mode 199 is taken and the
        // count is capped at 100001.
        mC.boards.SendLRtGather(p.NumSaInCurve > 100000 ? 199 : 198, 0,
                                std::min(p.NumSaInCurve + 1, kSlowGatherCap), acq.mRangeIndex);
    }
    const float dacPerVolt = static_cast<float>(mC.start.mScanDacPerVolt);
    const std::int32_t dacZero = mC.setup.ScanDacZero();
    // Entry 1 is the charging and entry 9 the discharging current. The sign argument is fixed at
    // 1, so the direction comes from the sign of the entries themselves.
    const std::int32_t charge = currentCode(gStepValue[1], 1, dacPerVolt, mC.run.mRangeGain, dacZero);
    const std::int32_t discharge = currentCode(gStepValue[9], 1, dacPerVolt, mC.run.mRangeGain, dacZero);
    // Two half cycles for each cycle and two more: 5 cycles give 12.
    mC.boards.SendWCycleSpring(6, charge, discharge, 2 * p.plnumsegment + 2);

    gShowLimitLine[4] = -1;
    gShowLimitLine[8] = -1;
    acq.mChargePhase = -1;
    acq.shown.mPt当前循环 = 0;
    acq.shown.mPt起始循环 = 0;
    acq.shown.m显示循环数 = 2;
    acq.mCycleDone = false;
    if (mC.host.showCycleTexts)
        mC.host.showCycleTexts(acq.shown.m显示循环数, acq.shown.mPt起始循环);
    // Replaces the sample-based scale that streamHead set, because the planned count is a capacity
    // and not an expected length.
    mC.ui.progressScale(1, 1);
    mC.ui.progressClear();
    mC.ui.zoomScale();
    mC.link.WaitTicks(1);
    mC.boards.SendASetTogetherEndEn(1);
}

// ---- 211, 212 --------------------------------------------------------------------------

void CurrentPhases::RunPhaseGalvanic0()
{
    auto& p = mC.para;
    begin();
    timeAxis(p.NumSaInCurve, p.piperiodP);
    const float span = p.piperiodP * static_cast<float>(p.NumSaInCurve);
    view(span / 2, span, 2 * p.EvScale);
    // Just the first two step codes are loaded, which matches the two times handed to the timer in
    // phase 2.
    const auto code = stepCodes(static_cast<float>(mC.start.mScanDacPerVolt), mC.setup.ScanDacZero());
    mC.boards.SendWSet3PtUD(0, 0xFFFF, 0, 1);
    mC.boards.SendWWriteRam(code[0]);
    mC.boards.SendWWriteRam(code[1]);
    mC.setup.SetScanRange(p.NumVScanRange);
    // Stored in the image here and handed to the hardware by SendASetA in phase 1.
    mC.setup.image().mBiasRangeCode = 32;
    mC.setup.reg(1) = 64;
    mC.setup.SetFilterByConvertRate(p.piRatioConvert);
}

void CurrentPhases::RunPhaseGalvanic1()
{
    auto& p = mC.para;
    mC.run.mQuietMeterOn = false;
    mC.setup.SetRangeAndQuietPotential();
    mC.link.WaitTicks(2);
    // Potential and current arrive in one stream in these runs, so the potential has a scale of
    // its own besides mScale1.
    mC.link.readings.mPotentialScale = p.EvScale / 32000;
    struct RangeRow {
        float volts;
        std::uint8_t reg3;
    };
    static constexpr RangeRow kRanges[] = {{0.5f, 96}, {1, 97}, {2, 98}, {5, 101}, {10, 106}};
    // The exact comparison works because the five ranges are represented exactly as floats. For
    // another EvScale register 3 keeps its value.
    for (const auto& r : kRanges)
        if (p.EvScale == r.volts)
            mC.setup.reg(3) = r.reg3;
    auto& image = mC.setup.image();
    // Sent after the loop above, so that the register 3 chosen for the potential range is part of
    // the set.
    mC.boards.SendASetA(image.mScanRangeCode, image.mBiasRangeCode, mC.setup.reg(0), mC.setup.reg(3),
                        mC.setup.reg(6), mC.setup.reg(7), mC.setup.reg(8), mC.setup.reg(9));
    mC.link.WaitTicks(2);
}

void CurrentPhases::RunPhaseGalvanic2()
{
    auto& p = mC.para;
    auto& acq = mC.acq;
    // These runs keep no automatic backup.
    streamHead(p.plnumtechnic == kNoise ? QStringLiteral("电化学噪声") : QStringLiteral("电偶腐蚀"),
               p.NumSaInCurve, false);
    acq.mDeBiasOn = mC.options.autoDeBias;
    // The register depends on the option and is sent with the next command, before the stream
    // starts.
    mC.setup.image().mGalvanicReg = acq.mDeBiasOn ? 210 : 208;
    mC.setup.SendSetBWithReg12();
    startStream(DataMode211);
    // The decoder takes the first record of the stream as a current.
    mC.link.readings.mf_ChannelToggle = false;
    acq.mPotSum = 0;
    acq.mCurSum = 0;
    acq.mGalvanicDone = false;
    acq.mDeBiasActive = false;
    acq.mDeBiasMeans.fill(0);
    acq.mDeBiasMeanPos = 0;
    acq.mDeBiasIntegral = 0;
    // The correction interval is about one second in samples: 4 at a period of 0.25 s. Periods
    // above 2 s would round to 0 and are raised to 1, as is a missing period.
    acq.mDeBiasEvery = p.piperiodP > 0 ? std::max(clampInt(1.0 / p.piperiodP), 1) : 1;
    acq.mDeBiasZero = mC.setup.DeBiasDacZero();
    // The correction starts from the DAC's zero, and the code is sent at once so that output and
    // stored value agree.
    acq.mDeBiasCode = acq.mDeBiasZero;
    mC.boards.SendYDeBiasOut(acq.mDeBiasCode);
    acq.mDeBiasCodes.fill(0);
    acq.mDeBiasCodePos = 0;

    mC.boards.SendWSet3PtUD(0, 0xFFFF, 0, 1);
    mC.boards.SetupPtAndBarrel(p.piRatioConvert, p.plnumtechnic);
    // Both gather commands get the same number of points, which keeps the two recordings equally
    // long.
    const std::int32_t points = std::min(p.NumSaInCurve, kMaxGatherPoints);
    mC.boards.SendLRtGather(0, 0, points, acq.mRangeIndex);
    mC.boards.SendFGather(0, points, acq.mRangeIndex, 0);
    const auto t = stepTimes();
    mC.boards.SendWSetTimerZeroOne(t[0], t[1] + 2);
    mC.boards.SendWOneSpring();
}

// ---- 271-276 ---------------------------------------------------------------------------

void CurrentPhases::RunPhaseDeviceResistance0()
{
    auto& p = mC.para;
    begin();
    mC.setup.ResetABoard();
    // The sign is fixed, whatever was set before; the codes written below use the same value.
    p.NumCurrentSign = 1;
    clearStepResults();
    if (gShowResistWave) {
        timeAxis(p.NumSaInCurve, p.piperiodP);
        const float span = p.piperiodP * static_cast<float>(p.NumSaInCurve);
        view(span / 2, span, 2 * p.EvScale);
    } else {
        // One resistance a whole excitation period.
        const float periodSamples = static_cast<float>(gStepTime[1] + gStepTime[2]);
        timeAxis(p.plnumsegment, p.piperiodP * periodSamples);
        // The first value lies at 0, so 5 values 2 s apart span 8 s.
        const float span = p.piperiodP * periodSamples * static_cast<float>(p.plnumsegment - 1);
        const float current = gStepValue[1];
        // The step value is a current times RhScale, so this turns the voltage span into ohms: 2 x
        // 5 x 10 / 0.5 = 200. A negative current would give a negative span, hence fabs below; a
        // current of 0 falls back to volts.
        const float ySpan = current != 0 ? 2 * p.EvScale * p.RhScale / current : 2 * p.EvScale;
        view(span / 2, span, std::fabs(ySpan));
    }
    writeCurrents(1);
    mC.setup.SetFilterByConvertRate(p.piRatioConvert);
    if (mC.run.mEnrichStep)
        mC.setup.SetupEnrichOutput();
}

void CurrentPhases::RunPhaseDeviceResistance1() { restAtQuiet(); }

void CurrentPhases::RunPhaseDeviceResistance2()
{
    auto& p = mC.para;
    auto& acq = mC.acq;
    if (!mC.run.f_Running)
        return;
    // With the waveform shown, progress runs over samples; otherwise over the periods, one
    // resistance value for each.
    streamHead(QStringLiteral("分立器件内阻测量"), gShowResistWave ? p.NumSaInCurve : p.plnumsegment, true);
    startStream(DataMode271);
    gResistanceOverflow = 0;
    gDeviceResistance = 0;
    // The partial sums and their counters are cleared together, as a sum left over from an earlier
    // run would enter the first resistance value.
    acq.mPartSum.fill(0);
    acq.mReadingsSeen = 0;
    acq.mSubCount = 0;
    acq.mPartIndex = 0;
    // startStream sets this index to 1; these runs count from 0, so the assignment must stay after
    // that call.
    acq.mStageIndex = 0;
    acq.mResistDone = false;
    levelPointers();
    mC.boards.SendLSetCtFZA(gResistFirstSa, gResistPeriodSa);
    mC.boards.SendAFZAProcess(gSuppressDrift ? 5 : 133);
    mC.boards.SendLFZAGather(0, std::min(p.NumSaInCurve + 1, kMaxGatherPoints), acq.mRangeIndex);
    const auto t = stepTimes();
    // The warm-up count equals the first timer value sent below, so handler and instrument agree
    // on how many samples precede the first period.
    acq.mWarmupLeft = t[0];
    mC.boards.SendWSet4Timer0(t[0], t[1], t[2], t[3]);
    mC.boards.SendWMultiSpring(1, p.NumSpringLevel, 1);
}

} // namespace kvn::run
