#include "analysis/auto_peaks.h"

#include "analysis/line_measure.h"
#include "core/user_messages.h"
#include "plot/plot_results.h"
#include "technique/technic_para.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace kvn::analysis {
namespace {

const double kSqrt2Pi = std::sqrt(2 * 3.14159265358979);

struct Peak {
    double e, height, sigma; // V, A (upwards in the half's own sense), V
};

// A cyclic voltammogram of technique 13: `cycles` cycles of segments from e0 to e1 and back
// in steps of inc (inc < 0 scans downwards first), Gaussian peaks on both halves pointing
// upwards in each half's sense (the current times dir times NumCurrentSign), and a 0.1 V/s
// scan rate.
struct Cv {
    TechnicPara para;
    std::vector<float> x, y;
    PeakTable table;
    MeasureLine line;
    std::int16_t mPj = 0;
    ScriptedMessages messages;
    Cv() { UserMessages::setCurrent(&messages); }
    ~Cv() { UserMessages::setCurrent(nullptr); }

    void build(float inc, double e0, double span, std::vector<Peak> forward, std::vector<Peak> back,
               int sign = -1, int cycles = 1)
    {
        const int n = static_cast<int>(std::lround(span / std::fabs(inc)));
        const double step = inc;
        const int dir = inc > 0 ? 1 : -1;
        x.clear();
        y.clear();
        for (int c = 0; c < cycles; ++c)
            for (int half = 0; half < 2; ++half)
                for (int i = 0; i < n; ++i) {
                    const double e = half == 0 ? e0 + step * i : e0 + step * (n - i);
                    const int s = (half == 0 ? dir : -dir) * sign;
                    double current = 0;
                    for (const Peak& p : half == 0 ? forward : back)
                        current += p.height * std::exp(-0.5 * std::pow((e - p.e) / p.sigma, 2));
                    x.push_back(static_cast<float>(e));
                    y.push_back(static_cast<float>(s * current));
                }
        x.push_back(static_cast<float>(e0));
        y.push_back(y.front());
        para.plnumtechnic = 13;
        para.plptwork = static_cast<std::int32_t>(x.size());
        para.piEvIncrement = inc;
        para.piRatioScan = 0.1f;
        para.NumCurrentSign = sign;
        para.NumSaPerSegment = n;
        x.resize(x.size() + 10, 0.0f); // the arrays run 10 past the curve
        y.resize(y.size() + 10, 0.0f);
        table.gPeakCycle = 1;
    }
    AutoPeaks a() { return {para, x, y, table, line, mPj}; }
    bool measure(int method)
    {
        table.gPeakMethod = method;
        return 半峰法高斯法自动测量(a());
    }
    int entries() const
    {
        int n = 0;
        for (int k = 1; k <= 8; ++k)
            n += table.gPeakOn[static_cast<std::size_t>(k)] != 0;
        return n;
    }
    float ep(int k) const { return x[static_cast<std::size_t>(table.gPeakTop[static_cast<std::size_t>(k)])]; }
    double sampleTime() const { return para.piEvIncrement / para.piRatioScan; }
};

TEST(AutoPeaks, TheWindowsInSamplesFollowTheStep)
{
    struct Case {
        float inc;
        std::int32_t p100, p50, p20, p10;
    };
    const Case cases[] = {
        {0.001f, 100, 50, 20, 10}, {0.005f, 20, 10, 4, 2}, {0.015f, 7, 3, 1, 1},
        {0.02f, 5, 3, 1, 1},       {-0.001f, 100, 50, 20, 10},
    };
    for (const Case& c : cases) {
        const std::optional<PeakWindows> w = peakWindows(c.inc);
        ASSERT_TRUE(w) << c.inc;
        EXPECT_EQ(w->pts100, c.p100) << c.inc;
        EXPECT_EQ(w->pts50, c.p50) << c.inc;
        EXPECT_EQ(w->pts20, c.p20) << c.inc;
        EXPECT_EQ(w->pts10, c.p10) << c.inc;
    }
    for (float inc : {0.021f, 0.025f, 0.0f})
        EXPECT_FALSE(peakWindows(inc)) << inc;

    // Too large a step: the message, and the table left empty.
    Cv cv;
    cv.build(0.021f, -0.2, 0.84, {{0.2, 1e-5, 0.04}}, {});
    cv.table.gPeakOn[3] = 1;
    cv.para.NumResult = 3;
    EXPECT_FALSE(cv.measure(0));
    EXPECT_TRUE(cv.messages.sawText(QStringLiteral("电位间隔太大")));
    EXPECT_EQ(cv.entries(), 0);
    EXPECT_EQ(cv.para.NumResult, 0);
}

// The start past a valley rounds the whole sum: a half sample on an odd valley goes up to the
// even start, where rounding the share alone would land one short.
TEST(AutoPeaks, TheStartPastAValleyRoundsTheSum)
{
    struct Row {
        std::int64_t i, span;
        int share;
        std::int64_t start;
    };
    for (const Row r : {Row{101, 250, 20, 114}, Row{100, 250, 20, 112}, Row{101, 375, 30, 114},
                        Row{101, 240, 20, 113}, Row{101, 251, 20, 114}, Row{0, 0, 30, 0}}) {
        SCOPED_TRACE(r.i * 1000 + r.span);
        EXPECT_EQ(peakStartPast(r.i, r.span, r.share), r.start);
    }
}

// Both scan directions, half-peak and Gaussian: the forward peak first, the return one after.
TEST(AutoPeaks, ForwardAndReturnPeaksOfAGaussianVoltammogram)
{
    struct Case {
        float inc;
        int method;
        double areaShare; // of the whole peak: the half-peak method stops at the top
    };
    const Case cases[] = {{0.001f, 1, 1.0}, {0.001f, 0, 0.5}, {-0.002f, 1, 1.0}, {-0.002f, 0, 0.5}};
    const double H = 2e-5, sigma = 0.025;
    for (const Case& c : cases) {
        Cv cv;
        const double e0 = c.inc > 0 ? -0.2 : 0.6;
        const double eForward = c.inc > 0 ? 0.22 : 0.15, eBack = c.inc > 0 ? 0.15 : 0.22;
        cv.build(c.inc, e0, 0.8, {{eForward, H, sigma}}, {{eBack, 0.7 * H, sigma}});
        ASSERT_TRUE(cv.measure(c.method));
        const std::string what = std::to_string(c.inc) + " method " + std::to_string(c.method);
        ASSERT_EQ(cv.entries(), 2) << what;
        EXPECT_EQ(cv.para.NumResult, 2) << what;
        const double inc = std::fabs(c.inc);
        EXPECT_NEAR(cv.ep(1), eForward, 2 * inc) << what;
        EXPECT_NEAR(cv.ep(2), eBack, 2 * inc) << what;
        const std::int32_t n = cv.para.NumSaPerSegment;
        EXPECT_LT(cv.table.gPeakTop[1], n) << what;
        EXPECT_GE(cv.table.gPeakTop[2], n) << what;
        // Upwards in each half's own sense: NumCurrentSign -1 and the direction of the scan.
        const int sForward = (c.inc > 0 ? 1 : -1) * -1;
        const double heights[] = {0, sForward * H, -sForward * 0.7 * H};
        for (int k = 1; k <= 2; ++k) {
            const auto e = static_cast<std::size_t>(k);
            EXPECT_NEAR(cv.table.gPeakHeight[e], heights[k], 0.02 * H) << what << " entry " << k;
            // The time per sample carries the sign of the step; the half peak takes the whole
            // of its top sample.
            const double samples = sigma / inc * kSqrt2Pi * c.areaShare + (c.areaShare < 1 ? 0.5 : 0);
            const double area = heights[k] * samples * cv.sampleTime();
            EXPECT_NEAR(cv.table.gPeakArea[e], area, 0.03 * std::fabs(area)) << what << " entry " << k;
            EXPECT_LT(cv.table.gPeakStart[e], cv.table.gPeakTop[e]) << what;
            EXPECT_GT(cv.table.gPeakEnd[e], cv.table.gPeakTop[e]) << what;
        }
        EXPECT_EQ(cv.mPj, 2) << what; // the last entry stored is the selected one
    }
}

TEST(AutoPeaks, PeaksCloserThanTheSearchStepAreOne)
{
    struct Case {
        double apart;
        int entries;
    };
    for (const Case& c : {Case{0.15, 2}, Case{0.05, 1}}) {
        Cv cv;
        cv.build(0.001f, -0.2, 0.8, {{0.1, 1e-5, 0.012}, {0.1 + c.apart, 0.8e-5, 0.012}}, {});
        ASSERT_TRUE(cv.measure(1));
        EXPECT_EQ(cv.entries(), c.entries) << c.apart;
        EXPECT_NEAR(cv.ep(1), 0.1, 0.002) << c.apart;
        if (c.entries == 2) {
            EXPECT_NEAR(cv.ep(2), 0.25, 0.002);
        }
    }
}

TEST(AutoPeaks, EightForwardPeaksFillTheTableAndTheReturnPeakIsNotStored)
{
    Cv cv;
    std::vector<Peak> forward;
    for (int j = 0; j < 8; ++j)
        forward.push_back({-0.45 + 0.15 * j, 1e-5, 0.015});
    cv.build(0.002f, -0.6, 1.5, forward, {{0.2, 1e-5, 0.015}});
    ASSERT_TRUE(cv.measure(0));
    ASSERT_EQ(cv.entries(), 8);
    EXPECT_EQ(cv.para.NumResult, 8);
    for (int k = 1; k <= 8; ++k) {
        EXPECT_NEAR(cv.ep(k), forward[static_cast<std::size_t>(k - 1)].e, 0.004) << k;
        EXPECT_LT(cv.table.gPeakTop[static_cast<std::size_t>(k)], cv.para.NumSaPerSegment) << k;
    }
}

// Peaks at the very ends of both halves, a curve that stops in its return half and a cycle
// beyond the curve: every entry stays on samples of its half-cycle.
TEST(AutoPeaks, PeaksAtTheEndsOfTheCurveStayInsideIt)
{
    for (int cut : {0, 150, 380}) {
        Cv cv;
        cv.build(0.001f, -0.2, 0.8, {{-0.2, 1e-5, 0.02}, {0.6, 1e-5, 0.02}, {0.2, 1e-5, 0.02}},
                 {{-0.2, 1e-5, 0.02}, {0.6, 1e-5, 0.02}});
        cv.para.plptwork -= cut;
        ASSERT_TRUE(cv.measure(1));
        const std::int32_t n = cv.para.NumSaPerSegment;
        ASSERT_GE(cv.entries(), 1) << cut;
        EXPECT_NEAR(cv.ep(1), 0.2, 0.002) << cut;
        for (int k = 1; k <= 8; ++k) {
            const auto e = static_cast<std::size_t>(k);
            if (!cv.table.gPeakOn[e])
                continue;
            const bool forward = cv.table.gPeakTop[e] < n;
            const std::int32_t lo = forward ? 0 : n, hi = forward ? n - 1 : std::min(2 * n - 1, cv.para.plptwork - 1);
            for (std::int32_t i : {cv.table.gPeakStart[e], cv.table.gPeakTop[e], cv.table.gPeakEnd[e]}) {
                EXPECT_GE(i, lo) << cut << " entry " << k;
                EXPECT_LE(i, hi) << cut << " entry " << k;
            }
        }
    }
    Cv beyond;
    beyond.build(0.001f, -0.2, 0.8, {{0.2, 1e-5, 0.02}}, {});
    beyond.table.gPeakCycle = 4;
    ASSERT_TRUE(beyond.measure(0));
    EXPECT_EQ(beyond.entries(), 0);
}

// A sigmoidal wave: its half-wave potential and its height by the three tangents, found
// automatically and drawn by hand.
TEST(AutoPeaks, ThreeTangentsOnASigmoidalWave)
{
    const double eHalf = 0.2, w = 0.02, H = 1e-5;
    Cv cv;
    cv.build(0.001f, -0.2, 0.8, {}, {});
    const std::int32_t n = cv.para.NumSaPerSegment;
    for (std::int32_t i = 0; i < cv.para.plptwork; ++i) {
        // Cathodic wave (NumCurrentSign -1 makes it upwards): the current falls.
        const double e = cv.x[static_cast<std::size_t>(i)];
        cv.y[static_cast<std::size_t>(i)] = static_cast<float>(-H / 2 * (1 + std::tanh((e - eHalf) / w)));
        if (i >= n)
            cv.y[static_cast<std::size_t>(i)] = 0;
    }
    cv.para.piEvInit = -0.2f;
    cv.para.piEvFinal = 0.6f;
    const std::vector<float> before = cv.y;
    ASSERT_TRUE(cv.measure(2));
    EXPECT_EQ(cv.entries(), 1);
    EXPECT_NEAR(cv.ep(1), eHalf, 0.001);
    EXPECT_NEAR(std::fabs(cv.table.gPeakHeight[1]), H, 0.01 * H);
    EXPECT_EQ(std::memcmp(before.data(), cv.y.data(), before.size() * sizeof(float)), 0);

    PeakTable drawn;
    drawn.gPeakMethod = 2;
    drawn.gPeakCycle = 1;
    MeasureLine line{0.02f, 0, 0.38f, 0};
    const LineMeasure m{cv.para, cv.x, cv.y, drawn, 1, line};
    ASSERT_TRUE(measureLine(m));
    EXPECT_NEAR(cv.x[static_cast<std::size_t>(drawn.gPeakTop[1])], eHalf, 0.001);
    EXPECT_NEAR(std::fabs(drawn.gPeakHeight[1]), H, 0.01 * H);
}

} // namespace
} // namespace kvn::analysis
