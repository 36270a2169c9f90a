/*
 * Searches the element multipliers of an impedance model one at a time, following a fixed table of
 * searches per model. RunPass turns each row into a window of point indexes and calls the search
 * it names through FitSearches. The ImpedanceFit searches all run CoordinateSearch with a callback
 * that writes the element values, remakes the fitted curve and returns an error against the
 * measured spectrum. The multipliers and mSavedFactor are members, so a search starts from what
 * the one before it left, and the order of rows matters.
 */
#include "analysis/impedance_fit/fit_passes.h"

#include "analysis/impedance_fit/fit_driver.h"
#include "experiment/curve_slots.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kvn::analysis::impedance_fit {

namespace {

// searchRule indexes this table by the numeric value of SearchKind, so the rows must keep the
// enum's order. Last level 3 ends at a step of 0.01/1000 = 0.00001, last level 5 at 0.0000001.
constexpr SearchRule kRules[] = {
    {SearchKind::FitParameter, 3, false},
    {SearchKind::FitExponent, 3, true},
    {SearchKind::ValueByArc, 5, false},
    {SearchKind::ExponentByArc, 3, true},
};

constexpr auto Y = SearchKind::FitParameter;
constexpr auto N = SearchKind::FitExponent;
constexpr auto YArc = SearchKind::ValueByArc;
constexpr auto NArc = SearchKind::ExponentByArc;
constexpr auto First = ArcPoint::First;
constexpr auto Apex = ArcPoint::Apex;
constexpr auto ArcEnd = ArcPoint::ArcEnd;
constexpr auto Mid = ArcPoint::Mid;
constexpr auto Last = ArcPoint::Last;

constexpr PassSearch kModel1[] = {
    {1, Y, {First, 0}, {First, 5}, 2},
    {2, Y, {First, 0}, {ArcEnd, 0}, 2},
    {3, Y, {ArcEnd, -5}, {ArcEnd, 0}, 2},
};
constexpr PassSearch kModel2[] = {
    {1, Y, {First, 0}, {First, 5}, 2}, {2, Y, {First, 0}, {ArcEnd, 0}, 2}, {3, Y, {Apex, 0}, {Mid, 0}, 2},
    {4, Y, {ArcEnd, 0}, {Last, 0}, 2}, {5, Y, {Mid, 0}, {Last, 0}, 2},
};
// Element 2 has its value searched before and after its exponent, since each search moves one
// multiplier and a new exponent shifts the best value. RunPass does not pass on the errorKind of
// an arc row.
constexpr PassSearch kModel11[] = {
    {1, YArc, {First, 0}, {First, 3}, 2}, {2, Y, {First, 0}, {ArcEnd, 0}, 2},   {2, NArc, {Apex, -3}, {Apex, 3}, 2},
    {2, Y, {First, 0}, {ArcEnd, 0}, 2},   {3, Y, {ArcEnd, -5}, {ArcEnd, 0}, 2},
};
constexpr PassSearch kModel12[] = {
    {1, YArc, {First, 0}, {First, 3}, 2}, {2, Y, {First, 0}, {ArcEnd, 0}, 2}, {2, NArc, {Apex, -3}, {Apex, 3}, 2},
    {2, Y, {First, 0}, {ArcEnd, 0}, 2},   {3, Y, {Apex, 0}, {Mid, 0}, 2},     {4, Y, {ArcEnd, 0}, {Last, 0}, 2},
    {4, N, {ArcEnd, 0}, {Last, 0}, 2},    {4, Y, {ArcEnd, 0}, {Last, 0}, 2},
};
constexpr PassSearch kModel13[] = {
    {1, YArc, {First, 0}, {First, 3}, 2}, {2, Y, {First, 0}, {ArcEnd, 0}, 2},   {2, NArc, {Apex, -3}, {Apex, 3}, 2},
    {2, Y, {First, 0}, {ArcEnd, 0}, 2},   {3, Y, {ArcEnd, -3}, {ArcEnd, 3}, 2}, {4, Y, {Mid, 0}, {Last, 0}, 2},
    {4, N, {Mid, 0}, {Mid, 0}, 2},        {4, Y, {Mid, 0}, {Last, 0}, 2},       {5, Y, {Last, -3}, {Last, 0}, 3},
};

struct ModelPasses {
    std::int32_t model;
    std::span<const PassSearch> searches;
};
constexpr ModelPasses kPasses[] = {
    {1, kModel1}, {2, kModel2}, {11, kModel11}, {12, kModel12}, {13, kModel13},
};

std::int32_t pointOf(const ArcPoints& p, ArcPoint a)
{
    switch (a) {
    case ArcPoint::First:
        return p.mPtFirst;
    case ArcPoint::Apex:
        return p.mPtApex;
    case ArcPoint::ArcEnd:
        return p.mPtArcEnd;
    case ArcPoint::Mid:
        return p.mPtMid;
    case ArcPoint::Last:
        return p.mPtLast;
    }
    return 0;
}

// The sum is made in 64 bits so that it cannot overflow, then each end is clamped by itself.
// ArcEnd 3 with offset -5 gives 0. With 40 points, a window from 45 to 50 becomes 39 to 39: it
// shrinks to the last point and is not skipped.
std::int32_t clipped(const ArcPoints& p, WindowEnd e, std::int32_t count)
{
    const std::int64_t at = static_cast<std::int64_t>(pointOf(p, e.point)) + e.offset;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(at, 0, std::max(count - 1, 0)));
}

