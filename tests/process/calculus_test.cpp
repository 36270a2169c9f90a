/*
 * Checks the integration and differentiation of sampled curves and the values that feed them: the
 * trim read from text and the time between samples. The step functions return an empty optional
 * when the parameters give no usable step. Both curve functions work in place on the vector, and
 * the orders tried outside 1 to 3 leave it as it was.
 */
#include "process/calculus.h"

#include "technique/technic_para.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace kvn::process {
namespace {

TEST(DerivativeTrim, NearestWholeNumberHalvesToEvenWithinZeroToHundred)
{
    // Reading stops at the first character that does not belong to a number, so "7.4x" counts as
    // 7.4 and gives 7. Halves go to the even neighbour: 10.5 to 10, but 11.5 to 12.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"-5", 0}, {"250", 100}, {"10.5", 10}, {"11.5", 12}, {"10", 10}, {"", 0}, {"abc", 0}, {"7.4x", 7},
        {"100.5", 100},
    };
    for (const auto& [text, trim] : cases)
        EXPECT_EQ(derivativeTrim(QString::fromUtf8(text)), trim) << text;
}

struct StepCase {
    const char* name;
    std::int32_t technic;
    float increment, rate, period;
    std::optional<float> derivative, integral;
};

TEST(Steps, PerSampleTimeOfSweepsAndOfTimeBasedTechniques)
{
    // A sweep uses increment over scan rate for both steps and ignores the period: technique 13
    // gives 0.002 / 0.5 = 0.004 despite a period of 0.2. A time-based technique uses the period,
    // divided by 1000 for the derivative alone.
    const StepCase cases[] = {
        {"51 at 0.01 s", 51, 0, 0, 0.01f, 0.01f / 1000.0f, 0.01f},
        {"11 at 1 mV and 0.1 V/s", 11, 0.001f, 0.1f, 0, 0.001f / 0.1f, 0.001f / 0.1f},
        {"13 is a sweep", 13, 0.002f, 0.5f, 0.2f, 0.002f / 0.5f, 0.002f / 0.5f},
        {"14 is time-based", 14, 0.002f, 0.5f, 0.2f, 0.2f / 1000.0f, 0.2f},
        {"a zero scan rate", 11, 0.001f, 0, 0.01f, std::nullopt, std::nullopt},
        {"a zero period", 51, 0.001f, 0.1f, 0, std::nullopt, std::nullopt},
    };
    for (const StepCase& c : cases) {
        TechnicPara p;
        p.plnumtechnic = c.technic;
        p.piEvIncrement = c.increment;
        p.piRatioScan = c.rate;
        p.piperiodP = c.period;
        EXPECT_EQ(derivativeStep(p), c.derivative) << c.name;
        EXPECT_EQ(integralStep(p), c.integral) << c.name;
    }
    TechnicPara p;
    p.plnumtechnic = 51;
    p.piperiodP = 0.01f;
    EXPECT_NEAR(*derivativeStep(p), 0.00001, 1e-12);
}

TEST(IntegrateCurve, RunningRectangleSumOfEachOrder)
{
    std::vector<float> once(5, 1.0f);
    // The running sum includes the sample itself, so the first value is 0.1 and not 0.
    IntegrateCurve(once, 0.1f, 1);
    const float expected[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(once[i], expected[i], 1e-6f) << i;

    // A higher order repeats the running sum: ones become 1, 2, 3, 4, then 1, 3, 6, 10, then 1, 4,
    // 10, 20.
    std::vector<float> twice(4, 1.0f);
    IntegrateCurve(twice, 1.0f, 2);
    EXPECT_EQ(twice, (std::vector<float>{1, 3, 6, 10}));
    std::vector<float> thrice(4, 1.0f);
    IntegrateCurve(thrice, 1.0f, 3);
    EXPECT_EQ(thrice, (std::vector<float>{1, 4, 10, 20}));

    std::vector<float> none{1, 2, 3};
    IntegrateCurve(none, 1.0f, 0);
    EXPECT_EQ(none, (std::vector<float>{1, 2, 3}));
    std::vector<float> empty;
    IntegrateCurve(empty, 1.0f, 1);
    EXPECT_TRUE(empty.empty());
}

// A sine of amplitude A sampled 200 times a period differentiates to A 2π/T cos: within 1 %
// of that amplitude once the trimmed ends and the smoothing's reach are left aside.
TEST(DifferentiateCurve, FirstDerivativeOfASine)
{
    constexpr int kPerPeriod = 200, kSamples = 1000;
    constexpr float kStep = 0.001f, kAmplitude = 2e-5f;
    // One period lasts 200 * 0.001 = 0.2 s, so omega is about 31.4 and the steepest slope 2e-5 *
    // 31.4 = 6.28e-4.
    constexpr double kOmega = 2 * std::numbers::pi / (kPerPeriod * kStep);
    std::vector<float> y(kSamples);
    for (int i = 0; i < kSamples; ++i)
        y[static_cast<std::size_t>(i)] = kAmplitude * static_cast<float>(std::sin(kOmega * kStep * i));
    DifferentiateCurve(y, kStep, 1, 10);
    const double slope = kAmplitude * kOmega;
    for (int i = 20; i < kSamples - 20; ++i) {
        // The difference of samples i - 1 and i belongs to the midpoint between them. Half a
        // sample is 0.0157 rad here, so comparing at i would be off by up to 1.6 %, more than the
        // 1 % allowed.
        const double exact = slope * std::cos(kOmega * kStep * (i - 0.5)); // backward difference
        ASSERT_NEAR(y[static_cast<std::size_t>(i)], exact, 0.01 * slope) << i;
    }
}

TEST(DifferentiateCurve, HigherOrdersAndUnknownOrders)
{
    // A parabola's second difference is constant, its third zero (away from the ends).
    std::vector<float> y2(60), y3(60);
    // For y = i * i / 2 the first difference is i - 0.5, the second 1 and the third 0.
    for (int i = 0; i < 60; ++i)
        y2[static_cast<std::size_t>(i)] = y3[static_cast<std::size_t>(i)] = 0.5f * static_cast<float>(i * i);
    DifferentiateCurve(y2, 1.0f, 2, 0);
    DifferentiateCurve(y3, 1.0f, 3, 0);
    for (int i = 20; i < 40; ++i) {
        EXPECT_NEAR(y2[static_cast<std::size_t>(i)], 1.0f, 1e-2f) << i;
        EXPECT_NEAR(y3[static_cast<std::size_t>(i)], 0.0f, 1e-2f) << i;
    }
    std::vector<float> same{1, 5, 2};
    DifferentiateCurve(same, 1.0f, 4, 0);
    EXPECT_EQ(same, (std::vector<float>{1, 5, 2}));
}

} // namespace
} // namespace kvn::process
