/*
 * Runs AC impedance measurements over the instrument link, either as a spectrum over a frequency
 * table or at one fixed frequency against potential or time. The early phases set waveform, ranges
 * and bias, then pick the starting current range; the last phase is entered again for each block
 * of samples. Its first entry only arms a point, and each later one computes the block, stores and
 * draws it, lets range control choose what to measure next, and calls setUpPoint. State between
 * entries lives in `run`, while plptwork in the shared parameters is the index of the current
 * point. Raw results stay in run.point, and the work curves hold what is shown. A failure clears
 * f_Running, so a phase has to return at once after it.
 */
#include "run/phases/impedance_phases.h"

#include "acquire/sample_frame.h"
#include "link/stream_decoder.h"
#include "run/link_instrument.h"
#include "core/number_text.h"
#include "core/user_messages.h"
#include "service/calibration/impedance_transfer.h"
#include "experiment/work_curves.h"
#include "technique/ac_frequency_grid.h"
#include "technique/entry_check.h"

#include <algorithm>
#include <cmath>

namespace kvn::run {

namespace {


// Divided by the bias full scale, this gives DAC codes per unit of EvBias. With a full scale of
// 6400 it is 5000 codes, so a bias of 0.5 moves the output by 2500.
constexpr double kBiasCodesPerVoltAtFullMv = 10000.0 * 3200.0;
constexpr std::int32_t kCalibrationMode = 7;
constexpr std::uint8_t kBiasRangeCode = 36;
constexpr std::uint8_t kBandCodeReg = 210;
// Equals 0.005 / 32768, the same factor setUpPoint uses to turn the de-bias code back into a
// displayed current.
constexpr float kDeBiasAmpsPerCode = 1.52588e-7f;

// One scan range: it serves peaks up to and including upTo, and scale multiplies the peak before
// the waveform is loaded.
struct LadderRow {
    float upTo;
    std::uint8_t code;
    float scale;
};
// The rows must stay in ascending order, because both searches take the first one that fits. In
// each row upTo times scale is 3.2, so the loaded waveform never exceeds that value whichever row
// is chosen. kFixedLadderRows counts rows from the front, so adding one there shifts the limit of
// the fixed-frequency runs.
constexpr LadderRow kLadder[] = {{0.1f, 0x1A, 32}, {0.2f, 0x1B, 16}, {0.4f, 0x1C, 8}, {0.8f, 0x11, 4},
                                 {1.6f, 0x12, 2},  {3.2f, 0x13, 1},  {6.4f, 0x14, 0.5f}};

QString rangeText(float amperes) { return formatPicture(amperes, QStringLiteral("0e-0")); }

// The procedure name is a prefix, to which registerOn adds 0 to 3 for the four phases. The
// callbacks keep references to these entries, so the array needs static lifetime.
constexpr FixedFrequencyVariant kFixed[] = {
    {132, "RunPhaseImpedancePotential", u"交流阻抗-电位", true, 8, 4, true, true, 178},
    {171, "RunPhaseCapacitancePotential", u"微分电容-电位", true, 0.00001f, 0.000005f, true, false, 193},
    {133, "RunPhaseImpedanceTime", u"交流阻抗-时间", false, 1000, 500, false, true, 179},
};

// Above 3.2 V peak the single-frequency techniques have no scan range.
constexpr std::size_t kFixedLadderRows = 6;

} // namespace

std::span<const FixedFrequencyVariant> fixedFrequencyVariants() { return kFixed; }

// Takes the first defined node, in band and point order, whose nominal frequency is not below f. A
// request under band 6 therefore lands on the first defined node of band 6, and one above the last
// node gives no value, which stops the run in FixedPhase0.
std::optional<AcNode> FixedFrequencyNode(float f)
{
    for (int band = 6; band <= 11; ++band)
        for (int point = 0; point < kAcPointsPerDecade; ++point)
            // A node the instrument cannot make (odd points of bands 10 and 11) is passed over.
            if (AcNodeDefined(band, point) && AcNominalFrequency(band, point) >= f)
                return AcNode{band, point};
    return std::nullopt;
}

// A peak of 0.15 passes the 0.1 row and fits the 0.2 row, giving code 0x1B and scale 16, so 2.4 is
// what gets loaded. Above 3.2 there is no value and FixedPhase1 ends the run.
std::optional<ImpeAmplitudeStep> fixedAmplitudeStep(float peak)
{
    for (std::size_t k = 0; k < kFixedLadderRows; ++k)
        if (peak <= kLadder[k].upTo)
            return ImpeAmplitudeStep{kLadder[k].code, kLadder[k].scale};
    return std::nullopt;
}

// Unlike the fixed-frequency lookup, this one has an answer for any peak: beyond 6.4 it falls back
// to code 0x15 with scale 0.25. The caller limits the peak to 12.8, which keeps the loaded value
// within 3.2 there too.
ImpeAmplitudeStep impedanceAmplitudeStep(float peak)
{
    for (const LadderRow& r : kLadder)
        if (peak <= r.upTo)
            return {r.code, r.scale};
    return {0x15, 0.25f};
}

// The callbacks hold `this`, so this object must live for as long as the table may call them.
void ImpedancePhases::registerOn(PhaseTable& table)
{
    table.registerProcedure("RunPhaseImpedance1", [this] { RunPhaseImpedance1(); });
    table.registerProcedure("RunPhaseImpedance2", [this] { RunPhaseImpedance2(); });
    table.registerProcedure("RunPhaseImpedance3", [this] { RunPhaseImpedance3(); });
    // Capturing v by reference is valid after the loop because it refers to an element of the
    // static array, not to a loop copy.
    for (const FixedFrequencyVariant& v : kFixed) {
        const std::string base = v.procedures;
        table.registerProcedure(base + "0", [this, &v] { FixedPhase0(v); });
        table.registerProcedure(base + "1", [this, &v] { FixedPhase1(v); });
        table.registerProcedure(base + "2", [this, &v] { FixedPhase2(v); });
        table.registerProcedure(base + "3", [this, &v] { FixedPhase3(v); });
    }
}

// Built anew for each computed point, so the current options and display mode apply to it.
// FixedPhase3 changes two of the fields before use.
ImpedanceEnv ImpedancePhases::env()
{
    ImpedanceEnv e{mC.acq.impedance, mWave.tables, mRef, run.derived,
                   mC.setup.globals, mC.acq.mDeBiasCode, &run.table};
    e.calibration = mC.para.NumDispMode == kCalibrationMode;
    e.instrumentVersion = mIdentity.state.gInstrumentVersion;
    e.lowZCoding = mC.setup.state.mLowZCoding;
    e.autoRange = mC.options.autoRange;
    e.holdPointer = mC.options.holdPointer;
    return e;
}

// Clears the flag, tells the link and calls the stop hook before the message is shown, so the stop
// does not wait for the user's answer. It does not unwind the caller, which must return by itself.
void ImpedancePhases::fail(const QString& text)
{
    mC.run.f_Running = false;
    mC.link.SendRunState(0);
    if (mC.host.menu_Stop)
        mC.host.menu_Stop();
    UserMessages::current().inform(text);
}

// Reports failure only by clearing f_Running, so callers test that flag afterwards. gImpeRefLoaded
// is then not set, and the next run tries the read again.
void ImpedancePhases::ReadImpedanceRefVersion()
{
    if (mC.host.enableMainWindow)
        mC.host.enableMainWindow(false);
    // The result is kept and tested only after the main window is enabled again, so a failed read
    // cannot leave the window disabled.
    const bool read = service::EepromToImage(mC.boards, mIdentity.state.gInstrumentVersion, mRef);
    if (mC.host.enableMainWindow)
        mC.host.enableMainWindow(true);
    if (!read || !service::ImageToTable(mRef)) {
        mC.run.f_Running = false;
        return;
    }
    mIdentity.state.gImpeRefLoaded = true;
    // Byte 0 of image A is the flag set; the run's copy and the reference's copy must agree, as
    // calibrationEnd later builds on it.
    run.mCalibFlags = mRef.gEepromImageA[0];
    mRef.ImpeRefFlags = run.mCalibFlags;
    QString text = QStringLiteral("Ver =") + QString::number(mRef.gImpeCalVersion);
    if (mC.setup.globals.gSeries100R != 0)
        text += QStringLiteral(" +100R");
    mC.ui.setPanel(Panel::Samples, text);
}

// The run:: qualifier is required: inside the class the member of the same name hides the free
// function. The point count it returns becomes the curve length.
void ImpedancePhases::MakeFrequencyTable()
{
    mC.para.NumSaInCurve =
        run::MakeFrequencyTable(run.table, mC.para.FreqInit, mC.para.FreqFinal, gAcBandPoints);
}

void ImpedancePhases::SetImpedanceView()
{
    // Sorting the two ends gives a descending sweep the same axis as an ascending one. Limits of 5
    // and 0, for example, give a span of 5 centred on 2.5.
    float high = std::max(mC.para.FreqInit, mC.para.FreqFinal);
    float low = std::min(mC.para.FreqInit, mC.para.FreqFinal);
    run.mViewXMax = Log10Floor(high);
    run.mViewXMin = Log10Floor(low);
    const float xSpan = run.mViewXMax - run.mViewXMin;
    const float xCentre = (run.mViewXMax + run.mViewXMin) / 2;
    // Spans and centres, not end values: mode 2 with 110 around 45 runs from -10 to 100. The
    // initial value serves the modes without a case below, with y from 0 to 5. Modes 5 and 6
    // replace the frequency axis altogether.
    struct View {
        float xSpan, xCentre, ySpan, yCentre;
    } v{xSpan, xCentre, 5, 2.5f};
    switch (mC.para.NumDispMode) {
    case 2: v = {xSpan, xCentre, 110, 45}; break;
    case 3: v = {xSpan, xCentre, 50000, 0}; break;
    case 4: v = {xSpan, xCentre, 0.001f, 0}; break;
    case 5: v = {50000, 0, 50000, 0}; break;
    case 6: v = {0.001f, 0, 0.001f, 0}; break;
    case 7: v = {xSpan, xCentre, 200, 0}; break;
    default: break;
    }
    mC.acq.mFullXScale = v.xSpan;
    mC.acq.mFullXCenter = v.xCentre;
    mC.view.mDataYRange = v.ySpan;
    mC.view.mDataYMid = v.yCentre;
    mC.view.mDispXScale = v.xSpan;
    mC.view.mDispXCenter = v.xCentre;
    mC.view.mDispYScale = v.ySpan;
    mC.view.mDispYCenter = v.yCentre;
}

void ImpedancePhases::RunPhaseImpedance1()
{
    auto& p = mC.para;
    auto& s = mC.run;
    auto& pt = run.point;
    syncSetup(mC.setup, mC.calibration, mC.start);
    if (mC.host.readOptions)
        mC.host.readOptions(mC.options);

    // 1. - 3.
    run.measuring = true;
    // Both raw arrays get their full size here; RunPhaseImpedance3 checks the point index against
    // that size before using it.
    pt.mImpeY.assign(kImpeResults, 0);
    pt.mImpeY2.assign(kImpeResults, 0);
    // A calibration run skips the read and works from whatever mRef holds, since it is about to
    // produce reference values itself.
    if (p.NumDispMode != kCalibrationMode && !mIdentity.state.gImpeRefLoaded) {
        mC.ui.displayLogLine(QStringLiteral("首次运行，读取配置，请稍等。"));
        ReadImpedanceRefVersion();
        if (!s.f_Running)
            return;
    }
    DeriveImpedanceRefTables(mRef, run.derived);

    // 4. - 5.
    // The decoder's flag: the quiet time's range and register 9 already take the fast
    // converter's decade coding.
    mC.link.readings.mf_FastAdc = true;
    mC.link.SendSampleRun(0, 0);
    mC.ui.displayLogLine(QStringLiteral("运行交流阻抗方法"));
    MakeFrequencyTable();
    ReDimCurveArrays(mC.work, kImpeTableSize);
    SetImpedanceView();
    if (mC.host.DrawAxes)
        mC.host.DrawAxes();

    // 6. - 8. The excitation in the scan range that fits its peak.
    mC.boards.SendWLoadDac1(0x8000);
    mC.boards.SendWLoadDac0(0x8000);
    // The factor of root two turns the entered amplitude into a peak. An entry of 0.01 gives
    // 0.01414, which falls in the first ladder row and is loaded as about 0.45; an entry of 10
    // would give 14.14 and is held at 12.8.
    pt.mAcPeak = std::min(p.piEvAmplitude * std::sqrt(2.0f), 12.8f);
    const ImpeAmplitudeStep step = impedanceAmplitudeStep(pt.mAcPeak);
    // Code 0x15 occurs only for peaks above 6.4. This write has to follow the one to 0x8000 above,
    // which it replaces.
    if (step.code == 0x15)
        mC.boards.SendWLoadDac0(0xFFFF);
    // The range code and the waveform scale must come from the same ladder row, or the output
    // would no longer match the requested peak.
    mC.setup.image().mScanRangeCode = step.code;
    mWave.LoadAcWaveform(pt.mAcPeak * step.scale);
    mC.setup.reg(1) = 0x40;
    mC.setup.ApplyCurrentRange(p.piIaScale);

    // 9. The bias.
    if (p.NumDispMode == kCalibrationMode) {
        mC.boards.SendYBiasOut(mC.setup.BiasDacZero());
        mC.setup.image().mBiasRangeCode = kBiasRangeCode;
    } else {
        if (!mC.setup.SetBiasRange(p.EvBias))
            return;
        // Written after SetBiasRange, so that this fixed code is the one left in the image.
        mC.setup.image().mBiasRangeCode = kBiasRangeCode;
        // A range below 6400 is still scaled as 6400. The value is kept for the run and used in
        // the conversion that follows, where a positive bias lowers the DAC code.
        run.mBiasFullScale = std::max(mC.setup.state.mBiasRangeMv, 6400);
        mC.boards.SendYBiasOut(mC.setup.BiasDacZero() -
                               roundToInt32(static_cast<double>(p.EvBias) * kBiasCodesPerVoltAtFullMv /
                                            run.mBiasFullScale));
    }

    // 10. - 11.
    restAtQuietPotential();
}

// The de-bias back at its zero and the cell at the quiet potential, the AC path set up.
void ImpedancePhases::restAtQuietPotential()
{
    auto& pt = run.point;
    // With both levels at zero, the first setUpPoint adds no correction, and the de-bias starts
    // from its zero code whatever the previous run left behind.
    pt.mDcLevel = 0;
    run.mDeBiasLevel = 0;
    mC.acq.mDeBiasCode = mC.setup.DeBiasDacZero();
    mC.boards.SendYDeBiasOut(mC.acq.mDeBiasCode);
    mC.ui.displayLogLine(QStringLiteral("输出静置电位"));
    mC.setup.SendSetAWithReg5();
    // Registers 10 and 11 are filled in before the send that follows.
    mC.setup.reg(10) = 16;
    mC.setup.reg(11) = 32;
    mC.setup.SendSetBWithReg10();
}

void ImpedancePhases::RunPhaseImpedance2()
{
    startAcquisition(mC.para.NumDispMode == kCalibrationMode, true);
}

// The acquisition start every impedance run shares. A calibration measures the standard
// resistors as they are: no range cap for the series resistor and the path left as set.
// The spectrum also switches the series resistor out; the fixed-frequency runs leave it.
void ImpedancePhases::startAcquisition(bool calibration, bool seriesOff)
{
    auto& p = mC.para;
    auto& s = mC.run;
    auto& g = mC.setup.globals;
    if (!s.f_Running)
        return;
    mC.ui.displayLogLine(QStringLiteral("A-D联动"));
    mC.link.WaitTicks(2);
    mC.ui.progressScale(run.table.mLastPoint, 100);
    mC.ui.progressClear();
    s.mRTScanStatus = ScanAcquiring;
    s.mTMode = kFrameMode14;
    // From here plptwork is the index of the point being measured; it becomes a count only when
    // the run ends.
    p.plptwork = 0;
    mC.boards.SendWSetCycEn(0);
    mC.boards.SendLSetBarrelEn(0);
    // A fresh range table and the index found below belong together: setUpPoint reads the current
    // range through that index.
    run.point.mImpeRangeTable = ImpeRangeTable();
    // The cap must come before the lookup, so that the index is that of the capped range: with the
    // series resistor fitted, 0.01 becomes 0.002.
    if (!calibration && g.gSeries100R != 0)
        p.piIaScale = std::min(p.piIaScale, 0.002f);
    const auto index = ImpeRangeIndexOf(p.piIaScale);
    if (!index) {
        // Only the 1-2-5 ranges can be measured: anything else has no entry to start from.
        fail(QStringLiteral("电流量程 %1 A 不是阻抗测量的量程，停止运行。").arg(plainNumberText(p.piIaScale)));
        return;
    }
    run.point.mImpeRangeIndex = *index;
    mC.ui.makeTxtPara();
    mC.view.mf_AutoFit = -1;
    if (!calibration) {
        if (seriesOff)
            g.gSeries100ROn = 0;
        // The low-impedance range is allowed only where no series resistor is fitted.
        g.gImpeLowZRange = g.gSeries100R == 0;
    }
    // No block has been collected yet, so this makes the next phase entry arm a point instead of
    // computing one.
    run.mFirstPoint = true;
    if (mC.host.StartAutoBackup)
        mC.host.StartAutoBackup();
}

bool ImpedancePhases::endOfSpectrum(std::int32_t p)
{
    auto& para = mC.para;
    auto& s = mC.run;
    // Index becomes count: after the last index p there are p + 1 points, and packWorkYY must see
    // that number.
    para.plptwork = p + 1;
    mC.ui.packWorkYY();
    s.mRTScanStatus = ScanDataComplete;
    mC.link.WaitTicks(10);
    gParaState = 1;
    s.gMacroBusy = 0;
    // A calibration leaves here because its results go into the reference image, not into a
    // finished curve.
    if (para.NumDispMode == kCalibrationMode) {
        calibrationEnd();
        return true;
    }
    // The shown values may be smoothed already. The raw ones go back first, so that the filter
    // below does not smooth them a second time.
    restoreUnsmoothed();
    if (mC.ui.highFrequencyFilterChecked() && para.plnumtechnic == 131)
        mC.ui.impedanceSpectrumFilter();
    mC.ui.flushAutoBackup();
    return true;
}

// Copies the raw results over the shown ones, each curve checked against its own length.
void ImpedancePhases::restoreUnsmoothed()
{
    auto& w = mC.work;
    const auto& pt = run.point;
    // The last index is inclusive and limited by the shorter raw array. With five results and
    // plptwork at 8 it is 4; with empty arrays it is -1 and the loop does not run.
    const std::int32_t last =
        std::min<std::int32_t>(mC.para.plptwork, static_cast<std::int32_t>(std::min(pt.mImpeY.size(), pt.mImpeY2.size())) - 1);
    for (std::int32_t i = 0; i <= last; ++i) {
        if (static_cast<std::size_t>(i) < w.gWorkY.size())
            w.gWorkY[i] = pt.mImpeY[i];
        if (static_cast<std::size_t>(i) < w.gWorkY2.size())
            w.gWorkY2[i] = pt.mImpeY2[i];
    }
}

// The flag is set by RunPhaseImpedance1 and cleared here, so the copy is made once per spectrum
// and a second call does nothing.
void ImpedancePhases::restoreAtRunEnd()
{
    if (!run.measuring)
        return;
    run.measuring = false;
    restoreUnsmoothed();
}

// Turns the finished calibration into a reference image and offers to save it. A resistor without
// a row in the reference table ends it early, with no image built.
void ImpedancePhases::calibrationEnd()
{
    auto& s = mC.run;
    run.mCalibFlags = mRef.gEepromImageA[0];
    const service::CalibReferenceRow* row = service::calibReferenceOfOhm(mRef.gCalibRefOhm);
    if (!row) {
        s.mNeedSave = false;
        return;
    }
    // The 1000 ohm row starts a new flag set, while the others add their bit to the existing one.
    // The 1000 ohm calibration therefore has to be done first: done later, it drops the flags of
    // the others.
    if (row->ohm == 1000)
        run.mCalibFlags = row->flag;
    else
        run.mCalibFlags |= row->flag;
    mRef.ImpeRefFlags = run.mCalibFlags;
    service::TableToImage(mRef, run.mCalibFlags);
    // Makes the next measuring run read the reference from the instrument again, whatever the
    // answer to the question below. Declining only skips the file, as the image is already
    // updated.
    mIdentity.state.gImpeRefLoaded = false;
    const QString question = row->ohm == 1000
                                 ? QStringLiteral("是否将1000欧姆基准存入：阻抗基准用户标校文件？")
                                 : QStringLiteral("是否将%1欧姆基准追加到：阻抗基准用户标校文件？").arg(row->ohm);
    if (UserMessages::current().ask(question, QString(), MsgIcon::Question, MsgButtons::OkCancel, MsgAnswer::Ok) ==
        MsgAnswer::Ok) {
        if (!mIdentity.MakeImpeRefFileName())
            UserMessages::current().inform(QStringLiteral("仪器未连接，无法保存。"));
        else if (!service::ImageToDisk(mRef, mIdentity.state.gImpeRefFileName, mIdentity.state.gSerialNumber))
            UserMessages::current().inform(QStringLiteral("无法写入文件 ") + mIdentity.state.gImpeRefFileName);
    }
    gParaState = 0;
    mC.para.plnumtechnic = 0;
    s.mNeedSave = false;
}

void ImpedancePhases::RunPhaseImpedance3()
{
    auto& para = mC.para;
    auto& s = mC.run;
    auto& pt = run.point;
    auto& w = mC.work;
    if (!s.f_Running)
        return;
    mC.link.SendRunState(0);
    // The first entry has no data to compute. It clears the blend and the retry count of the
    // previous run and arms the first point.
    if (run.mFirstPoint) {
        run.blend = {};
        pt.mRangeRetries = 0;
        run.mFirstPoint = false;
        setUpPoint();
        return;
    }
    const ImpedanceEnv e = env();
    std::int32_t p = para.plptwork;
    // Checked before p is used as a subscript in the raw arrays and the weight table below.
    if (p < 0 || p >= static_cast<std::int32_t>(pt.mImpeY.size()) || p > run.table.mLastPoint + 1) {
        fail(QStringLiteral("阻抗测量数据越界（plptwork = %1），停止运行。").arg(p));
        return;
    }
    if (const PointFault f = CalcImpedancePoint(pt, e, p, &w.gWorkY, &w.gWorkY2)) {
        fail(*f);
        return;
    }
    const bool calibrating = para.NumDispMode == kCalibrationMode;
    // Writes both curves or neither, so the two stay in step when one is shorter.
    const auto put = [&w](std::int32_t i, float y, float y2) {
        if (i >= 0 && static_cast<std::size_t>(i) < w.gWorkY.size() && static_cast<std::size_t>(i) < w.gWorkY2.size()) {
            w.gWorkY[i] = y;
            w.gWorkY2[i] = y2;
        }
    };
    if (!calibrating) {
        // 2. The blend of an averaging-count step.
        auto& b = run.blend;
        // At a step in the averaging count the same point is measured twice: state 1 keeps the
        // half-count result, state 2 takes the difference of the full-count result from it. With
        // 100 and then 104, dY is 4.
        if (b.state == 1) {
            b.y1 = pt.mImpeY[p];
            b.y21 = pt.mImpeY2[p];
        } else if (b.state == 2) {
            b.dY = pt.mImpeY[p] - b.y1;
            b.dY2 = pt.mImpeY2[p] - b.y21;
        }
        // State 1 is left uncorrected, as its difference is not known yet. State 0 keeps applying
        // the last difference to the points after the step, scaled by each point's weight: a
        // reading of 104 with dY of 4 and a weight of 0.5 becomes 102.
        if (b.state == 0 || b.state == 2) {
            pt.mImpeY[p] -= run.table.mCountStepWeight[p] * b.dY;
            pt.mImpeY2[p] -= run.table.mCountStepWeight[p] * b.dY2;
        }
        put(p, pt.mImpeY[p], pt.mImpeY2[p]);
        // 3. Smoothing against high-frequency interference, on the shown values only.
        if (mC.options.highFrequencyFilter && para.plnumtechnic == 131) {
            // The neighbour of the newest point has only one point after it, so it gets a mean of
            // three until the next one arrives.
            if (p >= 2)
                put(p - 1, (pt.mImpeY[p - 2] + pt.mImpeY[p - 1] + pt.mImpeY[p]) / 3,
                    (pt.mImpeY2[p - 2] + pt.mImpeY2[p - 1] + pt.mImpeY2[p]) / 3);
            // Means are taken from the raw arrays, so repeated passes do not compound. In a plain
            // advance to p = 5, points 2 and 3 are five-point means, 1 and 4 three-point means,
            // and 0 and 5 stay as measured.
            for (std::int32_t k = 2; k <= p - 2; ++k) {
                float y = 0, y2 = 0;
                for (std::int32_t j = k - 2; j <= k + 2; ++j) {
                    y += pt.mImpeY[j];
                    y2 += pt.mImpeY2[j];
                }
                put(k, y / 5, y2 / 5);
            }
        }
    }
    // 4. The curve so far.
    if (p >= 2) {
        // Lowered only for the drawing and the backup, then restored, because the same field is
        // the measuring index.
        para.plptwork = p - 1;
        if (mC.view.mf_AutoFit != 0)
            mC.ui.zoomFull();
        else if (mC.link.host.PlotCurve)
            mC.link.host.PlotCurve();
        mC.ui.flushAutoBackup();
        para.plptwork = p;
    }
    // 5. The end of the spectrum.
    if (p > run.table.mLastPoint - 1) {
        // The last point leaves before range control, so it is not measured again in another
        // range.
        endOfSpectrum(p);
        return;
    }
    // 6. The point stands or is measured again.
    if (calibrating)
        para.plptwork = p + 1;
    else {
        // Range control decides whether p moves on or the point is repeated, hence the copy back
        // into plptwork below. It can stop the run in two ways: a fault with its own text, or ok
        // being false for an overflow.
        const RangeDecision d = ImpedanceRangeControl(pt, e, p);
        if (d.fault) {
            fail(*d.fault);
            return;
        }
        para.plptwork = p;
        if (!d.ok) {
            fail(QStringLiteral("测量溢出，请检查“偏置电位”是否合理，“交流振幅”是否过大。"));
            return;
        }
    }
    setUpPoint();
}

// Arms one point: node, averaging count, sample clock, bias, range, de-bias, band and sample
// positions, then the collector, and the excitation last. A null `fixed` means the spectrum, which
// takes its node from the frequency table.
void ImpedancePhases::setUpPoint(const FixedFrequencyVariant* fixed)
{
    auto& para = mC.para;
    auto& s = mC.run;
    auto& pt = run.point;
    auto& blk = mC.acq.impedance;
    // A reference, so stepping p back in the blend below also moves the shared index.
    std::int32_t& p = para.plptwork;
    // Loads the timing values of a point's node and returns false if they cannot be used. In a
    // fixed-frequency run the index plays no part, as all points share one node.
    const auto nodeOf = [&](std::int32_t i) -> bool {
        if (fixed) {
            pt.mBand = pt.mFixedBand;
            pt.mBandPoint = pt.mFixedBandPoint;
        } else {
            if (i < 0 || i > run.table.mLastPoint || i >= kImpeTableSize)
                return false;
            pt.mBand = run.table.mFreqPtBand[i];
            pt.mBandPoint = run.table.mFreqPtPoint[i];
        }
        if (pt.mBand < 0 || pt.mBand >= kAcDecades || pt.mBandPoint < 0 || pt.mBandPoint >= kAcPointsPerDecade)
            return false;
        const int n = acNode(pt.mBand, pt.mBandPoint);
        blk.mPointsPerPeriod = gAcPointsPerPeriod[n];
        pt.mPeriods = gAcBandCycles[static_cast<std::size_t>(pt.mBand)];
        if (fixed)
            pt.mPeriods = std::min(pt.mPeriods, 10);
        para.NumPreSample = gAcCount[n];
        para.NumOverSample = gAcDivisor[n];
        // These values are divisors further down, so zero or less must be refused here.
        return gAcSlice[n] > 0 && blk.mPointsPerPeriod > 0 && para.NumPreSample > 0 && para.NumOverSample > 0;
    };
    if (!nodeOf(p)) {
        fail(QStringLiteral("阻抗测量数据越界（plptwork = %1），停止运行。").arg(p));
        return;
    }
    // 2. The averaging-count step of a descending sweep.
    run.mBlockHalf = 0;
    run.mAccumCount = para.NumPreSample;
    if (!fixed && mIdentity.state.gInstrumentVersion >= 2 && para.NumDispMode != kCalibrationMode) {
        // The blend moves one state per call: a flagged point goes from 0 to 1 with half the
        // count, such as 4 instead of 8; the next call goes to 2 and steps p back to measure that
        // point at the full count; the call after returns to 0.
        auto& b = run.blend;
        if (b.state == 0 && run.table.mCountStepFlag[p] == 1) {
            b.state = 1;
            run.mBlockHalf = 1;
            run.mAccumCount = para.NumPreSample / 2;
        } else if (b.state == 1) {
            b.state = 2;
            p -= 1;
        } else if (b.state == 2)
            b.state = 0;
        // The index may have just moved back, so the node values loaded above have to be loaded
        // again for it.
        if (!nodeOf(p)) {
            fail(QStringLiteral("阻抗测量数据越界（plptwork = %1），停止运行。").arg(p));
            return;
        }
    }
    // 3. - 5.
    const std::int32_t blockSamples =
        pt.mBand < 5 ? blk.mPointsPerPeriod * pt.mPeriods : blk.mPointsPerPeriod * (pt.mPeriods + 1);
    // From band 5 up one extra period is collected: 100 points per period over 8 periods make 800
    // samples below that band and 900 from it. The 3 added here are the extra samples the gather
    // commands request.
    if (blockSamples + 3 >= ImpedanceBlock::kSize || blockSamples < 1) {
        fail(QStringLiteral("阻抗波形块越界（%1 个样点），停止运行。").arg(blockSamples));
        return;
    }
    const int n = acNode(pt.mBand, pt.mBandPoint);
    // The rate of averaged samples; dividing it by the oversampling and the points per period
    // gives the real frequency. A rate of 100000 with 100 points and no oversampling gives 1000
    // Hz.
    para.piRatioConvert = static_cast<float>(kAcBaseClock / gAcSlice[n] / para.NumPreSample);
    const float f = para.piRatioConvert / static_cast<float>(para.NumOverSample * blk.mPointsPerPeriod);
    // Only the curve shows the rounded 1 MHz; f itself keeps its computed value for the band
    // choice and the timing. Fixed-frequency runs are left out because their X holds potential or
    // time.
    if (!fixed && static_cast<std::size_t>(p) < mC.work.gWorkX.size())
        mC.work.gWorkX[p] = (f > 900000 && f < 1000000) ? 1000000.0f : f;
    // The word is the slice's complement to 0x10000: a slice of 100 is sent as 65436.
    mC.boards.SendWSetFreqWord(0x10000 - gAcSlice[n], 0);
    if (fixed) {
        // The bias of the point: its potential, or the confirmed bias of impedance-time.
        if (fixed->biasPerPoint && static_cast<std::size_t>(p) < mC.work.gWorkX.size())
            para.EvBias = mC.work.gWorkX[static_cast<std::size_t>(p)];
        mC.boards.SendYBiasOut(mC.setup.BiasDacZero() -
                               roundToInt32(static_cast<double>(para.EvBias) * kBiasCodesPerVoltAtFullMv /
                                            std::max(run.mBiasFullScale, 1)));
    }

    // 6. - 8. The range.
    const float range = pt.mImpeRangeTable[pt.mImpeRangeIndex];
    // Current per converter code. A range of 0.002 with sign 1 and gain 1 gives -6.25e-8.
    s.mScale1 = -static_cast<float>(para.NumCurrentSign) * 1.024f * range / 32768.0f / s.mRangeGain;
    const float shownX = static_cast<std::size_t>(p) < mC.work.gWorkX.size() ? mC.work.gWorkX[p] : f;
    if (fixed)
        mC.ui.setPanel(Panel::Log, QStringLiteral("样点:") + QString::number(p) + QStringLiteral("  量程:") +
                                       rangeText(range));
    else
        mC.ui.setPanel(Panel::Log, QStringLiteral("样点:") + QString::number(p > 0 ? p - 1 : 0) +
                                       QStringLiteral("  频率:") + valueText(shownX) + QStringLiteral("  量程:") +
                                       rangeText(range));
    mC.ui.progressFill(0, 0, p, 100, qbColorRgb(12));
    mC.setup.FindRangeCodes(range);
    // Tested again after the range lookup, so that a stopped run sends no further set-up and
    // starts no block.
    if (!s.f_Running)
        return;

    // 9. - 10. The de-bias follows the DC level of the cell current.
    const std::int32_t zero = mC.setup.DeBiasDacZero();
    if (!mC.options.holdPointer) {
        // Half of the measured DC level is added each time, so the correction builds up over
        // several points. A level of 1e-6 with sign 1 adds -5e-7, which rounds to -3 codes and
        // puts the output 3 codes above zero. A calibration spectrum holds the output at zero, and
        // holdPointer leaves the last code in place.
        run.mDeBiasLevel -= pt.mDcLevel * static_cast<float>(para.NumCurrentSign) / 2;
        const std::int32_t offset = !fixed && para.NumDispMode == kCalibrationMode
                                        ? 0
                                        : roundToInt32(run.mDeBiasLevel / kDeBiasAmpsPerCode);
        mC.acq.mDeBiasCode = std::clamp(zero - offset, 0, 0xFFFF);
        mC.boards.SendYDeBiasOut(mC.acq.mDeBiasCode);
    }
    mC.setup.SendSetAWithReg5();
    // Turns the code's distance from zero back into a current: 32768 codes correspond to 0.005.
    const QString polarisation = formatPicture((zero - mC.acq.mDeBiasCode) * 0.005 / 32768, QStringLiteral("0.000e+0"));
    mC.ui.setPanel(Panel::Samples, fixed ? QStringLiteral("极化电流: ") + polarisation : polarisation);

    // 11. - 12. The AC band, the sample positions.
    SetAcBandCode(mC.setup.image(), mRef.gImpeCalVersion == 3 ? SelectAcBandCode3(f) : SelectAcBandCode(f));
    mC.setup.image().mGalvanicReg = kBandCodeReg;
    mC.setup.SendSetBWithReg12();
    // The other two positions lie a quarter and half a period after this one. For 1000 points they
    // are 2048, 2298 and 2548; for 250 points integer division gives 3968, 4030 and 4093.
    run.mSamplePoint0 = blk.mPointsPerPeriod == 1000 ? 2048 : ((blk.mPointsPerPeriod - 2) / 4) * 64;
    run.mSamplePoint1 = run.mSamplePoint0 + blk.mPointsPerPeriod / 4;
    run.mSamplePoint2 = run.mSamplePoint0 + blk.mPointsPerPeriod / 2;
    mC.boards.SendWSet3PtUD(run.mSamplePoint1, run.mSamplePoint2, run.mSamplePoint0, 1);

    // 13. - 16. The collector, then the block. The fast converter's sums are of the
    // conversions this point accumulates.
    mC.link.readings.mFastCount = std::max(run.mAccumCount, 1);
    mC.link.inputs.NumPreSample = std::max(para.NumPreSample, 1);
    // The collector and its block length are prepared before the gather command and the
    // excitation, because samples may follow as soon as those are sent.
    mC.acq.startImpedancePoint();
    blk.mBlockSamples = blockSamples;
    s.mMonit = fixed ? static_cast<DataMode>(fixed->dataMode) : DataMode209;
    mC.link.ReadCommEmpty();
    mC.setup.SendOverSample();
    // Both paths request the same number of samples; only the fast converter is told about a
    // half-count block.
    if (mC.link.readings.mf_FastAdc)
        mC.boards.SendFGather(0, blockSamples + 3, mC.acq.mRangeIndex, run.mBlockHalf);
    else {
        mC.boards.SetupPtAndBarrel(para.piRatioConvert, para.plnumtechnic);
        mC.boards.SendLRtGather(0, 0, blockSamples + 3, mC.acq.mRangeIndex);
    }
    mC.link.WaitTicks(3);
    // Without oversampling the excitation runs continuously or for a computed time, which covers
    // one period more than mPeriods plus a margin of 5: 10 periods at 1000 Hz give 49. With
    // oversampling its length is a sample count, 12 more than the block and so beyond the 3 extra
    // gathered.
    if (para.NumOverSample == 1) {
        if (mC.options.continuousWave)
            mC.boards.SendWImpeMode3();
        else
            mC.boards.SendWImpeMode2(roundToInt32((static_cast<double>(pt.mPeriods) * 4000 + 4000) / f + 5));
    } else
        mC.boards.SendWImpeMode0(blockSamples + 12);
}

} // namespace kvn::run

