/*
 * Takes an AC voltammetry from its parameters to a running acquisition in three phases that share
 * the PhaseContext. The free functions turn volts, frequencies and counts into DAC codes, phase
 * words and reading totals; the phases send these to the boards. The order matters: phase 2 takes
 * the conversion rate and the bias range that phase 1 left behind, and it resets the handler's
 * state before it asks for the first reading.
 */
#include "run/phases/ac_voltammetry_phases.h"

#include "acquire/ac_handlers.h"
#include "acquire/sample_frame.h"
#include "core/number_text.h"
#include "core/user_messages.h"
#include "link/stream_decoder.h"
#include "run/link_instrument.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kvn::run {

namespace {

// Each range plays the sine at the largest scale that keeps its words within 16 bits.
constexpr std::array<AcScanRange, 6> kAcRanges = {{
    {100, 32}, {200, 16}, {400, 8}, {800, 4}, {1600, 2}, {3200, 1},
}};

constexpr std::int32_t kLongPeriod = 1000;
constexpr std::int32_t kLongPhaseWord = 2048; // where the 1000-sample table starts
constexpr double kBiasCodesPerVoltAtFullMv = 10000.0 * 3200.0;
constexpr std::int32_t kSecondHarmonicTechnique = 114;
constexpr std::int32_t kBarrelPreSample = 1; // one conversion a reading: the non-real-time mode

} // namespace

std::optional<AcScanRange> acScanRange(float peak)
{
    // The table must stay in ascending order, because the first range that fits wins. A peak of
    // 0.15 V takes 200 mV and scale 16, which gives 2.4 V. Limits are inclusive: 0.2 V still fits
    // there and scales to 3.2 V, the most any range reaches. A NaN fits none.
    for (const auto& r : kAcRanges)
        if (peak <= r.millivolts / 1000.0f)
            return r;
    return std::nullopt;
}

AcPhaseWords acPhaseWords(std::int32_t n)
{
    // Each short table starts on a 64-word column, so the division has to truncate before the
    // multiplication. For n = 10, 8 / 4 = 2 gives p1 = p3 = 128 and p2 = 133; for n = 1000 they
    // are 2048 and 2548.
    const std::int32_t p3 = n == kLongPeriod ? kLongPhaseWord : (n - 2) / 4 * 64;
    return {p3, p3 + n / 2, p3};
}

std::int32_t acFilterCode(float f)
{
    // The limits belong to the higher band: 160 Hz gives 1, 16 Hz gives 2, and anything below
    // gives 3.
    if (f >= 160)
        return 1;
    if (f >= 16)
        return 2;
    return 3;
}

std::int32_t acBiasCode(float volts, std::int32_t biasMv, std::int32_t zero)
{
    // The bias DAC runs against the potential: 1 V in the 3200 mV range with zero 32768 gives
    // 22768. A range of 0 is taken as 1 mV to avoid dividing by zero. The result is not limited
    // here.
    return roundToInt32(zero - static_cast<double>(volts) * kBiasCodesPerVoltAtFullMv / std::max(biasMv, 1));
}

AcStaircase acStaircase(float init, float final, float increment, std::int32_t biasMv, std::int32_t zero)
{
    const double perVolt = kBiasCodesPerVoltAtFullMv / std::max(biasMv, 1);
    // The increment is a magnitude below 32768 codes, since bit 15 carries the direction, which
    // comes from comparing the end potentials. A step of 0.004 V in the 3200 mV range is 40 codes,
    // sent as 32808 when rising.
    std::int32_t d = roundToInt32(static_cast<double>(increment) * perVolt);
    if (final > init)
        d += 0x8000;
    const std::int32_t s = std::clamp(acBiasCode(init, biasMv, zero), 0, 0xFFFF);
    return {s, d};
}

std::int64_t acReadings(std::int32_t points, std::int32_t periods, std::int32_t n)
{
    // Widened before the multiplication so that a long run cannot overflow 32 bits. With 200
    // points, 10 periods and 100 samples it is (201 x 10 + 2) x 100 = 201200.
    return ((static_cast<std::int64_t>(points) + 1) * periods + 2) * n;
}

void AcVoltammetryPhases::registerOn(PhaseTable& table)
{
    // The lambdas capture `this`, so this object must outlive the table's use of them.
    table.registerProcedure("RunPhaseAcVoltammetry0", [this] { RunPhaseAcVoltammetry0(); });
    table.registerProcedure("RunPhaseAcVoltammetry1", [this] { RunPhaseAcVoltammetry1(); });
    table.registerProcedure("RunPhaseAcVoltammetry2", [this] { RunPhaseAcVoltammetry2(); });
}

