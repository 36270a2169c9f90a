/*
 * These tests check the table of AC frequencies, addressed by decade and point, and the node lists
 * picked from it for a span. The table lies in global arrays that SetDefaultAc fills, and what it
 * sets up depends on the technique number in gTechnicPara. The number must therefore be set before
 * the call, and the arrays are only valid after it.
 */
#include "technique/ac_frequency_grid.h"
#include "technique/factory_examples.h"
#include "technique/technic_para.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kvn;

namespace {

// Rebuilds the globals before each test, since the tests overwrite them. The order matters: clear
// the parameters, choose the technique, then build.
struct AcGridTest : ::testing::Test {
    void SetUp() override
    {
        gTechnicPara = TechnicPara{};
        gTechnicPara.plnumtechnic = 131;
        SetDefaultAc();
    }
};

} // namespace

TEST_F(AcGridTest, TellingRowsOfTheGrid)
{
    // In each row count x divisor x samples x slice x fReal comes to about 5529600. For 11,22 that
    // is 1 x 1 x 6 x 1 x 921600, and for 7,0 it is 8 x 1 x 126 x 548 x 10.0104. A change to one
    // column has to be matched in the others.
    struct Row {
        int d, p;
        std::int32_t count, divisor, samples, slice;
        double fReal;
    } rows[] = {
        {0, 0, 16, 1250000, 1000, 276, 1.0017e-6}, {3, 0, 16, 1249, 1000, 276, 0.0010025},
        {5, 0, 16, 12, 1000, 287, 0.100348},        {6, 0, 16, 9, 126, 304, 1.002506},
        {7, 0, 8, 1, 126, 548, 10.0104},            {8, 12, 1, 1, 126, 138, 318.012},
        {9, 0, 1, 1, 126, 43, 1020.598},            {9, 23, 1, 1, 58, 10, 9533.79},
        {10, 0, 1, 1, 54, 10, 10240},               {10, 22, 1, 1, 10, 6, 92160},
        {11, 0, 1, 1, 10, 5, 110592},               {11, 16, 1, 1, 6, 2, 460800},
        {11, 18, 1, 1, 4, 1, 1382400},              {11, 22, 1, 1, 6, 1, 921600},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.d << "," << r.p);
        const int i = acNode(r.d, r.p);
        EXPECT_EQ(gAcCount[i], r.count);
        EXPECT_EQ(gAcDivisor[i], r.divisor);
        EXPECT_EQ(gAcPointsPerPeriod[i], r.samples);
        EXPECT_EQ(gAcSlice[i], r.slice);
        // The tolerance is relative, because the frequencies span twelve powers of ten and are
        // written here to a few digits only.
        EXPECT_NEAR(AcRealFrequency(r.d, r.p), r.fReal, r.fReal * 5e-5);
    }
    // Neighbours that realise the same frequency.
    EXPECT_FLOAT_EQ(AcRealFrequency(11, 10), 307200);
    // All the factors are whole numbers, so nearby points can end up on the same product: 5529600
    // / 307200 is 18 for each of these three.
    EXPECT_FLOAT_EQ(AcRealFrequency(11, 12), 307200);
    EXPECT_FLOAT_EQ(AcRealFrequency(11, 14), 307200);
    EXPECT_FLOAT_EQ(AcRealFrequency(11, 4), 184320);
    EXPECT_FLOAT_EQ(AcRealFrequency(11, 6), 184320);
}

TEST_F(AcGridTest, UndefinedNodesAndLargestDivider)
{
    for (int d = 0; d < kAcDecades; ++d)
        for (int p = 0; p < kAcPointsPerDecade; ++p) {
            const int i = acNode(d, p);
            // Decades from 12 on have no nodes, and decades 10 and 11 have them at even points
            // only.
            const bool undefined = d >= 12 || (d >= 10 && p % 2 == 1);
            // Samples and slice are both zero exactly at the undefined nodes.
            EXPECT_EQ(undefined, gAcPointsPerPeriod[i] == 0 && gAcSlice[i] == 0) << d << "," << p;
            EXPECT_EQ(AcNodeDefined(d, p), !undefined);
            if (d >= 7) {
                EXPECT_EQ(gAcDivisor[i], 1);
            }
            // The divisor is at least 1 even at undefined nodes, so dividing by it is possible
            // everywhere.
            EXPECT_GE(gAcDivisor[i], 1);
        }
    EXPECT_EQ(*std::max_element(gAcSlice.begin(), gAcSlice.end()), 548);
    // The builder returns the largest slice of the grid, which node 7,0 has.
    EXPECT_EQ(BuildAcFrequencyGrid(), 548);
}

