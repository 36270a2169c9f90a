#include "acquire/current_handlers.h"

#include "acquire/sample_frame.h"

#include <algorithm>
#include <cmath>

namespace kvn {

namespace {

constexpr std::int32_t kNoise = 212;
constexpr std::int16_t kChargingTag = 8; // bit 7 of byte 0: the record belongs to a charge half
constexpr float kCycleMark = 200;        // a charge half begins: a new cycle
constexpr float kHalfMark = 100;         // the discharge half begins
constexpr std::size_t kCycleGrowth = 1666;

int readingsOf(std::int16_t count) { return std::clamp<int>(count, 0, kReadingSlots); }

// Moves a voltage `mark` away from zero, keeping its side.
float marked(float v, float mark) { return v >= 0 ? v + mark : v - mark; }

void endOfRun(SampleContext& c)
{
    c.run.mRTScanStatus = ScanDataComplete;
    c.run.gMacroBusy = 0;
}

void setPanel3(SampleContext& c, const QString& text)
{
    if (c.host.setPanel3)
        c.host.setPanel3(text);
}

QString samplesText(std::int32_t n) { return QStringLiteral("样点:") + QString::number(n); }

// ---- 161 ------------------------------------------------------------------------------

// The cycling run keeps no fixed capacity: its arrays grow as the samples come, the time
// of sample i still the period times i.
void growCycleCurves(SampleContext& c, std::size_t at)
{
    auto& w = c.work;
    if (at < w.gWorkY.size() && at < w.gWorkY2.size() && at < w.gWorkX.size())
        return;
    const std::size_t size = std::max(at + 1, std::max(w.gWorkY.size(), w.gWorkX.size()) * 2) + kCycleGrowth;
    const std::size_t from = w.gWorkX.size();
    w.gWorkX.resize(size);
    for (std::size_t i = from; i < size; ++i)
        w.gWorkX[i] = c.para.piperiodP * static_cast<float>(i);
    w.gWorkY.resize(size);
    w.gWorkY2.resize(size);
}

void endCycling(SampleContext& c, bool showLast)
{
    auto& p = c.para;
    auto& acq = c.acq;
    c.run.mRTScanStatus = ScanDataComplete;
    p.NumSaInCurve = p.plptwork;
    if (c.host.MakeTxtPara)
        c.host.MakeTxtPara();
    PackWorkYY(c);
    if (c.host.restoreCycleControls)
        c.host.restoreCycleControls();
    acq.shown.mPt当前循环 -= 1;
    if (c.host.cycleStarted)
        c.host.cycleStarted(acq.shown.mPt当前循环, -1);
    acq.mCycleDone = true;
    c.run.gMacroBusy = 0;
    if (showLast && c.host.showLastCycles)
        c.host.showLastCycles();
}

// ---- 271 ------------------------------------------------------------------------------

// The excitation current of the resistance runs; 0 gives no resistance.
float excitation() { return gStepValue[1]; }

float resistanceOf(float volts, float rhScale)
{
    const float i = excitation();
    return i == 0 ? 0.0f : volts * rhScale / i;
}

void endResistance(SampleContext& c)
{
    auto& p = c.para;
    const auto& y = c.work.gWorkY;
    const std::int32_t n = std::min<std::int32_t>(p.plptwork, static_cast<std::int32_t>(y.size()));
    if (n > 0 && excitation() != 0) {
        double sum = 0;
        for (std::int32_t j = 0; j < n; ++j)
            sum += y[static_cast<std::size_t>(j)];
        gDeviceResistance = static_cast<float>(sum / n);
        gStepResultValid = 1.0f;
    }
    c.acq.mResistDone = true;
    // The curve is saved and restored like every other run's.
    PackWorkYY(c);
    endOfRun(c);
}

// Warm-up and settling of one reading; true when it counts into the part sums.
bool countsReading(SampleContext& c, float r)
{
    auto& acq = c.acq;
    ++acq.mReadingsSeen;
    if (acq.mWarmupLeft > 0) {
        --acq.mWarmupLeft;
        return false;
    }
    if (acq.mSubCount < kResistSettle)
        return false;
    if (std::fabs(r) > kResistOverflowCounts)
        gResistanceOverflow = 1;
    return true;
}

// The resistance handlers' readings in parts of `length` readings: each counted reading
// adds to the sum of its part; after the last of `parts` parts (at most 4) their means go
// to `complete`, which returns true when the run has ended.
template <class Complete>
void sumParts(SampleContext& c, std::int16_t count, std::int32_t length, int parts, Complete complete)
{
    auto& acq = c.acq;
    const float counted = static_cast<float>(std::max(length - kResistSettle, 1));
    const int readings = readingsOf(count);
    for (int i = 0; i < readings; ++i) {
        const float r = c.readings.mReading1[static_cast<std::size_t>(i)];
        const bool warm = acq.mWarmupLeft > 0;
        if (countsReading(c, r))
            acq.mPartSum[static_cast<std::size_t>(acq.mPartIndex)] += r * c.run.mScale1;
        if (warm)
            continue;
        acq.mSubCount = (acq.mSubCount + 1) % length;
        if (acq.mSubCount != 0)
            continue;
        acq.mPartIndex = (acq.mPartIndex + 1) % parts;
        if (acq.mPartIndex != 0)
            continue;
        std::array<float, 4> q{};
        for (int k = 0; k < parts; ++k)
            q[static_cast<std::size_t>(k)] = acq.mPartSum[static_cast<std::size_t>(k)] / counted;
        acq.mPartSum.fill(0);
        if (complete(q))
            break;
    }
}

// The drop of I from four quarter-period means, two at +I then two at -I: the weights
// take out an offset and a linear drift of the sample's voltage.
float driftFree(const std::array<float, 4>& q) { return (-q[0] + 3 * q[1] - 3 * q[2] + q[3]) / 4; }

void resistanceProgress(SampleContext& c)
{
    if (c.acq.mWarmupLeft > 0)
        setPanel3(c, QStringLiteral("预热:") + QString::number(c.acq.mWarmupLeft / 1000));
    else
        setPanel3(c, samplesText(c.para.plptwork));
    if (c.host.progressFill)
        c.host.progressFill(c.para.plptwork, 100, 12);
}

// Stores one resistance and ends the run when the planned periods are there (or the curve
// is full). True at the end.
bool storeResistance(SampleContext& c, float ohms)
{
    auto& p = c.para;
    auto& y = c.work.gWorkY;
    const auto at = static_cast<std::size_t>(std::max(p.plptwork, 0));
    if (at < y.size()) {
        y[at] = ohms;
        p.plptwork = static_cast<std::int32_t>(at) + 1;
    }
    if (p.plptwork >= p.plnumsegment || at + 1 >= y.size()) {
        endResistance(c);
        return true;
    }
    return false;
}

// The mean of gWorkY over [from, to], or nothing when the window leaves the samples.
bool windowMean(const SampleContext& c, std::int64_t from, std::int64_t to, double divisor, double& mean)
{
    const auto& y = c.work.gWorkY;
    const std::int64_t n = std::min<std::int64_t>(c.para.plptwork, static_cast<std::int64_t>(y.size()));
    if (from < 0 || to >= n || from > to || divisor <= 0)
        return false;
    double sum = 0;
    for (std::int64_t i = from; i <= to; ++i)
        sum += y[static_cast<std::size_t>(i)];
    mean = sum / divisor;
    return true;
}

} // namespace

void TakeSamples52(SampleContext& c, std::int16_t& count)
{
    auto& acq = c.acq;
    auto& p = c.para;
    auto& w = c.work;
    c.run.mTimer10S = c.run.mWatchdogReload;
    if (p.plptwork == 0)
        acq.mCycleDone = false;
    if (acq.mCycleDone)
        return;
    const std::int32_t n = atLeastOne(p.NumOverSample);
    const int readings = readingsOf(count);
    for (int i = 0; i < readings; ++i) {
        acq.mGroupSum1 += c.readings.mReading1[static_cast<std::size_t>(i)];
        acq.mGroupCount = (acq.mGroupCount + 1) % n;
        if (acq.mGroupCount != 0)
            continue;
        const auto at = static_cast<std::size_t>(std::max(p.plptwork, 0));
        growCycleCurves(c, at);
        float v = acq.mGroupSum1 * c.run.mScale1 / static_cast<float>(n);
        acq.mGroupSum1 = 0;
        if (c.readings.mTags[static_cast<std::size_t>(i)] >= kChargingTag) {
            w.gWorkY2[at] = gBatCurrent[1];
            if (acq.mChargePhase == 0) {
                v = marked(v, kCycleMark);
                acq.shown.mPt当前循环 += 1;
                p.plnumsegment = acq.shown.mPt当前循环;
                if (c.host.cycleStarted)
                    c.host.cycleStarted(acq.shown.mPt当前循环, static_cast<std::int32_t>(at));
                acq.shown.mPt起始循环 = std::max(acq.shown.mPt当前循环 - acq.shown.m显示循环数 + 1, 0);
                if (c.host.showCycleTexts)
                    c.host.showCycleTexts(acq.shown.m显示循环数, acq.shown.mPt起始循环);
            }
            acq.mChargePhase = -1;
        } else {
            w.gWorkY2[at] = gBatCurrent[9];
            if (acq.mChargePhase == -1)
                v = marked(v, kHalfMark);
            acq.mChargePhase = 0;
        }
        w.gWorkY[at] = v;
        p.plptwork = static_cast<std::int32_t>(at) + 1;
        if (acq.shown.mPt当前循环 >= gSetCycles || p.plptwork >= p.NumSaInCurve) {
            endCycling(c, false);
            break; // the rest of the batch is dropped
        }
    }
    if (!acq.mCycleDone && c.readings.mEndMarks == 2)
        endCycling(c, true);

    const auto at = static_cast<std::size_t>(std::max(p.plptwork, 0));
    const float viewXMax = c.view.mDispXCenter + c.view.mDispXScale / 2;
    if (at < w.gWorkX.size() && w.gWorkX[at] > viewXMax) {
        if (c.host.menu_ZoomScale)
            c.host.menu_ZoomScale();
        const std::int32_t estimated = acq.mEstimatedCycles ? *acq.mEstimatedCycles : 0;
        if (c.host.progressFill && estimated > 0)
            c.host.progressFill(static_cast<double>(acq.shown.mPt当前循环) / estimated, 1, 12);
    }
    setPanel3(c, samplesText(p.plptwork));
}

bool deBiasStep(AcquireState& acq, float current, float rangeAmps, bool firstSample)
{
    auto& means = acq.mDeBiasMeans;
    if (firstSample)
        means.fill(current);
    else
        means[static_cast<std::size_t>(acq.mDeBiasMeanPos)] = current;
    acq.mDeBiasMeanPos = (acq.mDeBiasMeanPos + 1) % static_cast<std::int32_t>(means.size());
    double m = 0;
    for (const float v : means)
        m += v;
    m /= static_cast<double>(means.size());

    // Hysteresis: the servo starts at a fifth of the range and rests below a twentieth.
    if (rangeAmps != 0) {
        const double ratio = std::fabs(m / rangeAmps);
        if (ratio > 0.2)
            acq.mDeBiasActive = true;
        else if (ratio < 0.05)
            acq.mDeBiasActive = false;
    }
    const double u = m / 0.005 * 32768 / 5;
    acq.mDeBiasIntegral += u / 4;
    const auto code = static_cast<std::int32_t>(std::lround(u + acq.mDeBiasIntegral));
    bool sent = false;
    if (acq.mDeBiasActive) {
        acq.mDeBiasCode = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(static_cast<std::int64_t>(acq.mDeBiasZero) - code, 0, 0xFFFF));
        sent = true;
    }

