/*
 * Prepares and starts a potential sweep in three phases that share their state through the phase
 * context. Phase 0 settles options, range and view, loads the potential table into the instrument
 * and sets compensation and filters; phase 1 hands over to the shared quiet phase; phase 2 sets
 * clock, range, limits and gather, and sends the command that starts the sweep last. The order
 * matters, because phase 2 relies on the table, the fast-converter flag, the ring state and
 * RhScale that phase 0 left. The free functions at the top hold the arithmetic and touch no shared
 * state.
 */
#include "run/phases/sweep_phases.h"

#include "acquire/sample_frame.h"
#include "core/number_text.h"
#include "core/user_messages.h"
#include "link/stream_decoder.h"
#include "run/link_instrument.h"
#include "run/phases/pulse_phases.h"

#include <algorithm>
#include <cmath>

namespace kvn::run {

namespace {

// A ring segment spans two sweep segments, so these five cover ten sweep segments; the twelve laid
// out for the ring reach past its end.
constexpr std::int32_t kRingSegments = 5;
constexpr std::int32_t kRingScanSegments = 12; // the sweep points of the endless ring
constexpr float kAutoRangeMaxRate = 0.01f;     // V/s
constexpr float kAutoRangeMaxStart = 0.001f;   // A
constexpr float kFastAdcRate = 5000;           // V/s

const QString kSmallStepText = QStringLiteral(
    "<采样间隔>过小，请增大<采样间隔>，或缩小下列电位(绝对值)：起始电位、终止电位、静置电位、富集电位。");

// Works on the magnitude and floors it at 1e-15, so a zero current gives -15 instead of minus
// infinity.
float log10Floor(float x)
{
    return static_cast<float>(std::log10(std::max(std::fabs(static_cast<double>(x)), 1e-15)));
}

bool isLogView(std::int32_t t) { return t == 101 || t == 106; }

// The sense resistances of the compensation by current range, inclusive spans.
struct RhSpan {
    float from, to, rh;
};
// The spans do not overlap, but there are gaps: 0.3 A lies in none of them and ends up at 1e38
// like the last entry.
constexpr std::array<RhSpan, 12> kRhSpans = {{
    {2, 2, 2.5f}, {1, 1, 5}, {0.5f, 0.5f, 10}, {0.05f, 0.2f, 10}, {0.005f, 0.02f, 100},
    {0.0005f, 0.002f, 1e3f}, {5e-5f, 2e-4f, 1e4f}, {5e-6f, 2e-5f, 1e5f}, {5e-7f, 2e-6f, 1e6f},
    {5e-8f, 2e-7f, 1e7f}, {5e-9f, 2e-8f, 1e8f}, {0, 0, 1e38f},
}};

} // namespace

float compensationRhScale(float range)
{
    // Both ends are inclusive, so 0.05, 0.1 and 0.2 A share one entry. The 1e38 entry is skipped
    // here and reached through the final return.
    for (const auto& s : kRhSpans)
        if (s.rh != 1e38f && range >= s.from && range <= s.to)
            return s.rh;
    return 1e38f;
}

std::int32_t compensationCode(float rCompIR, float rhScale)
{
    // The constants multiply to about 4.578, so full scale is reached when RCompIR is about 0.218
    // of rhScale. With 10 and 100 the fraction is 0.45776 and the code 30000.
    double x = static_cast<double>(rCompIR) / rhScale * 15625.0 / 4096.0 * 6.0 / 5.0;
    // Must come before the clamp: a zero rhScale would otherwise turn infinity into full
    // compensation, whereas here it gives code 0.
    if (!std::isfinite(x))
        x = 0;
    x = std::clamp(x, 0.0, 1.0);
    return roundToInt32(x * 65535);
}

double sweepStep(float dacPerVolt, float increment, bool falling)
{
    const double step = static_cast<double>(dacPerVolt) * increment;
    // With a step of 10 codes a falling sweep gives -32758, whose low 16 bits are 0x800A: the
    // direction bit plus the 10.
    return falling ? step - 32768 : step;
}

std::int32_t gatherCount(std::int32_t samplesInCurve, std::int32_t extra)
{
    constexpr std::int64_t kMaxCount = 0xFFFFFF;
    // The sum is formed in 64 bits, so it cannot overflow before the limit is applied.
    return static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{samplesInCurve} + extra, kMaxCount));
}

