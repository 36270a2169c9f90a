#include "technique/sample_plan.h"

#include "core/number_text.h"
#include "core/user_messages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kvn {

namespace {

constexpr double kMaxConvertRate = 500000;
constexpr double kMaxConvertRateE2 = 1000;
constexpr double kBufferedAbove = 1400; // conversions/s where buffered transfer starts
constexpr std::int32_t kMaxBufferedSamples = 65535;
constexpr std::int64_t kPulseBuffer = 65536;

// A value a divisor or a period may take: the callers' range checks never pass anything
// else, but a plan from a zero must be refused rather than divided into.
bool positive(float v) { return std::isfinite(v) && v > 0; }

std::int32_t floorToInt32(double x) { return roundToInt32(std::floor(x)); }

std::int32_t clampToInt32(std::int64_t v)
{
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return std::int32_t(v);
}

void tell(UserMessages& messages, const QString& text, const QString& title = QString())
{
    messages.inform(text, title, MsgIcon::None);
}

// Samples per segment from the potential span and increment, both taken through their
// decimal texts so that 0.8 V / 0.001 V is 800, not 799.
std::int32_t samplesPerSegment(const TechnicPara& p)
{
    const float span = std::fabs(p.piEvFinal - p.piEvInit);
    return floorToInt32(countViaText(span, p.piEvIncrement));
}

std::int32_t samplesInCurve(const TechnicPara& p)
{
    return clampToInt32(std::int64_t(p.plnumsegment) * p.NumSaPerSegment + 1);
}

} // namespace

bool calcSampleTime(TechnicPara& p, UserMessages& messages)
{
    if (!positive(p.piperiodP))
        return false;
    const double period = viaText(p.piperiodP);
    p.NumOverSample = std::max(1, roundToInt32(period * 1000));
    p.piRatioConvert = float(p.NumOverSample / period);

    const float rate = p.piRatioConvert;
    p.NumPreSample = rate <= 1000 ? 16 : rate <= 2000 ? 8 : rate <= 4000 ? 4 : rate <= 8000 ? 2 : 1;
    if (rate <= 1000)
        return true;

    for (int pass = 0; pass < 3; ++pass)
        if (std::int64_t(p.NumPreSample) * p.NumSaInCurve > kMaxBufferedSamples)
            p.NumPreSample = std::max(1, p.NumPreSample / 2);
    if (p.NumSaInCurve > 65000) {
        tell(messages, QStringLiteral("当采样周期<0.001S时，总采样点数不得大于65000点。请缩短运行时间，"
                                      "或增大采样周期。  当前总采样点数 =")
                           + signedNumberText(p.NumSaInCurve));
        return false;
    }
    return true;
}

bool calcSampleSweep(TechnicPara& p, float rate, float increment, UserMessages& messages)
{
    if (!positive(rate) || !positive(increment) || !positive(p.piEvIncrement))
        return false;
    // Formed from the decimal texts, so that 1000 V/s over 0.001 V is exactly 1000000 points/s.
    const float pointsPerSecond = float(countViaText(rate, increment));
    const double pps = viaText(pointsPerSecond);
    p.NumOverSample = std::max(1, floorToInt32(1000.0 / pps));
    p.piRatioConvert = float(double(pointsPerSecond) * p.NumOverSample);

    const QString mismatch = QStringLiteral("参数不匹配");
    const QString lower = QStringLiteral("请: 减小<扫描速率> 或 增加<采样间隔> ");
    if (p.piRatioConvert > kMaxConvertRate) {
        tell(messages, lower + signedNumberText(double(p.piRatioConvert) / kMaxConvertRate)
                           + QStringLiteral("倍。"),
             mismatch);
        return false;
    }
    if (p.NumE2Mode > 0 && p.piRatioConvert > kMaxConvertRateE2) {
        tell(messages, lower + signedNumberText(float(p.piRatioConvert / float(kMaxConvertRateE2)))
                           + QStringLiteral("倍。"),
             mismatch);
        return false;
    }
    if (p.NumOverSample > 8388608) {
        tell(messages, QStringLiteral("<扫描速率>过低、<采样间隔>过大。"), mismatch);
        return false;
    }

    // Bands closed at both ends and tried from the top: a boundary rate takes the smaller factor.
    const float r = p.piRatioConvert;
    p.NumPreSample = r >= 62500 ? 1 : r >= 31250 ? 2 : r >= 15625 ? 4 : r >= 8000 ? 8 : 16;
    p.NumSaPerSegment = samplesPerSegment(p);
    p.NumSaInCurve = samplesInCurve(p);
    p.TimeAll = float(p.NumSaInCurve / pps);
    if (r <= kBufferedAbove)
        return true;

    if (p.NumSaInCurve > kMaxBufferedSamples) {
        tell(messages, QStringLiteral("总采样点数 =") + signedNumberText(p.NumSaInCurve)
                           + QStringLiteral("。在非实时传输模式下，总采样点数不得超过65535。"
                                            "请降低<扫描速率>或增大<采样间隔>。"));
        return false;
    }
    while (p.NumPreSample > 1 && std::int64_t(p.NumSaInCurve) * p.NumPreSample > kMaxBufferedSamples)
        p.NumPreSample /= 2;
    return true;
}

