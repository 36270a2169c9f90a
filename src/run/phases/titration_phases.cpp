#include "run/phases/titration_phases.h"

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

constexpr float kLargeRangeFrom = 0.64f; // A: from here the current scan takes register 17 = 225
constexpr float kFastClockRate = 250000; // conversions a second: the linear sweep waits a second
constexpr std::int32_t kNoLimit = 123456;

const QString kSmallStepText = QStringLiteral(
    "<采样间隔>过小，请增大<采样间隔>，或缩小下列电位(绝对值)：起始电位、终止电位、静置电位、富集电位。");

bool wholeCodes(double step) { return roundToInt32(step * 100) == static_cast<std::int64_t>(roundToInt32(step)) * 100; }

double stepWord(double codes, bool rising) { return rising ? codes : codes - 32768; }

} // namespace

ScanTable titrationTable(float evInit, float evFinal, float increment, float dacPerVolt, std::int32_t zero)
{
    ScanTable t;
    const double start = static_cast<double>(evInit) * dacPerVolt + zero;
    t.startCode = roundToInt32(start);
    t.rising = evFinal - evInit > 0;
    // A falling staircase may be typed with a negative height: the table follows the
    // potentials, the word carries the direction.
    const double codes = std::fabs(static_cast<double>(increment) * dacPerVolt);
    t.step = stepWord(codes, t.rising);
    t.whole = wholeCodes(t.step);
    const int dir = t.rising ? 1 : -1;
    t.firstCode = t.whole ? t.startCode + dir * roundToInt32(codes) : roundToInt32(start + dir * codes);
    t.stepVolts = dir * std::fabs(static_cast<double>(increment));
    return t;
}

ScanTable currentScanTable(float evInit, float evFinal, float increment, std::int32_t currentSign,
                           float dacPerVolt, std::int32_t zero)
{
    ScanTable t;
    t.startCode = roundToInt32(zero - static_cast<double>(evInit) * currentSign * dacPerVolt);
    t.firstCode = t.startCode;
    t.rising = (evFinal - evInit) * static_cast<float>(-currentSign) > 0;
    t.step = stepWord(viaText(increment) * dacPerVolt, t.rising);
    t.whole = wholeCodes(t.step);
    t.stepVolts = t.rising ? increment : -increment;
    return t;
}

std::int32_t currentScanRangeIndex(float range)
{
    for (std::int32_t k = 0; k <= kMaxRangeIndex; ++k)
        if (kSweepRangeTable[static_cast<std::size_t>(k)] == range)
            return k;
    return kMaxRangeIndex;
}

void TitrationPhases::registerOn(PhaseTable& table)
{
    table.registerProcedure("RunPhasePitt0", [this] { RunPhasePitt0(); });
    table.registerProcedure("RunPhasePitt1", [this] { RunPhasePitt1(); });
    table.registerProcedure("RunPhasePitt2", [this] { RunPhasePitt2(); });
    table.registerProcedure("RunPhaseCurrentScan0", [this] { RunPhaseCurrentScan0(); });
    table.registerProcedure("RunPhaseCurrentScan2", [this] { RunPhaseCurrentScan2(); });
}

// Both phase 0: no fast converter, no automatic range, the axes as measured, the
// instrument idle.
void TitrationPhases::begin()
{
    syncSetup(mC.setup, mC.calibration, mC.start);
    if (mC.host.readOptions)
        mC.host.readOptions(mC.options);
    mC.link.readings.mf_FastAdc = false;
    mC.run.mAutoRange = false;
    if (mC.host.setAxesSwapped)
        mC.host.setAxesSwapped(false);
    mC.link.SendSampleRun(0, 0);
}

void TitrationPhases::setView(float xCentre, float xSpan, float ySpan)
{
    mC.showFullView(xCentre, xSpan, ySpan);
}

// The ramp the board fills itself for a whole number of codes, else the template of every
// code; false when the instrument did not take it (the set-up has said why).
bool TitrationPhases::loadTable(const ScanTable& t)
{
    const std::int32_t count = mC.para.NumSaPerSegment + 3;
    if (t.whole) {
        mC.boards.SendWSet3PtUD(0, 0xFFFF, 0, 1);
        mC.boards.SendWFillRam(t.firstCode, roundToInt32(t.step), count, 1);
        mC.link.WaitTicks(10);
        return mC.link.WaitReply();
    }
    return mC.setup.DownloadScanTemplate(t.firstCode, static_cast<float>(t.stepVolts), count);
}

// ---- 166 -------------------------------------------------------------------------------

