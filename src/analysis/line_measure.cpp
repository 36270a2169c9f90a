/*
 * Measures a curve against a straight line drawn over it and stores the result in entry mPj of the
 * peak table. The line is clipped to the scan range, its two x values are matched to samples, and
 * gPeakMethod then selects a height and area or a tangent construction between those samples.
 * LineMeasure is passed as const but refers to the caller's line and table, and both are written.
 * The calculations read the start and end indexes from the table, so the matching has to run
 * first.
 */
#include "analysis/line_measure.h"

#include "analysis/cycle_layout.h"
#include "core/user_messages.h"
#include "plot/plot_results.h"
#include "process/smooth.h"
#include "technique/technic_para.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace kvn::analysis {

namespace {

const QString kLineTitle = QStringLiteral("人工辅助作切线");
const QString kAgainstScan = QStringLiteral("划线方向应与扫描方向一致，请改变划线方向试之。");
const QString kNoEnd = QStringLiteral("划线终点不在曲线的扫描范围内，未能测量。");

std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }

int sign(double v) { return (v > 0) - (v < 0); }

// X[i-1] .. X[i] reaches v (either way).
bool crosses(std::span<const float> x, std::int32_t i, float v)
{
    // The first value is excluded and the second included, so in samples 1, 2, 3 the level 2 is
    // reported once, at the sample 2. The index must be at least 1.
    const float a = x[at(i - 1)], b = x[at(i)];
    return (a < v && v <= b) || (a > v && v >= b);
}

// The curve smoothed over three points, the work curve itself untouched.
std::vector<float> smoothed(const LineMeasure& m)
{
    std::vector<float> s(m.y.begin(), m.y.begin() + m.count());
    process::SmoothCurve(s, 3);
    return s;
}

bool inEntry(const LineMeasure& m) { return m.mPj >= 0 && at(m.mPj) < m.table.gPeakOn.size(); }

} // namespace

std::int32_t LineMeasure::count() const
{
    const auto reach = static_cast<std::int64_t>(std::min(x.size(), y.size()));
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(para.plptwork, 0, reach));
}

double LineMeasure::base(double v) const
{
    const std::int32_t s = table.gPeakStart[at(mPj)];
    const double xs = s >= 0 && s < count() ? x[at(s)] : 0.0;
    const double dx = static_cast<double>(line.mLineX2) - line.mLineX1;
    if (dx == 0)
        return line.mLineY1;
    // The line is anchored at the x of the start sample, not at mLineX1, and so has the height
    // mLineY1 exactly there. From (0,1) to (2,5), with the start sample at 0, the height at 1 is 1
    // + 4/2 * 1 = 3.
    return line.mLineY1 + (static_cast<double>(line.mLineY2) - line.mLineY1) / dx * (v - xs);
}

// Method 2 moves ends that lie within 0.02 of a limit or beyond it; the others move only ends more
// than 0.005 outside. With an upper limit of 0.5, method 2 turns 0.49 into 0.48, while otherwise
// 0.503 stays and 0.506 becomes 0.495.
void ClipLineToScanRange(MeasureLine& l, std::int32_t method, float evInit, float evFinal)
{
    const float hi = std::max(evInit, evFinal), lo = std::min(evInit, evFinal);
    if (method == 2) {
        for (float* e : {&l.mLineX1, &l.mLineX2})
            if (static_cast<float>(*e + 0.02f) > hi)
                *e = hi - 0.02f;
        for (float* e : {&l.mLineX1, &l.mLineX2})
            if (static_cast<float>(*e - 0.02f) < lo)
                *e = lo + 0.02f;
        return;
    }
    const float over = hi + 0.005f, under = lo - 0.005f;
    for (float* e : {&l.mLineX1, &l.mLineX2})
        if (*e > over)
            *e = hi - 0.005f;
    for (float* e : {&l.mLineX1, &l.mLineX2})
        if (*e < under)
            *e = lo + 0.005f;
}

