/*
 * Computes single results straight from the curve arrays: a search for the steepest log-current
 * rise, a step response, a mean, and a pair of minima on a second derivative. Every routine first
 * holds the sample count to the arrays' reach and then works on that count alone. Results go out
 * through references that share one validity mark, except the pitting potential, which is only
 * shown as a message.
 */
#include "analysis/measurements.h"

#include "core/number_text.h"
#include "core/user_messages.h"
#include "process/smooth.h"
#include "technique/entry_check.h"
#include "technique/technic_para.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kvn::analysis {

namespace {

// The samples a measurement may read: the curve's count held to what both arrays reach.
std::int32_t usable(std::int32_t count, std::size_t a, std::size_t b)
{
    // A negative count becomes 0 and one beyond the shorter array is cut to it; callers with a
    // single array pass its size twice.
    const auto reach = static_cast<std::int64_t>(std::min(a, b));
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, reach));
}

float logMagnitude(float v) { return Log10Floor(v); }

// Samples in a potential span, at least one; a step of 0 (or a wild one) gives one.
std::int32_t samplesIn(double span, float step)
{
    if (step == 0)
        return 1;
    // A span of 0.01 at a step of 0.001 gives 10 samples. At a step of 0.05 the quotient rounds to
    // 0 and is raised to 1, as it is for a negative step.
    return std::max(1, roundToInt32(span / static_cast<double>(step)));
}

} // namespace

std::optional<std::int32_t> pittingIndex(std::span<const float> x, std::span<const float> y, std::int32_t count,
                                         float evIncrement)
{
    const std::int32_t n = usable(count, x.size(), y.size());
    if (n <= 0)
        return std::nullopt;
    const std::int32_t win = samplesIn(0.01, evIncrement);
    const std::int32_t win2 = win;
    const std::int32_t gap = samplesIn(0.005, evIncrement);

    // A curve with no sample 0.1 V past the first is searched from the first full window,
    // so that no window reaches below sample 0.
    const float threshold = x[0] + 0.1f;
    std::int32_t s = win;
    for (std::int32_t a = 0; a < n; ++a)
        if (x[static_cast<std::size_t>(a)] > threshold) {
            // Starting no earlier than win keeps a - win at 0 or above, even when the 0.1 V are
            // passed within the first few samples.
            s = std::max(a, win);
            break;
        }

    std::int32_t best = 0;
    float bestRise = 0;
    // The upper bound keeps the last index read, a + gap + win2, at n - 1 or below. Both windows
    // hold win + 1 samples, so their sums compare directly; at a step of 0.001 that is 11 samples
    // each, with the second starting 5 after a.
    for (std::int32_t a = s; a <= n - 1 - gap - win2; ++a) {
        float before = 0, after = 0;
        for (std::int32_t i = a - win; i <= a; ++i)
            before += logMagnitude(y[static_cast<std::size_t>(i)]);
        for (std::int32_t i = a + gap; i <= a + gap + win2; ++i)
            after += logMagnitude(y[static_cast<std::size_t>(i)]);
        const float rise = after - before;
        // Only a strictly larger rise replaces the best, so the first of equal rises wins and a
        // NaN sum is passed over.
        if (rise > bestRise) {
            bestRise = rise;
            best = a;
        }
    }
    return best;
}

void showPittingPotential(std::span<const float> x, std::span<const float> y, std::int32_t count, float evIncrement)
{
    const std::optional<std::int32_t> index = pittingIndex(x, y, count, evIncrement);
    if (!index)
        return;
    UserMessages::current().inform(
        QStringLiteral("点蚀电位(V) = ") + formatPicture(x[static_cast<std::size_t>(*index)], QStringLiteral("0.0000")),
        QStringLiteral("显示测量结果"));
}

StepFindings measureStepPolarisation(std::span<const float> y, std::int32_t count, std::int32_t stepSamples,
                                     float stepBefore, float stepAfter, float rhScale, float periodP,
                                     const StepResults& out)
{
    StepFindings f;
    const std::int32_t n = usable(count, y.size(), y.size());
    float rs = 0, rp = 0, cdl = 0;
    const std::int32_t first = stepSamples;
    const float dI = (stepAfter - stepBefore) / rhScale;
    // Without the sample before the step and the one after it there is nothing to judge.
    const bool stepInside = first > 0 && first < n;
    // A NaN current change also fails this comparison, which leaves every result at 0 and the mark
    // cleared.
    if (stepInside && std::fabs(dI) > 0) {
        f.computed = true;
        const float eBefore = y[static_cast<std::size_t>(first - 1)];
        const float eAfter = y[static_cast<std::size_t>(first)];
        rs = std::fabs((eAfter - eBefore) / dI) * 1.041f;
        const float dE = y[static_cast<std::size_t>(n - 1)] - eAfter;
        rp = std::fabs(dE / dI);
        if (std::isnan(rp))
            rp = 0;
        if (std::fabs(dE) > 0) {
            std::int32_t i = first;
            // The negated comparison steps over NaN samples instead of stopping at them. With a
            // finite dE the search ends at the last sample at the latest, where the ratio is 1.
            while (i < n && !(std::fabs((y[static_cast<std::size_t>(i)] - eAfter) / dE) >= 0.63212f))
                ++i;
            f.tau = periodP * static_cast<float>(i - first);
            // The factor 1e6 turns farads into microfarads: 20 samples of 0.001 s give tau = 0.02
            // s, and with rp = 100 the result is 200 µF. A zero rp would divide by zero, so the
            // capacitance then stays 0.
            if (rp > 0)
                cdl = f.tau * 1e6f / rp;
        }
    }
    out.gStepResultValid = f.computed ? 1.0f : 0.0f;
    out.gSolutionResistance = rs;
    out.gPolarizationResistance = rp;
    out.gDoubleLayerCapacitance = cdl;
    if (!stepInside)
        return f;

    UserMessages& msg = UserMessages::current();
    // The step has to last five time constants: with tau at 20 samples, 80 samples after the step
    // are too few and 100 are enough.
    f.stepTooShort = 5 * f.tau > periodP * static_cast<float>(n - first);
    if (f.stepTooShort)
        msg.inform(QStringLiteral("阶跃时间不够长，极化电阻及双层电容拟合误差较大。"));
    f.polarisationTooSmall = rs / 2 > rp;
    if (f.polarisationTooSmall)
        msg.inform(QStringLiteral("极化电阻过小，极化电阻及双层电容拟合误差较大。"));
    return f;
}

