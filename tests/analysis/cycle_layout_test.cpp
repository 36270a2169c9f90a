#include "analysis/cycle_layout.h"

#include <gtest/gtest.h>

namespace kvn::analysis {
namespace {

TEST(CycleLayout, CountsAndRangesOfTheCycles)
{
    struct Case {
        std::int32_t samples, n, count;
    };
    const Case counts[] = {
        {1001, 100, 5}, // five full cycles and the closing sample
        {810, 100, 5},  // a fifth cycle with its first 10 samples and more counts
        {809, 100, 4},
        {5, 100, 1},    // at least one
        {0, 0, 1},
    };
    for (const Case& c : counts)
        EXPECT_EQ(cycleCount(c.samples, c.n), c.count) << c.samples << " " << c.n;

    const CycleRange second = cycleRange(2, 100);
    EXPECT_EQ(second.first, 200);
    EXPECT_EQ(second.forwardLast, 299);
    EXPECT_EQ(second.closing, 400);
    EXPECT_EQ(cycleRange(0, 100).first, 0); // below 1: the first cycle
}

TEST(CycleLayout, TypedCyclesAreHeldToTheCurve)
{
    EXPECT_EQ(typedCycle(QStringLiteral("0"), 5), 1);
    EXPECT_EQ(typedCycle(QStringLiteral("9"), 5), 5);
    EXPECT_EQ(typedCycle(QStringLiteral("abc"), 5), 1);
    EXPECT_EQ(typedCycle(QStringLiteral(" 3"), 5), 3);
}

} // namespace
} // namespace kvn::analysis
