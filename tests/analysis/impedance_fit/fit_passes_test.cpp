// The automatic fit: the coordinate search on a toy criterion, the error measures against direct
// sums, the searches of one pass of every model, and whole fits of ideal spectra beside the
// reference fit of GSL from the same start.

#include "analysis/impedance_fit/fit_driver.h"
#include "analysis/impedance_fit/gsl_reference.h"
#include "analysis/impedance_fit/spectrum_fixture.h"

#include "core/user_messages.h"
#include "experiment/curve_slots.h"
#include "experiment/work_curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace kvn::analysis::impedance_fit {
namespace {

using test::Generator;

// --- The coordinate search ----------------------------------------------------------------------

// Runs the search of `kind` from factor 1 over a criterion of the element value base × factor,
// recording every evaluation.
struct ToySearch {
    explicit ToySearch(SearchKind kind, double base = 1) : kind(kind), base(base) {}
    SearchKind kind;
    double base;
    double factor = 1, saved = 0;
    std::vector<double> tried; // factor at each evaluation
    template <typename F>
    void run(F criterion)
    {
        CoordinateSearch(searchRule(kind), factor, saved, base, [&](bool) {
            tried.push_back(factor);
            return criterion(base * factor);
        });
    }
};

TEST(ImpedanceFitSearch, AnEqualErrorIsUndoneAtEveryLevelOfBothDirections)
{
    const struct {
        SearchKind kind;
        int levels;
        int extra; // evaluations after each direction
    } cases[] = {
        {SearchKind::FitParameter, 4, 0},
        {SearchKind::FitExponent, 4, 1},
        {SearchKind::ValueByArc, 6, 0},
        {SearchKind::ExponentByArc, 4, 1},
    };
    for (const auto& c : cases) {
        ToySearch s{c.kind, 0.5};
        s.run([](double) { return 7.0; });
        EXPECT_EQ(s.factor, 1.0) << static_cast<int>(c.kind);
        // Per direction: the start, one failed trial per level, the extra evaluation.
        std::vector<double> expected;
        for (const double step : {0.01, -0.01}) {
            expected.push_back(1.0);
            for (int level = 0; level < c.levels; ++level)
                expected.push_back(static_cast<double>(static_cast<float>(1 + step / std::pow(10.0, level))));
            for (int e = 0; e < c.extra; ++e)
                expected.push_back(1.0);
        }
        EXPECT_EQ(s.tried, expected) << static_cast<int>(c.kind);
    }
}

TEST(ImpedanceFitSearch, RefinesLevelByLevelInTheDirectionThatImproves)
{
    // Each direction only goes its own way, each level from where the coarser one stopped: a target
    // passed by a coarse step is not approached again from the other side, so the result lies
    // within a few steps of the finest level that still moved it.
    const double down = static_cast<double>(static_cast<float>(0.99));
    const struct {
        double target, reached, tolerance;
    } cases[] = {
        {1.0345678, 1.0345678, 1.1e-5},
        {1.0000042, 1.0000042, 1.1e-5},
        {0.9760123, 0.9760123, 2.5e-5},
        {0.9712345, down * down * down, 1e-15},
    };
    for (const auto& c : cases) {
        ToySearch s{SearchKind::FitParameter};
        s.run([&c](double v) { return std::fabs(v - c.target); });
        EXPECT_NEAR(s.factor, c.reached, c.tolerance * c.reached) << c.target;
    }
}

TEST(ImpedanceFitSearch, AnExponentPushedPastOneEndsAtOneExactly)
{
    for (const SearchKind kind : {SearchKind::FitExponent, SearchKind::ExponentByArc}) {
        ToySearch s{kind, 0.93};
        s.run([](double n) { return std::fabs(n - 1.2); });
        ASSERT_GT(*std::max_element(s.tried.begin(), s.tried.end()) * s.base, 1.0);
        EXPECT_EQ(s.factor, 1 / 0.93);
        EXPECT_EQ(static_cast<float>(s.base * s.factor), 1.0f);
        // The value search has no such cap.
        ToySearch y{SearchKind::FitParameter, 0.93};
        y.run([](double v) { return std::fabs(v - 1.2); });
        EXPECT_NEAR(y.base * y.factor, 1.2, 0.01 * 1.2);
    }
}

TEST(ImpedanceFitSearch, TheArcValueSearchGoesDownToSteps1e7)
{
    ToySearch s{SearchKind::ValueByArc};
    s.run([](double v) { return std::fabs(v - (1 + 3e-7)); });
    EXPECT_NEAR(s.factor, 1 + 3e-7, 1.3e-7);
    ToySearch coarse{SearchKind::FitParameter};
    coarse.run([](double v) { return std::fabs(v - (1 + 3e-7)); });
    EXPECT_EQ(coarse.factor, 1.0);
}

// --- The error measures -------------------------------------------------------------------------

struct Rig {
    Rig() { UserMessages::setCurrent(&messages); }
    ~Rig() { UserMessages::setCurrent(nullptr); }
    // The fitted curve given by its points directly (Re, -Im).
    void stage(const std::vector<std::pair<double, double>>& z)
    {
        curves.gStageY.assign(z.size() + 10, 0);
        curves.gStageY2.assign(z.size() + 10, 0);
        for (std::size_t i = 0; i < z.size(); ++i) {
            curves.gStageY[i] = static_cast<float>(1 / std::hypot(z[i].first, z[i].second));
            curves.gStageY2[i] = static_cast<float>(std::atan2(z[i].second, z[i].first));
        }
    }
    std::complex<double> measured(std::size_t i) const
    {
        return std::polar(1.0 / work.gWorkY[i], static_cast<double>(work.gWorkY2[i]));
    }
    std::complex<double> fitted(std::size_t i) const
    {
        return std::polar(1.0 / curves.gStageY[i], static_cast<double>(curves.gStageY2[i]));
    }
    ScriptedMessages messages;
    WorkCurves work;
    std::int32_t count = 0;
    CurveSlots curves;
    ImpedanceModel circuit;
    ImpedanceFit fit{circuit, work, count, curves};
};

Generator circuit(const char* text, std::initializer_list<std::pair<float, float>> elements)
{
    Generator g;
    g.text = QString::fromLatin1(text);
    std::size_t k = 1;
    for (const auto& [n, y] : elements) {
        g.n[k] = n;
        g.y[k] = y;
        ++k;
    }
    return g;
}

TEST(ImpedanceFitError, DistanceAndArcErrorAgainstDirectSums)
{
    Rig rig;
    const Generator g = circuit("R(QR)", {{0, 0.1f}, {0.9f, 2e-5f}, {0, 0.01f}});
    rig.count = test::writeSpectrum(rig.work, g, test::fallingFrequencies());
    ASSERT_TRUE(rig.fit.FitModel(11, 0));
    rig.circuit.countElements();
    rig.fit.ResetFactors();
    rig.fit.mNBase = {0, 0, 0.85, 0};
    rig.fit.mYBase = {0, 0.09, 3e-5, 0.011};
    rig.fit.ApplyElementValues();
    ASSERT_TRUE(rig.fit.制作拟合曲线());
    const Point c{60, 10};
    for (const auto& [start, end] : {std::pair{0, 30}, {4, 9}, {12, 12}}) {
        double distance = 0, fitted = 0, measured = 0;
        for (int i = start; i <= end; ++i) {
            const auto u = static_cast<std::size_t>(i);
            distance += std::abs(rig.measured(u) - rig.fitted(u));
            fitted += std::abs(std::conj(rig.fitted(u)) - std::complex<double>(c.x, -c.y));
            measured += std::abs(std::conj(rig.measured(u)) - std::complex<double>(c.x, -c.y));
        }
        EXPECT_NEAR(rig.fit.FitError(start, end, 2), distance, 1e-9 * distance) << start << ".." << end;
        EXPECT_DOUBLE_EQ(rig.fit.MeasuredArcSum(start, end, c), measured);
        EXPECT_NEAR(rig.fit.ArcError(start, end, c, rig.fit.MeasuredArcSum(start, end, c)),
                    std::fabs(fitted - measured), 1e-9 * fitted);
    }
    EXPECT_GT(rig.fit.FitError(0, 30, 2), 1.0);
}

TEST(ImpedanceFitError, CurveDistanceFromTheLineOfTheNearestFittedPoints)
{
    // Twelve measured points on the line -Im = 2 Re - 10; the fitted points of the cases.
    std::vector<std::pair<double, double>> line;
    for (int i = 0; i < 12; ++i)
        line.push_back({10.0 + i, 2.0 * i + 10});
    const struct {
        const char* what;
        int i;
        std::vector<std::pair<double, double>> fitted;
        double term;
    } cases[] = {
        {"collinear, the nearest is a neighbour", 5,
         [&] {
             auto f = line;
             f[5] = {10.0 + 4.5, 2.0 * 4.5 + 10};
             return f;
         }(),
         0},
        // A vertical fitted line: the right angle instead of the slope; Zm(5) 1 to its right.
        {"vertical fitted line", 5,
         [] {
             std::vector<std::pair<double, double>> f;
             for (int i = 0; i < 12; ++i)
                 f.push_back({14.0, 5.0 + 4 * i});
             return f;
         }(),
         1},
        // Two fitted points that coincide: no slope at all, the right angle gives the horizontal
        // distance to the measured point.
        {"coinciding fitted points", 5,
         [&] {
             std::vector<std::pair<double, double>> f(12, {100.0, 100.0});
             f[5] = f[4] = {17.0, 20.0};
             return f;
         }(),
         2},
        // Only i-3..i+3 are searched at the ends: the fitted point on Zm(0) itself is index 4, out
        // of reach; points 0..3 lie 3 below the measured ones.
        {"first point", 0,
         [&] {
             std::vector<std::pair<double, double>> f(12, {500.0, 500.0});
             for (int i = 0; i < 4; ++i)
                 f[static_cast<std::size_t>(i)] = {line[static_cast<std::size_t>(i)].first + 10.0, 7.0};
             f[0] = {10.0, 7.0};
             f[4] = line[0];
             return f;
         }(),
         3},
        {"last point", 11,
         [&] {
             std::vector<std::pair<double, double>> f(12, {500.0, 500.0});
             for (int i = 8; i < 12; ++i)
                 f[static_cast<std::size_t>(i)] = {static_cast<double>(i), 29.0};
             f[11] = {21.0, 29.0};
             f[7] = line[11];
             return f;
         }(),
         3},
    };
    for (const auto& c : cases) {
        Rig rig;
        rig.count = test::writePoints(rig.work, line);
        rig.stage(c.fitted);
        EXPECT_NEAR(rig.fit.CurveDistance(c.i), c.term, 1e-4) << c.what;
        EXPECT_NEAR(rig.fit.FitError(c.i, c.i, 3), c.term, 1e-4) << c.what;
    }
}

// --- The passes ---------------------------------------------------------------------------------

struct Call {
    int element;
    SearchKind kind;
    std::int32_t start, end;
    std::int32_t criterion; // FitError kind, 0 for the arc criterion
    bool operator==(const Call&) const = default;
};

struct Spy : FitSearches {
    void SearchFitParameter(int k, std::int32_t s, std::int32_t e, std::int32_t kind) override
    {
        calls.push_back({k, SearchKind::FitParameter, s, e, kind});
    }
    void SearchFitExponent(int k, std::int32_t s, std::int32_t e, std::int32_t kind) override
    {
        calls.push_back({k, SearchKind::FitExponent, s, e, kind});
    }
    void SearchValueByArc(int k, std::int32_t s, std::int32_t e, Point c) override
    {
        centres.push_back(c);
        calls.push_back({k, SearchKind::ValueByArc, s, e, 0});
    }
    void SearchExponentByArc(int k, std::int32_t s, std::int32_t e, Point c) override
    {
        centres.push_back(c);
        calls.push_back({k, SearchKind::ExponentByArc, s, e, 0});
    }
    std::vector<Call> calls;
    std::vector<Point> centres;
};

TEST(ImpedanceFitPass, EveryModelsSearchesInOrder)
{
    constexpr auto Y = SearchKind::FitParameter;
    constexpr auto N = SearchKind::FitExponent;
    constexpr auto YA = SearchKind::ValueByArc;
    constexpr auto NA = SearchKind::ExponentByArc;
    // First 2, Apex 10, ArcEnd 20, Mid 28, Last 35 of 40 points.
    const ArcPoints p{2, 10, 20, 28, 35};
    const struct {
        std::int32_t model;
        std::vector<Call> calls;
    } cases[] = {
        {1, {{1, Y, 2, 7, 2}, {2, Y, 2, 20, 2}, {3, Y, 15, 20, 2}}},
        {2, {{1, Y, 2, 7, 2}, {2, Y, 2, 20, 2}, {3, Y, 10, 28, 2}, {4, Y, 20, 35, 2}, {5, Y, 28, 35, 2}}},
        {11, {{1, YA, 2, 5, 0}, {2, Y, 2, 20, 2}, {2, NA, 7, 13, 0}, {2, Y, 2, 20, 2}, {3, Y, 15, 20, 2}}},
        {12,
         {{1, YA, 2, 5, 0},
          {2, Y, 2, 20, 2},
          {2, NA, 7, 13, 0},
          {2, Y, 2, 20, 2},
          {3, Y, 10, 28, 2},
          {4, Y, 20, 35, 2},
          {4, N, 20, 35, 2},
          {4, Y, 20, 35, 2}}},
        {13,
         {{1, YA, 2, 5, 0},
          {2, Y, 2, 20, 2},
          {2, NA, 7, 13, 0},
          {2, Y, 2, 20, 2},
          {3, Y, 17, 23, 2},
          {4, Y, 28, 35, 2},
          {4, N, 28, 28, 2},
          {4, Y, 28, 35, 2},
          {5, Y, 32, 35, 3}}},
        {3, {}},
    };
    for (const auto& c : cases) {
        Spy spy;
        RunPass(c.model, p, {1.5, 2.5}, 40, spy);
        EXPECT_EQ(spy.calls, c.calls) << c.model;
        for (const Point& centre : spy.centres) {
            EXPECT_EQ(centre.x, 1.5);
            EXPECT_EQ(centre.y, 2.5);
        }
    }
}

TEST(ImpedanceFitPass, WindowsAreClippedToTheSpectrumAndAnEmptyOneIsSkipped)
{
    constexpr auto Y = SearchKind::FitParameter;
    // Model 2 with Mid left past the end by an earlier estimate: [Mid, Last] is empty.
    Spy spy;
    RunPass(2, {0, 3, 8, 14, 10}, {}, 12, spy);
    const std::vector<Call> expected = {{1, Y, 0, 5, 2}, {2, Y, 0, 8, 2}, {3, Y, 3, 11, 2}, {4, Y, 8, 10, 2}};
    EXPECT_EQ(spy.calls, expected);
    Spy none;
    RunPass(13, {0, 3, 11, 14, 11}, {}, 0, none);
    EXPECT_TRUE(none.calls.empty());
}

// --- Whole fits ---------------------------------------------------------------------------------

struct Model {
    std::int32_t number;
    Generator g;
    int elements;
    double tolerance; // relative, of every element of the generator
};

const Model kModels[] = {
    {1, circuit("R(CR)", {{0, 0.1f}, {1, 1e-5f}, {0, 0.01f}}), 3, 0.02},
    {11, circuit("R(QR)", {{0, 0.1f}, {0.9f, 2e-5f}, {0, 0.01f}}), 3, 0.02},
    {2, circuit("R(CR)(CR)", {{0, 0.1f}, {1, 1e-6f}, {0, 0.01f}, {1, 5e-4f}, {0, 0.005f}}), 5, 0.05},
    {12, circuit("R(QR)Q", {{0, 0.02f}, {0.9f, 3.8e-6f}, {0, 0.01f}, {0.9f, 0.019f}}), 4, 0.05},
    {13, circuit("R(QR)(QR)", {{0, 0.02f}, {0.95f, 8.67e-7f}, {0, 0.01f}, {0.9f, 2.74e-4f}, {0, 0.005f}}), 5, 0.05},
};

// The kind-2 error (Ω) of a fit of these spectra in Singles cannot go much below this.
constexpr double kSingleFloor = 0.01;

// The kind-2 error over the whole spectrum of the fit's values as they stand.
double wholeError(ImpedanceFit& fit, std::int32_t count)
{
    fit.ApplyElementValues();
    fit.制作拟合曲线();
    return fit.FitError(0, count - 1, 2);
}

void estimate(Rig& rig, const Model& m, const std::vector<double>& f)
{
    rig.count = test::writeSpectrum(rig.work, m.g, f);
    rig.fit.ResetFactors();
    ASSERT_TRUE(rig.fit.FitModel(m.number, 0));
    rig.circuit.countElements();
    ASSERT_TRUE(rig.fit.FitModel(m.number, 1));
}

TEST(ImpedanceFitWhole, IdealSpectraOfEveryModelFromTheEstimate)
{
    const std::vector<double> f = test::fallingFrequencies();
    for (const Model& m : kModels) {
        Rig rig;
        estimate(rig, m, f);
        const double before = wholeError(rig.fit, rig.count);
        rig.fit.mFitRun = true;
        int passes = 0;
        ASSERT_TRUE(rig.fit.FitModel(m.number, 2, [&](std::int32_t p) { EXPECT_EQ(p, passes++); }));
        EXPECT_EQ(passes, 21);
        const double after = wholeError(rig.fit, rig.count);
        // An estimate already at the precision of Singles (model 1) is not bettered.
        EXPECT_LT(after, std::max(before, kSingleFloor)) << m.number;
        for (int k = 1; k <= m.elements; ++k) {
            const auto i = static_cast<std::size_t>(k);
            EXPECT_NEAR(rig.circuit.gCircuitY[i] / m.g.y[i], 1, m.tolerance) << "model " << m.number << " Y" << k;
            if (m.g.n[i] != 0 && m.g.n[i] != 1) {
                EXPECT_NEAR(rig.circuit.gCircuitN[i] / m.g.n[i], 1, m.tolerance) << "model " << m.number << " n" << k;
            }
        }
        EXPECT_TRUE(rig.messages.shown.empty());
    }
}

TEST(ImpedanceFitWhole, TheReferenceFitFromTheSameStartRecoversTheGenerator)
{
    const std::vector<double> f = test::fallingFrequencies();
    for (const Model& m : kModels) {
        Rig rig;
        estimate(rig, m, f);
        test::Circuit start{m.g.text, {}, {}};
        std::vector<Impedance> measured;
        for (std::size_t i = 0; i < f.size(); ++i) {
            const std::complex<double> z = rig.measured(i);
            measured.push_back({z.real(), z.imag()});
        }
        for (std::size_t k = 1; k <= static_cast<std::size_t>(m.elements); ++k) {
            start.n[k] = rig.fit.mNBase[k];
            start.y[k] = rig.fit.mYBase[k];
        }
        const test::ReferenceResult r = test::referenceFit(start, m.elements, f, measured);
        for (std::size_t k = 1; k <= static_cast<std::size_t>(m.elements); ++k) {
            EXPECT_NEAR(r.circuit.y[k] / m.g.y[k], 1, 1e-3) << "model " << m.number << " Y" << k;
            if (m.g.n[k] != 0) {
                EXPECT_NEAR(r.circuit.n[k] / m.g.n[k], 1, 1e-3) << "model " << m.number << " n" << k;
            }
        }
    }
}

TEST(ImpedanceFitWhole, AStopEndsTheFitAfterThePassInHand)
{
    Rig rig;
    estimate(rig, kModels[4], test::fallingFrequencies());
    rig.fit.mFitRun = true;
    std::vector<std::int32_t> refreshed;
    std::array<double, kMaxElements + 1> atSixthRefresh{};
    rig.fit.FitModel(13, 2, [&](std::int32_t p) {
        refreshed.push_back(p);
        if (p == 6) {
            rig.fit.mFitRun = false;
            atSixthRefresh = rig.fit.mYFactor;
        }
    });
    EXPECT_EQ(refreshed, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6}));
    // Pass 6 still searched.
    EXPECT_NE(rig.fit.mYFactor, atSixthRefresh);
    EXPECT_FALSE(rig.fit.mFitRun);
    // Not set: no pass at all.
    EXPECT_TRUE(rig.fit.FitModel(13, 2, [&](std::int32_t) { ADD_FAILURE(); }));
    EXPECT_FALSE(rig.fit.FitModel(3, 2));
}

