/*
 * Prepares and starts the pulsed detection runs, one pair of methods for 73, one for 71 and 72,
 * one for 77. A phase 0 sizes the work arrays, fills the time axis and loads a table of DAC codes
 * for each level; the matching phase 2 resets the acquisition state, programs durations and
 * gather, and sends the start command last. Both take their levels and durations from the step
 * table, gStepValue and gStepTime, and leave window limits in mC.acq for the sample handler that
 * mMonit selects. Phase 0 has to come first, because phase 2 relies on the tables and counts it
 * left.
 */
#include "run/phases/detection_phases.h"

#include "acquire/sample_frame.h"
#include "core/number_text.h"
#include "link/stream_decoder.h"
#include "run/link_instrument.h"
#include "run/phases/step_phases.h"

#include <algorithm>
#include <cmath>

namespace kvn::run {

namespace {

constexpr std::int32_t kMinWatchdog = 100;
constexpr std::int32_t kDiffPulseVersion = 4; // the file keeps gPulseYY in its directory

std::int32_t clng(double x) { return roundToInt32(x); }

std::int32_t stepTime(std::size_t i) { return gStepTime[i]; }

} // namespace

// Adds up the level durations from level 1 and puts each window at the end of its pulse. With
// durations 10, 20, 30, 10, 20, 30 and piperiods 5, the pulses end at 30, 60, 90 and 120, so the
// windows are 25-29, 55-59, 85-89 and 115-119, five positions each with both ends counted. The
// period is 120 for 72 and 60 otherwise. Level 0 is left out of these positions and returned as
// skip.
DetectionWindows detectionWindows(std::int32_t technique, float piperiods)
{
    DetectionWindows w;
    std::int32_t end = 0;
    const double window = piperiods;
    // Window k closes with level 2, 3, 5, 6: the pre and post pulses of groups A and B.
    const std::array<std::size_t, 4> closes{2, 3, 5, 6};
    std::size_t level = 0;
    for (std::size_t k = 0; k < closes.size(); ++k) {
        // `level` and `end` carry over from one window to the next, so each duration is added
        // once; this works because `closes` is in rising order.
        while (level < closes[k])
            end += stepTime(++level);
        w.from[k] = clng(end - window);
        w.to[k] = end - 1;
    }
    const std::size_t levels = technique == 72 ? 6 : 3;
    w.period = 0;
    for (std::size_t i = 1; i <= levels; ++i)
        w.period += stepTime(i);
    w.skip = stepTime(0);
    return w;
}

// Borrowing keeps the sum of the pair: a cleaning step of 0 before a pre pulse of 50 becomes 1 and
// 49. The period therefore still matches the windows, which detectionWindows takes from the
// unchanged step table.
std::array<std::int32_t, 17> detectionTimes()
{
    std::array<std::int32_t, 17> t{};
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = stepTime(i);
    for (const std::size_t clean : {std::size_t{1}, std::size_t{4}})
        if (t[clean] == 0) {
            t[clean] = 1;
            t[clean + 1] -= 1;
        }
    // Runs after the borrowing, since a pre pulse of 0 or 1 would by then stand at -1 or 0. Unused
    // levels of 0 also become 1 here.
    for (auto& v : t)
        v = std::max(v, 1);
    return t;
}

// With 1000 readings a period, 200 in step 1 and 200 in steps 14 to 16 together, the window runs
// from 190 to 810. If those last steps total only 5, the end would be 1005 and is held to 999.
IntegrationWindow integrationWindow(std::int32_t perSegment)
{
    IntegrationWindow w;
    w.from = stepTime(1) - 10;
    w.to = perSegment - stepTime(14) - stepTime(15) - stepTime(16) + 10;
    // A window that would reach past the period's last reading would never close and the
    // run would never end: it closes at that last reading instead.
    w.to = std::min(w.to, perSegment - 1);
    return w;
}

// The names are the keys under which the phases are looked up, so a renamed method needs its
// string kept in step with the caller. The lambdas hold `this`, so this object must outlive their
// use by the table.
void DetectionPhases::registerOn(PhaseTable& table)
{
    table.registerProcedure("RunPhaseTriplePulse0", [this] { RunPhaseTriplePulse0(); });
    table.registerProcedure("RunPhaseTriplePulse2", [this] { RunPhaseTriplePulse2(); });
    table.registerProcedure("RunPhaseDiffPulse0", [this] { RunPhaseDiffPulse0(); });
    table.registerProcedure("RunPhaseDiffPulse2", [this] { RunPhaseDiffPulse2(); });
    table.registerProcedure("RunPhaseIntegralPulse0", [this] { RunPhaseIntegralPulse0(); });
    table.registerProcedure("RunPhaseIntegralPulse2", [this] { RunPhaseIntegralPulse2(); });
}

// Common opening of the three phase 0 methods. The setup is synchronised first, because the code
// that follows reads the DAC zero and the volts-to-code factor to work out the levels.
void DetectionPhases::begin()
{
    syncSetup(mC.setup, mC.calibration, mC.start);
    if (mC.host.readOptions)
        mC.host.readOptions(mC.options);
    mC.link.SendSampleRun(0, 0);
}

// A time axis over `span` seconds from 0, the currents over twice the range.
void DetectionPhases::timeView(float span)
{
    mC.showFullView(span / 2, span, 2 * mC.para.piIaScale);
}

// What every phase 2 of these techniques resets before the stream starts.
void DetectionPhases::startHandlers()
{
    // Leaves mMonit to the caller, which sets it right afterwards. The detection windows and sums
    // of 71 and 72 are not reset here either; their phase 0 does that, so it has to run before
    // each phase 2.
    auto& p = mC.para;
    auto& acq = mC.acq;
    mC.run.mTMode = kFrameMode14;
    mC.run.mRTScanStatus = ScanAcquiring;
    acq.mGroupCount = 0;
    acq.mTraceX = 0;
    acq.mStageIndex = 1;
    acq.mGroupSum1 = 0;
    acq.mGroupSum2 = 0;
    acq.mDropGroup = true;
    acq.mPulseDone = false;
    acq.mDetectDone = false;
    acq.mFront1 = acq.mFront2 = 0;
    p.plptwork = 0;
    mC.link.inputs.NumPreSample = std::max(p.NumPreSample, 1);
    mC.link.inputs.RhScale = p.RhScale;
}

// ---- 73 ----

void DetectionPhases::RunPhaseTriplePulse0()
{
    auto& p = mC.para;
    auto& w = mC.work;
    begin();
    // Level 3 is where the sampling pulse starts and entry 4 is where its walk ends; entry 4 is
    // not a fourth pulse here.
    p.piEvInit = gStepValue[3];
    p.piEvFinal = gStepValue[4];

    // 2. - 3. One point a triple-pulse period.
    ReDimCurveArrays(w, p.plnumsegment);
    // Durations are in samples and piperiodP is the time of one sample: 100 + 200 + 300 samples at
    // 0.001 s put the points 0.6 s apart.
    const float cycle = static_cast<float>(stepTime(1) + stepTime(2) + stepTime(3));
    for (std::int32_t i = 0; i <= p.plnumsegment && static_cast<std::size_t>(i) < w.gWorkX.size(); ++i)
        w.gWorkX[static_cast<std::size_t>(i)] = p.piperiodP * cycle * static_cast<float>(i);
    p.NumSaPerSegment = p.plnumsegment;
    p.NumSaInCurve = p.plnumsegment;

    // 4.
    timeView(p.piperiodP * static_cast<float>(p.plnumsegment) * cycle);

    // 5. - 6. The two cleaning pulses stay, the sampling pulse walks; equal potentials rise.
    const float perVolt = static_cast<float>(mC.start.mScanDacPerVolt);
    const bool rising = static_cast<float>(p.piEvFinal - p.piEvInit) >= 0;
    const std::int32_t step = pulseStepWord(perVolt, p.piEvIncrement, rising);
    // Phase 2 starts NumSaInCurve + 3 periods, so the tables need the same three extra entries.
    // Change both together.
    const std::int32_t count = p.NumSaPerSegment + 3;
    // A failed load ends the phase at once, before the remaining tables and the closing phase0Tail
    // call.
    if (!mPulse.loadTable(0, mPulse.potentialCode(gStepValue[1]), 0, count, 3))
        return;
    if (!mPulse.loadTable(1, mPulse.potentialCode(gStepValue[2]), 0, count, 3))
        return;
    if (!mPulse.loadTable(2, mPulse.potentialCode(gStepValue[3]), step, count, 3))
        return;

    // 7.
    mPulse.phase0Tail(false);
}

void DetectionPhases::RunPhaseTriplePulse2()
{
    auto& p = mC.para;
    auto& s = mC.run;
    auto& acq = mC.acq;

    // 1. No backup: the backup file has no layout for 73.
    mPulse.phase2Head(QStringLiteral("脉冲激励"), p.NumSaInCurve, false);

    // 2.
    startHandlers();
    s.mMonit = DataMode35;
    mC.link.readings.mf_WindowOverflow1 = false;
    mC.link.readings.mf_WindowOverflow2 = false;

    // 3. Rest (the first cleaning pulse), part 1 (the second), part 2 (the sampling pulse).
    acq.mPulseRest = stepTime(1);
    acq.mPulse1Len = stepTime(2);
    acq.mPulse2Len = stepTime(3);
    acq.mPulsePeriod = acq.mPulseRest + acq.mPulse1Len + acq.mPulse2Len;
    // At least one reading, even when piperiods rounds to 0. The leads below are what remains of
    // each pulse before its window: a pulse of 200 with a window of 20 gives a lead of 180.
    acq.mPulseWindow = std::max(clng(p.piperiods), 1);
    acq.mPulse1Lead = acq.mPulse1Len - acq.mPulseWindow;
    acq.mPulse2Lead = acq.mPulse2Len - acq.mPulseWindow;
    {
        std::int32_t rest = acq.mPulseRest, lead1 = acq.mPulse1Lead;
        std::int32_t lead2 = acq.mPulse2Lead, window = acq.mPulseWindow;
        mC.boards.SendWSetPhase1(rest, lead1);
        mC.boards.SendWSetPhase2(lead2, window);
    }

    // 4. - 5.
    mC.boards.SendWSetCycEn(1);
    mC.boards.SendWSet3PtUD(0, 3 * (p.NumSaPerSegment + 1), 0, 1);
    // Only the two pulses are counted, not the rest: (200 + 300) * (100 + 3) = 51500 readings. The
    // product is formed in 64 bits and then clamped, so a long run cannot wrap to a negative
    // count.
    const std::int64_t total = static_cast<std::int64_t>(acq.mPulse1Len + acq.mPulse2Len)
                               * (static_cast<std::int64_t>(p.NumSaInCurve) + 3);
    mC.setup.SendOverSample();
    mC.boards.SetupPtAndBarrel(p.piRatioConvert, p.plnumtechnic);
    mC.boards.SendLRtGather(0, 0, static_cast<std::int32_t>(std::clamp<std::int64_t>(total, 0, INT32_MAX)),
                            acq.mRangeIndex);

    // 7. A period may be much longer than the watchdog's 10 s.
    s.mWatchdogReload = std::max(clng(static_cast<double>(p.piperiodP) * stepTime(1) * 10 * 1.5), kMinWatchdog);
    s.mTimer10S = s.mWatchdogReload;

    // 6.
    mC.boards.SendWFivePhase(p.NumSaInCurve + 3, 3, 1);
}

// ---- 71, 72 ----

void DetectionPhases::RunPhaseDiffPulse0()
{
    auto& p = mC.para;
    auto& acq = mC.acq;
    auto& w = mC.work;
    if (mC.host.setDataVersion)
        mC.host.setDataVersion(kDiffPulseVersion);
    begin();

    // 2.
    const DetectionWindows win = detectionWindows(p.plnumtechnic, p.piperiods);
    acq.mDetFrom1 = win.from[0];
    acq.mDetTo1 = win.to[0];
    acq.mDetFrom2 = win.from[1];
    acq.mDetTo2 = win.to[1];
    acq.mDetFrom3 = win.from[2];
    acq.mDetTo3 = win.to[2];
    acq.mDetFrom4 = win.from[3];
    acq.mDetTo4 = win.to[3];
    acq.mDetPeriod = win.period;
    acq.mDetPos = 0;
    acq.mDetSkip = win.skip;
    acq.mDetSum1 = acq.mDetSum2 = acq.mDetSum3 = acq.mDetSum4 = 0;

    // 3. - 4. Every array the handler writes, gPulseYY among them, for plnumsegment points.
    ReDimCurveArrays(w, p.plnumsegment);
    const float cycle = static_cast<float>(acq.mDetPeriod);
    // Point k lies at k periods, so the last of 100 points at 0.5 s is at 49.5 s. That is why the
    // view below spans plnumsegment - 1 periods.
    for (std::int32_t k = 0; k < p.plnumsegment && static_cast<std::size_t>(k) < w.gWorkX.size(); ++k)
        w.gWorkX[static_cast<std::size_t>(k)] = p.piperiodP * cycle * static_cast<float>(k);
    timeView(p.piperiodP * static_cast<float>(p.plnumsegment - 1) * cycle);

    // 5. Without a cleaning pulse its level repeats the pre pulse.
    auto code = stepCodes(static_cast<float>(mC.start.mScanDacPerVolt), mC.setup.ScanDacZero());
    // detectionTimes still gives a cleaning step of 0 one sample. With the pre pulse's code in it,
    // that sample does not take the cell to another potential.
    if (stepTime(1) == 0)
        code[1] = code[2];
    if (stepTime(4) == 0)
        code[4] = code[5];

    // 6. - 7.
    mC.boards.SendWSet3PtUD(0, 0xFFFF, 0, 1);
    mC.boards.SendWWriteRam(code[0]);
    // The clamp keeps k a valid index into the step entries; a level count of 0 or less loads no
    // table.
    const std::int32_t levels = std::clamp(p.NumSpringLevel, 0, static_cast<std::int32_t>(kStepEntries) - 1);
    for (std::int32_t k = 1; k <= levels; ++k)
        if (!mPulse.loadTable(k, code[static_cast<std::size_t>(k)], 0, p.plnumsegment, p.NumSpringLevel))
            return;

    // 8.
    mPulse.phase0Tail(false);
}

void DetectionPhases::RunPhaseDiffPulse2()
{
    auto& p = mC.para;
    auto& s = mC.run;

    // 1. No backup.
    mPulse.phase2Head(QStringLiteral("差分脉冲电流检测"), p.plnumsegment, false);

    // 2.
    startHandlers();
    s.mMonit = DataMode54;

    // 3. - 5. The watchdog reload stays as the run start set it.
    const auto t = detectionTimes();
    mC.setup.SendOverSample();
    mC.boards.SendWSetCycEn(1);
    mC.boards.SendWSet3PtUD(0, 0xFFFF, 0, 1);
    mC.boards.SetupPtAndBarrel(p.piRatioConvert, p.plnumtechnic);
    mC.boards.SendLRtGather(0, 0, p.NumSaInCurve + 2, mC.acq.mRangeIndex);
    mC.boards.SendWSet4Timer0(t[0], t[1], t[2], t[3]);
    mC.boards.SendWSet4Timer1(t[4], t[5], t[6], t[7]);
    mC.boards.SendWMultiSpring(0, p.NumSpringLevel, p.plnumsegment + 1);
}

// ---- 77 ----

void DetectionPhases::RunPhaseIntegralPulse0()
{
    auto& p = mC.para;
    auto& w = mC.work;
    begin();
    ReDimCurveArrays(w, p.plnumsegment + 1);

    // 2. - 3. The period through its decimal text, so that 0.001 s is exactly 0.001.
    const double period = viaText(p.piperiodP);
    const double cycle = period * p.NumSaPerSegment;
    for (std::int32_t i = 0; i <= p.plnumsegment + 1 && static_cast<std::size_t>(i) < w.gWorkX.size(); ++i)
        w.gWorkX[static_cast<std::size_t>(i)] = static_cast<float>(cycle * i);
    timeView(static_cast<float>(static_cast<double>(p.NumSaPerSegment) * p.plnumsegment * period));

    // 4.
    const auto code = stepCodes(static_cast<float>(mC.start.mScanDacPerVolt), mC.setup.ScanDacZero());
    mC.boards.SendWSet3PtUD(0, 0xFFFF, 0, 1);
    mC.boards.SendWWriteRam(code[0]);
    // Loads every step entry whatever NumSpringLevel says, unlike 71 and 72, which stop at that
    // level.
    for (std::int32_t k = 1; k < static_cast<std::int32_t>(kStepEntries); ++k)
        if (!mPulse.loadTable(k, code[static_cast<std::size_t>(k)], 0, p.plnumsegment + 1, p.NumSpringLevel))
            return;

    // 5.
    mPulse.phase0Tail(false);
}

void DetectionPhases::RunPhaseIntegralPulse2()
{
    auto& p = mC.para;
    auto& s = mC.run;
    auto& acq = mC.acq;

    // 1.
    mPulse.phase2Head(QStringLiteral("积分脉冲电流检测"), p.plnumsegment + 1, true);

    // 2.
    startHandlers();
    s.mMonit = DataMode55;

    // 3. The stored mean of the window times this factor is its charge.
    const IntegrationWindow win = integrationWindow(p.NumSaPerSegment);
    acq.mIntFrom = win.from;
    acq.mIntTo = win.to;
    // Scales mScale1 in place, so it must hold a fresh value before each run or the factor builds
    // up. A window of 190 to 810 gives 0.62; the cast to float keeps the division by 1000 from
    // truncating.
    s.mScale1 = s.mScale1 * static_cast<float>(acq.mIntTo - acq.mIntFrom) / 1000;

    // 4. - 5. The durations as the table holds them.
    std::array<std::int32_t, kStepEntries> t{};
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = stepTime(i);
    mC.setup.SendOverSample();
    mC.boards.SendWSetCycEn(1);
    mC.boards.SendWSet3PtUD(0, 0xFFFF, 0, 1);
    mC.boards.SetupPtAndBarrel(p.piRatioConvert, p.plnumtechnic);
    mC.boards.SendLRtGather(0, 0, p.NumSaInCurve, acq.mRangeIndex);
    mC.boards.SendWSet4Timer0(t[0], t[1], t[2], t[3]);
    mC.boards.SendWSet4Timer1(t[4], t[5], t[6], t[7]);
    mC.boards.SendWSet4Timer2(t[8], t[9], t[10], t[11]);
    mC.boards.SendWSet4Timer3(t[12], t[13], t[14], t[15]);
    // The timers are sent in groups of four and only entry 16 is left, so it fills all four
    // places.
    mC.boards.SendWSet4Timer4(t[16], t[16], t[16], t[16]);
    mC.boards.SendWMultiSpring(0, p.NumSpringLevel, p.plnumsegment + 1);
}

} // namespace kvn::run
