// The tin coating view: the limits of the two transition points, the amounts after a move and
// the frame captions.

#include "process/tin_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kvn::process {
namespace {

TEST(TinView, TheLimitsOfTheTransitionPoints)
{
    struct Case {
        bool t1Moves;
        float t1, t2; // after the step, before the limits
        std::int32_t samples;
        float expected;
    };
    const Case cases[] = {
        {true, 15, 8, 100, 6},   // T1 never comes within 2 below T2 by its own buttons
        {true, 4, 8, 100, 4},
        {true, -6, 8, 100, 0},
        {true, 1, 1, 100, 0},    // T2 at 1: T2 - 2 is -1, then the lower limit
        {false, 5, -2, 100, 7},  // T2 pushed below T1 + 2
        {false, 8, 19, 10, 9},   // T2 stops at the last sample, closer than 2 to T1
        {false, 0, 50, 100, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.t1Moves << " " << c.t1 << " " << c.t2);
        const float got = c.t1Moves ? limitTinT1(c.t1, c.t2, c.samples) : limitTinT2(c.t1, c.t2, c.samples);
        EXPECT_EQ(got, c.expected);
    }
}

TEST(TinView, AmountsAndCaptionsAfterAMove)
{
    std::vector<float> x;
    for (int i = 0; i < 40; ++i)
        x.push_back(0.5f * static_cast<float>(i));
    TechnicPara para;
    para.plptwork = 40;
    para.RhScale = 100;
    para.piMultiArer = 2;
    const float stepValue1 = 1; // 0.01 A
    float t1 = 14.5f, t2 = 10, amount = 0, alloy = 0, valid = 0;
    std::vector<std::string> calls;
    QString c1, c2;
    TinViewHost host;
    host.ReDrawCurve = [&] { calls.push_back("ReDrawCurve"); };
    host.MakeTxtPara = [&] { calls.push_back("MakeTxtPara"); };
    host.setCaptions = [&](const QString& a, const QString& b) {
        c1 = a;
        c2 = b;
    };
    TinCoatingView view({t1, t2, amount, alloy, valid}, x, para, stepValue1, host);
    view.Cmd_T1_Click(0); // 14.5 - 10 = 4.5, rounded half to even: sample 4 at 2 s
    EXPECT_EQ(t1, 4.5f);
    EXPECT_EQ(valid, 1.0f);
    EXPECT_NEAR(amount, 2.0 * 0.01 * 6.1503 / 2, 1e-7);
    EXPECT_NEAR(alloy, 3.0 * 0.01 * (2.0 / 3.0 * 6.1503) / 2, 1e-7);
    EXPECT_EQ(c1, QStringLiteral("T1(S) = 2.0"));
    EXPECT_EQ(c2, QStringLiteral("T2(S) = 5.0"));
    EXPECT_EQ(calls, (std::vector<std::string>{"ReDrawCurve", "MakeTxtPara"}));
    // Faraday's law for tin(II), 118.71 g/mol: the pure tin amount within 0.03 %.
    const double faraday = 0.01 * 2.0 * 118.71 / (2 * 96485.33) / 2 * 1e4;
    EXPECT_NEAR(amount / faraday, 1.0, 3e-4);

    view.Cmd_T2_Click(3);
    EXPECT_EQ(t2, 20.0f);
    EXPECT_EQ(c2, QStringLiteral("T2(S) = 10.0"));
    view.Cmd_T2_Click(3);
    view.Cmd_T2_Click(3);
    EXPECT_EQ(t2, 39.0f);
}

} // namespace
} // namespace kvn::process