    // A servo whose codes turn back and forth more than once in twenty steps oscillates.
    auto& codes = acq.mDeBiasCodes;
    const auto size = static_cast<std::int32_t>(codes.size());
    codes[static_cast<std::size_t>(acq.mDeBiasCodePos)] = code;
    acq.mDeBiasCodePos = (acq.mDeBiasCodePos + 1) % size;
    int previous = 0, changes = 0;
    for (std::int32_t k = 0; k + 1 < size; ++k) {
        const auto a = codes[static_cast<std::size_t>((acq.mDeBiasCodePos + k) % size)];
        const auto b = codes[static_cast<std::size_t>((acq.mDeBiasCodePos + k + 1) % size)];
        const int sign = (b > a) - (b < a);
        if (sign == 0)
            continue;
        if (previous != 0 && sign != previous)
            ++changes;
        previous = sign;
    }
    if (changes > 1)
        acq.mDeBiasActive = false;
    return sent;
}

void TakeSamples211(SampleContext& c, std::int16_t& count)
{
    auto& acq = c.acq;
    auto& p = c.para;
    auto& w = c.work;
    c.run.mTimer10S = c.run.mWatchdogReload;
    if (p.plptwork == 0 && acq.mGroupCount == 0 && acq.mPotSum == 0)
        acq.mGalvanicDone = false;
    if (acq.mGalvanicDone)
        return;
    const std::int32_t n = atLeastOne(p.NumOverSample);
    const std::int32_t every = atLeastOne(acq.mDeBiasEvery);
    const int readings = readingsOf(count);
    for (int i = 0; i < readings; ++i) {
        const float r = c.readings.mReading1[static_cast<std::size_t>(i)];
        if (!c.readings.mChannelMark[static_cast<std::size_t>(i)]) {
            acq.mCurSum += r;
            continue;
        }
        acq.mPotSum += r;
        acq.mGroupCount = (acq.mGroupCount + 1) % n;
        if (acq.mGroupCount != 0)
            continue;
        const auto at = static_cast<std::size_t>(std::max(p.plptwork, 0));
        if (at >= w.gWorkY.size() || at >= w.gWorkY2.size()) {
            PackWorkYY(c);
            acq.mGalvanicDone = true;
            endOfRun(c);
            break;
        }
        // The decoder has already scaled both channels.
        w.gWorkY2[at] = acq.mCurSum / static_cast<float>(n);
        w.gWorkY[at] = acq.mPotSum / static_cast<float>(n);
        acq.mCurSum = 0;
        acq.mPotSum = 0;
        // The servo works in the instrument's own sign (cathodic positive, the default
        // display), so that the anodic-positive display does not turn it round.
        const float instrumentSign = p.NumCurrentSign == 1 ? -1.0f : 1.0f;
        if (acq.mDeBiasOn && at % static_cast<std::size_t>(every) == 0
            && deBiasStep(acq, instrumentSign * w.gWorkY2[at], p.piIaScale, at == 0) && c.host.SendYDeBiasOut)
            c.host.SendYDeBiasOut(acq.mDeBiasCode);
        p.plptwork = static_cast<std::int32_t>(at) + 1;
        if (p.plptwork == p.NumSaInCurve) {
            PackWorkYY(c);
            acq.mGalvanicDone = true;
            endOfRun(c);
            break; // the rest of the batch is dropped
        }
    }
    if (c.host.progressFill)
        c.host.progressFill(p.plptwork, 100, 12);
    QString text = samplesText(p.plptwork);
    if (p.plnumtechnic == kNoise && acq.mDeBiasActive)
        text += QStringLiteral("  去偏");
    setPanel3(c, text);
}

