/*
 * Checks the AC evaluation against signals whose harmonics are known in advance. The test data are
 * cosines stored point after point, and results are compared with closed formulas or with a
 * Fourier sum computed here in double precision. Messages to the user go to a scripted receiver,
 * which lets the tests tell a silent evaluation from one that warns or refuses. That receiver has
 * to be installed before the evaluation is called.
 */
#include "process/ac_evaluation.h"

#include "core/user_messages.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using namespace kvn;
using namespace kvn::process;

namespace {

// Installs the receiver for the lifetime of the object. The destructor body clears the pointer
// before the member is destroyed, so a later message cannot reach a dead receiver. Use one object
// at a time: a second would replace the first and leave no receiver when it goes.
struct Messages {
    Messages() { UserMessages::setCurrent(&shown); }
    ~Messages() { UserMessages::setCurrent(nullptr); }
    ScriptedMessages shown;
};

// Points of `slices` samples s(k) = -A cos(k w + phi0) + c, w of harmonic h; A of point i is
// amplitudes[i].
std::vector<float> slicesOf(const std::vector<double>& amplitudes, int slices, int h, double phi0Deg, double c)
{
    std::vector<float> v;
    // A point spans h whole periods, so the constant c cancels in bin h, and the cosine leaves A/2
    // there once the sum is divided by the slice count.
    const double w = 2 * h * M_PI / slices, phi0 = phi0Deg * M_PI / 180;
    for (const double a : amplitudes)
        for (int k = 0; k < slices; ++k)
            v.push_back(static_cast<float>(-a * std::cos(k * w + phi0) + c));
    return v;
}

// gLockInScale x |the DFT bin h of the point's slices| / slices, in double.
double dftModulus(const std::vector<float>& data, int point, int slices, int h)
{
    std::complex<double> sum = 0;
    for (int k = 0; k < slices; ++k)
        sum += static_cast<double>(data[static_cast<std::size_t>(point * slices + k)])
               * std::polar(1.0, -2 * M_PI * h * k / slices);
    return gLockInScale * std::abs(sum) / slices;
}

TEST(AcEvaluation, ThePhaseSelectedComponentAndTheModulusOfTheTechniquesHarmonic)
{
    const std::vector<double> amps = {1e-6, 2.5e-6, 0};
    constexpr int kSlices = 40;
    const struct {
        std::int32_t technique;
        int harmonic;
        double phi0; // degrees
    } cases[] = {{111, 1, 0}, {113, 1, 30}, {114, 2, 0}, {114, 2, -60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.technique);
        Messages m;
        const std::vector<float> data = slicesOf(amps, kSlices, c.harmonic, c.phi0, 3e-7);
        // Slices refers to this variable instead of copying it, so it must outlive s and cannot be
        // const. The test with zero slices sees the count rewritten this way.
        std::int32_t slices = kSlices;
        const Slices s{data, slices, 3};
        // Selecting at the signal's own phase returns the full component, and 90 degrees further
        // returns zero. The modulus needs no phase.
        const auto inPhase = MakePhaseSelectedCurve(s, c.technique, true, static_cast<float>(c.phi0));
        const auto quadrature = MakePhaseSelectedCurve(s, c.technique, true, static_cast<float>(c.phi0 + 90));
        const auto modulus = MakePhaseSelectedCurve(s, c.technique, false, 0);
        ASSERT_TRUE(inPhase && quadrature && modulus);
        ASSERT_EQ(inPhase->size(), 4u); // 0 .. plptwork
        for (int i = 0; i < 3; ++i) {
            const auto k = static_cast<std::size_t>(i);
            // The two results carry slightly different factors: 2.001 / (2 * sqrt(2)) = 0.70746
            // here and 0.7075 for the modulus. At 2.5e-6 they lie about 1e-10 apart, well above
            // the tolerance of 1e-12, so swapping them would fail.
            EXPECT_NEAR((*inPhase)[k], 2.001 / (2 * std::sqrt(2.0)) * amps[k], 1e-12) << i;
            EXPECT_NEAR((*quadrature)[k], 0, 1e-12) << i;
            EXPECT_NEAR((*modulus)[k], dftModulus(data, i, kSlices, c.harmonic), 1e-12) << i;
            EXPECT_NEAR((*modulus)[k], 0.7075 * amps[k], 1e-4 * amps[k] + 1e-12) << i;
        }
        EXPECT_TRUE(m.shown.shown.empty());
    }
}

TEST(AcEvaluation, HarmonicsOfAConstantAndOfASingleSlice)
{
    Messages m;
    constexpr int kSlices = 32;
    const std::vector<float> constant(2 * kSlices, 4e-7f);
    std::int32_t slices = kSlices;
    const Slices s{constant, slices, 2};
    // Order 0 is the plain mean without the lock-in scale, so 4e-7 comes back as 4e-7. Higher
    // orders of a constant vanish.
    EXPECT_NEAR((*MakeHarmonicCurve(s, 0))[1], 4e-7, 1e-13);
    for (int n = 1; n < kSlices / 2; ++n)
        EXPECT_NEAR((*MakeHarmonicCurve(s, n))[0], 0, 1e-12) << n;
    // The third harmonic of a signal made of it; a negative order is its magnitude too.
    const std::vector<float> third = slicesOf({2e-6}, kSlices, 3, 20, 0);
    const Slices t{third, slices, 1};
    EXPECT_NEAR((*MakeHarmonicCurve(t, 3))[0], dftModulus(third, 0, kSlices, 3), 1e-12);
    EXPECT_NEAR((*MakeHarmonicCurve(t, -3))[0], (*MakeHarmonicCurve(t, 3))[0], 1e-13);
    EXPECT_NEAR((*MakeHarmonicCurve(t, 2))[0], 0, 1e-12);

    // One slice a point: every harmonic is the scaled magnitude of that slice.
    const std::vector<float> one = {-3e-6f, 5e-7f};
    std::int32_t single = 1;
    const Slices u{one, single, 2};
    // With a single slice the reference angle is zero whatever the order, so orders 1, 2 and 7
    // must agree.
    for (const int n : {1, 2, 7}) {
        const std::vector<float> h = *MakeHarmonicCurve(u, n);
        EXPECT_FLOAT_EQ(h[0], gLockInScale * 3e-6f) << n;
        EXPECT_FLOAT_EQ(h[1], gLockInScale * 5e-7f) << n;
    }
    EXPECT_TRUE(m.shown.shown.empty());
}

TEST(AcEvaluation, SliceCountsThatCannotBeEvaluated)
{
    Messages m;
    const std::vector<float> data(20, 1e-6f);
    // 0 slices: told, then evaluated as one slice a point from then on.
    std::int32_t zero = 0;
    const auto dc = MakeHarmonicCurve(Slices{data, zero, 4}, 0);
    ASSERT_TRUE(dc);
    EXPECT_EQ(zero, 1);
    EXPECT_FLOAT_EQ((*dc)[3], 1e-6f);
    ASSERT_EQ(m.shown.shown.size(), 1u);
    EXPECT_EQ(m.shown.shown[0].text, QStringLiteral("分片参数错误，Slice=0"));

    // More slices than the reference tables hold, or fewer data than the points need:
    // refused with a message, nothing evaluated.
    const std::vector<float> big(2 * 1002, 1e-6f);
    std::int32_t tooMany = 1002, five = 5;
    const struct {
        Slices s;
    } refused[] = {{Slices{big, tooMany, 2}}, {Slices{data, five, 5}}};
    for (const auto& r : refused) {
        m.shown.shown.clear();
        EXPECT_FALSE(MakeHarmonicCurve(r.s, 1));
        EXPECT_FALSE(MakePhaseSelectedCurve(r.s, 113, true, 45));
        EXPECT_EQ(m.shown.shown.size(), 2u);
    }
    // 1001 is the largest count accepted; two points then use 2002 of the 2004 values.
    std::int32_t fits = 1001;
    EXPECT_TRUE(MakeHarmonicCurve(Slices{big, fits, 2}, 1));

    // The Fourier technique has no phase selection: told, and the reference is constant.
    m.shown.shown.clear();
    std::int32_t four = 4;
    const std::vector<float> v = {1, 2, 3, 4};
    const auto ft = MakePhaseSelectedCurve(Slices{v, four, 1}, 115, true, 0);
    ASSERT_TRUE(ft);
    // The constant reference is -1: the slices add up to 10, which becomes -10 / 4 = -2.5 before
    // scaling.
    EXPECT_FLOAT_EQ((*ft)[0], gLockInScale * -10.0f / 4);
    ASSERT_EQ(m.shown.shown.size(), 1u);
    EXPECT_EQ(m.shown.shown[0].text, QStringLiteral("FT方法不可选相。"));
}

TEST(AcEvaluation, OverlayCaptionsAndTheHarmonicsThatFitTheSlots)
{
    QStringList captions;
    for (int k = 0; k < 8; ++k)
        captions << phaseCaption(90.0f + static_cast<float>(k) * -45.0f);
    // A minus sign takes the place of the space after the equals sign.
    EXPECT_EQ(captions, (QStringList{"相位 = 90°", "相位 = 45°", "相位 = 0°", "相位 =-45°", "相位 =-90°",
                                     "相位 =-135°", "相位 =-180°", "相位 =-225°"}));

    std::vector<bool> ticked(24, false);
    for (int n = 1; n <= 10; ++n)
        ticked[static_cast<std::size_t>(n - 1)] = true;
    ticked[19] = true;
    // Index n - 1 stands for harmonic n. The first eight ticks fill the slots, and the function
    // clears the remaining ones in the caller's vector.
    EXPECT_EQ(harmonicOverlays(ticked), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    std::vector<bool> left(24, false);
    for (int n = 1; n <= 8; ++n)
        left[static_cast<std::size_t>(n - 1)] = true;
    EXPECT_EQ(ticked, left); // 9, 10 and 20 unticked: the ticks are the harmonics drawn

    std::vector<bool> three(24, false);
    three[1] = three[4] = three[22] = true;
    // Three ticks fit into the slots, so the vector must come back unchanged.
    const std::vector<bool> before = three;
    EXPECT_EQ(harmonicOverlays(three), (std::vector<std::int32_t>{2, 5, 23}));
    EXPECT_EQ(three, before);
}

} // namespace
