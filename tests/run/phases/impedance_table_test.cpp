/*
 * Checks the impedance frequency table in both sweep directions, and the flags and weights that
 * smooth a change of the averaging count. The fixture tests build whole tables from the default AC
 * parameters. The plain tests skip the frequencies and hand a made-up count sequence to the flag
 * routine.
 */
#include "run/phases/impedance_table.h"

#include "technique/factory_examples.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kvn;
using namespace kvn::run;

namespace {

struct ImpedanceTableTest : ::testing::Test {
    void SetUp() override
    {
        // gTechnicPara is global, so it is wiped before the technique number goes in; the other
        // order would erase the number again.
        gTechnicPara = TechnicPara{};
        gTechnicPara.plnumtechnic = 131;
        SetDefaultAc();
    }
    float freqOf(const FrequencyPointTable& t, int i) { return AcRealFrequency(t.mFreqPtBand[i], t.mFreqPtPoint[i]); }
    FrequencyPointTable t;
};

FrequencyPointTable withCounts(const std::vector<std::int32_t>& c, FrequencyPointTable t = {})
{
    // The counts go over as a bare pointer without a length, so the last index has to be in the
    // table before the call.
    t.mLastPoint = static_cast<std::int32_t>(c.size()) - 1;
    MakeCountStepFlags(t, c.data());
    return t;
}

} // namespace

TEST_F(ImpedanceTableTest, DefaultSpectrumRunsDownFromTheHighestNodeWithinTheSpan)
{
    ASSERT_EQ(MakeFrequencyTable(t, 100000, 0.1f, gAcBandPoints), 72);
    EXPECT_EQ(t.mLastPoint, 71);
    EXPECT_NEAR(freqOf(t, 0), 92160, 0.1); // 110592 Hz lies above 100000 Hz
    EXPECT_NEAR(freqOf(t, 71), 0.100348, 1e-6);
    for (int i = 1; i < 72; ++i)
        EXPECT_GT(freqOf(t, i - 1), freqOf(t, i)) << i;
    // The averaging count changes 1 -> 2 -> 4 -> 8 -> 16 going down: flags mark the runs.
    int flagged = 0;
    for (int i = 0; i < 71; ++i)
        flagged += t.mCountStepFlag[i];
    EXPECT_GT(flagged, 0);
}

TEST_F(ImpedanceTableTest, AscendingTableCarriesNoBlending)
{
    // Non-zero values go in first, so the zeros checked below must have been written by
    // MakeFrequencyTable.
    t.mCountStepFlag.fill(5);
    t.mCountStepWeight.fill(0.5f);
    ASSERT_EQ(MakeFrequencyTable(t, 0.1f, 2000000, gAcBandPoints), 80); // the 72 below 100 kHz, band 11's six, the two top nodes
    for (int i = 1; i < 80; ++i)
        EXPECT_LT(freqOf(t, i - 1), freqOf(t, i)) << i;
    EXPECT_FLOAT_EQ(freqOf(t, 78), 921600);
    EXPECT_FLOAT_EQ(freqOf(t, 79), 1382400);
    for (int i = 0; i < 80; ++i) {
        EXPECT_EQ(t.mCountStepFlag[i], 0);
        EXPECT_EQ(t.mCountStepWeight[i], 0);
    }
}

TEST(CountStepFlags, RunsOfAConstructedCountSequence)
{
    // Sweep order, high to low frequency.
    const FrequencyPointTable t = withCounts({1, 1, 4, 4, 4, 8, 8, 16, 16});
    // A flag marks the first entry of a run that ends at a change: entry 2 for the three 4s, entry
    // 5 for the two 8s. The closing 16s have no change after them and stay at 0.
    const std::vector<std::int32_t> flags{0, 0, 1, 0, 0, 1, 0, 0};
    const std::vector<float> weights{0, 0, 2.f / 3, 1.f / 3, 0, 0.5f, 0, 0};
    for (std::size_t i = 0; i < flags.size(); ++i) {
        EXPECT_EQ(t.mCountStepFlag[i], flags[i]) << i;
        EXPECT_FLOAT_EQ(t.mCountStepWeight[i], weights[i]) << i;
    }
}

TEST(CountStepFlags, ARunStopsAfterTwelveEntries)
{
    std::vector<std::int32_t> c(14, 2);
    c.push_back(4);
    c.push_back(4);
    const FrequencyPointTable t = withCounts(c);
    // Entries 13 down to 2 form the run 1..12; entry 1 would be the 13th.
    EXPECT_EQ(t.mCountStepFlag[1], 0);
    EXPECT_EQ(t.mCountStepFlag[2], 1);
    EXPECT_FLOAT_EQ(t.mCountStepWeight[1], 0);
    // Counted back from the change, entry 13 is first and entry 2 twelfth, so the weight is (12 -
    // 1) / 12.
    EXPECT_FLOAT_EQ(t.mCountStepWeight[2], 11.f / 12);
    EXPECT_FLOAT_EQ(t.mCountStepWeight[13], 0);
    for (int i = 3; i <= 13; ++i)
        EXPECT_EQ(t.mCountStepFlag[i], 0) << i;
}