void TakeSamples271(SampleContext& c, std::int16_t& count)
{
    auto& acq = c.acq;
    c.run.mTimer10S = c.run.mWatchdogReload;
    if (acq.mResistDone)
        return;
    sumParts(c, count, atLeastOne(gResistPeriodSa), 2, [&c](const std::array<float, 4>& q) {
        auto& acq = c.acq;
        if (acq.mStageIndex == 0) {
            // The first whole period settles the excitation and stores nothing.
            acq.mRefA = q[0];
            acq.mRefB = q[1];
            acq.mStageIndex = 1;
            return false;
        }
        // The two halves are +I and -I: half their difference is the drop of I, a source
        // voltage or offset of the sample cancels.
        return storeResistance(c, resistanceOf((q[0] - q[1]) * 0.5f, c.para.RhScale));
    });
    resistanceProgress(c);
}

void TakeSamples271Drift(SampleContext& c, std::int16_t& count)
{
    c.run.mTimer10S = c.run.mWatchdogReload;
    if (c.acq.mResistDone)
        return;
    sumParts(c, count, atLeastOne(gResistPeriodSa / 2), 4, [&c](const std::array<float, 4>& q) {
        return storeResistance(c, resistanceOf(driftFree(q), c.para.RhScale));
    });
    resistanceProgress(c);
}