void AcVoltammetryPhases::RunPhaseAcVoltammetry0()
{
    auto& p = mC.para;
    // The set-up works on its own copies of the zeros and gains; the direct set-up calls in phases
    // 1 and 2 rely on this refresh.
    syncSetup(mC.setup, mC.calibration, mC.start);
    if (mC.host.readOptions)
        mC.host.readOptions(mC.options);

    // 1. - 3.
    mC.link.SendSampleRun(0, 0);
    mC.setup.MakeSweepPoints(p.plnumsegment, p.NumSaPerSegment);
    if (mC.host.unloadAcResultForms)
        mC.host.unloadAcResultForms();
    if (mC.host.setDataVersion)
        mC.host.setDataVersion(4);

    // 4. The view, then the deposition potential when there is one.
    mC.acq.mFullXCenter = (p.piEvFinal + p.piEvInit) / 2;
    // The absolute value keeps the width positive for a falling scan: from 0.5 V to -0.3 V the
    // centre is 0.1 V and the width 0.8 V.
    mC.acq.mFullXScale = std::fabs(p.piEvFinal - p.piEvInit);
    mC.view.mDataYMid = 0;
    mC.view.mDataYRange = 2 * p.piIaScale;
    mC.view.mDispXCenter = mC.acq.mFullXCenter;
    mC.view.mDispXScale = mC.acq.mFullXScale;
    mC.view.mDispYCenter = mC.view.mDataYMid;
    mC.view.mDispYScale = mC.view.mDataYRange;
    if (mC.host.DrawAxes)
        mC.host.DrawAxes();
    if (mC.run.mEnrichStep)
        mC.setup.SetupEnrichOutputScaled();
}

void AcVoltammetryPhases::RunPhaseAcVoltammetry1()
{
    auto& p = mC.para;
    auto& s = mC.run;

    // 1. - 3.
    if (s.mEnrichStep)
        mC.link.WaitTicks(3);
    const std::int32_t n = gSlice;
    p.NumOverSample = 1;
    // The amplitude parameter is treated as an RMS value: 0.025 V has a peak of about 0.035 V,
    // which selects the 100 mV range.
    const float peak = p.piEvAmplitude * std::sqrt(2.0f);
    const auto range = acScanRange(peak);
    if (!range) {
        UserMessages::current().inform(QStringLiteral("幅度超限。"));
        s.f_Running = false;
        return;
    }
    mC.setup.SetScanRange(range->millivolts);

    // 4. - 5.
    mWave.LoadAcWaveform(peak * range->waveScale);
    mC.setup.reg(1) = 64;
    MakeDftTables(n, p.plnumtechnic == kSecondHarmonicTechnique ? 2 : 1, mC.acq.mDftA, mC.acq.mDftB);
    // Conversions per second: 50 Hz with 100 samples a period gives 5000. Phase 2 derives its
    // frequency word from this value.
    p.piRatioConvert = p.FreqInit * static_cast<float>(n);
    mC.ui.makeTxtPara();

    // 6. The sample positions of the period.
    const AcPhaseWords words = acPhaseWords(n);
    mC.boards.SendWSet3PtUD(words.p1, words.p2, words.p3, 1);
    mC.boards.SendWSetCycEn(0);

    // 7. - 8. Ranges, then the quiet potential on the bias DAC with the scan DAC at zero.
    mC.setup.ApplyCurrentRange(p.piIaScale);
    // One bias range has to serve the whole run, so the largest magnitude among all its potentials
    // selects it. It must be set before acBiasCode, which divides by mBiasRangeMv.
    const float largest = std::max({std::fabs(p.piEvEnrich), std::fabs(p.piEvQuiet), std::fabs(p.piEvInit),
                                    std::fabs(p.piEvFinal)});
    if (!mC.setup.SetBiasRange(largest))
        return;
    mC.boards.SendYBiasOut(acBiasCode(p.piEvQuiet, mC.setup.state.mBiasRangeMv, mC.setup.BiasDacZero()));
    mC.boards.SendWLoadDac1(mC.setup.ScanDacZero());
    mC.setup.SendSetAWithReg4();

    // 9.
    mC.setup.SetFilterCode(acFilterCode(p.FreqInit));
    mC.setup.SendSetBWithReg10();
    mC.link.WaitTicks(2);
}

