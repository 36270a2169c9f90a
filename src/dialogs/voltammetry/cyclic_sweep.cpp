/*
 * Turns the cyclic sweep in gTechnicPara into counts and times, and refuses sets that cannot run.
 * pointsPerSegment is the base: maxSegments and samplesInRun build on it, and showScanTime,
 * segmentChange and deriveCyclic build on those. In these functions piEvFinal is the first vertex,
 * piEvInit the second and piEvStart the potential the sweep begins at. While Check_CBE2 is
 * unticked piEvInit has to be a copy of piEvStart, or the counts would use an old vertex.
 */
#include "dialogs/voltammetry/cyclic_sweep.h"

#include "core/number_text.h"
#include "core/user_messages.h"
#include "dialogs/param_dialog_model.h"
#include "technique/sample_plan.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kvn::dialogs::cyclic {

namespace {

const QString kSecondVertex = QStringLiteral("Check_CBE2");
const QString kQuietE = QStringLiteral("Check_QuietE");
const QString kScanTime = QStringLiteral("Label_扫描时间");

void tell(const QString& text, const QString& title)
{
    UserMessages::current().inform(text, title, MsgIcon::None);
}

std::int32_t clampToInt32(std::int64_t v)
{
    return std::int32_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

} // namespace

void incrementFloor(ParamDialogModel&)
{
    // Also an entry of 0 or below: the increment divides the span and the rate.
    float& inc = gTechnicPara.piEvIncrement;
    // The negated test also catches NaN, which a plain "less than" would let through.
    if (!(inc >= 0.0000125f))
        inc = 0.0000125f;
}

std::int32_t pointsPerSegment(const TechnicPara& p)
{
    if (!(p.piEvIncrement > 0))
        return 0;
    const float span = std::fabs(p.piEvFinal - p.piEvInit);
    // Dividing the floats directly could lose a point: 0.001 is stored slightly high, so 1 V /
    // 0.001 V gives about 999.99995 and the floor would make that 999.
    const double n = std::floor(countViaText(span, p.piEvIncrement));
    if (!std::isfinite(n) || n < 0)
        return 0;
    // Capped first, because converting a double beyond the int32 range is undefined.
    return n >= double(std::numeric_limits<std::int32_t>::max()) ? std::numeric_limits<std::int32_t>::max()
                                                                 : std::int32_t(n);
}

std::int32_t maxSegments(const TechnicPara& p, std::int32_t sampleLimit)
{
    const std::int32_t points = std::max<std::int32_t>(1, pointsPerSegment(p));
    // Rounds down twice: 1280000 samples at 1100 points make 1163 whole segments, then 1162 as an
    // even count. When fewer than two segments fit, the result is 0.
    return sampleLimit / points / 2 * 2;
}

std::int64_t samplesInRun(const TechnicPara& p)
{
    // Widened before multiplying: 1000000 segments of 3000 points would overflow 32 bits.
    return std::int64_t(p.plnumsegment) * pointsPerSegment(p) + 1;
}

float samplesPerSecond(const TechnicPara& p)
{
    if (!(p.piEvIncrement > 0))
        return std::numeric_limits<float>::infinity();
    return p.piRatioScan / p.piEvIncrement;
}

QString hmsText(std::int64_t t)
{
    // Hours are not wrapped at 24, so 90061 s reads 25:01:01.
    auto two = [](std::int64_t v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return two(t / 3600) + QLatin1Char(':') + two(t % 3600 / 60) + QLatin1Char(':') + two(t % 60);
}

void showScanTime(ParamDialogModel& m)
{
    // The counts and TimeAll are also stored in the shared parameters, not just shown. For example
    // 2 segments of 800 points at 0.001 V and 0.05 V/s give 1601 samples, 32.02 s and the text
    // 00:00:32.
    TechnicPara& p = gTechnicPara;
    p.NumSaPerSegment = pointsPerSegment(p);
    p.NumSaInCurve = clampToInt32(samplesInRun(p));
    QString line = QStringLiteral("扫描时间(HMS)=");
    // A rate that failed its check (0 or below) gives no time; the line then shows none.
    if (p.piRatioScan > 0) {
        p.TimeAll = p.piEvIncrement * float(p.NumSaInCurve) / p.piRatioScan;
        const double t = roundHalfEven(double(p.TimeAll));
        // The bound keeps the conversion to 64 bits defined for extreme rates.
        if (std::isfinite(t) && t >= 0 && t < 1e15)
            line += hmsText(std::int64_t(t));
    }
    m.setText(kScanTime, line);
}

void fillSecondVertexBox(ParamDialogModel& m)
{
    const TechnicPara& p = gTechnicPara;
    // Exact comparison works here because an unticked box makes piEvInit a plain copy of
    // piEvStart.
    const bool own = p.piEvInit != p.piEvStart;
    m.setChecked(kSecondVertex, own);
    m.setEnabled(labelName(4), own);
    m.setEnabled(fieldName(4), own);
}

void installSecondVertexBox(ParamDialogModel& m)
{
    m.setText(kQuietE, QString());
    ParamDialogModel* model = &m;
    m.onToggle(kSecondVertex, [model](bool on) {
        model->setEnabled(labelName(4), on);
        model->setEnabled(fieldName(4), on);
        if (on)
            return;
        // Unticking drops the separate vertex. Unless Check_QuietE is ticked, the quiet potential
        // also returns to the start potential and its box is greyed.
        TechnicPara& p = gTechnicPara;
        p.piEvInit = p.piEvStart;
        if (!model->checked(kQuietE)) {
            model->setEnabled(labelName(0), false);
            model->setEnabled(fieldName(0), false);
            p.piEvQuiet = p.piEvStart;
        }
        model->fillFields();
    });
}

void secondVertexFollows(ParamDialogModel& m)
{
    if (!m.checked(kSecondVertex))
        gTechnicPara.piEvInit = gTechnicPara.piEvStart;
}

void segmentChange(ParamDialogModel& m, std::int32_t sampleLimit, const QString& suffix)
{
    TechnicPara& p = gTechnicPara;
    const std::int32_t max = maxSegments(p, sampleLimit);
    // Reads the box itself, so the cut and the run time below work on the text now typed.
    p.plnumsegment = roundToInt32(readValueText(m.fieldText(7)));
    if (p.plnumsegment > max) {
        p.plnumsegment = max;
        m.setFieldText(7, QString::number(max));
        tell(QStringLiteral("最大扫描段数 = ") + QString::number(max) + suffix, QStringLiteral("最大扫描段数"));
    }
    showScanTime(m);
}

bool deriveCyclic(std::int32_t sampleLimit, const QString& limitText)
{
    TechnicPara& p = gTechnicPara;
    const QString mismatch = QStringLiteral("参数不匹配");
    if (std::fabs(p.piEvFinal - p.piEvInit) < 0.01f) {
        tell(QStringLiteral("扫描范围过小，请重新设置。"), QStringLiteral("扫描范围检查"));
        return false;
    }
    // Starting on the first vertex would leave no way to travel to it; starting on the second is
    // allowed, and is what an unticked Check_CBE2 produces.
    if (p.piEvStart == p.piEvFinal) {
        tell(QStringLiteral("请修改 “起始电位” ，使之与 “第1折返电位” 不同。"), mismatch);
        return false;
    }
    if (p.piEvStart < std::min(p.piEvFinal, p.piEvInit) || p.piEvStart > std::max(p.piEvFinal, p.piEvInit)) {
        tell(QStringLiteral("请将 “起始电位” 置于 “第1折返电位” 与 “第2折返电位” 之间。"), mismatch);
        return false;
    }
    // Local copies, so whatever the call does to its arguments does not reach the typed values in
    // gTechnicPara.
    float rate = p.piRatioScan;
    float increment = p.piEvIncrement;
    if (!CalcSampleSweep(rate, increment))
        return false;
    const std::int64_t samples = samplesInRun(p);
    if (samples > sampleLimit) {
        tell(QStringLiteral("采集样点 = ") + QString::number(samples) + limitText, QStringLiteral("采集样点检测"));
        return false;
    }
    return true;
}

} // namespace kvn::dialogs::cyclic