void TakeSamples271Wave(SampleContext& c, std::int16_t& count)
{
    auto& acq = c.acq;
    auto& p = c.para;
    auto& y = c.work.gWorkY;
    c.run.mTimer10S = c.run.mWatchdogReload;
    if (p.plptwork == 0)
        acq.mResistDone = false;
    if (acq.mResistDone)
        return;
    const int readings = readingsOf(count);
    for (int i = 0; i < readings; ++i) {
        const auto at = static_cast<std::size_t>(std::max(p.plptwork, 0));
        if (at < y.size()) {
            y[at] = c.readings.mReading1[static_cast<std::size_t>(i)] * c.run.mScale1;
            p.plptwork = static_cast<std::int32_t>(at) + 1;
        }
        if (p.plptwork < p.NumSaInCurve && at + 1 < y.size())
            continue;
        const std::int64_t f = gResistFirstSa;
        const std::int64_t period = atLeastOne(gResistPeriodSa);
        const std::int64_t half = period / 2;
        std::array<double, 4> q{};
        bool ok = true;
        if (gSuppressDrift) {
            const std::int64_t b = half - kResistSettle;
            for (std::int64_t k = 0; k < 4; ++k)
                ok = ok && windowMean(c, f + k * half - b, f + k * half - 1, static_cast<double>(b), q[static_cast<std::size_t>(k)]);
        } else {
            const double d = static_cast<double>(period - kResistSettle);
            ok = windowMean(c, f - 2 * period + kResistSettle, f - period - 1, d, q[0])
                 && windowMean(c, f - period + kResistSettle, f - 1, d, q[3])
                 && windowMean(c, f + kResistSettle, f + period - 1, d, q[1])
                 && windowMean(c, f + period + kResistSettle, f + 2 * period - 1, d, q[2]);
        }
        std::array<float, 4> qf{};
        for (std::size_t k = 0; k < 4; ++k)
            qf[k] = static_cast<float>(q[k]);
        // Without drift suppression the windows are two +I halves (Q0, Q1) and two -I ones.
        const float drop = gSuppressDrift ? driftFree(qf) : (qf[0] + qf[1] - qf[2] - qf[3]) / 4;
        if (ok && excitation() != 0) {
            gDeviceResistance = resistanceOf(drop, p.RhScale);
            gStepResultValid = 1.0f;
        }
        acq.mResistDone = true;
        PackWorkYY(c);
        endOfRun(c);
        break;
    }
    setPanel3(c, samplesText(p.plptwork));
    if (c.host.progressFill)
        c.host.progressFill(p.plptwork, 100, 12);
}

} // namespace kvn