TEST_F(AcGridTest, RebuildDoesNotDependOnEarlierContents)
{
    const AcGrid count = gAcCount, divisor = gAcDivisor, samples = gAcPointsPerPeriod, slice = gAcSlice;
    // Sevens everywhere show up any entry the build skips. The undefined nodes have to be written
    // back to zero as well.
    gAcCount.fill(7);
    gAcDivisor.fill(7);
    gAcPointsPerPeriod.fill(7);
    gAcSlice.fill(7);
    SetDefaultAc();
    EXPECT_EQ(gAcCount, count);
    EXPECT_EQ(gAcDivisor, divisor);
    EXPECT_EQ(gAcPointsPerPeriod, samples);
    EXPECT_EQ(gAcSlice, slice);
}

TEST_F(AcGridTest, PointListsOfTheExamples)
{
    struct Row {
        int technic;
        std::size_t count;
        float first, last;
    } rows[] = {{131, 72, 92160, 0.100348f}, {172, 30, 7089.23f, 0.100348f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.technic);
        gTechnicPara.plnumtechnic = static_cast<std::int16_t>(r.technic);
        SetDefaultAc();
        const auto nodes = AcFrequencyNodes(gTechnicPara.FreqInit, gTechnicPara.FreqFinal, gAcBandPoints);
        ASSERT_EQ(nodes.size(), r.count);
        // The list runs upward in frequency, so the high end of the row is compared with the last
        // node and the low end with the first.
        EXPECT_NEAR(AcRealFrequency(nodes.back().band, nodes.back().point), r.first, r.first * 1e-5);
        EXPECT_NEAR(AcRealFrequency(nodes.front().band, nodes.front().point), r.last, r.last * 1e-5);
        // Equal neighbours are allowed, because different nodes can realise the same frequency.
        for (std::size_t i = 1; i < nodes.size(); ++i)
            EXPECT_LE(AcRealFrequency(nodes[i - 1].band, nodes[i - 1].point),
                      AcRealFrequency(nodes[i].band, nodes[i].point));
    }
}

TEST_F(AcGridTest, TopNodesAreListedOnceAtTheEnd)
{
    // At the top, point order is not frequency order: 11,18 gives 1382400 Hz and 11,22 gives
    // 921600 Hz. Node 18 is therefore missing between 16 and 20 and stands last, and only when the
    // upper limit reaches it.
    struct Row {
        std::int32_t band11Points;
        float high;
        std::vector<AcNode> tail;
    } rows[] = {
        {6, 2000000, {{11, 20}, {11, 22}, {11, 18}}},
        {12, 2000000, {{11, 16}, {11, 20}, {11, 22}, {11, 18}}},
        {12, 1000000, {{11, 16}, {11, 20}, {11, 22}}},
        {12, 900000, {{11, 14}, {11, 16}, {11, 20}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.band11Points << " " << r.high);
        auto points = gAcBandPoints;
        points[11] = r.band11Points;
        const auto nodes = AcFrequencyNodes(200000, r.high, points);
        ASSERT_GE(nodes.size(), r.tail.size());
        EXPECT_TRUE(std::equal(r.tail.begin(), r.tail.end(), nodes.end() - r.tail.size()));
        // With the limit at 1000000, node 22 is in the list once and node 18 not at all.
        EXPECT_EQ(std::count(nodes.begin(), nodes.end(), AcNode{11, 22}), r.high >= 921600 ? 1 : 0);
        EXPECT_EQ(std::count(nodes.begin(), nodes.end(), AcNode{11, 18}), r.high >= 1382400 ? 1 : 0);
    }
}

TEST_F(AcGridTest, PointCountsOutsideTheListNeitherDivideByZeroNorTakeUndefinedNodes)
{
    for (std::int32_t points : {0, -3, 25, 1000, 7}) {
        SCOPED_TRACE(points);
        auto bands = gAcBandPoints;
        bands.fill(points);
        // The span starts below node 0,0 at 1.0017e-6 Hz and ends above 11,18 at 1382400 Hz, so
        // the odd point counts are tried in low and high bands alike.
        const auto nodes = AcFrequencyNodes(1e-7f, 2e6f, bands);
        EXPECT_FALSE(nodes.empty());
        for (const AcNode& n : nodes)
            EXPECT_TRUE(AcNodeDefined(n.band, n.point)) << n.band << "," << n.point;
    }
}