void AcVoltammetryPhases::RunPhaseAcVoltammetry2()
{
    auto& p = mC.para;
    auto& s = mC.run;
    auto& acq = mC.acq;
    const std::int32_t n = std::max(gSlice, 1);

    // 1.
    s.mQuietMeterOn = false;
    mC.ui.displayLogLine(QStringLiteral("交流扫描"));
    mC.setup.SendSetBWithReg10();
    mC.link.WaitTicks(2);
    mC.ui.progressScale(p.NumSaInCurve, 100);
    mC.ui.progressClear();
    if (mC.host.StartAutoBackup)
        mC.host.StartAutoBackup();
    // At 5000 conversions per second and a NumPreSample of 1 the word is 65536 - 1105.92, rounded
    // to 64430. A NumPreSample below 1 counts as 1.
    mC.boards.SendWSetFreqWord(
        roundToInt32(65536 - 5529600.0 / (static_cast<double>(p.piRatioConvert) * std::max(p.NumPreSample, 1))), 0);

    // 2. The handler's state.
    s.mScale1 = p.piIaScale / 32000 / s.mRangeGain;
    acq.gLockInScale = 2.001f / std::sqrt(2.0f);
    s.mRTScanStatus = ScanAcquiring;
    s.mTMode = kFrameMode14;
    startGrouping(acq, 0, 1);
    acq.mSliceIndex = 0;
    acq.mPeriodIndex = 0;
    acq.mSliceWrite = 0;
    acq.mSkipFirstGroup = true;
    acq.mSkipFirstPoint = true;
    acq.mAcTracePos = 0;
    acq.mAcRing = 0;
    acq.mAcDone = false;
    p.plptwork = 0;
    acq.gAcvWave.assign(static_cast<std::size_t>(n) + 1, 0.0f);
    if (mC.host.setSliceCount)
        mC.host.setSliceCount(n);
    // One slot for each sample position of each point, plus 16 spare: 100 positions and 200 points
    // give 20016. The factors are widened first, and a negative point count is taken as 0.
    mC.work.gSliceData.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(std::max(p.NumSaInCurve, 0)) + 16,
                              0.0f);
    mC.link.inputs.NumPreSample = std::max(p.NumPreSample, 1);
    mC.link.inputs.RhScale = p.RhScale;

    // 3. - 4. The staircase, turned at every segment's end.
    mC.boards.SendYSetNumSegP32P33(p.plnumsegment);
    // Uses the same bias range and zero as the quiet potential, so both are on one scale.
    const AcStaircase stair = acStaircase(p.piEvInit, p.piEvFinal, p.piEvIncrement, mC.setup.state.mBiasRangeMv,
                                          mC.setup.BiasDacZero());
    mC.boards.SendYStep(stair.start, stair.step, p.NumSaPerSegment + 1, gWavesPerPoint);

    // 5.
    mC.setup.SendOverSample();
    mC.boards.SetupPtAndBarrel(p.piRatioConvert, p.plnumtechnic);
    s.mMonit = DataMode177;

    // 6. The acquisition: through the barrel when a point is not shown as it comes.
    const std::int32_t periods = (p.NumSaInCurve + 1) * gWavesPerPoint + 2;
    // Limited while still 64 bits wide, so the cast to the 32-bit argument cannot wrap.
    const auto total = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(acReadings(p.NumSaInCurve, gWavesPerPoint, n), 0, INT32_MAX));
    std::int32_t zero1 = 0, zero2 = 0;
    mC.boards.SendWSetPhase1(zero1, zero2);
    std::int32_t half1 = n / 2, half2 = n / 2;
    mC.boards.SendWSetPhase2(half1, half2);
    // Both branches ask for the same total, but in a different order: with the barrel the
    // two-phase command goes out before the gather request, otherwise the gather request comes
    // first.
    if (p.NumPreSample == kBarrelPreSample) {
        mC.boards.SendLSetBarrelEn(1);
        mC.boards.SendWTwoPhase(periods, 0, 1);
        mC.boards.SendLRtGather(0, 0, total, acq.mRangeIndex);
    } else {
        mC.boards.SendLSetBarrelEn(0);
        mC.boards.SendLRtGather(0, 0, total, acq.mRangeIndex);
        mC.boards.SendWImpeMode1(total);
    }
}

} // namespace kvn::run
