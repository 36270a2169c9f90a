/*
 * Checks LineFitLeastSquares on an exact line and on input with no defined slope or correlation,
 * where the caller's LineFit holds both the previous fit and the result.
 */
#include "analysis/line_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kvn::analysis {
namespace {

TEST(LineFit, ExactLineGivesItsSlopeInterceptAndFullCorrelation)
{
    const std::vector<float> x = {1, 2, 3, 4, 5};
    const std::vector<float> y = {-1, -3, -5, -7, -9}; // y = -2x + 1
    LineFit fit;
    ASSERT_TRUE(LineFitLeastSquares(x, y, fit));
    EXPECT_NEAR(fit.slope, -2.0f, 1e-5f);
    EXPECT_NEAR(fit.intercept, 1.0f, 1e-5f);
    // r takes the sign of the slope, so a perfect falling line gives -1.
    EXPECT_NEAR(fit.r, -1.0f, 1e-5f);
}

// Whatever cannot be computed keeps the value of the previous fit.
TEST(LineFit, UndefinedPartsKeepThePreviousFit)
{
    struct Case {
        const char* what;
        std::vector<float> x, y;
        bool renewed;
        LineFit expected;
    };
    const LineFit before{7, 8, 0.5f};
    // Two points at x = 2 have no spread in x, hence no slope; heights 5, 5, 5 give slope 0 and
    // intercept 5, but r would be 0/0 and stays 0.5.
    const Case cases[] = {
        {"no point", {}, {}, false, before},
        {"one point", {2}, {3}, false, before},
        {"one concentration twice", {2, 2}, {3, 4}, false, before},
        {"equal heights: line, but no r", {1, 2, 3}, {5, 5, 5}, true, {0, 5, 0.5f}},
    };
    for (const Case& c : cases) {
        // Copied anew so no case inherits another's result.
        LineFit fit = before;
        EXPECT_EQ(LineFitLeastSquares(c.x, c.y, fit), c.renewed) << c.what;
        EXPECT_FLOAT_EQ(fit.slope, c.expected.slope) << c.what;
        EXPECT_FLOAT_EQ(fit.intercept, c.expected.intercept) << c.what;
        EXPECT_FLOAT_EQ(fit.r, c.expected.r) << c.what;
    }
}

TEST(LineFit, InfiniteValuesLeaveTheFitAlone)
{
    const std::vector<float> x = {1, INFINITY, 3};
    const std::vector<float> y = {1, 2, 3};
    LineFit fit{7, 8, 0.5f};
    // One infinite x spoils the sums for the finite points too.
    EXPECT_FALSE(LineFitLeastSquares(x, y, fit));
    EXPECT_EQ(fit.slope, 7);
    EXPECT_EQ(fit.intercept, 8);
}

} // namespace
} // namespace kvn::analysis