void measureDeviceResistance(std::span<const float> y, std::int32_t count, float& gDeviceResistance,
                             float& gStepResultValid)
{
    const std::int32_t n = usable(count, y.size(), y.size());
    gDeviceResistance = 0;
    if (n <= 0) {
        gStepResultValid = 0;
        return;
    }
    // Summed in double so that rounding does not build up over a long curve.
    double sum = 0;
    for (std::int32_t i = 0; i < n; ++i)
        sum += y[static_cast<std::size_t>(i)];
    gDeviceResistance = static_cast<float>(sum / n);
    gStepResultValid = 1.0f;
}

TinTransitions findTinTransitions(std::span<const float> d, std::int32_t count)
{
    const std::int32_t n = usable(count, d.size(), d.size());
    auto at = [&](std::int32_t i) { return d[static_cast<std::size_t>(i)]; };
    // The margin grows with the curve within limits: 400 samples give 20, 1000 give 40.
    const std::int32_t w = std::clamp(n / 20, 10, 40);

    float low = 0;
    std::int32_t a = 0;
    // Because low starts at 0, only negative samples qualify; the margin w at the start and the
    // last four samples are left out.
    for (std::int32_t i = std::max(w, 0); i <= n - 5; ++i)
        if (at(i) < low) {
            low = at(i);
            a = i;
        }

    // The lobe of the first minimum, widened fourfold, is kept out of the second search.
    std::int32_t e = 0;
    // Walks left from the minimum, at most w samples, to where the curve is no longer negative. A
    // minimum at 300 with that sample at 295 gives e = 20, so the second search covers 20 .. 280
    // and 320 .. n - 1.
    for (std::int32_t i = a; i >= a - w && i >= 0; --i)
        if (at(i) >= 0) {
            e = 4 * (a - i);
            break;
        }

    low = 0;
    std::int32_t b = 0;
    auto search = [&](std::int32_t from, std::int32_t to) {
        for (std::int32_t i = std::max(from, 0); i <= to && i < n; ++i)
            if (at(i) < low) {
                low = at(i);
                b = i;
            }
    };
    search(e, a - e);
    search(a + e, n - 1);
    return {std::min(a, b), std::max(a, b), a};
}

std::int32_t derivativeTrim(const QString& text)
{
    return std::clamp(roundToInt32(readValueText(text)), 0, 100);
}

void measureTinCoating(const TechnicPara& para, float stepValue1, const QString& trimText,
                       std::span<const float> x, std::span<float> y, const TinResults& out)
{
    const std::int32_t n = usable(para.plptwork, x.size(), y.size());
    if (n <= 0)
        return;
    const float dx = para.plnumtechnic > 13 ? para.piperiodP / 1000 : para.piEvIncrement / para.piRatioScan;
    if (!std::isfinite(dx) || dx == 0)
        return;
    const std::int32_t trim = derivativeTrim(trimText);

    // The derivative is made in place; the measured curve comes back on every path.
    const std::span<float> work = y.first(static_cast<std::size_t>(n));
    // The guard is declared after the copy it refers to and is therefore destroyed first, while
    // the copy is still alive.
    const std::vector<float> backup(work.begin(), work.end());
    struct Restore {
        std::span<float> work;
        const std::vector<float>& backup;
        ~Restore() { std::copy(backup.begin(), backup.end(), work.begin()); }
    } restore{work, backup};

    process::SmoothCurve(work, 7);
    process::DiffCurve(work, dx, trim);
    process::SmoothCurve(work, 7);
    process::SmoothCurve(work, 7);
    process::DiffCurve(work, dx, trim);
    process::SmoothCurve(work, 7);

    const TinTransitions t = findTinTransitions(work, n);
    // Stored as sample numbers, before the checks below, so the transitions are kept even when the
    // amounts cannot be computed.
    out.gTinT1 = static_cast<float>(t.t1);
    out.gTinT2 = static_cast<float>(t.t2);

    const float current = stepValue1 / para.RhScale;
    const float area = para.piMultiArer;
    // A zero RhScale makes the current infinite or NaN and ends here too.
    if (area == 0 || !std::isfinite(current))
        return;
    const float t1 = x[static_cast<std::size_t>(t.t1)];
    const float t2 = x[static_cast<std::size_t>(t.t2)];
    // X is used as time counted from 0. For a current of 0.1, an area of 10, t1 = 100 and t2 =
    // 130, the free tin is 6.1503 and the alloy tin 2/3 * 6.1503 * 0.1 * 30 / 10 = 1.23.
    out.gTinAmount = current * 6.1503f * t1 / area;
    out.gAlloyAmount = (2.0f / 3.0f) * 6.1503f * current * (t2 - t1) / area;
    out.gStepResultValid = 1.0f;
}

} // namespace kvn::analysis