namespace kvn::run {

void ImpedancePhases::FixedPhase0(const FixedFrequencyVariant& v)
{
    auto& p = mC.para;
    auto& s = mC.run;
    // A frequency above the grid has no node to measure at: nothing is sent.
    if (!FixedFrequencyNode(p.FreqInit)) {
        s.f_Running = false;
        UserMessages::current().inform(
            QStringLiteral("交流频率 %1 Hz 高于阻抗测量的最高频率，停止运行。").arg(plainNumberText(p.FreqInit)));
        return;
    }
    mC.link.SendSampleRun(0, 0);
    const std::int32_t points = std::max(p.NumSaPerSegment, 0);
    // Indices run from 0 to NumSaPerSegment inclusive, hence one element more than the number of
    // steps.
    run.point.mImpeY.assign(static_cast<std::size_t>(points) + 1, 0);
    run.point.mImpeY2.assign(static_cast<std::size_t>(points) + 1, 0);
    float xSpan = 0, xCentre = 0;
    if (v.potentialAxis) {
        mC.setup.MakeSweepPoints(p.plnumsegment, p.NumSaPerSegment);
        xCentre = (p.piEvFinal + p.piEvInit) / 2;
        xSpan = std::fabs(p.piEvFinal - p.piEvInit);
    } else {
        // On a time axis the X values are filled in here, as no sweep supplies them: 5 samples
        // with a period of 2 lie at 0, 2, 4, 6 and 8, in a window of 10 centred on 5.
        ReDimCurveArrays(mC.work, p.NumSaInCurve);
        for (std::int32_t i = 0; i < p.NumSaInCurve && static_cast<std::size_t>(i) < mC.work.gWorkX.size(); ++i)
            mC.work.gWorkX[static_cast<std::size_t>(i)] = p.piperiodP * static_cast<float>(i);
        xSpan = p.piperiodP * static_cast<float>(p.NumSaInCurve);
        xCentre = xSpan / 2;
    }
    mC.acq.mFullXScale = mC.view.mDispXScale = xSpan;
    mC.acq.mFullXCenter = mC.view.mDispXCenter = xCentre;
    mC.view.mDataYRange = mC.view.mDispYScale = v.ySpan;
    mC.view.mDataYMid = mC.view.mDispYCenter = v.yCentre;
    if (mC.host.DrawAxes)
        mC.host.DrawAxes();
}

// The fixed-frequency counterpart of RunPhaseImpedance1. The node, amplitude and bias range chosen
// here serve the whole run, while setUpPoint sends the bias again for each point.
void ImpedancePhases::FixedPhase1(const FixedFrequencyVariant& v)
{
    auto& p = mC.para;
    auto& s = mC.run;
    auto& pt = run.point;
    if (!s.f_Running)
        return;
    syncSetup(mC.setup, mC.calibration, mC.start);
    if (mC.host.readOptions)
        mC.host.readOptions(mC.options);
    if (!mIdentity.state.gImpeRefLoaded) {
        mC.ui.displayLogLine(QStringLiteral("首次运行，读取配置，请稍等。"));
        ReadImpedanceRefVersion();
        if (!s.f_Running)
            return;
    }
    DeriveImpedanceRefTables(mRef, run.derived);
    // The decoder's flag: the quiet time's range and register 9 already take the fast
    // converter's decade coding.
    mC.link.readings.mf_FastAdc = true;
    mC.link.SendSampleRun(0, 0);
    mC.ui.displayLogLine(QString::fromUtf16(v.log));
    // Emptied so that nothing from an earlier spectrum remains; of this table a fixed-frequency
    // run needs only the last index.
    run.table = FrequencyPointTable{};
    run.table.mLastPoint = p.NumSaPerSegment;
    const std::optional<AcNode> node = FixedFrequencyNode(p.FreqInit);
    if (!node) {
        s.f_Running = false;
        return;
    }
    pt.mFixedBand = node->band;
    pt.mFixedBandPoint = node->point;

    mC.boards.SendWLoadDac1(0x8000);
    mC.boards.SendWLoadDac0(0x8000);
    // The peak is not limited here, so too large an amplitude ends the run: 2 gives 2.83 and fits
    // the 3.2 row, while 2.5 gives 3.54 and is refused.
    pt.mAcPeak = p.piEvAmplitude * std::sqrt(2.0f);
    const std::optional<ImpeAmplitudeStep> step = fixedAmplitudeStep(pt.mAcPeak);
    if (!step) {
        UserMessages::current().inform(QStringLiteral("幅度超限。"));
        s.f_Running = false;
        return;
    }
    mC.setup.image().mScanRangeCode = step->code;
    mWave.LoadAcWaveform(pt.mAcPeak * step->scale);
    mC.setup.reg(1) = 0x40;
    mC.setup.ApplyCurrentRange(p.piIaScale);

    // The bias range holds every potential of the run.
    if (!mC.setup.SetBiasRange(std::max(std::fabs(p.piEvInit), std::fabs(p.piEvFinal))))
        return;
    // Impedance-time holds the bias its dialog confirmed: that dialog has no box for the
    // quiet potential, which still holds whatever an earlier technique left in it.
    p.EvBias = v.biasPerPoint ? p.piEvQuiet : p.piEvInit;
    // The lower limit of 1 keeps the division below from dividing by zero.
    run.mBiasFullScale = std::max(mC.setup.state.mBiasRangeMv, 1);
    mC.boards.SendYBiasOut(mC.setup.BiasDacZero() -
                           roundToInt32(static_cast<double>(p.EvBias) * kBiasCodesPerVoltAtFullMv / run.mBiasFullScale));

    restAtQuietPotential();
}

void ImpedancePhases::FixedPhase2(const FixedFrequencyVariant&) { startAcquisition(false, false); }

void ImpedancePhases::FixedPhase3(const FixedFrequencyVariant& v)
{
    auto& para = mC.para;
    auto& s = mC.run;
    auto& pt = run.point;
    auto& w = mC.work;
    if (!s.f_Running)
        return;
    mC.link.SendRunState(0);
    if (run.mFirstPoint) {
        run.mFirstPoint = false;
        if (v.code == 133)
            s.mPointWaitLeft = 0; // the first point waits for no interval
        setUpPoint(&v);
        return;
    }
    ImpedanceEnv e = env();
    // There are no per-point frequencies to look up, and the display mode must not turn a
    // fixed-frequency run into a calibration.
    e.table = nullptr;
    e.calibration = false;
    const std::int32_t p = para.plptwork;
    if (p < 0 || p >= static_cast<std::int32_t>(pt.mImpeY.size()) || p > run.table.mLastPoint) {
        fail(QStringLiteral("阻抗测量数据越界（plptwork = %1），停止运行。").arg(p));
        return;
    }
    // Called without the work curves, which are filled below once the lower limit has been
    // applied.
    if (const PointFault f = CalcImpedancePoint(pt, e, p)) {
        fail(*f);
        return;
    }
    const auto at = static_cast<std::size_t>(p);
    // Raises zero, negative or tiny results to 1e-12 in the raw array itself, so the curve and
    // range control both see the limited value.
    if (v.floor && pt.mImpeY[at] < 1e-12f)
        pt.mImpeY[at] = 1e-12f;
    if (at < w.gWorkY.size() && at < w.gWorkY2.size()) {
        w.gWorkY[at] = pt.mImpeY[at];
        w.gWorkY2[at] = pt.mImpeY2[at];
    }
    mC.ui.flushAutoBackup();
    // The curve so far, this point included.
    para.plptwork = p + 1;
    if (mC.view.mf_AutoFit != 0)
        mC.ui.zoomFull();
    else if (mC.link.host.PlotCurve)
        mC.link.host.PlotCurve();
    para.plptwork = p;
    if (p > run.table.mLastPoint - 1) {
        // The index becomes a count before the curves are packed, as at the end of a spectrum.
        para.plptwork = p + 1;
        mC.ui.packWorkYY();
        s.mRTScanStatus = ScanDataComplete;
        mC.link.WaitTicks(10);
        gParaState = 1;
        mC.ui.flushAutoBackup();
        return;
    }
    // Range control works on a copy, which is either the following point or the same one to be
    // measured again.
    std::int32_t next = p;
    const RangeDecision d = ImpedanceRangeControl(pt, e, next);
    if (d.fault) {
        fail(*d.fault);
        return;
    }
    para.plptwork = next;
    if (!d.ok) {
        fail(QStringLiteral("测量溢出，请检查电位扫描范围是否合理，交流振幅是否过大。"));
        return;
    }
    setUpPoint(&v);
}

} // namespace kvn::run