bool FindTangentStart(const LineMeasure& m)
{
    if (!inEntry(m))
        return false;
    PeakTable& t = m.table;
    const auto k = at(m.mPj);
    const std::int32_t n = m.count();
    // One past the first sample of the measured cycle.
    const std::int64_t cycleStart = cycleRange(t.gPeakCycle, m.para.NumSaPerSegment).first + 1;
    const auto from = static_cast<std::int32_t>(std::clamp<std::int64_t>(cycleStart, 1, std::max(n, 1)));
    const int direction = sign(static_cast<double>(m.line.mLineX2) - m.line.mLineX1);
    std::int32_t start = 0;
    // A cyclic scan passes the same x on its way out and back, so the samples must also run the
    // way the line was drawn. The loop bounds keep i - 1 and i + 1 inside the curve.
    for (std::int32_t i = from; i <= n - 2; ++i)
        if (crosses(m.x, i, m.line.mLineX1) && sign(static_cast<double>(m.x[at(i + 1)]) - m.x[at(i)]) == direction) {
            start = i;
            break;
        }
    if (start < 1) {
        t.gPeakStart[k] = 0;
        UserMessages::current().inform(kAgainstScan, kLineTitle);
        return false;
    }
    std::optional<std::int32_t> end;
    for (std::int32_t j = start + 2; j <= n - 2; ++j)
        if (crosses(m.x, j, m.line.mLineX2)) {
            end = j;
            break;
        }
    // Without its end the line would be measured to an index of another measurement.
    if (!end) {
        UserMessages::current().inform(kNoEnd, kLineTitle);
        return false;
    }
    // Both indexes are stored together, so a missing end leaves the earlier pair in place. Method
    // 0 keeps the line's second height as drawn; higher methods put both ends on the curve.
    t.gPeakStart[k] = start;
    t.gPeakEnd[k] = *end;
    m.line.mLineY1 = m.y[at(start)];
    if (t.gPeakMethod >= 1)
        m.line.mLineY2 = m.y[at(*end)];
    return true;
}

void FindPeakTop(const LineMeasure& m)
{
    if (!inEntry(m))
        return;
    PeakTable& t = m.table;
    const auto k = at(m.mPj);
    t.gPeakTop[k] = 0;
    t.gPeakHeight[k] = 0;
    // The top is the sample farthest from the mean height of the line's ends, but its stored
    // height is taken from the line. With ends at 1 and 3, a sample of 7 where the line is at 2.5
    // has distance 5 and height 4.5.
    const float mid = (m.line.mLineY1 + m.line.mLineY2) / 2;
    float best = 0;
    const std::int32_t last = std::min(t.gPeakEnd[k], m.count() - 1);
    for (std::int32_t i = std::max(t.gPeakStart[k], 0); i <= last; ++i) {
        const float d = std::fabs(m.y[at(i)] - mid);
        if (d > best) {
            t.gPeakTop[k] = i;
            t.gPeakHeight[k] = static_cast<float>(m.y[at(i)] - m.base(m.x[at(i)]));
            t.gPeakOn[k] = 1;
            best = d;
        }
    }
}

float 计算峰面积(const LineMeasure& m, std::int32_t a, std::int32_t b)
{
    if (!inEntry(m) || b < a)
        return 0;
    const TechnicPara& p = m.para;
    const float dt = p.plnumtechnic <= 13 ? (p.piEvIncrement / 10) / (p.piRatioScan / 10) : p.piperiodP / 1000;
    // Every sample from a to b counts for a full dt, and stretches below the line subtract:
    // heights 1, 2, 1 with a dt of 0.5 give 2.
    float sum = 0;
    const std::int32_t last = std::min(b, m.count() - 1);
    for (std::int32_t i = std::max(a, 0); i <= last; ++i)
        sum += static_cast<float>(m.y[at(i)] - m.base(m.x[at(i)])) * dt;
    return sum;
}

// Near the curve's ends, or when the x differences cancel, 1e6 stands in for the slope. For s = 2x
// at x = 0 to 4, the middle point gives (8 + 6 - 2 - 0) / (4 + 3 - 1 - 0) = 2.
double SlopeAt(std::span<const float> x, std::span<const float> s, std::int32_t i)
{
    const auto n = static_cast<std::int64_t>(std::min(x.size(), s.size()));
    if (i - 2 < 0 || i + 2 >= n)
        return 1e6;
    const double dx = static_cast<double>(x[at(i + 2)]) + x[at(i + 1)] - x[at(i - 1)] - x[at(i - 2)];
    if (dx == 0)
        return 1e6;
    return (static_cast<double>(s[at(i + 2)]) + s[at(i + 1)] - s[at(i - 1)] - s[at(i - 2)]) / dx;
}

// The differences are not divided by the x step, so the result is the steepest point only where x
// is evenly spaced. A flat stretch returns i1.
std::int32_t SteepestPoint(std::span<const float> s, std::int32_t i1, std::int32_t i2)
{
    const auto n = static_cast<std::int64_t>(s.size());
    std::int32_t result = i1;
    float best = 0;
    for (std::int32_t i = std::max(i1, 1); i <= i2 && i + 1 < n; ++i) {
        const float d = std::fabs(s[at(i + 1)] - s[at(i - 1)]);
        if (d > best) {
            result = i;
            best = d;
        }
    }
    return result;
}

// Parallel lines return the first point, and two slopes of 1e6 count as parallel. Slope 1 through
// (0,0) and slope -1 through (4,0) meet at (2,2).
void IntersectLines(float x1, float y1, float k1, float x2, float y2, float k2, float& x, float& y)
{
    if (k1 == k2) {
        x = x1;
        y = y1;
        return;
    }
    x = (k2 * x2 - k1 * x1 + y1 - y2) / (k2 - k1);
    y = ((x2 - x1) * k1 * k2 + k2 * y1 - k1 * y2) / (k2 - k1);
}