// Sign is ignored. Up to the 0.1 A range, the chosen range leaves the quiet current at 90 % of it
// or less: 5 mA is above 0.9 mA but not above 9 mA, so it starts in 0.01 A. Anything above 90 mA
// takes 0.5 A.
float autoRangeStart(float quietCurrent)
{
    const float i = std::fabs(quietCurrent);
    if (i > 0.09f)
        return 0.5f;
    if (i > 0.009f)
        return 0.1f;
    if (i > 0.0009f)
        return 0.01f;
    if (i > 0.00009f)
        return 0.001f;
    return 0.0001f;
}

std::int32_t sweepWindow(float f, float ratioScan, float increment, std::int32_t samplesInCurve,
                         bool* outOfSpan)
{
    // The flag is optional and is cleared first, so the caller gets a defined value on every path.
    if (outOfSpan)
        *outOfSpan = false;
    if (f == 0)
        return 1;
    if (f < 0.001f || f > 1e7f) {
        if (outOfSpan)
            *outOfSpan = true;
        return 1;
    }
    // Samples per second divided by the frequency: 0.1 V/s at 0.001 V a sample is 100 samples a
    // second, so 10 Hz gives a window of 10.
    const double w = static_cast<double>(ratioScan) / (static_cast<double>(f) * increment);
    // The cap at 1e9 keeps the value within an int32 before rounding; a zero increment gives a
    // non-finite quotient and hence no averaging.
    std::int32_t n = std::isfinite(w) ? roundToInt32(std::min(w, 1e9)) : 1;
    n = std::min(n, kMaxWindow);
    n = std::min(n, samplesInCurve / 4);
    // Needed for short curves: with 3 samples the quarter is 0, and a window must hold at least
    // one sample.
    return std::max(n, 1);
}

void SweepPhases::registerOn(PhaseTable& table)
{
    // The callbacks capture this object by pointer, so it has to outlive every call made through
    // the table.
    table.registerProcedure("RunPhaseSweep0", [this] { RunPhaseSweep0(); });
    table.registerProcedure("RunPhaseSweep1", [this] { RunPhaseSweep1(); });
    table.registerProcedure("RunPhaseSweep2", [this] { RunPhaseSweep2(); });
}

void SweepPhases::drawAxes()
{
    if (mC.host.DrawAxes)
        mC.host.DrawAxes();
}

// Called late in phase 0, once the current range is final, because the resistance is looked up
// from piIaScale. The code is sent in both cases: with compensation off RCompIR is zeroed first,
// so the output is driven to 0 rather than left at an earlier value.
void SweepPhases::iRCompensation()
{
    auto& p = mC.para;
    auto& reg16 = mC.setup.reg(16);
    if (mC.options.irCompensate) {
        reg16 = 161;
    } else {
        reg16 = 160;
        p.RCompIR = 0;
        mC.ui.makeTxtPara();
    }
    p.RhScale = compensationRhScale(p.piIaScale);
    mC.boards.SendAOutDac8811(compensationCode(p.RCompIR, p.RhScale));
    // A one-time compensation is switched off after its code has gone out. The host is told as
    // well, since phase 0 has it fill the options again for the next run.
    if (mC.options.irOnce) {
        mC.options.irCompensate = false;
        if (mC.host.clearIrCompensation)
            mC.host.clearIrCompensation();
    }
}

// The log-current view of 101 and 106: six decades below the range's current density
// (106 in phase 2: seven below the larger of the pitting limit and the density).
void SweepPhases::logView(bool pitting)
{
    auto& p = mC.para;
    const float density = p.piIaScale / p.piMultiArer;
    const float top = pitting ? log10Floor(std::max(p.Condition1Value, density)) : log10Floor(density);
    const float span = pitting ? 7.0f : 6.0f;
    // The centre lies half a span below the top. A range of 0.001 A with piMultiArer 0.1 gives a
    // density of 0.01, so the top is -2, the centre -5 and the view runs from -8 to -2.
    mC.view.mDataYMid = top - span / 2;
    mC.view.mDataYRange = span;
    mC.view.mDispYCenter = mC.view.mDataYMid;
    mC.view.mDispYScale = mC.view.mDataYRange;
}