bool calcSamplePulse(TechnicPara& p)
{
    const bool keepsRate = p.plnumtechnic == 27; // sampled current: the dialog sets its own rate
    if (!positive(p.piEvIncrement) || (!keepsRate && !positive(p.piperiods)))
        return false;
    if (!keepsRate) {
        // The slowest rate at which one sampling width holds at least one conversion.
        static constexpr float kRates[] = {1000, 2000, 4000, 10000, 20000, 40000};
        float rate = kRates[0];
        for (float candidate : kRates) {
            rate = candidate;
            if (std::floor(productViaText(rate, p.piperiods)) >= 1)
                break;
        }
        p.piRatioConvert = rate;
        // Widths become whole numbers of conversions, halves up.
        for (float TechnicPara::*width : {&TechnicPara::piperiod1, &TechnicPara::piperiod2,
                                          &TechnicPara::piperiods}) {
            const double conversions = std::floor(productViaText(p.*width, rate) + 0.5);
            p.*width = float(conversions / viaText(rate));
        }
    }
    pulseSampleCounts(p);
    return true;
}

void pulseSampleCounts(TechnicPara& p)
{
    p.NumPreSample = p.piRatioConvert > kBufferedAbove ? 1 : 16;
    p.NumOverSample = 1;
    p.NumSaPerSegment = samplesPerSegment(p);
    p.NumSaInCurve = samplesInCurve(p);
    p.TimeAll = float(viaText(p.piperiodP) * p.NumSaInCurve);
}

std::int64_t wideSamplesInCurve(const TechnicPara& p)
{
    return std::int64_t(p.plnumsegment) * p.NumSaPerSegment + 1;
}

bool checkPulseBuffer(TechnicPara& p, UserMessages& messages)
{
    const double rate = p.piRatioConvert;
    if (!(rate > kBufferedAbove))
        return true;
    const double exact =
        roundHalfEven((double(p.piperiod2) + double(p.piperiod1)) * p.NumSaInCurve * rate);
    // Held within 2^62 so the conversion is defined whatever the widths hold.
    const std::int64_t n = std::isfinite(exact) ? std::int64_t(std::clamp(exact, -0x1p62, 0x1p62))
                                                : std::int64_t(0x1p62);
    if (n > kPulseBuffer) {
        tell(messages, QStringLiteral("非实时传输模式。数据采集量 =") + signedNumberText(n)
                           + QStringLiteral("，已超出缓冲区(65536)。请缩小扫描范围、减小方波频率、"
                                            "增大电位增量、增大采样宽度。"));
        return false;
    }
    // A factor left at 0 by a dialog that computes its own counts would never double.
    p.NumPreSample = std::max(1, p.NumPreSample);
    while (std::int64_t(p.NumPreSample) * n < 32768 && p.NumPreSample != 16
           && rate * p.NumPreSample <= 31000)
        p.NumPreSample *= 2;
    return true;
}

bool CalcSampleTime() { return calcSampleTime(gTechnicPara, UserMessages::current()); }
bool CalcSampleSweep(float& rate, float& increment)
{
    return calcSampleSweep(gTechnicPara, rate, increment, UserMessages::current());
}
bool CalcSamplePulse() { return calcSamplePulse(gTechnicPara); }
bool CheckPulseBuffer() { return checkPulseBuffer(gTechnicPara, UserMessages::current()); }

} // namespace kvn