void TitrationPhases::RunPhasePitt0()
{
    auto& p = mC.para;
    // 1.
    mC.acq.mAllowRangeDown = false;
    begin();

    // 2. - 3. Time on X, the current range on Y.
    ReDimCurveArrays(mC.work, p.NumSaInCurve);
    auto& x = mC.work.gWorkX;
    for (std::int32_t i = 0; i < p.NumSaInCurve && static_cast<std::size_t>(i) < x.size(); ++i)
        x[static_cast<std::size_t>(i)] = p.piperiodP * static_cast<float>(i);
    const float span = p.piperiodP * static_cast<float>(p.NumSaInCurve);
    setView(span / 2, span, 2 * p.piIaScale);

    // 4. A step below one code would never move the potential.
    const float perVolt = static_cast<float>(mC.start.mScanDacPerVolt);
    if (std::abs(roundToInt32(static_cast<double>(p.piEvIncrement) * perVolt)) < 1) {
        UserMessages::current().inform(kSmallStepText);
        mC.run.f_Running = false;
        return;
    }

    // 5. - 6.
    const ScanTable t = titrationTable(p.piEvInit, p.piEvFinal, p.piEvIncrement, perVolt, mC.setup.ScanDacZero());
    if (!loadTable(t))
        return;

    // 7.
    mC.setup.SetScanRange(p.NumVScanRange);
    mC.setup.image().mBiasRangeCode = 32;
    mC.setup.reg(1) = 64;
    mC.setup.SetFilterByScanRate(p.piRatioScan);
    if (mC.run.mEnrichStep)
        mC.setup.SetupEnrichOutputScaled();
}

void TitrationPhases::RunPhasePitt1()
{
    if (mC.run.mf_LumiOn && !mSweep.lumiConfigured)
        return;
    mC.para.NumCurrentSign = 1;
    run::RunPhaseQuiet(mC);
}

// The start of the acquisition both techniques share: the one-second services, the log,
// the electrode, the progress box and the conversion clock.
void TitrationPhases::startHead(const QString& logLine)
{
    auto& p = mC.para;
    mC.run.mQuietMeterOn = false;
    mC.run.mFeedWatchdog = true;
    if (p.plnumtechnic == 181 && mC.host.StartAutoBackup)
        mC.host.StartAutoBackup();
    mC.ui.displayLogLine(logLine);
    mC.setup.SendSetBWithReg10();
    mC.link.WaitTicks(2);
    mC.ui.progressScale(p.NumSaInCurve, 100);
    mC.ui.progressClear();
    mC.boards.SendWSetFreqWord(
        roundToInt32(65536 - 5529600.0 / (static_cast<double>(p.piRatioConvert) * p.NumPreSample)), 0);
    mC.run.mTMode = kFrameMode14;
    mC.run.mRTScanStatus = ScanAcquiring;
    auto& in = mC.link.inputs;
    in.NumPreSample = std::max(p.NumPreSample, 1);
    in.RhScale = p.RhScale;
}

// A linear sweep for one conversion a point, else one phase of the table.
void TitrationPhases::startScan()
{
    auto& p = mC.para;
    if (p.NumOverSample == 1) {
        mC.boards.SendWLinearSweep(0, gatherCount(p.NumSaInCurve, 2));
        if (p.piRatioConvert >= kFastClockRate)
            mC.link.WaitTicks(10);
    } else {
        mC.boards.SendWOnePhase(0, gatherCount(p.NumSaInCurve, 3));
    }
}

void TitrationPhases::RunPhasePitt2()
{
    auto& p = mC.para;
    auto& acq = mC.acq;
    // 1. - 4.
    startHead(QStringLiteral("恒电位间歇滴定"));

    // 5.
    startGrouping(acq, 0, 1);
    mC.link.readings.mFastCount = std::max(p.NumPreSample, 1);
    p.NumCareStart = p.NumCareFinish = 0;
    p.plptwork = acq.mStartIndex;

    // 6. - 7.
    mC.boards.SendWSetCycEn(1);
    mC.boards.SendWSet3PtUD(p.plptwork, p.NumSaPerSegment, 0, 1);
    mC.boards.SendWSetCycEn(0);
    mC.boards.SendLSetLimitHighLow(0, kNoLimit, 0, kNoLimit);
    mC.boards.SetupPtAndBarrel(p.piRatioConvert, p.plnumtechnic);

    // 8. - 9. The first step, where table entry 0 holds it.
    acq.mReversed = false;
    acq.mWindow = 1;
    mC.ui.displayLogLine(QStringLiteral("输出起始电位"));
    const float height = std::fabs(p.piEvIncrement);
    mC.setup.OutputQuietPotential(p.piEvFinal - p.piEvInit > 0 ? p.piEvInit + height : p.piEvInit - height);

    // 10. - 12. The gather's range nibble is the one the last ranging run left.
    mC.run.mMonit = DataMode22;
    mC.setup.SendOverSample();
    mC.boards.SendLRtGather(0, 0, gatherCount(p.NumSaInCurve, 2), acq.mRangeIndex);
    startScan();

    // 13.
    mC.ui.setPanel(Panel::Log, QStringLiteral("量程 = ") + formatPicture(p.piIaScale, QStringLiteral("0.0E-0"))
                                   + signedNumberText(acq.mWindow));
}

