// The view position tool's steps on the shown window, with the axes as drawn and exchanged.

#include "process/view_adjust.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kvn::process {
namespace {

ViewWindow window()
{
    ViewWindow v;
    v.mDispXCenter = 1;
    v.mDispXScale = 2;
    v.mDispYCenter = 10;
    v.mDispYScale = 100;
    return v;
}

TEST(ViewAdjust, EachStepMovesOrStretchesItsAxisAndExchangedAxesTradeButtons)
{
    struct Case {
        int index;
        bool swapped;
        std::int32_t dx, dy;
        float xc, yc, xs, ys;
    };
    const Case cases[] = {
        {0, false, 1, 1, 1, 9, 2, 100},         // "↑": the centre goes down a large step
        {3, false, 1, -1, 1, 9, 2, 100},        // "↓" on a downward Y axis
        {5, false, 1, 1, 1.002f, 10, 2, 100},   // "←" small
        {8, false, 1, 1, 1, 10, 2, 98},         // "高" large
        {13, false, 1, 1, 1, 10, 1.996f, 99.8f}, // "大" small, both axes
        {19, false, 1, 1, 1, 10, 2.04f, 100},   // "短" large
        {0, true, 1, 1, 0.98f, 10, 2, 100},     // "↑" acts as the large "→"
        {8, true, 1, 1, 1, 10, 1.96f, 100},     // "高" acts as "长"
        {12, true, 1, 1, 1, 10, 1.96f, 98},     // "大" stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.index << (c.swapped ? " swapped" : ""));
        ViewWindow v = window();
        adjustViewStep(v, c.index, c.dx, c.dy, c.swapped);
        EXPECT_FLOAT_EQ(v.mDispXCenter, c.xc);
        EXPECT_FLOAT_EQ(v.mDispYCenter, c.yc);
        EXPECT_FLOAT_EQ(v.mDispXScale, c.xs);
        EXPECT_FLOAT_EQ(v.mDispYScale, c.ys);
    }
    for (int i = 0; i < kViewSteps; ++i)
        EXPECT_EQ(viewStepButton(viewStepButton(i, true), true), i) << i;
    EXPECT_EQ(viewStepButton(20, false), -1);
}

TEST(ViewAdjust, FiftyLargeTallerStepsAndTheTexts)
{
    ViewWindow v = window();
    for (int i = 0; i < 50; ++i)
        adjustViewStep(v, 8, 1, 1, false);
    EXPECT_NEAR(v.mDispYScale, 100 * std::pow(0.98, 50), 1e-3);
    v = window();
    v.mDispXCenter = -0.00123f;
    EXPECT_EQ(viewPositionText(v), QStringLiteral("-1.230E-03, 1.000E01"));
    EXPECT_EQ(viewRangeText(v), QStringLiteral("2.000E00, 1.000E02"));
    EXPECT_EQ(viewStepCaption(9), QStringLiteral("高"));
    EXPECT_EQ(viewStepCaption(17), QStringLiteral("长"));
}

} // namespace
} // namespace kvn::process