void SeekLH(const LineMeasure& m, float& xll, float& yll, float& xhh, float& yhh)
{
    if (!inEntry(m))
        return;
    PeakTable& t = m.table;
    const auto k = at(m.mPj);
    const std::int32_t n = m.count();
    const std::int32_t s = t.gPeakStart[k], e = t.gPeakEnd[k];
    if (s < 0 || e < 0 || s >= n || e >= n)
        return;
    // Slopes come from the smoothed copy, heights from the curve itself. The tangents at start and
    // end are cut with the one at the steepest point, which gives the two corners of the step.
    const std::vector<float> sm = smoothed(m);
    const std::span<const float> x = m.x.first(at(n));
    const auto ks = static_cast<float>(SlopeAt(x, sm, s));
    const auto ke = static_cast<float>(SlopeAt(x, sm, e));
    const std::int32_t top = SteepestPoint(sm, s, e);
    t.gPeakTop[k] = top;
    const auto kt = static_cast<float>(SlopeAt(x, sm, top));
    IntersectLines(x[at(s)], m.y[at(s)], ks, x[at(top)], m.y[at(top)], kt, xll, yll);
    IntersectLines(x[at(e)], m.y[at(e)], ke, x[at(top)], m.y[at(top)], kt, xhh, yhh);
}

void SeekKw(const LineMeasure& m)
{
    if (!inEntry(m))
        return;
    PeakTable& t = m.table;
    const auto k = at(m.mPj);
    // measureLine has just stored the upper corner as the area and the rise between the corners as
    // the height, so corners at 1 and 5 give 5 - 4/2 = 3, halfway up. The last crossing wins;
    // without one, the steepest point stays as the top.
    const float level = t.gPeakArea[k] - t.gPeakHeight[k] / 2;
    const std::int32_t last = std::min(t.gPeakEnd[k], m.count() - 1);
    for (std::int32_t i = std::max(t.gPeakStart[k], 1); i <= last; ++i) {
        const float a = m.y[at(i - 1)], b = m.y[at(i)];
        if ((a > level && level >= b) || (a < level && level <= b)) {
            t.gPeakTop[k] = i;
            t.gPeakOn[k] = 1;
        }
    }
}

bool measureLine(const LineMeasure& m)
{
    if (!inEntry(m))
        return false;
    PeakTable& t = m.table;
    const auto k = at(m.mPj);
    ClipLineToScanRange(m.line, t.gPeakMethod, m.para.piEvInit, m.para.piEvFinal);
    // Two ends beyond the same limit are clipped to one value, which leaves no line to measure.
    if (m.line.mLineX2 == m.line.mLineX1)
        return false;
    if (!FindTangentStart(m))
        return false;
    switch (t.gPeakMethod) {
    case 0:
        FindPeakTop(m);
        // If no sample stood out, the top is 0 and lies before the start, so the area is 0.
        t.gPeakArea[k] = 计算峰面积(m, t.gPeakStart[k], t.gPeakTop[k]);
        break;
    case 1:
        FindPeakTop(m);
        t.gPeakArea[k] = 计算峰面积(m, t.gPeakStart[k], t.gPeakEnd[k]);
        break;
    case 2: {
        float xll = 0, yll = 0, xhh = 0, yhh = 0;
        SeekLH(m, xll, yll, xhh, yhh);
        t.gPeakWinLo[k] = xll;
        t.gPeakWinHi[k] = xhh;
        t.gPeakHeight[k] = yhh - yll;
        t.gPeakArea[k] = yhh;
        SeekKw(m);
        break;
    }
    default:
        break;
    }
    return true;
}

bool lineToolReleased(const LineMeasure& m, std::int16_t mode, const std::function<void()>& Let_mXm)
{
    if (!inEntry(m))
        return false;
    if (mode == kLineToolDraw && m.x.size() < 3)
        return false;
    // The stored start and end samples are compared with the direction of the edited line before
    // measuring, because measureLine overwrites those indexes.
    if (mode == kLineToolEdit) {
        const PeakTable& t = m.table;
        const auto k = at(m.mPj);
        const std::int32_t n = m.count();
        const std::int32_t s = t.gPeakStart[k], e = t.gPeakEnd[k];
        if (s >= 0 && e >= 0 && s < n && e < n
            && sign(static_cast<double>(m.x[at(e)]) - m.x[at(s)])
                   != sign(static_cast<double>(m.line.mLineX2) - m.line.mLineX1)
            && Let_mXm)
            Let_mXm();
    }
    return measureLine(m);
}

} // namespace kvn::analysis