// Ends early when the detector is not configured, the step is too small or the table is not
// accepted; the compensation, filter and second-electrode settings at the end are then not made.
// Options are read before anything is decided from them.
void SweepPhases::RunPhaseSweep0()
{
    auto& p = mC.para;
    auto& s = mC.run;
    auto& acq = mC.acq;
    auto& h = mC.host;
    auto& msg = UserMessages::current();
    const auto t = p.plnumtechnic;
    syncSetup(mC.setup, mC.calibration, mC.start);
    if (h.readOptions)
        h.readOptions(mC.options);

    // 1. Result windows of an earlier sweep go; 261 starts the rotating disk.
    if (h.unloadSweepResultForms)
        h.unloadSweepResultForms();
    if (t == 261 && h.startRotatingDisk)
        h.startRotatingDisk(p.EvBias, p.piEvAmplitude, p.FreqInit);

    // 2. The luminescence detector takes its parameters first.
    if (s.mf_LumiOn) {
        // A missing hook counts as a failure. The result is kept because phases 1 and 2 do nothing
        // while the detector is on but not configured.
        lumiConfigured = h.LumiRunSetup && h.LumiRunSetup();
        if (!lumiConfigured) {
            if (h.menu_Stop)
                h.menu_Stop();
            return;
        }
    }

    // 3. The endless ring of the cyclic voltammetry.
    s.mRingMode = mC.options.endlessCycle && t == 13;
    // The duration of one cycle, two segments: 0.001 V x 1000 samples x 2 at 0.1 V/s is 20 s. A
    // zero rate gives 0 instead of a division by zero.
    acq.mRingCycleTime = p.piRatioScan != 0 ? p.piEvIncrement * p.NumSaPerSegment * 2 / p.piRatioScan : 0;
    acq.mRingSegsDone = 0;
    acq.mRingWrapped = false;
    acq.mRingSeg = acq.mRingLastBlock = acq.mRingLastWrite = 0;
    acq.ringPrevX = acq.ringPrevY = 0;
    acq.mRingSegCount = kRingSegments;
    // The loop includes kRingSegments, so six boundaries are written and the last equals
    // mRingLength: with 1000 samples a segment they run 0, 2000 .. 10000.
    for (std::int32_t k = 0; k <= kRingSegments; ++k)
        acq.mRingSegStart[static_cast<std::size_t>(k)] = p.NumSaPerSegment * 2 * k;
    acq.mRingLength = p.NumSaPerSegment * 10;
    // Held off until the last line of phase 2, when the whole acquisition is set up.
    acq.mAllowRangeDown = false;

    // 4. The fast converter for fast sweeps.
    bool fast = (p.piRatioScan > kFastAdcRate && t != 101) || mC.options.test850;
    mC.link.readings.mf_FastAdc = fast;
    if (t == 106 && h.readPotentialCalibration)
        h.readPotentialCalibration();
    // Called for every technique, so that a swap made for 106 is undone by the next sweep of
    // another kind.
    if (h.setAxesSwapped)
        h.setAxesSwapped(t == 106);

    // 5. Automatic ranging only for slow sweeps, and from 1 mA down.
    s.mAutoRange = mC.options.autoRange && p.piRatioScan <= kAutoRangeMaxRate;
    // Has to precede the view and the compensation, which both depend on piIaScale. Phase 2 then
    // replaces the value with the range that suits the quiet current.
    if (s.mAutoRange && p.piIaScale > kAutoRangeMaxStart)
        p.piIaScale = kAutoRangeMaxStart;

    // 6.
    mC.link.SendSampleRun(0, 0);
    mC.setup.MakeSweepPoints(s.mRingMode ? kRingScanSegments : p.plnumsegment, p.NumSaPerSegment);

    // 7. The full-scale view.
    mC.acq.mFullXCenter = (p.piEvFinal + p.piEvInit) / 2;
    mC.acq.mFullXScale = std::fabs(p.piEvFinal - p.piEvInit);
    mC.view.mDataYMid = 0;
    mC.view.mDataYRange = 2 * p.piIaScale;
    if (t == 15)
        mC.view.mDataYRange = 2 * p.piIaScale / p.piMultiArer;
    mC.view.mDispXCenter = mC.acq.mFullXCenter;
    mC.view.mDispXScale = mC.acq.mFullXScale;
    mC.view.mDispYCenter = mC.view.mDataYMid;
    mC.view.mDispYScale = mC.view.mDataYRange;
    // Overwrites the linear Y window set just above, so it has to follow it.
    if (isLogView(t))
        logView(false);
    // The data extents are the window's: a fit while the run goes on (the range change,
    // the whole graph) keeps this window instead of one of no width.
    ViewWindow& v = mC.view;
    v.mDataXMid = v.mDispXCenter;
    v.mDataXRange = v.mDispXScale;
    v.mDataYMid = v.mDispYCenter;
    v.mDataYRange = v.mDispYScale;
    v.makeExtentsConsistent();
    drawAxes();

    // 8. The code step of one sample.
    const float perVolt = static_cast<float>(mC.start.mScanDacPerVolt);
    // Equal start and end potentials count as falling.
    const bool falling = p.piEvFinal <= p.piEvInit;
    const double step = sweepStep(perVolt, p.piEvIncrement, falling);
    // Tests the plain product, not step, because the word of a falling sweep is offset by 32768
    // and would not round to zero. An increment worth 0.3 codes stops the run; 0.6 codes rounds to
    // 1 and goes on.
    if (roundToInt32(static_cast<double>(perVolt) * p.piEvIncrement) == 0) {
        msg.inform(kSmallStepText);
        s.f_Running = false;
        return;
    }

    // 9. The scan table: a ramp the board fills itself when the step is a whole number of
    // codes, else the template of every code.
    const std::int32_t start = roundToInt32(static_cast<double>(p.piEvInit) * perVolt
                                            + mC.setup.ScanDacZero());
    const std::int32_t count = p.NumSaPerSegment + 3;
    // Whole means within about half a hundredth of a code: 10.004 gives 1000 on both sides and is
    // filled by the board, 10.3 gives 1030 against 1000 and needs the template. The offset of a
    // falling sweep is a whole number and does not change the outcome.
    if (roundToInt32(step * 100) == static_cast<std::int64_t>(roundToInt32(step)) * 100) {
        mC.boards.SendWSet3PtUD(0, 0xFFFF, 0, 1);
        mC.boards.SendWFillRam(start, roundToInt32(step), count, 1);
        mC.link.WaitTicks(10);
        if (!mC.link.WaitReply())
            return;
    } else if (!mC.setup.DownloadScanTemplate(start, falling ? -p.piEvIncrement : p.piEvIncrement,
                                               count)) {
        return;
    }

    // 10. - 11.
    iRCompensation();
    mC.setup.SetScanRange(p.NumVScanRange);
    mC.setup.image().mBiasRangeCode = 32;
    mC.setup.reg(1) = 64;
    mC.setup.SetFilterByScanRate(p.piRatioScan);
    mE2.SetupE2();
    if (s.mEnrichStep)
        mC.setup.SetupEnrichOutputScaled();
}

