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

// A forward sweep from 0 V to 0.5 V in 1 mV steps (501 samples), or a cyclic one.
struct Curve {
    TechnicPara para;
    std::vector<float> x, y;
    PeakTable table;
    MeasureLine line;
    ScriptedMessages messages;
    Curve() { UserMessages::setCurrent(&messages); }
    ~Curve() { UserMessages::setCurrent(nullptr); }
    void sweep(int n, float x0, float step)
    {
        for (int i = 0; i < n; ++i)
            x.push_back(x0 + step * static_cast<float>(i));
        y.assign(x.size(), 0.0f);
        para.plptwork = n;
        para.piEvInit = x0;
        para.piEvFinal = x.back();
        para.piEvIncrement = std::fabs(step);
        para.piRatioScan = 0.1f;
        para.plnumtechnic = 11;
    }
    LineMeasure m() { return {para, x, y, table, 1, line}; }
    void draw(float x1, float y1, float x2, float y2) { line = {x1, y1, x2, y2}; }
};

TEST(LineMeasure, TheEndsAreClippedToTheScanRange)
{
    struct Case {
        std::int32_t method;
        float x1, x2, expected1, expected2;
    };
    // Scan range 0 .. 0.5 V.
    const Case cases[] = {
        {0, 0.504f, 0.2f, 0.504f, 0.2f},  // within 5 mV outside: stays
        {0, 0.506f, -0.006f, 0.495f, 0.005f},
        {1, 0.1f, 0.6f, 0.1f, 0.495f},
        {2, 0.49f, 0.01f, 0.48f, 0.02f}, // three tangents: 20 mV inside
        {2, 0.3f, 0.2f, 0.3f, 0.2f},
    };
    for (const Case& c : cases) {
        MeasureLine l{c.x1, 0, c.x2, 0};
        ClipLineToScanRange(l, c.method, 0.0f, 0.5f);
        EXPECT_FLOAT_EQ(l.mLineX1, c.expected1) << c.method << " " << c.x1;
        EXPECT_FLOAT_EQ(l.mLineX2, c.expected2) << c.method << " " << c.x2;
    }
}

TEST(LineMeasure, TheStartFollowsTheScanDirectionAndTheMeasuredCycle)
{
    {
        Curve c;
        c.sweep(501, 0, 0.001f);
        c.draw(0.3f, 0, 0.1f, 0); // against the scan
        EXPECT_FALSE(FindTangentStart(c.m()));
        EXPECT_EQ(c.table.gPeakStart[1], 0);
        ASSERT_EQ(c.messages.shown.size(), 1u);
        EXPECT_EQ(c.messages.shown[0].text, QStringLiteral("划线方向应与扫描方向一致，请改变划线方向试之。"));
        EXPECT_EQ(c.messages.shown[0].title, QStringLiteral("人工辅助作切线"));
    }
    {
        // Three cycles of 100 samples a segment: cycle 2 is searched from sample 201 on.
        Curve c;
        for (int cycle = 0; cycle < 3; ++cycle)
            for (int i = 0; i < 200; ++i)
                c.x.push_back(i < 100 ? 0.001f * static_cast<float>(i) : 0.001f * static_cast<float>(200 - i));
        c.y.assign(c.x.size(), 0.0f);
        c.para.plptwork = static_cast<std::int32_t>(c.x.size());
        c.para.NumSaPerSegment = 100;
        c.para.piEvInit = 0;
        c.para.piEvFinal = 0.1f;
        c.table.gPeakCycle = 2;
        c.table.gPeakMethod = 1;
        c.draw(0.02f, 0, 0.06f, 0);
        ASSERT_TRUE(FindTangentStart(c.m()));
        EXPECT_EQ(c.table.gPeakStart[1], 220);
        EXPECT_EQ(c.table.gPeakEnd[1], 260);
    }
    {
        // No sample after the start reaches X2: nothing measured, the entry as it was.
        Curve c;
        c.sweep(501, 0, 0.001f);
        c.table.gPeakStart[1] = 7;
        c.table.gPeakEnd[1] = 9;
        c.draw(0.1f, 0, 0.5f, 0);
        EXPECT_FALSE(FindTangentStart(c.m()));
        EXPECT_EQ(c.table.gPeakStart[1], 7);
        EXPECT_EQ(c.table.gPeakEnd[1], 9);
        EXPECT_EQ(c.messages.shown.size(), 1u);
    }
}