TEST(ImpedanceFitWhole, AnOverlayStagedByTheRefreshChangesNothing)
{
    // The repaint of the refresh stages the ticked overlays through the triple that holds the
    // fitted curve; every search makes the fitted curve anew before its first error.
    const Model& m = kModels[4];
    std::array<float, kMaxElements + 1> alone{}, overlaid{};
    for (bool overlays : {false, true}) {
        Rig rig;
        estimate(rig, m, test::fallingFrequencies());
        for (int slot : {1, 2}) {
            rig.curves.X[static_cast<std::size_t>(slot)].assign(41, 3.0f * slot);
            rig.curves.Y[static_cast<std::size_t>(slot)].assign(41, 0.5f * slot);
            rig.curves.Y2[static_cast<std::size_t>(slot)].assign(41, 0.1f * slot);
        }
        rig.fit.mFitRun = true;
        rig.fit.FitModel(m.number, 2, [&](std::int32_t) {
            rig.fit.ApplyElementValues();
            rig.fit.制作拟合曲线();
            if (overlays)
                for (int slot : {1, 2})
                    rig.curves.StageSlot(slot);
        });
        (overlays ? overlaid : alone) = rig.circuit.gCircuitY;
    }
    EXPECT_EQ(alone, overlaid);
}

TEST(ImpedanceFitWhole, ATwelvePointSpectrumFittedWhole)
{
    // Two points a decade: the windows of the passes reach the ends of the spectrum.
    const std::vector<double> f = test::fallingFrequencies(1e5, 1e5 / std::pow(10.0, 5.5), 2);
    ASSERT_EQ(f.size(), 12U);
    for (const Model& m : kModels) {
        if (m.number == 13)
            continue; // its estimate asks for more points
        Rig rig;
        estimate(rig, m, f);
        const double before = wholeError(rig.fit, rig.count);
        rig.fit.mFitRun = true;
        ASSERT_TRUE(rig.fit.FitModel(m.number, 2));
        EXPECT_LT(wholeError(rig.fit, rig.count), std::max(before, kSingleFloor)) << m.number;
    }
}

} // namespace
} // namespace kvn::analysis::impedance_fit
