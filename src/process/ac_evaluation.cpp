/*
 * Reduces the current samples of each point to one value: a lock-in sum against cosine and sine
 * tables, or a plain mean for the DC level. Both evaluations first pass usableSlices, which guards
 * the division by the slice count and the reads from the sample array, and they return no curve
 * when it refuses. Slices travels by value but holds gSlice by reference, so a count corrected
 * from 0 to 1 reaches its owner.
 */
#include "process/ac_evaluation.h"

#include "core/number_text.h"
#include "core/user_messages.h"

#include <algorithm>
#include <cmath>

namespace kvn::process {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr std::size_t kSlots = 8;

// The slice count to evaluate with (0 is told and becomes 1), or none when the slices do not
// fit the reference tables or the array holds fewer than every point's slices (a file from
// elsewhere): reading on would run past them.
std::optional<std::int32_t> usableSlices(Slices& s)
{
    if (s.gSlice == 0) {
        UserMessages::current().inform(QStringLiteral("分片参数错误，Slice=0"));
        s.gSlice = 1;
    }
    const std::int64_t slices = s.gSlice;
    const std::int64_t points = std::max<std::int64_t>(s.points, 0);
    // Both factors are 64-bit, so the product does not overflow for a long curve. With 100 points
    // of 64 slices the array must hold 6400 samples; a longer array passes.
    if (slices < 0 || slices > kReferenceEntries
        || static_cast<std::int64_t>(s.gSliceData.size()) < points * slices) {
        UserMessages::current().inform(QStringLiteral("交流分片数据不完整（每点分片数 %1，共 %2 个数据），无法重新计算曲线。")
                                           .arg(slices)
                                           .arg(s.gSliceData.size()));
        return std::nullopt;
    }
    return s.gSlice;
}

// The lock-in of every point against the tables C and S: X, Y in single precision in
// ascending k, then the modulus or X, scaled.
std::vector<float> lockIn(const Slices& s, std::int32_t slices, double w, double phase, bool selected)
{
    std::vector<float> c(static_cast<std::size_t>(slices)), q(static_cast<std::size_t>(slices));
    for (std::int32_t k = 0; k < slices; ++k) {
        c[static_cast<std::size_t>(k)] = static_cast<float>(-std::cos(k * w + phase));
        q[static_cast<std::size_t>(k)] = static_cast<float>(-std::sin(k * w + phase));
    }
    const std::int64_t points = std::max<std::int64_t>(s.points, 0);
    // One element more than the points, which stays 0; a curve without points is thus a single 0.
    std::vector<float> out(static_cast<std::size_t>(points) + 1, 0.0f);
    for (std::int64_t i = 0; i < points; ++i) {
        const float* v = s.gSliceData.data() + i * slices;
        float x = 0, y = 0;
        for (std::int32_t k = 0; k < slices; ++k) {
            x += v[k] * c[static_cast<std::size_t>(k)];
            y += v[k] * q[static_cast<std::size_t>(k)];
        }
        // X keeps its sign, the modulus does not. With 4 slices, w = pi / 2 and phase 0, c is
        // about -1, 0, 1, 0; samples -1, 0, 1, 0 give x = 2, y = 0 and a result near 0.707.
        const float value = selected ? x : std::sqrt(x * x + y * y);
        out[static_cast<std::size_t>(i)] = gLockInScale * value / static_cast<float>(slices);
    }
    return out;
}

} // namespace

std::int32_t phaseHarmonic(std::int32_t technique)
{
    if (technique >= 111 && technique <= 113)
        return 1;
    if (technique == 114)
        return 2;
    return 0;
}

std::optional<std::vector<float>> MakePhaseSelectedCurve(Slices s, std::int32_t technique, bool selected,
                                                         float phaseDegrees)
{
    const std::optional<std::int32_t> slices = usableSlices(s);
    if (!slices)
        return std::nullopt;
    const double phase = phaseDegrees * kPi / 180;
    if (technique == 115)
        UserMessages::current().inform(QStringLiteral("FT方法不可选相。"));
    // With harmonic 0, as for 115, w is 0 and the tables are constant; the evaluation still runs
    // after the message.
    const double w = 2 * phaseHarmonic(technique) * kPi / *slices;
    return lockIn(s, *slices, w, phase, selected);
}

std::optional<std::vector<float>> MakeHarmonicCurve(Slices s, std::int32_t n)
{
    const std::optional<std::int32_t> slices = usableSlices(s);
    if (!slices)
        return std::nullopt;
    // Order 0 needs its own path: lockIn would scale the sum by gLockInScale and lose its sign in
    // the modulus.
    if (n != 0)
        return lockIn(s, *slices, 2.0 * n * kPi / *slices, 0, false);
    const std::int64_t points = std::max<std::int64_t>(s.points, 0);
    std::vector<float> out(static_cast<std::size_t>(points) + 1, 0.0f);
    for (std::int64_t i = 0; i < points; ++i) {
        const float* v = s.gSliceData.data() + i * *slices;
        float sum = 0;
        for (std::int32_t k = 0; k < *slices; ++k)
            sum += v[k];
        out[static_cast<std::size_t>(i)] = sum / static_cast<float>(*slices);
    }
    return out;
}

QString phaseCaption(float degrees)
{
    return QStringLiteral("相位 =") + signedNumberText(degrees) + QStringLiteral("°");
}

std::vector<std::int32_t> harmonicOverlays(std::vector<bool>& ticked)
{
    std::vector<std::int32_t> drawn;
    // The loop goes on after the eighth, since later ticks must still be cleared: of ten ticked,
    // the last two are unticked.
    for (std::size_t n = 1; n <= ticked.size(); ++n) {
        if (!ticked[n - 1])
            continue;
        if (drawn.size() < kSlots)
            drawn.push_back(static_cast<std::int32_t>(n));
        else
            ticked[n - 1] = false;
    }
    return drawn;
}

} // namespace kvn::process