void SweepPhases::RunPhaseSweep1()
{
    if (lumiBlocked())
        return;
    run::RunPhaseQuiet(mC);
}

// The clock, range, scan pointer, limits and gather all have to be in place before the last
// command starts the sweep, since data flows from then on.
void SweepPhases::RunPhaseSweep2()
{
    auto& p = mC.para;
    auto& s = mC.run;
    auto& acq = mC.acq;
    auto& rd = mC.link.readings;
    auto& h = mC.host;
    auto& ui = mC.ui;
    const auto t = p.plnumtechnic;

    // 1. - 2.
    if (lumiBlocked())
        return;
    s.mQuietMeterOn = false;
    s.mFeedWatchdog = true;
    if (s.mRingMode)
        s.mAutoBackupOn = false;
    if (h.StartAutoBackup)
        h.StartAutoBackup();
    log(QStringLiteral("线性扫描"));
    mC.setup.SendSetBWithReg10();
    mC.link.WaitTicks(2);

    // 3. The progress box.
    if (s.mRingMode) {
        // Progress is counted in sweep segments, hence the doubling: each finished ring segment is
        // two of them.
        ui.progressScale(p.plnumsegment, 100);
        ui.setPanel(Panel::Samples, QStringLiteral("扫描段数:") + plainNumberText(2 * acq.mRingSegsDone)
                                        + QStringLiteral(" /") + plainNumberText(p.plnumsegment));
    } else {
        ui.progressScale(p.NumSaInCurve, 100);
    }
    ui.progressClear();

    // 4. The conversion clock.
    mC.boards.SendWSetFreqWord(
        roundToInt32(65536 - 5529600.0 / (static_cast<double>(p.piRatioConvert) * p.NumPreSample)), 0);

    // 5. The frame mode; automatic ranging starts in the range of the quiet current.
    s.mTMode = kFrameMode14;
    if (s.mAutoRange) {
        s.mTMode = kFrameMode4;
        rd.mRangeHoldoff = 0;
        rd.mf_RangeSettled = true;
        p.piIaScale = autoRangeStart(s.mQuietMeterCurrent);
        ui.zoomScale();
        // The range goes out before mScale1 is worked out, because the scale divides by
        // mRangeGain; zeroing and the register writes then follow for the new range.
        mC.setup.ApplyCurrentRange(p.piIaScale);
        if (t == 15) {
            s.mScale1 = -1.0f / 32000 / s.mRangeGain;
            if (h.showAnodicLimit)
                h.showAnodicLimit(p.Condition1Value);
        } else {
            s.mScale1 = static_cast<float>(-p.NumCurrentSign) / 32000 / s.mRangeGain;
        }
        mC.setup.ZeroAdcWithImageAlt();
        // Automatic ranging needs a rate of at most 0.01 V/s, so phase 0 selects the fast
        // converter here only through the test850 option.
        if (mC.link.readings.mf_FastAdc)
            mC.setup.SendSetAWithReg5();
        else
            mC.setup.SendSetAWithReg4();
        if (isLogView(t))
            logView(t == 106);
        drawAxes();
        ui.makeTxtPara();
        mC.link.WaitTicks(5);
    }

    // 6. The adaptive run view and the lead-in of the cyclic sweep.
    ViewWindow& v = mC.view;
    // The live window starts at 1 % of the range either way: 1 mA gives plus and minus 10 µA.
    v.mLiveYMax = p.piIaScale / 100;
    v.mLiveYMin = -p.piIaScale / 100;
    std::int32_t startIndex = 0;
    if (t <= 13) {
        v.mf_AutoFit = mC.options.runAdaptive ? -1 : 0;
        if (v.mf_AutoFit != 0) {
            v.mDispYScale = v.mLiveYMax - v.mLiveYMin;
            drawAxes();
        }
        if (t == 13) {
            // The table begins at piEvInit while the cyclic sweep begins at piEvStart, so it
            // enters the table part-way: 0 V and 0.2 V with 0.001 V steps give entry 200.
            startIndex = p.piEvIncrement != 0
                             ? roundToInt32(std::fabs(p.piEvInit - p.piEvStart) / p.piEvIncrement)
                             : 0;
            p.NumCareStart = p.NumCareFinish = 1;
        } else {
            p.NumCareStart = p.NumCareFinish = 0;
        }
    }

    // 7. Acquisition from here on.
    s.mRTScanStatus = ScanAcquiring;
    rd.mFastCount = std::max(p.NumPreSample, 1);
    mC.link.inputs.NumPreSample = std::max(p.NumPreSample, 1);
    mC.link.inputs.RhScale = p.RhScale;

    // 8. The scan pointer starts at the lead-in and turns at the segment's end.
    mC.boards.SendWSetCycEn(t == 11 || t == 12 ? 1 : 0);
    mC.boards.SendWSet3PtUD(startIndex, p.NumSaPerSegment, 0, 1);
    mC.boards.SendWSetCycEn(0);

    // 9. The anodic current limit of 15.
    if (t == 15 && !s.mAutoRange && p.NumCondition1En == 2) {
        const auto code = boards::limitCodeOf(static_cast<double>(p.piMultiArer) * p.Condition1Value,
                                              s.mScale1, mC.link.inputs.gSoftGain8381,
                                              mC.link.state.gVadZero, std::max(p.NumPreSample, 1));
        mC.boards.SendLSetLimitHighLow(0, 12345, 1, static_cast<std::int32_t>(code));
        // Must be set before the averaging window and the gather count, which both read
        // NumSaInCurve.
        p.NumSaInCurve = p.NumSaPerSegment * p.plnumsegment + 1;
    } else {
        mC.boards.SendLSetLimitHighLow(0, 123456, 0, 123456);
    }
    mC.boards.SetupPtAndBarrel(p.piRatioConvert, t);

    // 10. The auto-ranging table and the start range's index.
    for (std::size_t k = 0; k < kSweepRangeTable.size(); ++k)
        rd.mRangeScale[k] = kSweepRangeTable[k];
    // The default when no entry matches; the comparison is exact, so piIaScale must be the very
    // value in the table.
    acq.mRangeIndex = kMaxRangeIndex;
    for (std::int32_t k = 0; k <= kMaxRangeIndex; ++k)
        if (kSweepRangeTable[static_cast<std::size_t>(k)] == p.piIaScale) {
            acq.mRangeIndex = k;
            break;
        }

    // 11. The running average of the input filter.
    bool badFilter = false;
    const std::int32_t window =
        sweepWindow(mC.options.gFilterFreq, p.piRatioScan, p.piEvIncrement, p.NumSaInCurve, &badFilter);
    // A bad frequency does not stop the run: the message appears and the sweep goes on with a
    // window of 1.
    if (badFilter)
        UserMessages::current().inform(QStringLiteral("滤波频率错误5"));
    startGrouping(acq, startIndex, window);
    p.plptwork = 0;

    // 12. The data mode.
    s.mMonit = DataMode17;
    if (t == 261) {
        s.mMonit = DataMode24;
        acq.mModGroup = 10;
        // A tenth of a segment, so 1004 samples give 100. At least 1, so the buffer is never
        // empty; it is refilled with zeros to drop the values of an earlier run.
        acq.mModLen = std::max(roundToInt32(p.NumSaPerSegment / 10.0), 1);
        acq.mModBuf.assign(static_cast<std::size_t>(acq.mModLen), 0.0f);
        acq.mModPos = 0;
    }
    mC.setup.SendOverSample();

    // 13. The gather: both electrodes, the fast converter or the normal one.
    const std::int32_t gathered = gatherCount(p.NumSaInCurve, acq.mHalfWindow + 2);
    // The second electrode takes precedence over the fast converter and replaces both the frame
    // mode and the data mode chosen above.
    if (p.NumE2Mode != E2Off) {
        s.mTMode = kFrameMode1212;
        s.mMonit = DataMode8209;
        std::int32_t mode = 2;
        mC.boards.SendBGatherContinue(mode);
        mC.boards.SendLRtGather(0, 1, gathered, acq.mRangeIndex);
    } else if (mC.link.readings.mf_FastAdc) {
        mC.boards.SendFGather(0, gathered, acq.mRangeIndex, 0);
    } else {
        mC.boards.SendLRtGather(0, 0, gathered, acq.mRangeIndex);
    }

    // 14. The detector's shutter must open before the sweep.
    if (s.mf_LumiOn) {
        if (h.timeXAxis)
            h.timeXAxis();
        ui.zoomScale();
        // Returning here leaves the sweep command unsent, so the potential does not start to move
        // without the detector.
        if (!(h.LumiAcquisitionStart && h.LumiAcquisitionStart())) {
            s.f_Running = false;
            if (h.menu_Stop)
                h.menu_Stop();
            return;
        }
    }

    // 15. The sweep itself.
    if (p.NumOverSample == 1) {
        mC.boards.SendWLinearSweep(0, gathered);
        if (p.piRatioConvert >= 250000)
            mC.link.WaitTicks(10);
    } else {
        mC.boards.SendWOnePhase(0, gatherCount(p.NumSaInCurve, acq.mHalfWindow + 3));
    }

    // 16.
    ui.setPanel(Panel::Log, QStringLiteral("量程 = ") + formatPicture(p.piIaScale, QStringLiteral("0.0E-0"))
                                + signedNumberText(acq.mWindow));
    acq.mAllowRangeDown = mC.options.allowRangeDown;
}

} // namespace kvn::run
