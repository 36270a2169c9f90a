/*
 * Pins that resizing leaves ten entries more than the count asked for, 12 for 2 and 10 for 0, and
 * that arrays written between two calls come back all zero.
 */
#include "experiment/work_curves.h"

#include <gtest/gtest.h>

using namespace kvn;

TEST(WorkCurves, ReDimCurveArrays)
{
    WorkCurves c;
    ReDimCurveArrays(c, 2);
    EXPECT_EQ(c.gWorkX.size(), 12u);
    c.gWorkY[3] = 5.0f;
    c.gWorkYY[11][4] = 1.0f;
    ReDimCurveArrays(c, 0);
    for (auto* a : {&c.gWorkXCurrent, &c.gWorkTime, &c.gWorkPotential, &c.gWorkTemp, &c.gWorkX,
                    &c.gWorkY, &c.gWorkY2, &c.gWorkY3, &c.gWorkY4}) {
        EXPECT_EQ(a->size(), 10u);
        for (float v : *a)
            EXPECT_EQ(v, 0.0f);
    }
    ASSERT_EQ(c.gWorkYY.size(), 10u);
    for (auto& row : c.gWorkYY)
        for (float v : row)
            EXPECT_EQ(v, 0.0f);
}
