/*
 * Runs a battery cell through a fixed ring of 20 stages, with the stage programme read from
 * gStepTime and gStepValue and the progress kept in mC.acq.battery. The first three phases size
 * the arrays, prepare the hardware and reset that progress. The last phase is then entered again
 * at each segment end: it books the finished segment, picks the next stage or goes on with the
 * present one, sets the current through the bias DAC and restarts the gathering. Marker samples
 * share the curve arrays with measured ones, so times are computed from plptwork less the markers
 * stored. The reset must precede the first sequencer call, which relies on the stage index and
 * flags it leaves.
 */
#include "run/phases/battery_phases.h"

#include "acquire/battery_handler.h"
#include "core/number_text.h"
#include "core/user_messages.h"
#include "link/stream_decoder.h"
#include "run/link_instrument.h"

#include <algorithm>
#include <cmath>

namespace kvn::run {

namespace {

constexpr std::int32_t kStages = 20;      // stage indices 0-19, taken in turn
constexpr std::int32_t kCycleStages = 16; // the stages of one cycle, 0-15
constexpr std::int32_t kMarkerBase = 1000;
// From this cycle count on, endCheck no longer calls cycleStarted; the count itself and the shown
// cycle go on.
constexpr std::int32_t kCycleStartEntries = 1001112;
constexpr float kBiasCodesPerVolt = 10000.0f * 3200.0f; // per mV of the bias range
constexpr float kRegulateDown = 0.95f, kRegulateUp = 1.05f;
constexpr float kTrickleSegmentSeconds = 30;
// In volts: a reading of -0.01 V still passes as noise about zero, one of -0.03 V is reported as
// reversed leads.
constexpr float kPolarityFloor = -0.02f;

std::int32_t clng(double x) { return roundToInt32(x); }

bool halfCellOrBatteryCycle(std::int32_t t) { return t == 143 || t == 153; }

// Stages 3, 5 and 11 regulate their current from the stage before them. The pulse charging
// of 159 numbers its pulses 1 to 6 as stages: each pulse runs at its own current.
bool regulatedStage(std::int32_t technique, std::int32_t stage)
{
    return technique != 159 && (stage == 3 || stage == 5 || stage == 11);
}

// Room for the marker samples of one cycle.
std::int32_t markersPerCycle(std::int32_t t)
{
    // Phase 0 multiplies this by the cycle count. Too small a number here would let the arrays
    // fill before the planned samples are in, and storeMarker would then end the run early.
    switch (t) {
    case 143: case 153: case 155: return 4;
    case 156: return 2;
    case 157: return 8;
    default: return 1;
    }
}

// The lowest stage index of a run begins after this one.
std::int32_t firstStageBefore(const TechnicPara& p)
{
    // The sequencer advances the index before it uses it, so 8 makes stage 9 the first candidate
    // and -1 makes it stage 0. A candidate without a time is passed over.
    switch (p.plnumtechnic) {
    case 142: case 152: case 156: return 8;
    case 143: case 153: return p.NumCondition0En == 1 ? 8 : -1;
    default: return -1;
    }
}

float limit(int slot) { return gBatLimit[static_cast<std::size_t>(batLimitIndex(0, slot))]; }

std::int32_t clampCount(std::int64_t v)
{
    // The 64-bit argument lets callers add and multiply sample counts first and saturate
    // afterwards; a negative count becomes 0.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, INT32_MAX));
}

} // namespace

QString batteryStageName(std::int32_t stage)
{
    switch (stage) {
    case 0: return QStringLiteral("预充电，欠压激活，修复电池。");
    case 1: return QStringLiteral("恒流充电");
    case 3: return QStringLiteral("恒压充电");
    case 4: return QStringLiteral("等电压下降");
    case 5: return QStringLiteral("涓流浮充");
    case 7: return QStringLiteral("充电后等待");
    case 9: return QStringLiteral("恒流放电");
    case 11: return QStringLiteral("恒压放电");
    case 15: return QStringLiteral("放电后等待");
    default: return {};
    }
}

// With a drive of 0.5, a gain of 1, a range of 1000 mV and a zero of 32768, the share is 0.5 x
// 32000000 / 1000 = 16000 and the code 48768. Results outside 0 to 65535 stick at the nearer end.
std::int32_t batteryBiasCode(float drive, float rangeGain, std::int32_t biasRangeMv, std::int32_t zero)
{
    // A range of 0 would divide by zero below, so the output then stays at its zero code.
    if (biasRangeMv == 0)
        return std::clamp(zero, 0, 0xFFFF);
    // floor rounds towards minus infinity, also for negative drives: a share of -0.32 becomes -1,
    // not 0.
    const double share = std::floor(static_cast<double>(drive) * kBiasCodesPerVolt * rangeGain / biasRangeMv);
    return static_cast<std::int32_t>(std::clamp<double>(zero + share, 0, 0xFFFF));
}

// The lambdas hold this object's address, so it must stay in place for as long as the table may
// call them.
void BatteryPhases::registerOn(PhaseTable& table)
{
    table.registerProcedure("RunPhaseBatteryCycle0", [this] { RunPhaseBatteryCycle0(); });
    table.registerProcedure("RunPhaseBatteryCycle1", [this] { RunPhaseBatteryCycle1(); });
    table.registerProcedure("RunPhaseBatteryCycle2", [this] { RunPhaseBatteryCycle2(); });
    table.registerProcedure("RunPhaseBatteryCycle3", [this] { RunPhaseBatteryCycle3(); });
}

// The choice is made anew at each access, so a table given later is picked up. One shorter than
// the 512 entries of the own table is ignored, which keeps the row and column arithmetic inside
// the span.
std::span<float> BatteryPhases::results()
{
    return host.gResultTable.size() >= mOwnResults.size() ? host.gResultTable : std::span<float>(mOwnResults);
}

// Row 9, column 2 is entry 146. Nothing is checked here: callers keep the row in 0 to 31 and the
// column in 0 to 15.
float& BatteryPhases::result(std::int32_t row, std::int32_t column)
{
    return results()[static_cast<std::size_t>(row * 16 + column)];
}

// ---- phase 0: the planned size and the view ------------------------------------------

void BatteryPhases::RunPhaseBatteryCycle0()
{
    auto& p = mC.para;
    auto& b = mC.acq.battery;
    syncSetup(mC.setup, mC.calibration, mC.start);
    if (mC.host.readOptions)
        mC.host.readOptions(mC.options);
    mC.link.SendSampleRun(0, 0);
    mC.setup.ResetABoard();

    // A negative stage time counts as 0. Stages 16 to 19 belong to the ring but add nothing to the
    // planned size.
    std::int64_t perCycle = 0;
    for (std::int32_t k = 0; k < kCycleStages; ++k)
        perCycle += std::max(gStepTime[static_cast<std::size_t>(k)], 0);
    const std::int64_t cycles = std::max(p.plnumsegment, 0);
    p.NumSaPerSegment = clampCount(perCycle);
    // With 300 samples a cycle and 3 cycles the curve has 901 samples; technique 153 adds 4
    // markers a cycle, which makes the room 913. TimeAll follows from the 901, as markers take no
    // time.
    p.NumSaInCurve = clampCount(perCycle * cycles + 1);
    p.TimeAll = p.piperiodP * static_cast<float>(p.NumSaInCurve);
    b.mBatRoom = clampCount(static_cast<std::int64_t>(p.NumSaInCurve) + cycles * markersPerCycle(p.plnumtechnic));
    ReDimCurveArrays(mC.work, b.mBatRoom);

    // The view opens on the first 100 sample periods, not on the planned run: a period of 0.5 s
    // shows 0 to 50 s.
    const float xSpan = p.piperiodP * 100;
    mC.acq.mFullXScale = xSpan;
    mC.acq.mFullXCenter = xSpan / 2;
    // From technique 155 on the voltage axis runs from -2 to EvScale: with EvScale 5 the span is 7
    // and the centre 1.5. Below that it is symmetric about 0.
    const bool fromMinus2 = p.plnumtechnic >= 155;
    const float ySpan = fromMinus2 ? p.EvScale + 2 : 2 * p.EvScale;
    const float yCentre = fromMinus2 ? (p.EvScale - 2) / 2 : 0.0f;
    mC.showFullView(xSpan / 2, xSpan, ySpan, yCentre);
    mC.setup.SetFilterByConvertRate(p.piRatioConvert);
}

// ---- phase 1: set-up and the polarity check ------------------------------------------

void BatteryPhases::RunPhaseBatteryCycle1()
{
    auto& p = mC.para;
    auto& setup = mC.setup;
    mC.run.mScale1 = p.EvScale / 32000;
    setup.SetScanRange(p.NumVScanRange);
    setup.image().mScanRangeCode = 16;
    setup.OutputQuietPotential(0);

    // One bias range serves the whole run, so it is chosen for the largest drive of either sign
    // among the steps.
    float largest = 0;
    for (const float v : gStepValue)
        largest = std::max(largest, std::fabs(v));
    // The step values are currents times RhScale; dividing gives amperes back. An RhScale of 0
    // counts as no current.
    const float amps = p.RhScale != 0 ? largest / p.RhScale : 0.0f;
    setup.reg(17) = amps > 0.32f ? 225 : 224;
    // Without a bias range the phase ends here, before any bias output or register set is sent.
    if (!setup.SetBiasRange(largest))
        return;
    mC.boards.SendYBiasOut(setup.BiasDacZero());
    mC.boards.SendYDeBiasOut(setup.DeBiasDacZero());

    setup.reg(0) = 56;
    setup.SetPotentialRangeCode(p.EvScale);
    setup.CheckExcitationLimit(p.piIaScale);
    // The excitation check comes before the converter is zeroed and the register sets are sent, so
    // a run that is no longer active gets neither.
    if (!mC.run.f_Running)
        return;
    setup.ZeroAdcWithImage();
    setup.SendSetAWithReg2();
    setup.reg(14) = 129;
    setup.SendSetBWithReg10();
    mC.link.WaitTicks(2);

    // The open-circuit check is optional. A missing reply is reported and the phase goes on; a
    // reply whose number does not match the command is passed over without a message.
    if (gRunCheckFlags[0] != 0) {
        mC.boards.SendLRead80mS4Byte();
        auto& ls = mC.link.state;
        if (!mC.link.WaitReply()) {
            UserMessages::current().inform(QStringLiteral("仪器无回应"));
        } else if (ls.gReplyNumber == ls.gCmdNumber) {
            double sum = 0;
            // The reply holds four 16-bit words, high byte first, and their mean is used. Bytes
            // 128 and 100 give 32868; with a converter zero of 0 that is 100 counts, or 0.015625 V
            // at an EvScale of 5.
            for (int k = 0; k < 4; ++k)
                sum += ls.ReplyBuffer[static_cast<std::size_t>(2 * k)] * 256 +
                       ls.ReplyBuffer[static_cast<std::size_t>(2 * k + 1)];
            const float v = static_cast<float>((sum / 4 - 32768 - ls.gVadZero) * mC.run.mScale1);
            mC.ui.displayLogLine(QStringLiteral("电池开路电压 = ") + plainNumberText(v));
            if (v < kPolarityFloor) {
                // The stop is requested before the message is put up, so it does not depend on the
                // user answering.
                if (mC.host.menu_Stop)
                    mC.host.menu_Stop();
                UserMessages::current().inform(
                    QStringLiteral("电池电压 = ") + formatPicture(v, QStringLiteral("0.000")) +
                        QStringLiteral("V，请检查电池是否接反。正确的接法是：绿色工作电极线接电池正极(+)，"
                                       "红色辅助电极线以及黄色参比电极线接电池负极(-)。"),
                    QStringLiteral("电池极性检测"));
            }
        }
    }

    if (halfCellOrBatteryCycle(p.plnumtechnic)) {
        auto& acq = mC.acq;
        acq.shown.mPt当前循环 = 0;
        acq.shown.mPt起始循环 = 0;
        acq.shown.m显示循环数 = 2;
        if (host.showCycleTexts)
            host.showCycleTexts(2, 0);
    }
}

// ---- phase 2: the start --------------------------------------------------------------

void BatteryPhases::RunPhaseBatteryCycle2()
{
    auto& p = mC.para;
    auto& b = mC.acq.battery;
    if (!mC.run.f_Running)
        return;
    // The word counts up to 65536, so a slower rate gives a larger one: a ratio of 100 with 1
    // pre-sample gives 65536 - 55296 = 10240. The lower bound of 1 keeps a pre-sample count of 0
    // out of the divisor.
    mC.boards.SendWSetFreqWord(
        clng(65536 - 5529600.0 / (static_cast<double>(p.piRatioConvert) * std::max(p.NumPreSample, 1))), 0);
    p.plptwork = 0;
    mC.run.mMonit = DataMode10153;
    auto& in = mC.link.inputs;
    in.NumPreSample = std::max(p.NumPreSample, 1);
    in.RhScale = p.RhScale;
    mC.setup.SendOverSample();
    mC.boards.SendWSetCycEn(1);
    mC.boards.SendWSetAddrData(1);
    mC.boards.SendWSetBarrelMode(0);

    mC.run.mFeedWatchdog = true;
    mC.run.mEndCountdown = 0;
    mC.setup.SendSetBWithReg10();
    mC.link.WaitTicks(2);
    if (mC.host.StartAutoBackup)
        mC.host.StartAutoBackup();

    // Techniques 143 and 153 show their progress in cycles, the others in samples.
    mC.ui.progressScale(halfCellOrBatteryCycle(p.plnumtechnic) ? p.plnumsegment : p.NumSaInCurve, 100);
    mC.ui.progressClear();

    b.mBatStage = firstStageBefore(p);
    b.mBatCycles = 0;
    b.mBatMarkers = 0;
    // This must be false for the first sequencer call: it then selects a new stage instead of
    // continuing the placeholder index set above.
    b.mBatStageGoesOn = false;
    b.mBatCapacity = 0;
    b.mBatCapacityAtStart = 0;
    b.mBatDrive = 0;
    b.mBatSegSamples = 0;
    b.mFinished = false;
    b.mCutOff = false;
    // recordStage subtracts the times of earlier rows, so values left from a previous run would
    // falsify the new ones.
    for (std::int32_t row = 0; row < 32; ++row) {
        result(row, 1) = 0;
        result(row, 2) = 0;
    }

    mC.boards.SendWSet3PtUD(0, 65535, 0, 1);
    // Both words hold the scan zero, since the stage current comes from the bias DAC, which phase
    // 3 sets.
    mC.boards.SendWWriteRam(mC.setup.ScanDacZero());
    mC.boards.SendWWriteRam(mC.setup.ScanDacZero());
}

// ---- phase 3: the stage sequencer ----------------------------------------------------

void BatteryPhases::recordStage(std::int32_t k)
{
    auto& b = mC.acq.battery;
    // Before the first stage the index can be -1, which has no row.
    if (k < 0 || k >= 32)
        return;
    // The capacity at the start changes only with a new stage, so further segments of a regulated
    // stage overwrite its row with the total so far.
    result(k, 1) = static_cast<float>(b.mBatCapacity - b.mBatCapacityAtStart);
    const float per = mC.para.piperiodP;
    const auto n = static_cast<float>(mC.para.plptwork);
    auto t = [this](std::int32_t row) { return result(row, 2); };
    switch (k) {
    // plptwork counts markers too, hence the 1 to 4 taken off as stages 0, 1, 3 and 5 follow one
    // another. At 0.5 s a sample, stage 0 ending at 101 lasted 50 s; stage 1 ending at 302 lasted
    // 300 x 0.5 - 50 = 100 s.
    case 0: result(0, 2) = per * (n - 1); break;
    case 1: result(1, 2) = per * (n - 2) - t(0); break;
    case 3: result(3, 2) = per * (n - 3) - t(0) - t(1); break;
    case 5: result(5, 2) = per * (n - 4) - t(0) - t(1) - t(3); break;
    case 9: result(9, 2) = per * (n - 1); break;
    case 11: result(11, 2) = per * (n - 2) - t(9); break;
    default: break;
    }
}

// The sequencer calls this with the index it is about to leave, also for stages passed over for
// want of a time. A closing stage without a time therefore still completes its cycle.
bool BatteryPhases::endCheck(std::int32_t s)
{
    auto& p = mC.para;
    auto& b = mC.acq.battery;
    auto& acq = mC.acq;
    switch (p.plnumtechnic) {
    case 141: case 151:
        if (s == 1)
            b.mBatCycles = 1;
        break;
    case 142: case 152:
        if (s == 9)
            b.mBatCycles = 1;
        break;
    case 155:
        if (s == 5)
            b.mBatCycles = 1;
        break;
    case 156:
        if (s == 11)
            b.mBatCycles = 1;
        break;
    case 143: case 153:
        // A cycle that begins with charging closes after stage 15. One that begins at stage 9
        // passes through the end of the ring and closes after stage 7.
        if ((p.NumCondition0En == 0 && s == 15) || (p.NumCondition0En == 1 && s == 7)) {
            b.mBatCycles += 1;
            acq.shown.mPt当前循环 = b.mBatCycles;
            if (b.mBatCycles < kCycleStartEntries && host.cycleStarted)
                host.cycleStarted(b.mBatCycles, p.plptwork);
            auto& x = mC.work.gWorkX;
            // plptwork is the next free slot, so this dates the first entry of the new cycle ahead
            // of its arrival; the bounds test covers arrays that are already full.
            if (p.plptwork >= 0 && static_cast<std::size_t>(p.plptwork) < x.size())
                x[static_cast<std::size_t>(p.plptwork)] =
                    p.piperiodP * static_cast<float>(p.plptwork - b.mBatMarkers);
            // With 2 cycles shown, cycle 5 gives a window starting at 4; in cycle 1 the start is
            // 0.
            acq.shown.mPt起始循环 = std::max(acq.shown.mPt当前循环 - acq.shown.m显示循环数 + 1, 0);
            if (host.showCycleTexts)
                host.showCycleTexts(acq.shown.m显示循环数, acq.shown.mPt起始循环);
            mC.ui.zoomScale();
        }
        break;
    default:
        break;
    }
    if (b.mBatCycles >= p.plnumsegment) {
        endByCycles();
        return true;
    }
    return false;
}

void BatteryPhases::endByCycles()
{
    auto& p = mC.para;
    mC.run.mRTScanStatus = ScanDataComplete;
    // The planned length is cut to what was stored before the cycle window is applied at the end.
    p.NumSaInCurve = p.plptwork;
    mC.run.gMacroBusy = 0;
    mC.link.WaitTicks(10);
    mC.ui.restoreCycleControls();
    if (host.Cmd_153应用)
        host.Cmd_153应用();
}

// Reached when a marker finds no room and also when no stage has a time; both log the same text.
void BatteryPhases::endFull()
{
    auto& p = mC.para;
    mC.acq.battery.mFinished = true;
    mC.run.mRTScanStatus = ScanDataComplete;
    p.NumSaInCurve = p.plptwork;
    mC.run.gMacroBusy = 0;
    mC.ui.displayLogLine(batteryRoomFullText());
}

bool BatteryPhases::storeMarker(std::int32_t stage)
{
    auto& p = mC.para;
    auto& b = mC.acq.battery;
    auto& w = mC.work;
    const std::int32_t at = std::max(p.plptwork, 0);
    // The room is the smallest of the planned room and the three real array sizes, so no write can
    // pass the end of an array. A negative plan counts as 0.
    const auto room = std::min<std::size_t>(static_cast<std::size_t>(std::max(b.mBatRoom, 0)),
                                            std::min({w.gWorkX.size(), w.gWorkY.size(), w.gWorkY2.size()}));
    if (static_cast<std::size_t>(at) >= room) {
        endFull();
        return false;
    }
    const auto k = static_cast<std::size_t>(at);
    w.gWorkY[k] = static_cast<float>(kMarkerBase + stage);
    // A marker takes no time. At index 101 with one earlier marker it gets 100 periods, and since
    // the marker count then rises, index 102 stands for 100 periods as well.
    w.gWorkX[k] = p.piperiodP * static_cast<float>(at - b.mBatMarkers);
    // The sequencer calls setDrive after this, so the stored current is still that of the
    // preceding stage, or 0 ahead of the first.
    w.gWorkY2[k] = p.RhScale != 0 ? b.mBatDrive / p.RhScale : 0.0f;
    p.plptwork = at + 1;
    b.mBatMarkers += 1;
    return true;
}

void BatteryPhases::logStage(std::int32_t stage)
{
    auto& p = mC.para;
    const QString name = batteryStageName(stage);
    if (!name.isEmpty())
        mC.ui.displayLogLine(name);
    auto log = [this](const QString& t) { mC.ui.displayLogLine(t); };
    switch (p.plnumtechnic) {
    case 141: log(QStringLiteral("阳极极化过程")); break;
    case 142: log(QStringLiteral("阴极极化过程")); break;
    case 143:
        if (stage == 1) log(QStringLiteral("阳极极化过程"));
        if (stage == 7) log(QStringLiteral("阳极极化后，零电流闲置。"));
        if (stage == 9) log(QStringLiteral("阴极极化过程"));
        if (stage == 15) log(QStringLiteral("阴极极化后，零电流闲置。"));
        break;
    case 153: {
        // A stage without a text here leaves the pointer null, and no cycle line is logged for it.
        const char16_t* what = stage == 1    ? u"  恒流充电"
                               : stage == 7  ? u"  充电后等待"
                               : stage == 9  ? u"  恒流放电"
                               : stage == 15 ? u"  放电后等待"
                                             : nullptr;
        if (what)
            log(QStringLiteral("当前循环号：") + QString::number(mC.acq.shown.mPt当前循环) + QString::fromUtf16(what));
        break;
    }
    default:
        break;
    }
}

// An unregulated stage runs once at its programmed value for its full time. A regulated one is a
// chain of segments, each call moving the current one step and deciding through mBatStageGoesOn
// whether the next call continues the stage.
void BatteryPhases::setDrive(std::int32_t stage, bool fresh)
{
    auto& p = mC.para;
    auto& b = mC.acq.battery;
    const auto value = [](std::int32_t k) { return gStepValue[static_cast<std::size_t>(k)]; };
    if (!regulatedStage(p.plnumtechnic, stage)) {
        b.mBatDrive = value(stage);
        b.mBatStageLeft = b.mBatStageTime;
        b.mBatSegment = b.mBatStageTime;
        return;
    }
    if (stage == 3 || stage == 11) {
        if (fresh) {
            // Stage 3 starts from the current of stage 1 and stage 11 from that of stage 9. Each
            // segment then takes 5 % off: 1, 0.95, 0.9025.
            b.mBatDrive = value(stage - 2);
            b.mBatStageLeft = b.mBatStageTime;
        }
        b.mBatSegment = b.mBatStageLeft;
        b.mSegmentStart = p.plptwork;
        b.mBatDrive *= kRegulateDown;
    } else if (stage == 5) {
        if (fresh) {
            b.mBatDrive = value(3);
            b.mBatStageLeft = b.mBatStageTime;
            b.mRaised = false;
            b.mReversals = 0;
        }
        // Trickle charging is readjusted in 30 s pieces, 60 samples at 0.5 s. After the second
        // change from raising to lowering the current is taken as settled, and the rest of the
        // stage becomes one segment.
        b.mBatSegment = p.piperiodP > 0 ? clampCount(static_cast<std::int64_t>(
                                              std::floor(kTrickleSegmentSeconds / p.piperiodP)))
                                        : b.mBatStageLeft;
        if (b.mReversals > 1)
            b.mBatSegment = b.mBatStageLeft;
        b.mBatSegment = std::min(b.mBatSegment, b.mBatStageLeft);
        b.mSegmentStart = p.plptwork;
        // The voltage last measured: a new stage has just stored its marker after it.
        const auto& y = mC.work.gWorkY;
        const std::int32_t last = p.plptwork - (fresh ? 2 : 1);
        const float v = last >= 0 && static_cast<std::size_t>(last) < y.size() ? y[static_cast<std::size_t>(last)] : 0.0f;
        if (v > b.mBatUpperLimit) {
            b.mBatDrive *= kRegulateDown;
            if (b.mRaised)
                b.mReversals += 1;
            b.mRaised = false;
        } else {
            b.mBatDrive *= kRegulateUp;
            b.mRaised = true;
        }
    }
    // The programmed value is the floor of the regulation. With 0.1 programmed, 0.12 falls to
    // 0.114, 0.1083 and 0.1029; the next step, 0.0977, is replaced by 0.1 and the stage is in its
    // last segment.
    if (std::fabs(value(stage)) >= std::fabs(b.mBatDrive)) {
        b.mBatDrive = value(stage);
        b.mBatStageGoesOn = false; // the stage runs out its time at its final current
    } else {
        b.mBatStageGoesOn = true;
    }
}

void BatteryPhases::restartSegment()
{
    auto& p = mC.para;
    auto& b = mC.acq.battery;
    auto& acq = mC.acq;
    // The sample handler's counters are cleared before the gathering is armed, so samples of the
    // new segment do not mix with sums of the old one. The spring command goes last, after the
    // pointers, gather count and timer.
    b.mBatSegSamples = 0;
    b.mFinished = false;
    b.mCutOff = false;
    acq.mGroupCount = 0;
    acq.mGroupSum1 = 0;
    acq.mDropGroup = true;
    acq.mTraceX = 0;
    acq.mStageIndex = 1;
    mC.run.mRTScanStatus = ScanAcquiring;
    mC.run.mTMode = kFrameMode14;
    mC.boards.SendWSet3PtUD(0, p.NumSpringLevel, 0, 1);
    mC.boards.SetupPtAndBarrel(p.piRatioConvert, p.plnumtechnic);
    // The hardware is armed for the full stage time even where mBatSegment is shorter. The count
    // is held to 24 bits and to at least 1.
    mC.boards.SendLRtGather(0, 0, std::clamp(b.mBatStageTime + 1, 1, 0xFFFFFF), acq.mRangeIndex);
    mC.boards.SendWSetTimerZeroOne(b.mBatStageTime, 1);
    mC.link.WaitTicks(1);
    mC.boards.SendWOneSpring();
}

void BatteryPhases::RunPhaseBatteryCycle3()
{
    auto& p = mC.para;
    auto& b = mC.acq.battery;
    if (!mC.run.f_Running)
        return;
    mC.link.SendRunState(0);
    mC.boards.SendWLoadDac1(mC.setup.ScanDacZero());

    // The finished segment is booked first, because the code below changes the stage index and the
    // starting capacity it needs.
    recordStage(b.mBatStage);
    if (b.mBatStageGoesOn) {
        // With 1000 samples left and a segment from sample 200 to 260, 940 remain. Below 1 the
        // stage is over and the next one is chosen.
        b.mBatStageLeft -= p.plptwork - b.mSegmentStart;
        if (b.mBatStageLeft < 1)
            b.mBatStageGoesOn = false;
    }
    const bool fresh = !b.mBatStageGoesOn;
    if (fresh) {
        std::int32_t tried = 0;
        do {
            if (endCheck(b.mBatStage))
                return;
            b.mBatStage = (b.mBatStage + 1) % kStages;
            b.mBatStageTime = gStepTime[static_cast<std::size_t>(b.mBatStage)];
            // Twenty tries cover the whole ring; without this limit a programme with no times
            // could loop forever.
            if (++tried > kStages) {
                // No stage has a time: there is nothing to run.
                endFull();
                return;
            }
        } while (b.mBatStageTime <= 0);
        // Capacity starts anew with precharge, charge and discharge. Stages 3 and 5 add to that of
        // stage 1, and stage 11 to that of stage 9.
        if (b.mBatStage == 0 || b.mBatStage == 1 || b.mBatStage == 9)
            b.mBatCapacity = 0;
        b.mBatCapacityAtStart = b.mBatCapacity;
    }
    mC.ui.makeTxtPara();
    if (fresh && !storeMarker(b.mBatStage))
        return;

    const std::int32_t stage = b.mBatStage;
    b.mBatSettle = 0;
    // The limits are read again at each segment, so a change made during the run applies from the
    // next one. Stages not named below keep the upper limit of the stage before.
    b.mBatLowerLimit = limit(4);
    if (stage == 0)
        b.mBatUpperLimit = limit(2);
    else if (stage == 1 || stage == 3)
        b.mBatUpperLimit = limit(8);
    else if (stage == 5)
        b.mBatUpperLimit = limit(6);
    logStage(stage);
    b.mBatChargeStage = stage <= 5;
    b.mBatDischargeStage = stage >= 9 && stage <= 11;

    // This sets mBatDrive, from which the bias code below is made; the output is at the new
    // current before the segment is restarted.
    setDrive(stage, fresh);
    mC.boards.SendYBiasOut(batteryBiasCode(b.mBatDrive, mC.run.mRangeGain, mC.setup.state.mBiasRangeMv,
                                           mC.setup.BiasDacZero()));
    restartSegment();
}

} // namespace kvn::run