// ---- 181 -------------------------------------------------------------------------------

void TitrationPhases::RunPhaseCurrentScan0()
{
    auto& p = mC.para;
    auto& w = mC.work;
    // 1. The display-mode view of the last curve goes with it.
    if (mC.host.unloadCurrentScanView)
        mC.host.unloadCurrentScanView();
    mC.run.mRingMode = false;
    begin();

    // 2. - 4. The excitation current of every sample on X, its time in the second array.
    const std::int32_t n = std::max(p.NumSaPerSegment, 0);
    ReDimCurveArrays(w, n + 1);
    const float dt = p.piEvIncrement / p.piRatioScan;
    const double s = p.piEvFinal > p.piEvInit ? 1 : p.piEvFinal < p.piEvInit ? -1 : 0;
    const double init = viaText(p.piEvInit), inc = viaText(p.piEvIncrement), rh = viaText(p.RhScale);
    const double step = std::isfinite(dt) ? viaText(dt) : 0;
    for (std::int32_t i = 0; i <= n; ++i) {
        w.gWorkXCurrent[static_cast<std::size_t>(i)] = static_cast<float>((init + i * inc * s) / rh);
        w.gWorkTime[static_cast<std::size_t>(i)] = static_cast<float>(i * step);
    }
    w.gWorkX = w.gWorkXCurrent;
    w.gWorkY2 = w.gWorkTime;

    // 5.
    const float first = w.gWorkXCurrent[0];
    const float last = w.gWorkXCurrent[static_cast<std::size_t>(std::max(n - 1, 0))];
    setView((first + last) / 2, std::fabs(last - first), 2 * p.EvScale);

    // 6. - 7.
    const ScanTable t = currentScanTable(p.piEvInit, p.piEvFinal, p.piEvIncrement, p.NumCurrentSign,
                                         static_cast<float>(mC.start.mScanDacPerVolt), mC.setup.ScanDacZero());
    if (!loadTable(t))
        return;

    // 8. - 9. The cell rests at the start current.
    auto& su = mC.setup;
    su.reg(16) = 160;
    su.image().mBiasRangeCode = 32;
    su.reg(1) = 64;
    su.SetFilterByScanRate(p.piRatioScan);
    su.OutputQuietPotential(p.piEvQuiet * static_cast<float>(-p.NumCurrentSign));
    mC.ui.displayLogLine(QStringLiteral("静置电流等待"));

    // 10. The potential is measured, the current forced in its range.
    su.SetScanRange(p.NumVScanRange);
    su.image().mBiasRangeCode = 32;
    su.reg(0) = 56;
    su.SetPotentialRangeCode(p.EvScale);
    su.CheckExcitationLimit(p.piIaScale);
    if (!mC.run.f_Running)
        return;

    // 11. - 13.
    su.SetFilterByConvertRate(p.piRatioConvert);
    su.ZeroAdcWithImage();
    su.SendSetAWithReg2();
    su.reg(14) = 129;
    su.reg(17) = p.piIaScale < kLargeRangeFrom ? 224 : 225;
    su.SendSetBWithReg10();
    mC.run.mScale1 = p.EvScale / 32000;
}

void TitrationPhases::RunPhaseCurrentScan2()
{
    auto& p = mC.para;
    auto& acq = mC.acq;
    // 1. - 4.
    startHead(QStringLiteral("线性扫描"));

    // 5. The running-average length stays what it was.
    startGrouping(acq, 0, acq.mWindow);
    p.NumCareStart = p.NumCareFinish = 0;
    p.plptwork = 0;

    // 6. - 7.
    mC.boards.SendWSetCycEn(1);
    mC.boards.SendWSet3PtUD(p.plptwork, p.NumSaPerSegment, 0, 1);
    mC.boards.SendLSetLimitHighLow(0, kNoLimit, 0, kNoLimit);
    mC.boards.SetupPtAndBarrel(p.piRatioConvert, p.plnumtechnic);
    acq.mReversed = false;

    // 8. The range table and the index of the range in it.
    auto& rd = mC.link.readings;
    for (std::size_t k = 0; k < kSweepRangeTable.size(); ++k)
        rd.mRangeScale[k] = kSweepRangeTable[k];
    acq.mRangeIndex = currentScanRangeIndex(p.piIaScale);

    // 9. - 11.
    mC.run.mMonit = DataMode170;
    mC.setup.SendOverSample();
    mC.boards.SendLRtGather(0, 0, gatherCount(p.NumSaInCurve, 2), acq.mRangeIndex);
    startScan();
    mC.ui.setPanel(Panel::Log, QStringLiteral("量程 = ") + formatPicture(p.piIaScale, QStringLiteral("0.0E-0")));
}

} // namespace kvn::run
