/*
 * Finds the mean current of one voltammogram cycle, divides it by the scan rate and writes the
 * result as a text report. MeasureCapacitance checks that the cycle is complete, evaluates it by
 * the chosen method and records the bounds for drawing. Missing values travel as empty optionals
 * through over() and appear as blanks in the report.
 */
#include "analysis/capacitance.h"

#include "core/number_text.h"

#include <algorithm>
#include <cmath>

namespace kvn::analysis {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString number(std::optional<float> v, const char* picture = "0.000###E-0")
{
    return v ? formatPicture(*v, QString::fromLatin1(picture)) : QString();
}

// v / d, none where the divisor is 0 (or the value is missing).
std::optional<float> over(std::optional<float> v, float d)
{
    if (!v || d == 0)
        return std::nullopt;
    return *v / d;
}

QString report(const CapacitanceInput& in, std::optional<float> C)
{
    const bool three = in.electrodeSystem == 3.0f;
    // Two equal electrodes in series have half the capacitance of one, so a measured 1.5 F cell
    // means 3 F per electrode. The full cell has Ch / 2 on a mass of 2 * m, hence the division by
    // 4 below: 3 F on 1 g gives 0.75 F/g.
    const std::optional<float> Ch = C ? std::optional<float>(three ? *C : 2 * *C) : std::nullopt;
    const float m = in.activeMass, A = in.area;
    const QString lines[] = {
        QStringLiteral("实测电容(F)=") + number(C),
        QString(),
        three ? QStringLiteral("本实验采用三电极体系") : QStringLiteral("本实验采用二电极体系"),
        QString(),
        three ? QStringLiteral("实测半电池数据：") : QStringLiteral("推算半电池数据："),
        QStringLiteral("半电池电容(F) = ") + number(Ch),
        QStringLiteral("半电池活性物质(g) = ") + number(m, "0.000###"),
        QStringLiteral("半电池质量比电容(F/g) = ") + number(over(Ch, m)),
        QStringLiteral("半电池面积比电容(F/cm^2)=") + number(over(Ch, A)),
        QString(),
        three ? QStringLiteral("推算全电池数据：") : QStringLiteral("实测全电池数据："),
        QStringLiteral("全电池电容(F) = ") + number(over(Ch, 2)),
        QStringLiteral("全电池活性物质(g) = ") + number(2 * m, "0.000###"),
        QStringLiteral("全电池质量比电容(F/g) = ") + number(over(over(Ch, m), 4)),
    };
    QString text;
    for (const QString& line : lines)
        text += line + kCrLf;
    return text;
}

} // namespace

std::optional<CapacitanceResult> MeasureCapacitance(const CapacitanceInput& in)
{
    const std::int64_t n = std::clamp<std::int64_t>(in.count, 0, static_cast<std::int64_t>(in.y.size()));
    const std::int64_t N = in.N, c = std::max(in.cycle, 1);
    // With N = 100, cycle 2 runs from a = 200 to b = 400. A cycle number below 1 counts as 1.
    const std::int64_t a = (2 * c - 2) * N, b = 2 * c * N;
    if (N <= 0 || n < b || n == 0)
        return std::nullopt;
    // The sample that closes the last cycle of a curve is the one after its end: the last
    // sample measured stands for it.
    auto Y = [&](std::int64_t i) { return in.y[static_cast<std::size_t>(std::min(i, n - 1))]; };
    CapacitanceResult r;
    if (in.method == CapacitanceMethod::EnclosedArea) {
        r.drawMode = 1;
        r.areas.m绘电容面本圈起点 = static_cast<std::int32_t>(a);
        float sum = 0;
        // Pairs a sample of the first half with its mirror in the second, taken at the same
        // potential. Their difference is twice the mean current, hence the factor 0.5.
        for (std::int64_t i = 0; i < N; ++i)
            sum += Y(a + i) - Y(b - i);
        r.meanCurrent = std::fabs(sum) * 0.5f / static_cast<float>(N);
    } else {
        r.drawMode = 2;
        // Skips the first fifth of each half, where the current is still settling after the turn.
        // With N = 100 that leaves 80 samples a half, which is why the divisor below is 1.6 * N =
        // 160.
        const std::int64_t from = a + static_cast<std::int64_t>(std::nearbyint(0.2 * static_cast<double>(N)));
        const std::int64_t to = a + N - 1;
        r.areas.m绘电容面起点0 = static_cast<std::int32_t>(from);
        r.areas.m绘电容面终点0 = static_cast<std::int32_t>(to);
        r.areas.m绘电容面起点1 = static_cast<std::int32_t>(from + N);
        r.areas.m绘电容面终点1 = static_cast<std::int32_t>(to + N);
        float s0 = 0, s1 = 0;
        for (std::int64_t i = from; i <= to; ++i) {
            s0 += Y(i);
            s1 += Y(i + N);
        }
        // The halves are summed apart and made positive first, since currents of opposite sign
        // would cancel.
        r.meanCurrent = (std::fabs(s1) + std::fabs(s0)) / (static_cast<float>(N) * 1.6f);
    }
    r.C = over(r.meanCurrent, in.scanRate);
    r.report = report(in, r.C);
    return r;
}

} // namespace kvn::analysis