// A Gaussian peak of height 1e-5 A at 0.25 V, sigma 20 mV, on a sloping base.
TEST(LineMeasure, APeakMeasuredByHalfPeakAndGaussianLines)
{
    for (std::int32_t method : {0, 1}) {
        Curve c;
        c.sweep(501, 0, 0.001f);
        for (std::size_t i = 0; i < c.x.size(); ++i) {
            const double d = (c.x[i] - 0.25) / 0.02;
            c.y[i] = static_cast<float>(1e-6 * c.x[i] + 1e-5 * std::exp(-d * d / 2));
        }
        c.table.gPeakMethod = method;
        c.draw(0.1f, 0, 0.4f, 0.4e-6f);
        ASSERT_TRUE(measureLine(c.m())) << method;
        const PeakTable& t = c.table;
        EXPECT_EQ(t.gPeakOn[1], 1);
        EXPECT_EQ(t.gPeakStart[1], 100);
        EXPECT_EQ(t.gPeakEnd[1], 400);
        EXPECT_EQ(t.gPeakTop[1], 250) << method;
        EXPECT_FLOAT_EQ(c.line.mLineY1, c.y[100]);
        // The half-peak line keeps the Y where it was dropped.
        EXPECT_FLOAT_EQ(c.line.mLineY2, method == 0 ? 0.4e-6f : c.y[400]);
        if (method == 1) {
            EXPECT_NEAR(t.gPeakHeight[1], 1e-5, 1e-7);
            // Area over time: height x sigma x sqrt(2 pi) / scan rate.
            EXPECT_NEAR(t.gPeakArea[1], 1e-5 * 0.02 * std::sqrt(2 * M_PI) / 0.1, 2e-8);
        }
    }
}

TEST(LineMeasure, AreaLimitsAndTangentsOfEqualSlope)
{
    Curve c;
    c.sweep(11, 0, 0.1f);
    for (std::size_t i = 0; i < c.y.size(); ++i)
        c.y[i] = 2.0f;
    c.table.gPeakStart[1] = 0;
    c.draw(0, 1, 1, 1); // base 1: each sample 1 above it
    c.para.piEvIncrement = 0.1f;
    c.para.piRatioScan = 0.1f; // 1 s a sample
    EXPECT_EQ(计算峰面积(c.m(), 5, 4), 0);
    EXPECT_FLOAT_EQ(计算峰面积(c.m(), 4, 4), 1);
    EXPECT_FLOAT_EQ(计算峰面积(c.m(), 0, 10), 11);
    float x = 0, y = 0;
    IntersectLines(1, 2, 0.5f, 3, 4, 0.5f, x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    IntersectLines(0, 0, 1, 0, 2, -1, x, y);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FLOAT_EQ(y, 1);
}

// A wave a - b tanh((E - E1/2) / w): the half-wave potential within one sample, the height
// within 1 %; the curve itself is left as it was.
TEST(LineMeasure, ThreeTangentsOfAWave)
{
    Curve c;
    c.sweep(501, 0, 0.001f);
    for (std::size_t i = 0; i < c.x.size(); ++i)
        c.y[i] = static_cast<float>(5e-6 * (1 + std::tanh((c.x[i] - 0.27) / 0.015)));
    const std::vector<float> before = c.y;
    c.table.gPeakMethod = 2;
    c.draw(0.15f, 0, 0.39f, 0);
    ASSERT_TRUE(measureLine(c.m()));
    const PeakTable& t = c.table;
    EXPECT_EQ(t.gPeakOn[1], 1);
    EXPECT_NEAR(c.x[static_cast<std::size_t>(t.gPeakTop[1])], 0.27, 0.0011);
    EXPECT_NEAR(t.gPeakHeight[1], 1e-5, 1e-7);
    EXPECT_EQ(std::memcmp(before.data(), c.y.data(), before.size() * sizeof(float)), 0);
}

TEST(LineMeasure, ADraggedEntryTurnedAgainstItIsPutBack)
{
    Curve c;
    c.sweep(501, 0, 0.001f);
    c.table.gPeakMethod = 1;
    c.table.gPeakStart[1] = 100;
    c.table.gPeakEnd[1] = 300;
    c.draw(0.35f, 0, 0.05f, 0); // ends swapped by the drag
    int putBack = 0;
    const auto Let_mXm = [&] {
        ++putBack;
        c.line = {c.x[100], c.y[100], c.x[300], c.y[300]};
    };
    EXPECT_TRUE(lineToolReleased(c.m(), kLineToolEdit, Let_mXm));
    EXPECT_EQ(putBack, 1);
    EXPECT_EQ(c.table.gPeakStart[1], 100);
    // A drawn line is measured as drawn.
    c.draw(0.35f, 0, 0.05f, 0);
    EXPECT_FALSE(lineToolReleased(c.m(), kLineToolDraw, Let_mXm));
    EXPECT_EQ(putBack, 1);
}

} // namespace
} // namespace kvn::analysis
