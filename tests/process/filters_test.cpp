/*
 * Checks the impedance spectrum filter and the mains filter, both as free functions and through
 * the menu calls around them. A rig puts a curve and its technic number into the work arrays, and
 * the menu call decides from the technic and the state of the curve whether to filter at all. A
 * run that does filter shows in the changed curve, in NumWorked and in the redraw calls recorded
 * by the facade; a refused one leaves the curve and NumWorked as they were.
 */
#include "operations_fixture.h"

#include "process/spectrum_filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace kvn::process::test {
namespace {

// A solution resistance before a resistor and a capacitor in parallel, from 100 kHz down to
// 0.1 Hz at twelve points a decade: |Y| and the phase of Z as the spectrum stores them.
struct Spectrum {
    std::vector<float> modulus, phase;
};
Spectrum rcSpectrum()
{
    Spectrum s;
    for (int k = 0; k <= 72; ++k) {
        const double f = 100000 * std::pow(10.0, -k / 12.0);
        // 1000 Ω and 10 µF have a time constant of 0.01 s, so the transition lies near 16 Hz, well
        // inside the sweep. |Z| goes from about 10 Ω at the top frequency to about 1010 Ω at the
        // lowest.
        const std::complex<double> jw(0, 2 * 3.14159265358979 * f);
        const std::complex<double> z = 10.0 + 1000.0 / (1.0 + jw * 1000.0 * 1e-5);
        s.modulus.push_back(static_cast<float>(1 / std::abs(z)));
        s.phase.push_back(static_cast<float>(std::arg(z)));
    }
    return s;
}

struct SpectrumRig : OperationsRig {
    // The base rig fills Y2 by itself, with ten times Y, so the phase has to be written over it
    // afterwards.
    explicit SpectrumRig(const Spectrum& s) : OperationsRig(s.modulus, 131)
    {
        for (std::size_t i = 0; i < s.phase.size(); ++i)
            work.gWorkY2[i] = s.phase[i];
    }
};

TEST(ImpedanceFilter, EndsKeptNeighboursOfTheEndsMeanedAndAnOutlierPulledIn)
{
    Spectrum s = rcSpectrum();
    const std::size_t out = 30;
    const float trueModulus = s.modulus[out];
    // The rig is built from the changed spectrum, so s.modulus[out] below means the outlier and
    // trueModulus the value before it.
    s.modulus[out] *= 1.5f;
    SpectrumRig r(s);
    r.ops.menu_阻抗谱滤波();
    const std::vector<float> m = r.y(), ph = r.y2();
    const std::size_t n = s.modulus.size();
    EXPECT_EQ(m.front(), s.modulus.front());
    EXPECT_EQ(m.back(), s.modulus.back());
    EXPECT_EQ(ph.front(), s.phase.front());
    EXPECT_EQ(ph.back(), s.phase.back());
    // A point next to an end has only one neighbour on the outer side, so its mean covers three
    // points instead of five.
    EXPECT_FLOAT_EQ(m[1], (s.modulus[0] + s.modulus[1] + s.modulus[2]) / 3);
    EXPECT_FLOAT_EQ(ph[n - 2], (s.phase[n - 3] + s.phase[n - 2] + s.phase[n - 1]) / 3);
    // The outlier comes most of the way back to the curve; far from it the spectrum barely moves.
    EXPECT_LT(std::fabs(m[out] - trueModulus), 0.35f * std::fabs(s.modulus[out] - trueModulus));
    // A five-point window reaches the outlier from two places away, so places 27 to 33 are left
    // out of the comparison.
    for (std::size_t i = 2; i + 2 < n; ++i)
        if (i + 3 < out || i > out + 3) {
            EXPECT_NEAR(m[i], s.modulus[i], 0.05f * s.modulus[i]) << i;
            EXPECT_NEAR(ph[i], s.phase[i], 0.05f) << i;
        }

    EXPECT_EQ(r.para.NumWorked, 1);
    EXPECT_TRUE(r.ui.restoreEnabled);
    EXPECT_EQ(r.work.gWorkYY[out][3], s.modulus[out]); // the backup holds the measured spectrum
    EXPECT_EQ(r.f1.calls, (std::vector<std::string>{"ReDrawCurve", "RefreshMenu", "ZoomScale"}));
}

TEST(ImpedanceFilter, PlainMeansDoNotDependOnTheWeights)
{
    const Spectrum s = rcSpectrum();
    const std::vector<double> a(s.modulus.size(), 0.2), b(s.modulus.size(), 1.0);
    EXPECT_EQ(smoothSpectrumSeries(s.modulus, a, true), smoothSpectrumSeries(s.modulus, b, true));
    // The same two weight sets do change the weighted result; without this check the equality
    // above would prove little.
    EXPECT_NE(smoothSpectrumSeries(s.modulus, a, false), smoothSpectrumSeries(s.modulus, b, false));

    SpectrumRig r(s);
    r.ui.plain = true;
    r.ops.menu_阻抗谱滤波();
    // The plain mean at place 10 covers the five points 8 to 12.
    EXPECT_FLOAT_EQ(r.y()[10], (s.modulus[8] + s.modulus[9] + s.modulus[10] + s.modulus[11] + s.modulus[12]) / 5);
}

TEST(ImpedanceFilter, WeightsFollowTheJumpsAndAFlatSpectrumWeighsEveryPointAFifth)
{
    const Spectrum s = rcSpectrum();
    const ImpedanceFilterTables t = impedanceFilterTables(s.modulus, s.phase);
    double lowest = 1, highest = 0;
    for (std::size_t i = 2; i + 2 < t.weight.size(); ++i) {
        lowest = std::min(lowest, t.weight[i]);
        highest = std::max(highest, t.weight[i]);
    }
    // Weights are levels divided by five, from 1 / 5 = 0.2 for the smallest jumps to 5 / 5 = 1.
    EXPECT_GE(lowest, 0.2);
    EXPECT_DOUBLE_EQ(highest, 1.0); // the largest jump: 6 / 5 of the top, cut to 5

    // A flat spectrum has no largest jump to scale by, and every point must still get the lowest
    // weight.
    const std::vector<float> flat(20, 0.01f), zero(20, 0.0f);
    for (double w : impedanceFilterTables(flat, zero).weight)
        EXPECT_DOUBLE_EQ(w, 0.2);
}

// 132 is not the spectrum's technic, so the menu call makes no backup, counts nothing and redraws
// nothing.
TEST(ImpedanceFilter, OnlyTheSpectrum)
{
    const Spectrum s = rcSpectrum();
    OperationsRig r(s.modulus, 132);
    r.ops.menu_阻抗谱滤波();
    EXPECT_EQ(r.y(), s.modulus);
    EXPECT_FALSE(r.ui.restoreEnabled);
    EXPECT_EQ(r.para.NumWorked, 0);
    EXPECT_TRUE(r.f1.calls.empty());
}

TEST(ImpedanceFilter, LongSpectraShortOnesAndNoAdmittanceStayInBounds)
{
    Spectrum big;
    for (int i = 0; i < 300; ++i) {
        // A modulus of 0 stands for an impedance of 1 / 0. One lies at the first point and one in
        // the middle, and neither may spread infinities or NaNs into the result.
        big.modulus.push_back(i == 150 || i == 0 ? 0.0f : 1e-3f * static_cast<float>(1 + i % 7));
        big.phase.push_back(-0.01f * static_cast<float>(i % 11));
    }
    SpectrumRig r(big);
    r.ops.menu_阻抗谱滤波();
    for (float v : r.y())
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(r.y().size(), 300u);

    // Fewer than three points are too few even for the short mean and come back as given. With
    // four only the call itself is tested, not its values.
    for (std::size_t n : {0u, 1u, 2u, 4u}) {
        Spectrum s;
        s.modulus.assign(n, 0.5f);
        s.phase.assign(n, -0.3f);
        // n is unsigned, so for an empty spectrum n - 1 would wrap to a huge index.
        if (n > 0)
            s.modulus[n - 1] = 0.25f;
        SpectrumRig few(s);
        few.ops.menu_阻抗谱滤波();
        if (n < 3) {
            EXPECT_EQ(few.y(), s.modulus) << n;
        }
    }
}

// ---- Mains filter ----

TEST(MainsFilter, WindowIsOneMainsPeriodOfSamples)
{
    // The window is 0.02 s over the sampling period, rounded down: 0.02 / 0.008 = 2.5 gives 2.
    // From 0.02 s on it is 0, and there is nothing to average.
    const std::pair<float, std::int32_t> cases[] = {{0.001f, 20}, {0.004f, 5}, {0.008f, 2},
                                                    {0.015f, 1},  {0.02f, 0},  {0.05f, 0}};
    for (const auto& [period, window] : cases)
        EXPECT_EQ(mainsWindow(period), window) << period;
}

TEST(MainsFilter, TrailingMeanWithTheMarkersKeptOut)
{
    // 0.008 s: two samples a mains period. 202.5 V is a charge start at 2.5 V, -103 V a
    // discharge start at -3 V.
    std::vector<float> y = {2, 202.5f, 3, 4, -103, 5};
    // The markers come off, the means are taken over the values as measured, and the markers go
    // back on. Place 2 is (2.5 + 3) / 2 = 2.75, not a mean with the 2.25 just computed; place 4 is
    // (4 - 3) / 2 = 0.5 under its -100.
    std::vector<float> expected = {2, 200 + 2.25f, 2.75f, 3.5f, -100 + 0.5f, 1};
    mainsFilter(y, 0.008f);
    EXPECT_EQ(y, expected);

    std::vector<float> one = {1, 2, 203};
    mainsFilter(one, 0.015f); // one sample a period: the curve stays
    EXPECT_EQ(one, (std::vector<float>{1, 2, 203}));

    // The window reaches before the first sample: those places take it.
    std::vector<float> early = {4, 8, 12};
    mainsFilter(early, 0.004f);
    // The window is five samples. At place 1 three of them would lie before the curve and take the
    // first value, 4, so the mean is 24 / 5 = 4.8.
    EXPECT_EQ(early, (std::vector<float>{4, (4 * 4 + 8) / 5.0f, (3 * 4 + 8 + 12) / 5.0f}));
}

TEST(MainsFilter, OncePerCurveTheCurrentUntouchedAndSavedFirst)
{
    OperationsRig r({2, 202.5f, 3, 4}, 161);
    r.para.piperiodP = 0.008f;
    r.ops.menu_恒流限压快速循环充放电滤波();
    EXPECT_EQ(r.y(), (std::vector<float>{2, 202.25f, 2.75f, 3.5f}));
    EXPECT_EQ(r.y2(), (std::vector<float>{20, 2025, 30, 40}));
    EXPECT_EQ(r.para.NumWorked, 1);
    EXPECT_EQ(r.f1.calls, (std::vector<std::string>{"ReDrawCurve", "ZoomFull"}));
    // A second pass would average the filtered values again and turn 202.25 into 202.125.
    // NumWorked is already 1, so the call changes nothing and does not redraw.
    r.ops.menu_恒流限压快速循环充放电滤波();
    EXPECT_EQ(r.y(), (std::vector<float>{2, 202.25f, 2.75f, 3.5f}));
    EXPECT_EQ(r.f1.calls.size(), 2u);

    OperationsRig slow({1, 2, 3}, 161);
    slow.para.piperiodP = 0.02f;
    slow.ops.menu_恒流限压快速循环充放电滤波();
    EXPECT_EQ(slow.para.NumWorked, 0);
    EXPECT_TRUE(slow.f1.calls.empty());

    // At 0.001 s the window is 20 samples, so filtering would show at once: the 2 would become (19
    // x 1 + 2) / 20 = 1.05. Here the save dialog opens instead and the curve is not filtered.
    OperationsRig unsaved({1, 2, 3}, 161);
    unsaved.para.piperiodP = 0.001f;
    unsaved.mNeedSave = true;
    unsaved.ops.menu_恒流限压快速循环充放电滤波();
    ASSERT_EQ(unsaved.messages.shown.size(), 1u);
    EXPECT_EQ(unsaved.messages.shown[0].text, QString::fromUtf16(kSaveFirstFilter));
    EXPECT_EQ(unsaved.messages.shown[0].title, kSaveFirstTitle);
    EXPECT_EQ(unsaved.f1.calls, std::vector<std::string>{"SaveAsDialog"});
    EXPECT_EQ(unsaved.para.NumWorked, 0);

    OperationsRig other({1, 2, 3}, 13);
    other.para.piperiodP = 0.001f;
    other.ops.menu_恒流限压快速循环充放电滤波();
    EXPECT_EQ(other.y(), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(other.para.NumWorked, 0);
}

} // namespace
} // namespace kvn::process::test
