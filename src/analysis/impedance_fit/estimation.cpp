#include "analysis/impedance_fit/estimation.h"

#include "experiment/work_curves.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kvn::analysis::impedance_fit {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// a / b, NaN where the program's error switch would skip the statement (zero divisor,
// overflow), so that what is computed from it fails too.
double ratio(double a, double b)
{
    if (b == 0 || !std::isfinite(a) || !std::isfinite(b))
        return kNaN;
    const double q = a / b;
    return std::isfinite(q) ? q : kNaN;
}

// The search for the first capacitive point: i from 0 to count - 4.
void locateFirst(const Spectrum& s, ArcPoints& p)
{
    for (std::int32_t i = 0; i <= s.count() - 4; ++i)
        if (s.Zm(i).im > 0) {
            p.mPtFirst = i;
            return;
        }
}

} // namespace

Spectrum::Spectrum(const WorkCurves& work, std::int32_t count)
    : mWork(work),
      mCount(std::clamp<std::int32_t>(
          count, 0,
          static_cast<std::int32_t>(std::min({work.gWorkX.size(), work.gWorkY.size(), work.gWorkY2.size(),
                                              static_cast<std::size_t>(INT32_MAX)}))))
{
}

Impedance Spectrum::Zm(std::int32_t i) const
{
    if (i < 0 || i >= mCount)
        return {kNaN, kNaN};
    const auto k = static_cast<std::size_t>(i);
    const double value = mWork.gWorkY[k], phase = mWork.gWorkY2[k];
    return {ratio(std::cos(phase), value), ratio(std::sin(phase), value)};
}

double Spectrum::omega(std::int32_t i) const
{
    return i < 0 || i >= mCount ? kNaN : kTwoPi * mWork.gWorkX[static_cast<std::size_t>(i)];
}

void LocateSingleArc(const Spectrum& s, ArcPoints& p)
{
    p.mPtArcEnd = s.count() - 1;
    locateFirst(s, p);
    double b = s.Zm(p.mPtFirst + 3).im;
    for (std::int32_t i = p.mPtFirst + 3; i <= p.mPtArcEnd - 3; ++i) {
        const double v = s.Zm(i).im;
        if (v > b) {
            p.mPtApex = i;
            b = v;
        }
    }
}

void LocateTwoArcs(const Spectrum& s, ArcPoints& p)
{
    p.mPtLast = s.count() - 1;
    locateFirst(s, p);
    // A point that does not pass the best so far is a miss, the start point among them;
    // the third miss ends each search.
    double b = s.Zm(p.mPtFirst + 3).im;
    int misses = 0;
    for (std::int32_t i = p.mPtFirst + 3; i <= p.mPtLast - 3; ++i) {
        const double v = s.Zm(i).im;
        if (v > b) {
            p.mPtApex = i;
            b = v;
        } else if (++misses == 3) {
            break;
        }
    }
    double e = s.Zm(p.mPtApex + 3).im;
    misses = 0;
    for (std::int32_t k = p.mPtApex + 3; k <= p.mPtLast - 3; ++k) {
        const double v = s.Zm(k).im;
        if (v < e) {
            p.mPtArcEnd = k;
            e = v;
        } else if (++misses == 3) {
            break;
        }
    }
    p.mPtMid = (p.mPtArcEnd + p.mPtLast) / 2;
}

double EstimateCapacitance(const Spectrum& s, double Rs, double R, std::int32_t k)
{
    return ratio(std::sqrt(ratio(R, s.Zm(k).re - Rs) - 1), s.omega(k) * R);
}

std::int32_t FindApex(const Spectrum& s, std::int32_t a, std::int32_t b)
{
    std::int32_t best = a;
    double top = s.Zm(a).im;
    for (std::int32_t i = a + 1; i <= b; ++i) {
        const double v = s.Zm(i).im;
        if (v > top) {
            best = i;
            top = v;
        }
    }
    return best;
}

double EstimateDiameter(const Spectrum& s, std::int32_t a, std::int32_t b) { return 2 * s.Zm(FindApex(s, a, b)).im; }

double EstimateExponent(const Spectrum& s, std::int32_t k, double R)
{
    const double q = ratio(s.Zm(k).im, R / 2);
    if (std::isnan(q))
        return kNaN;
    // The apex of a depressed arc of exponent n lies (1 - sin α) / cos α of the radius above
    // the axis, α = (1 - n)·π/2.
    for (int i = 0; i <= 1000; ++i) {
        const double d = i / 1000.0;
        const double c = d * kPi / 2;
        if ((1 - std::sin(c)) / std::cos(c) < q)
            return 1 - d;
    }
    return 0;
}

double EstimateCpeValue(const Spectrum& s, std::int32_t k, double Rs, double R, double n)
{
    const double x = s.Zm(k).re - Rs;
    const double B = (2 * x * R - R * R) * std::cos(n * kPi / 2);
    const double A = x - R;
    const double T = ratio(-B - std::sqrt(B * B - 4 * A * x * R * R), 2 * A);
    return ratio(1, std::pow(s.omega(k), n) * T);
}

double SafeRatio(double dx, double dy)
{
    if (std::fabs(dy) < 1e-16)
        dy = dy >= 0 ? 1e-16 : -1e-16;
    if (std::fabs(dx) > 1e16)
        dx = dx >= 0 ? 1e16 : -1e16;
    return dx / dy;
}

Point CircleCentre(double x1, double y1, double x2, double y2, double x3, double y3)
{
    // A point that could not be computed gives no centre (not the far one of parallel chords).
    for (double v : {x1, y1, x2, y2, x3, y3})
        if (!std::isfinite(v))
            return {kNaN, kNaN};
    const double dx1 = x2 - x1, dy1 = y2 - y1, dx2 = x3 - x2, dy2 = y3 - y2;
    const Point m1{(x1 + x2) / 2, (y1 + y2) / 2}, m2{(x2 + x3) / 2, (y2 + y3) / 2};
    const double s1 = -SafeRatio(dx1, dy1), s2 = -SafeRatio(dx2, dy2);
    Point c;
    c.x = std::fabs(s2 - s1) >= 1e-16 ? (m1.y - m2.y - m1.x * s1 + s2 * m2.x) / (s2 - s1) : 1e16;
    c.y = (c.x - m1.x) * s1 + m1.y;
    // A horizontal chord has a vertical bisector through its midpoint.
    if (std::fabs(dy1) < 1e-16) {
        c.x = m1.x;
        c.y = (m1.x - m2.x) * s2 + m2.y;
    }
    if (std::fabs(dy2) < 1e-16) {
        c.x = m2.x;
        c.y = (m2.x - m1.x) * s1 + m1.y;
    }
    return c;
}

} // namespace kvn::analysis::impedance_fit
