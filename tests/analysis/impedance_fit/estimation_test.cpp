// The initial estimate of the five models on ideal spectra, the searches for the arcs'
// points, the closed-form relations, and what the estimate does with a spectrum it cannot
// use.

#include "analysis/impedance_fit/estimation.h"
#include "analysis/impedance_fit/fit_driver.h"
#include "spectrum_fixture.h"

#include "core/user_messages.h"
#include "experiment/curve_slots.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kvn::analysis::impedance_fit {
namespace {

using test::Generator;

// Runs the initial estimate on made-up spectra whose right answer is known beforehand. circuit()
// describes a generator, writeSpectrum or writePoints fills the work curves from it or from plain
// (Re, -Im) pairs, and FitModel with 1 as its second argument locates the arcs' points and fills
// the bases that are compared. The fit in a Rig refers to the work curves and the count beside it,
// so count has to be set from the writer's result before the fit is called. Other tests call the
// searches and the closed-form relations directly.
struct Rig {
    Rig() { UserMessages::setCurrent(&messages); }
    ~Rig() { UserMessages::setCurrent(nullptr); }
    ScriptedMessages messages;
    WorkCurves work;
    std::int32_t count = 0;
    CurveSlots curves;
    ImpedanceModel circuit;
    // Declared last because it refers to the members above: they exist before it is built and
    // outlive it.
    ImpedanceFit fit{circuit, work, count, curves};
};

// -Im of every point, to find the points of the arcs independently of the searches.
std::vector<double> heights(const WorkCurves& w, std::int32_t n)
{
    // gWorkY holds 1/|Z| and gWorkY2 the phase, so sin(phase) / gWorkY is |Z| · sin(phase) = -Im
    // Z. For |Z| = 100 Ω, stored as 0.01, and a phase of 0.5 this is 47.9 Ω.
    std::vector<double> h;
    for (std::int32_t i = 0; i < n; ++i)
        h.push_back(std::sin(w.gWorkY2[static_cast<std::size_t>(i)]) / w.gWorkY[static_cast<std::size_t>(i)]);
    return h;
}

// The number is the one FitModel takes, and elements tells how many slots of the generator, from 1
// on, are compared. Both tolerances are relative.
struct Model {
    std::int32_t number;
    Generator g;
    int elements;
    double resistorTolerance, otherTolerance;
};

// Takes the (n, y) pairs in the order of the letters and fills the slots from 1 on; slot 0 stays
// as the Generator sets it up.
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

// Arcs near 160 Hz (one-arc models), near 1-3 kHz and 2-4 Hz (two-arc models), and a
// constant-phase tail below 10 Hz (model 12).
const Model kModels[] = {
    {1, circuit("R(CR)", {{0, 0.1f}, {1, 1e-5f}, {0, 0.01f}}), 3, 0.01, 0.05},
    {11, circuit("R(QR)", {{0, 0.1f}, {0.9f, 2e-5f}, {0, 0.01f}}), 3, 0.01, 0.05},
    {2, circuit("R(CR)(CR)", {{0, 0.1f}, {1, 1e-6f}, {0, 0.01f}, {1, 5e-4f}, {0, 0.005f}}), 5, 0.1, 0.1},
    {12, circuit("R(QR)Q", {{0, 0.02f}, {0.9f, 3.8e-6f}, {0, 0.01f}, {0.9f, 0.019f}}), 4, 0.1, 0.1},
    {13, circuit("R(QR)(QR)", {{0, 0.02f}, {0.95f, 8.67e-7f}, {0, 0.01f}, {0.9f, 2.74e-4f}, {0, 0.005f}}), 5, 0.1, 0.1},
};

TEST(ImpedanceEstimate, IdealSpectraOfEveryModel)
{
    for (const Model& m : kModels) {
        Rig rig;
        rig.count = test::writeSpectrum(rig.work, m.g, test::fallingFrequencies());
        ASSERT_EQ(rig.count, 31);
        ASSERT_TRUE(rig.fit.FitModel(m.number, 1)) << m.number << " " << rig.messages.shown.size();
        const ArcPoints& p = rig.fit.points;
        const std::vector<double> h = heights(rig.work, rig.count);
        std::int32_t apex = 1;
        // The first local maximum; of two equal neighbours the earlier one wins. The scan has no
        // end test, so a row of kModels needs a maximum inside its spectrum.
        while (!(h[apex] > h[apex - 1] && h[apex] >= h[apex + 1]))
            ++apex;
        EXPECT_EQ(p.mPtFirst, 0) << m.number;
        EXPECT_EQ(p.mPtApex, apex) << m.number;
        if (m.elements == 3) {
            // A single arc runs to the end of the spectrum, so with 31 points its end is index 30.
            // Models with a second part end the first arc at the valley instead.
            EXPECT_EQ(p.mPtArcEnd, rig.count - 1) << m.number;
        } else {
            std::int32_t valley = apex + 1;
            while (!(h[valley] < h[valley - 1] && h[valley] <= h[valley + 1]))
                ++valley;
            EXPECT_EQ(p.mPtArcEnd, valley) << m.number;
            EXPECT_EQ(p.mPtLast, rig.count - 1) << m.number;
            // Halfway between valley and last point, rounded down: a valley at 14 with the last
            // point at 30 would give 22.
            EXPECT_EQ(p.mPtMid, (valley + rig.count - 1) / 2) << m.number;
        }
        for (int k = 1; k <= m.elements; ++k) {
            const auto i = static_cast<std::size_t>(k);
            const bool resistor = m.g.n[i] == 0;
            const double tolerance = resistor ? m.resistorTolerance : m.otherTolerance;
            // The ratio is compared, so the tolerance means the same for 0.1 and for 1e-6: 0.01 on
            // a base of 0.1 accepts 0.099 to 0.101.
            EXPECT_NEAR(rig.fit.mYBase[i] / m.g.y[i], 1, tolerance) << "model " << m.number << " element " << k;
            // The exponents of resistors and capacitors are fixed by the model and must be exact;
            // only that of a constant-phase element is estimated.
            if (resistor || m.g.n[i] == 1)
                EXPECT_EQ(rig.fit.mNBase[i], m.g.n[i]) << "model " << m.number << " element " << k;
            else
                EXPECT_NEAR(rig.fit.mNBase[i] / m.g.n[i], 1, m.otherTolerance) << "model " << m.number << " element " << k;
        }
        EXPECT_TRUE(rig.messages.shown.empty()) << m.number;
    }
}

TEST(ImpedanceEstimate, ASpectrumThatStartsInductiveStartsAtItsFirstCapacitivePoint)
{
    Rig rig;
    // The inductor is 1/1e4 = 1e-4 H. Against 10 µF its reactance wins above about 5 kHz, so -Im
    // is negative in the first points.
    rig.count = test::writeSpectrum(rig.work, circuit("LR(CR)", {{-1, 1e4f}, {0, 0.1f}, {1, 1e-5f}, {0, 0.01f}}),
                                    test::fallingFrequencies());
    const std::vector<double> h = heights(rig.work, rig.count);
    ASSERT_LT(h[0], 0);
    std::int32_t first = 0;
    while (h[first] <= 0)
        ++first;
    // Makes sure that several points are skipped, so that a search which always starts near index
    // 0 cannot pass by chance.
    ASSERT_GT(first, 2);
    ASSERT_TRUE(rig.fit.FitModel(1, 1));
    EXPECT_EQ(rig.fit.points.mPtFirst, first);
    EXPECT_GT(rig.fit.points.mPtApex, first + 3);
}

// -Im of a made-up rising flank: the start point of the apex search counts as a miss.
TEST(ImpedanceEstimate, TheThirdMissEndsTheApexSearch)
{
    const struct {
        const char* name;
        double fifth;
        std::int32_t apex;
    } cases[] = {
        {"two dips after the start", 4.5, 6}, // misses at 3, 5 and 7: the higher 8 is not seen
        {"one dip after the start", 5.2, 8},  // misses at 3 and 7, then 8
    };
    for (const auto& c : cases) {
        // With 4.5, indices 5 and 7 both fall back; together with the start at 3 that is three
        // misses, and the apex stays at 6 although 9 follows. With 5.2 only index 7 falls back
        // before 8 is reached, and index 9 is the third miss.
        const std::vector<double> im = {1, 2, 3, 4, 5, c.fifth, 6, 5.5, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0.5, 0.4, 0.3};
        std::vector<std::pair<double, double>> z;
        for (std::size_t i = 0; i < im.size(); ++i)
            z.emplace_back(10 + static_cast<double>(i), im[i]);
        Rig rig;
        rig.count = test::writePoints(rig.work, z);
        LocateTwoArcs(Spectrum(rig.work, rig.count), rig.fit.points);
        EXPECT_EQ(rig.fit.points.mPtApex, c.apex) << c.name;
    }
}

TEST(ImpedanceEstimate, ASpectrumTooShortForTheWindowsIsRefused)
{
    for (const Model& m : kModels) {
        Rig rig;
        // Eight steps of a fifth of a decade below 1e5 Hz, which makes nine points.
        rig.count = test::writeSpectrum(rig.work, m.g, test::fallingFrequencies(1e5, 1e5 / std::pow(10.0, 8 / 5.0)));
        ASSERT_EQ(rig.count, 9);
        // A marker value: a refusal has to come before bases or arc points are written.
        rig.fit.mYBase.fill(7);
        rig.fit.points.mPtApex = 40; // left by a longer spectrum
        EXPECT_FALSE(rig.fit.FitModel(m.number, 1)) << m.number;
        ASSERT_EQ(rig.messages.shown.size(), 1u) << m.number;
        EXPECT_EQ(rig.messages.shown[0].text, kTooFewPoints);
        EXPECT_EQ(rig.fit.mYBase[1], 7) << m.number;
        EXPECT_EQ(rig.fit.points.mPtApex, 40) << m.number;
    }
    // Long enough, but the apex search of a falling spectrum leaves the old apex far out.
    Rig rig;
    std::vector<std::pair<double, double>> z;
    for (int i = 0; i < 20; ++i)
        z.emplace_back(10 + i, 20.0 - i);
    rig.count = test::writePoints(rig.work, z);
    // The last valid index is 19, so an apex of 40 lies outside the spectrum. The number of points
    // alone does not show this; the fit has to check the located points too before it reads there.
    rig.fit.points.mPtApex = 40;
    EXPECT_FALSE(rig.fit.FitModel(11, 1));
    EXPECT_EQ(rig.messages.shown.size(), 1u);
}

TEST(ImpedanceEstimate, AnEstimateThatCannotBeComputedKeepsItsBase)
{
    // The last point has an admittance of 0: the end of the arc, and so R1, its
    // capacitance and the arc's centre cannot be computed.
    Rig rig;
    rig.count = test::writeSpectrum(rig.work, kModels[0].g, test::fallingFrequencies());
    rig.work.gWorkY[static_cast<std::size_t>(rig.count - 1)] = 0;
    // Markers that differ from any estimate of this spectrum, so a base that was kept can be told
    // from one that was computed.
    rig.fit.mYBase = {0, 7, 7, 7};
    rig.fit.mNBase = {0, 7, 7, 7};
    rig.fit.mArcCentre = {5, 6, 0, 0};
    // The estimate still counts as done: what cannot be computed is left out item by item and does
    // not make the call fail.
    ASSERT_TRUE(rig.fit.FitModel(1, 1));
    // The series resistance does not depend on the damaged last point, so it is still found as
    // 1/10 Ω.
    EXPECT_NEAR(rig.fit.mYBase[1], 0.1, 1e-5);
    EXPECT_EQ(rig.fit.mArcCentre[0], 5);
    EXPECT_EQ(rig.fit.mArcCentre[1], 6);
    EXPECT_EQ(rig.fit.mYBase[2], 7);
    EXPECT_EQ(rig.fit.mYBase[3], 7);
    EXPECT_EQ(rig.fit.mNBase[1], 0);
    // The exponents 0, 1, 0 come from the model and not from the spectrum, so they are set even
    // where the value beside them is kept.
    EXPECT_EQ(rig.fit.mNBase[2], 1);
    EXPECT_EQ(rig.fit.mNBase[3], 0);
}

TEST(ImpedanceEstimate, CircleCentreOfThreePoints)
{
    const struct {
        const char* name;
        // A horizontal chord has a vertical bisector, whose slope is a division by zero; it is
        // tried as first and as second chord. The points (0, 0), (2, 0) and (3, 1) all lie √5 away
        // from (1, 2).
        double x1, y1, x2, y2, x3, y3, cx, cy;
    } cases[] = {
        {"horizontal first chord", 0, 0, 2, 0, 3, 1, 1, 2},
        {"horizontal second chord", 3, 1, 2, 0, 0, 0, 1, 2},
        {"a depressed arc's points", 5 + 3 * std::cos(2.8), -1 + 3 * std::sin(2.8), 5 + 3 * std::cos(1.6),
         -1 + 3 * std::sin(1.6), 5 + 3 * std::cos(0.5), -1 + 3 * std::sin(0.5), 5, -1},
    };
    for (const auto& c : cases) {
        const Point p = CircleCentre(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3);
        EXPECT_NEAR(p.x, c.cx, 1e-9) << c.name;
        EXPECT_NEAR(p.y, c.cy, 1e-9) << c.name;
    }
    // The ratio is limited to ±1e16 with its sign kept, both for a divisor at or near 0 and for a
    // quotient that is simply too large: 1 / -1e-20 would be -1e20.
    EXPECT_EQ(SafeRatio(1, 0), 1e16);
    EXPECT_EQ(SafeRatio(1, -1e-20), -1e16);
    EXPECT_EQ(SafeRatio(-1e20, 1), -1e16);
}

TEST(ImpedanceEstimate, TheExponentFromTheApexHeight)
{
    Rig rig;
    const double R = 100;
    auto exponentAt = [&](double height) {
        // One point is enough, since only its height against R counts: q = 2 · height / R, so 75
        // at R = 100 gives 1.5, which is held at 1.
        rig.count = test::writePoints(rig.work, {{60, height}});
        return EstimateExponent(Spectrum(rig.work, rig.count), 0, R);
    };
    EXPECT_EQ(exponentAt(75), 1);   // q = 1.5
    EXPECT_GE(exponentAt(50), 0.999); // q = 1: the apex of a half circle
    EXPECT_EQ(exponentAt(0), 0);
    EXPECT_EQ(exponentAt(-10), 0);
    for (double n : {0.5, 0.7, 0.85, 0.95}) {
        const double alpha = (1 - n) * kPi / 2;
        // The apex height of a depressed arc with exponent n. For n = 0.5, α is 45° and the height
        // 50 · (1 - 0.7071) / 0.7071 = 20.7, against 50 for a half circle.
        const double estimate = exponentAt(R / 2 * (1 - std::sin(alpha)) / std::cos(alpha));
        // The band is one-sided: the estimate may fall short of n by up to 0.0015 but may exceed
        // it by no more than rounding.
        EXPECT_LE(estimate, n + 1e-6) << n;
        EXPECT_GT(estimate, n - 0.0015) << n;
    }
}

TEST(ImpedanceEstimate, TheArcValuesComeBackFromAPointOfTheArc)
{
    const struct {
        double Rs, R, y, n, f;
    } cases[] = {{10, 100, 2e-5, 0.9, 159}, {5, 1000, 1e-4, 0.7, 3}, {0, 50, 1e-6, 0.95, 20000}, {10, 100, 1e-5, 1, 50}};
    for (const auto& c : cases) {
        const std::pair<float, float> q{static_cast<float>(c.n), static_cast<float>(c.y)};
        const std::pair<float, float> r{0.0f, static_cast<float>(1 / c.R)};
        // A series resistance of 0 cannot be written as y = 1/Rs, so that case leaves the resistor
        // out of the text.
        const Generator g = c.Rs == 0 ? circuit("(QR)", {q, r})
                                      : circuit("R(QR)", {{0.0f, static_cast<float>(1 / c.Rs)}, q, r});
        Rig rig;
        rig.count = test::writeSpectrum(rig.work, g, {c.f});
        const Spectrum s(rig.work, rig.count);
        // Divided by the float and not by c.y, because the generator stored the value as a float
        // and the spectrum was made from that.
        EXPECT_NEAR(EstimateCpeValue(s, 0, c.Rs, c.R, static_cast<float>(c.n)) / static_cast<float>(c.y), 1, 1e-4)
            << c.f;
        // At n = 1 the constant-phase element is a capacitor, so the separate capacitance relation
        // has to find the same value.
        if (c.n == 1) {
            EXPECT_NEAR(EstimateCapacitance(s, c.Rs, c.R, 0) / static_cast<float>(c.y), 1, 1e-4);
        }
    }
}

} // namespace
} // namespace kvn::analysis::impedance_fit
