#include "acquire/step_handlers.h"

#include "acquire/sample_frame.h"
#include "core/user_messages.h"

#include <algorithm>
#include <cmath>

namespace kvn {

namespace {

constexpr std::int32_t kCoulometry = 66;
constexpr std::int32_t kIrTest = 51;
constexpr std::int32_t kChloride = 206;
constexpr std::int32_t kMacroCell = 207;
constexpr std::int32_t kCountdownEnd = 84;
constexpr double kDecadesPerVolt = 19.0872478;
constexpr double kMaxDecades = 38;

bool integrates(std::int32_t t) { return t == 52 || t == 54 || t == 62 || t == 64; }
bool limitStops(std::int32_t t) { return t == 83 || t == 92; }

// Charge in place: each sample becomes the sum of the currents so far times the period.
void integrateAt(std::vector<float>& y, std::size_t p, float period)
{
    y[p] = p > 0 ? period * y[p] + y[p - 1] : period * y[p];
}

// The stop conditions on the sample just stored at p.
bool stopsAt(SampleContext& c, std::size_t p)
{
    auto& para = c.para;
    const auto& y = c.work.gWorkY;
    const auto t = para.plnumtechnic;
    bool stop = false;
    if (t == kCoulometry && para.NumCondition1En == 1) {
        const auto sign = static_cast<float>(para.NumCurrentSign);
        if (p > 15 && y[p] * sign <= para.Condition1Value * sign)
            stop = true;
        // The end current: a share of the first current above the residual one.
        if (p == 5) {
            para.Condition1Value = para.IaMeasureResult + (y[5] - para.IaMeasureResult) * para.RatioDisp / 100;
            if (c.host.menu_ZoomScale)
                c.host.menu_ZoomScale();
        }
    }
    if (limitStops(t) && p >= 15) {
        if (para.NumCondition0En != 0 && y[p] < para.Condition0Value && y[p - 1] < para.Condition0Value)
            stop = true;
        if (para.NumCondition1En != 0 && y[p] > para.Condition1Value && y[p - 1] > para.Condition1Value)
            stop = true;
    }
    return stop;
}

// The mean of the last plptwork \ 6 samples; none for fewer than 6 samples.
bool tailMean(const SampleContext& c, float& mean)
{
    const std::int32_t total = c.para.plptwork;
    const std::int32_t n = total / 6;
    if (n < 1)
        return false;
    double sum = 0;
    for (std::int32_t j = total - n; j < total; ++j)
        sum += c.work.gWorkY[static_cast<std::size_t>(j)];
    mean = static_cast<float>(sum / n);
    return true;
}

void chlorideConcentration(SampleContext& c)
{
    auto& p = c.para;
    float mean = 0;
    if (!tailMean(c, mean))
        return;
    p.EvMeasureResult = mean;
    const double x = (static_cast<double>(p.EvStdElectrode) - p.EvMeasureResult) * kDecadesPerVolt;
    if (x > kMaxDecades || x < -kMaxDecades) {
        p.RatioCoCr = x > 0 ? 1e38f : 1e-38f;
        UserMessages::current().inform(QStringLiteral("浓度数据溢出，可能：电极电位测量不准确。"));
        return;
    }
    p.RatioCoCr = static_cast<float>(std::pow(10.0, x));
}

// The end of the run's data: the packed copy, the technique's result, the end status.
void endOfData(SampleContext& c)
{
    auto& p = c.para;
    const auto& y = c.work.gWorkY;
    PackWorkYY(c);
    c.acq.mStepDone = true;
    switch (p.plnumtechnic) {
    case kIrTest:
        if (c.host.irTestCurrents)
            c.host.irTestCurrents(std::span<const float>(y.data(), std::min<std::size_t>(y.size(), static_cast<std::size_t>(p.plptwork))));
        break;
    case kCoulometry: {
        double q = 0;
        for (std::int32_t j = 0; j < p.plptwork; ++j)
            q += (static_cast<double>(y[static_cast<std::size_t>(j)]) - p.IaMeasureResult) * p.piperiodP;
        p.QAmpereHour = static_cast<float>(q);
        break;
    }
    case kChloride:
        chlorideConcentration(c);
        break;
    case kMacroCell: {
        float mean = 0;
        if (tailMean(c, mean))
            p.IaMeasureResult = mean;
        break;
    }
    default:
        break;
    }
    c.run.mRTScanStatus = p.plnumtechnic == kCountdownEnd ? ScanCompleteAfterCountdown : ScanDataComplete;
    c.run.gMacroBusy = 0;
}

void takeSteps(SampleContext& c, std::int16_t& count, bool secondChannel)
{
    auto& acq = c.acq;
    auto& p = c.para;
    auto& w = c.work;
    c.run.mTimer10S = c.run.mWatchdogReload;
    if (p.plptwork == 0) {
        acq.mStepDone = false;
        acq.mStepStop = false;
    }
    if (acq.mStepDone)
        return;
    const std::int32_t n = atLeastOne(p.NumOverSample);
    const int readings = std::clamp<int>(count, 0, kReadingSlots);
    for (int i = 0; i < readings; ++i) {
        acq.mGroupSum1 += c.readings.mReading1[static_cast<std::size_t>(i)];
        if (secondChannel)
            acq.mGroupSum2 += c.readings.mReading2[static_cast<std::size_t>(i)];
        acq.mGroupCount = (acq.mGroupCount + 1) % n;
        if (acq.mGroupCount != 0)
            continue;
        const auto at = static_cast<std::size_t>(std::max(p.plptwork, 0));
        // A curve shorter than the stream ends the data where it is full.
        if (at >= w.gWorkY.size() || (secondChannel && at >= w.gWorkY2.size())) {
            endOfData(c);
            break;
        }
        w.gWorkY[at] = acq.mGroupSum1 * c.run.mScale1 / static_cast<float>(n);
        if (secondChannel)
            w.gWorkY2[at] = acq.mGroupSum2 * c.run.mScale2 / static_cast<float>(n);
        acq.mGroupSum1 = 0;
        acq.mGroupSum2 = 0;
        if (!secondChannel && stopsAt(c, at))
            acq.mStepStop = true;
        if (integrates(p.plnumtechnic)) {
            integrateAt(w.gWorkY, at, p.piperiodP);
            if (secondChannel)
                integrateAt(w.gWorkY2, at, p.piperiodP);
        }
        p.plptwork = static_cast<std::int32_t>(at) + 1;
        if (p.plptwork == p.NumSaInCurve || acq.mStepStop) {
            if (secondChannel) {
                // gWorkYY is left to what the second electrode's modes keep there.
                acq.mStepDone = true;
                c.run.mRTScanStatus = ScanDataComplete;
                c.run.gMacroBusy = 0;
            } else {
                endOfData(c);
            }
            break; // the rest of the batch is dropped
        }
    }
    showProgress(c);
}

} // namespace

void TakeSamples51(SampleContext& c, std::int16_t& count) { takeSteps(c, count, false); }
void TakeSamples8243(SampleContext& c, std::int16_t& count) { takeSteps(c, count, true); }

} // namespace kvn
