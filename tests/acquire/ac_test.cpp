#include "acquire/ac_handlers.h"
#include "acquire_fixture.h"
#include "technique/technic_para.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace kvn {
namespace {

using test::AcquireRig;

constexpr double kPi = 3.14159265358979;

// The period length and periods a point of the handler, set for one test.
struct AcPlan {
    AcPlan(std::int32_t n, std::int32_t periods) : savedSlice(gSlice), savedWaves(gWavesPerPoint)
    {
        gSlice = n;
        gWavesPerPoint = periods;
    }
    ~AcPlan()
    {
        gSlice = savedSlice;
        gWavesPerPoint = savedWaves;
    }
    std::int32_t savedSlice, savedWaves;
};

// The acquisition start of an AC run as its phase leaves the handler.
void startAc(AcquireRig& r, std::int32_t points, std::int32_t harmonic, float scale = 1.0f)
{
    r.start(points, 1, 1, 0, 111);
    r.run.mMonit = 177;
    r.run.mScale1 = scale;
    r.para.NumSaPerSegment = points;
    r.acq.gLockInScale = 2.001f / std::sqrt(2.0f);
    r.acq.mSkipFirstGroup = true;
    r.acq.mSkipFirstPoint = true;
    r.acq.gAcvWave.assign(static_cast<std::size_t>(gSlice) + 1, 0.0f);
    r.work.gSliceData.assign(static_cast<std::size_t>(gSlice * points + 16), 0.0f);
    MakeDftTables(gSlice, harmonic, r.acq.mDftA, r.acq.mDftB);
}

// An independent reading of one bin: the amplitude of harmonic h of a period, by the
// discrete Fourier sum in double.
double binAmplitude(const std::vector<double>& period, int h)
{
    std::complex<double> sum;
    const auto n = static_cast<double>(period.size());
    for (std::size_t k = 0; k < period.size(); ++k)
        sum += period[k] * std::polar(1.0, -2 * kPi * h * static_cast<double>(k) / n);
    return 2 * std::abs(sum) / n;
}

// One sample of x(k) = dc + a sin(2 pi f k / n + phase) + a2 cos(4 pi k / n).
struct Signal {
    double dc, a, phase, a2 = 0;
    double at(std::int64_t k, int n) const
    {
        const double t = 2 * kPi * static_cast<double>(k % n) / n;
        return dc + a * std::sin(t + phase) + a2 * std::cos(2 * t);
    }
};

TEST(AcHandlerTest, ReferencesAreTheNegatedCosineAndSineOfTheHarmonic)
{
    for (auto [n, h] : {std::pair{126, 1}, {14, 2}, {1000, 1}, {6, 2}}) {
        std::vector<float> a, b;
        MakeDftTables(n, h, a, b);
        ASSERT_EQ(a.size(), static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const double x = 2 * kPi * h * i / n;
            EXPECT_NEAR(a[static_cast<std::size_t>(i)], -std::cos(x), 1e-7) << n << " " << i;
            EXPECT_NEAR(b[static_cast<std::size_t>(i)], -std::sin(x), 1e-7) << n << " " << i;
        }
    }
}

// The stored amplitude against the bin of the same samples: 1.0005 / sqrt 2 of the
// amplitude of the evaluated harmonic, whatever the phase and the offset.
TEST(AcHandlerTest, AmplitudeOfTheHarmonicMatchesAnIndependentBin)
{
    struct Case {
        int n, periods, harmonic;
        Signal s;
    };
    const Case cases[] = {
        {126, 2, 1, {0.0, 1000.0, 0.0}},
        {126, 2, 1, {250.0, 800.0, 1.1}},
        {14, 20, 1, {-40.0, 3000.0, 2.5}},
        {126, 2, 2, {0.0, 1000.0, 0.3}},              // the fundamental alone: about 0
        {50, 3, 2, {100.0, 500.0, 0.7, 200.0}},      // the second harmonic of a mixture
        {1000, 1, 1, {10.0, 2000.0, -0.4, 300.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "n " << c.n << " h " << c.harmonic << " a " << c.s.a);
        AcPlan plan(c.n, c.periods);
        AcquireRig r;
        const int points = 3;
        startAc(r, points, c.harmonic, 1e-6f);
        // The skipped group, the skipped point, then the points.
        std::vector<float> in;
        in.push_back(9999);
        for (std::int64_t k = 0; k < static_cast<std::int64_t>(points + 1) * c.periods * c.n; ++k)
            in.push_back(static_cast<float>(c.s.at(k, c.n)));
        r.tick(&TakeSamples177, in);
        ASSERT_EQ(r.para.plptwork, points);
        std::vector<double> period(static_cast<std::size_t>(c.n));
        for (int k = 0; k < c.n; ++k)
            period[static_cast<std::size_t>(k)] = static_cast<float>(c.s.at(k, c.n)) * 1e-6;
        const double expected = 1.0005 * binAmplitude(period, c.harmonic) / std::sqrt(2.0);
        for (int i = 0; i < points; ++i)
            EXPECT_NEAR(r.work.gWorkY[static_cast<std::size_t>(i)], expected, 1e-6 * expected + 1e-12) << i;
        if (c.harmonic == 2 && c.s.a2 == 0)
            EXPECT_LT(r.work.gWorkY[0], 1e-6 * c.s.a * 1e-6);
        else
            EXPECT_NEAR(expected, 1.0005 * (c.harmonic == 1 ? c.s.a : c.s.a2) * 1e-6 / std::sqrt(2.0),
                        1e-6 * expected);
        EXPECT_EQ(r.run.mRTScanStatus, ScanDataComplete);
    }
}

// Points of different amplitudes: the first group and the first point never reach gWorkY,
// gSliceData holds each stored point's mean period, and the data end at NumSaInCurve
// with the rest of the batch dropped.
TEST(AcHandlerTest, FirstGroupAndFirstPointAreSkippedAndSlicesHoldTheMeanPeriod)
{
    const int n = 14, periods = 3, points = 4;
    AcPlan plan(n, periods);
    AcquireRig r;
    startAc(r, points, 1, 0.5f);
    std::vector<float> in{5e6f}; // the first group: would swamp any point it reached
    std::vector<std::vector<float>> means;
    for (int point = 0; point <= points + 1; ++point) { // one point more than the curve holds
        std::vector<float> mean(n, 0.0f);
        for (int w = 0; w < periods; ++w)
            for (int k = 0; k < n; ++k) {
                const float v = static_cast<float>((100 * (point + 1) + 10 * w) * std::sin(2 * kPi * k / n) + w);
                in.push_back(v);
                mean[static_cast<std::size_t>(k)] += v * 0.5f;
            }
        for (float& m : mean)
            m /= periods;
        means.push_back(mean);
    }
    r.tick(&TakeSamples177, in);
    ASSERT_EQ(r.para.plptwork, points);
    EXPECT_EQ(r.run.mRTScanStatus, ScanDataComplete);
    for (int i = 0; i < points; ++i) {
        // Point i + 1 of the stream: the mean amplitude of its periods is 100 (i + 2) + 10.
        const double expected = 1.0005 * (100.0 * (i + 2) + 10) * 0.5 / std::sqrt(2.0);
        EXPECT_NEAR(r.work.gWorkY[static_cast<std::size_t>(i)], expected, 1e-4 * expected) << i;
        for (int k = 0; k < n; ++k)
            EXPECT_NEAR(r.work.gSliceData[static_cast<std::size_t>(i * n + k)],
                        means[static_cast<std::size_t>(i + 1)][static_cast<std::size_t>(k)], 1e-3)
                << i << " " << k;
    }
    // Nothing of the dropped point was written.
    EXPECT_EQ(r.work.gSliceData[static_cast<std::size_t>(points * n)], 0.0f);
    EXPECT_EQ(r.work.gWorkYY.size(), static_cast<std::size_t>(points + 6));
}

// The same readings cut into batches of any size give the same arrays, bit for bit.
TEST(AcHandlerTest, SplitBatchesGiveTheSameArrays)
{
    const int n = 50, periods = 2, points = 5;
    AcPlan plan(n, periods);
    std::vector<float> in;
    for (int k = 0; k < (points + 1) * periods * n + 7; ++k)
        in.push_back(static_cast<float>(300 * std::sin(2 * kPi * k / n + 0.2) + 17 * std::cos(k * 0.37)));
    AcquireRig whole;
    startAc(whole, points, 1);
    whole.tick(&TakeSamples177, in);
    for (int size : {1, 7, 49, 50, 51, 333}) {
        SCOPED_TRACE(size);
        AcquireRig split;
        startAc(split, points, 1);
        for (std::size_t at = 0; at < in.size(); at += static_cast<std::size_t>(size))
            split.tick(&TakeSamples177, std::span<const float>(in).subspan(at, std::min<std::size_t>(size, in.size() - at)));
        EXPECT_EQ(split.para.plptwork, whole.para.plptwork);
        EXPECT_EQ(split.work.gWorkY, whole.work.gWorkY);
        EXPECT_EQ(split.work.gSliceData, whole.work.gSliceData);
    }
}

// The raw trace: a step per reading, with 1000 samples a period a step per ten readings; a new
// sweep of the trace clears it and draws the three grid lines.
TEST(AcHandlerTest, RawTraceStepsPerReadingOrPerTenReadings)
{
    for (int n : {1000, 126}) {
        SCOPED_TRACE(n);
        AcPlan plan(n, 1);
        AcquireRig r;
        startAc(r, 20, 1);
        std::vector<double> xs, ys;
        int cleared = 0;
        std::vector<double> gridY;
        r.host.tracePoint = [&](double x, double y, int colour) {
            xs.push_back(x);
            ys.push_back(y);
            EXPECT_EQ(colour, 4);
        };
        r.host.traceClear = [&] { ++cleared; };
        r.host.traceLine = [&](double, double y, double x1, double, int colour) {
            gridY.push_back(y);
            EXPECT_EQ(x1, 1000);
            EXPECT_EQ(colour, 8);
        };
        std::vector<float> in(1200, 4000.0f);
        r.tick(&TakeSamples177, in);
        ASSERT_EQ(xs.size(), in.size());
        EXPECT_EQ(ys.front(), 200.0 - 4000.0 / 200.0);
        // The ten-reading ring counts the reading just traced: the second reading moves on.
        for (std::size_t i = 0; i < xs.size(); ++i)
            ASSERT_EQ(xs[i], static_cast<double>((n == 1000 ? (i + 9) / 10 : i) % 1100)) << i;
        EXPECT_EQ(cleared, n == 1000 ? 1 : 2); // 1200 steps wrap at 1100
        EXPECT_EQ(gridY.size(), 3u * static_cast<std::size_t>(cleared));
        EXPECT_EQ(std::vector<double>(gridY.begin(), gridY.begin() + 3), (std::vector<double>{36, 200, 364}));
    }
}

} // namespace
} // namespace kvn