double distance(Impedance a, Impedance b) { return std::hypot(a.re - b.re, a.im - b.im); }
double distance(Impedance a, Point c) { return std::hypot(a.re - c.x, a.im - c.y); }

// The direction of (dRe, dIm) as the fit takes it: arctan of the slope, or a right angle signed by
// the product of the two when the real step is too small to divide by.
double direction(double dRe, double dIm)
{
    constexpr double kRightAngle = 1.570796326794895;
    // An exactly vertical step has a product of 0 and takes the negative angle. CurveDistance
    // gives the same result for either sign, as it uses the absolute sine of a difference.
    if (std::fabs(dRe) < 1e-16)
        return dIm * dRe > 0 ? kRightAngle : -kRightAngle;
    return std::atan(dIm / dRe);
}

constexpr double kFar = 1e16;

} // namespace

const SearchRule& searchRule(SearchKind kind) { return kRules[static_cast<int>(kind)]; }

void CoordinateSearch(const SearchRule& rule, double& factor, double& saved, double base,
                      const std::function<double(bool first)>& evaluate)
{
    // From a factor of 1, suppose 1.01 improves and 1.0201 does not: the factor returns to 1.01
    // and the next level tries 1.01 * 1.001 = 1.01101. The second direction starts from the factor
    // the first one reached.
    for (const double s : {0.01, -0.01}) {
        int level = 0;
        double best = evaluate(true);
        for (;;) {
            const float m = static_cast<float>(1 + s / std::pow(10.0, level));
            saved = factor;
            factor *= m;
            const double e = evaluate(false);
            // A NaN error fails this test as well, so a trial that cannot be judged is undone like
            // a worse one.
            if (e < best) {
                best = e;
                continue;
            }
            // With base 0.9 and a restored factor of 1.12 the exponent would be 1.008, so the
            // factor becomes 1/0.9, about 1.111. The cap acts only on a restore; trials in between
            // may exceed 1.
            factor = saved;
            // An exponent pushed past 1 falls back to exactly 1, a capacitor.
            if (rule.exponent && base * saved > 1)
                factor = 1 / base;
            if (level == rule.lastLevel)
                break;
            ++level;
        }
        // The last evaluation was of the rejected trial, so this one brings element values and
        // curve in line with the restored or capped factor.
        if (rule.exponent)
            evaluate(false);
    }
}

std::span<const PassSearch> passSearches(std::int32_t model)
{
    for (const ModelPasses& m : kPasses)
        if (m.model == model)
            return m.searches;
    return {};
}

void RunPass(std::int32_t model, const ArcPoints& points, Point arcCentre, std::int32_t count, FitSearches& searches)
{
    for (const PassSearch& s : passSearches(model)) {
        const std::int32_t start = clipped(points, s.from, count), end = clipped(points, s.to, count);
        // With no points both ends clip to 0 and would pass as a window of one point, hence the
        // separate test of count.
        if (count <= 0 || start > end)
            continue;
        switch (s.kind) {
        case SearchKind::FitParameter:
            searches.SearchFitParameter(s.element, start, end, s.errorKind);
            break;
        case SearchKind::FitExponent:
            searches.SearchFitExponent(s.element, start, end, s.errorKind);
            break;
        case SearchKind::ValueByArc:
            searches.SearchValueByArc(s.element, start, end, arcCentre);
            break;
        case SearchKind::ExponentByArc:
            searches.SearchExponentByArc(s.element, start, end, arcCentre);
            break;
        }
    }
}

// The searches and error measures of the fit's working values.

Impedance ImpedanceFit::Zf(std::int32_t i) const
{
    const auto& y = mCurves.gStageY;
    const auto& y2 = mCurves.gStageY2;
    if (i < 0 || i >= mCount || static_cast<std::size_t>(i) >= std::min(y.size(), y2.size()))
        return {std::nan(""), std::nan("")};
    // The stage holds the reciprocal of the magnitude and the phase in radians: 0.5 at phase 0
    // gives an impedance of 2 + 0i.
    const double value = y[static_cast<std::size_t>(i)], phase = y2[static_cast<std::size_t>(i)];
    return {std::cos(phase) / value, std::sin(phase) / value};
}

// Measures to the fitted curve as a line, not to the point of equal index. The closest fitted
// point within three indexes is joined to the nearer of its neighbours, and the sine of the angle
// between the two directions gives the perpendicular distance. For fitted points (0,0) and (1,0)
// and a measured (0.4,0.2), that is 0.447 * 0.447 = 0.2.
double ImpedanceFit::CurveDistance(std::int32_t i) const
{
    const Spectrum s(mWork, mCount);
    const std::int32_t count = s.count();
    if (i < 0 || i >= count)
        return 0;
    const Impedance zm = s.Zm(i);
    double nearest = kFar;
    std::int32_t b = -1;
    for (std::int32_t j = std::max(i - 3, 0); j <= std::min(i + 3, count - 1); ++j) {
        const double d = distance(zm, Zf(j));
        if (d < nearest) {
            nearest = d;
            b = j;
        }
    }
    if (b < 0)
        return std::nan("");
    const double dPrev = b - 1 < 0 ? kFar : distance(zm, Zf(b - 1));
    const double dNext = b + 1 > count - 1 ? kFar : distance(zm, Zf(b + 1));
    const std::int32_t o = dPrev < dNext ? b - 1 : b + 1;
    const Impedance zb = Zf(b);
    // A spectrum of one point has no line: the distance to that point.
    if (o < 0 || o > count - 1)
        return nearest;
    const Impedance zo = Zf(o);
    const double theta1 = direction(zb.re - zo.re, zb.im - zo.im);
    const double theta2 = direction(zb.re - zm.re, zb.im - zm.im);
    return std::fabs(distance(zb, zm) * std::sin(theta2 - theta1));
}

// Kind 2 compares points of equal index, kind 3 uses CurveDistance. Another kind sums to 0, and
// then no trial is strictly better, so none is accepted.
double ImpedanceFit::FitError(std::int32_t start, std::int32_t end, std::int32_t kind) const
{
    const Spectrum s(mWork, mCount);
    double sum = 0;
    for (std::int32_t i = std::max(start, 0); i <= std::min(end, s.count() - 1); ++i) {
        if (kind == 2)
            sum += distance(s.Zm(i), Zf(i));
        else if (kind == 3)
            sum += CurveDistance(i);
    }
    return sum;
}

double ImpedanceFit::MeasuredArcSum(std::int32_t start, std::int32_t end, Point centre) const
{
    const Spectrum s(mWork, mCount);
    double sum = 0;
    for (std::int32_t j = std::max(start, 0); j <= std::min(end, s.count() - 1); ++j)
        sum += distance(s.Zm(j), centre);
    return sum;
}

// Sums are compared, not single points, so deviations to either side of the circle cancel: fitted
// distances 9 and 11 against measured 10 and 10 give 0.
double ImpedanceFit::ArcError(std::int32_t start, std::int32_t end, Point centre, double measured) const
{
    double fitted = 0;
    for (std::int32_t j = std::max(start, 0); j <= std::min(end, mCount - 1); ++j)
        fitted += distance(Zf(j), centre);
    return std::fabs(fitted - measured);
}

void ImpedanceFit::search(SearchKind kind, int k, const std::function<double()>& criterion,
                          const std::function<void()>& beginDirection)
{
    if (k < 1 || k > kMaxElements)
        return;
    const SearchRule& rule = searchRule(kind);
    const auto i = static_cast<std::size_t>(k);
    double& factor = rule.exponent ? mNFactor[i] : mYFactor[i];
    CoordinateSearch(rule, factor, mSavedFactor, mNBase[i], [&](bool first) {
        if (first && beginDirection)
            beginDirection();
        // The criterion reads the curve, and the curve depends on the element values, so these
        // three calls must keep their order.
        ApplyElementValues();
        制作拟合曲线();
        return criterion();
    });
}

void ImpedanceFit::SearchFitParameter(int k, std::int32_t start, std::int32_t end, std::int32_t kind)
{
    search(SearchKind::FitParameter, k, [&] { return FitError(start, end, kind); }, {});
}

void ImpedanceFit::SearchFitExponent(int k, std::int32_t start, std::int32_t end, std::int32_t kind)
{
    search(SearchKind::FitExponent, k, [&] { return FitError(start, end, kind); }, {});
}

void ImpedanceFit::SearchValueByArc(int k, std::int32_t start, std::int32_t end, Point centre)
{
    double measured = 0;
    // The second callback runs before the first criterion call of each direction, so the initial 0
    // is never compared.
    search(
        SearchKind::ValueByArc, k, [&] { return ArcError(start, end, centre, measured); },
        [&] { measured = MeasuredArcSum(start, end, centre); });
}

void ImpedanceFit::SearchExponentByArc(int k, std::int32_t start, std::int32_t end, Point centre)
{
    double measured = 0;
    search(
        SearchKind::ExponentByArc, k, [&] { return ArcError(start, end, centre, measured); },
        [&] { measured = MeasuredArcSum(start, end, centre); });
}

} // namespace kvn::analysis::impedance_fit
