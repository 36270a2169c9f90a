#include "sweep_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kvn::run {
namespace {

using testing::SweepRig;

// The potential of the largest (smallest) current between two sample indices.
float peakPotential(const SweepRig& r, std::int32_t from, std::int32_t to, bool anodic)
{
    const auto& y = r.exp.work.gWorkY;
    std::int32_t best = from;
    for (std::int32_t i = from; i < to; ++i)
        if (anodic ? y[static_cast<std::size_t>(i)] > y[static_cast<std::size_t>(best)]
                   : y[static_cast<std::size_t>(i)] < y[static_cast<std::size_t>(best)])
            best = i;
    return r.exp.work.gWorkX[static_cast<std::size_t>(best)];
}

TEST(SweepRunTest, CyclicVoltammogramOfAReversibleCoupleShowsItsPeakPair)
{
    SweepRig rig;
    rig.cyclicSweep(-0.1f, 0.5f, 0.1f, 0.001f);
    const std::int32_t n = rig.para.NumSaInCurve;
    ASSERT_GT(n, 1000);
    ASSERT_TRUE(rig.runToEnd()) << rig.messageTexts().join('|').toStdString();
    EXPECT_TRUE(rig.messages.shown.empty()) << rig.messageTexts().join('|').toStdString();

    EXPECT_EQ(rig.para.plptwork, n);
    EXPECT_EQ(rig.para.NumSaInCurve, n);
    EXPECT_EQ(rig.state.mRTScanStatus, ScanIdle);
    EXPECT_TRUE(rig.state.mNeedSave);
    EXPECT_TRUE(rig.log.has(QStringLiteral("log:扫描结束")));
    EXPECT_EQ(rig.link.readings.mRecordErrors, 0);

    // A reversible one-electron couple at 25 °C: the anodic peak 28.5 mV above E0, the
    // cathodic one as far below, their separation near 59 mV.
    const float e0 = static_cast<float>(testing::redoxCouple().e0);
    const std::int32_t half = rig.para.NumSaPerSegment;
    const float pa = peakPotential(rig, 0, half, true);
    const float pc = peakPotential(rig, half, n, false);
    EXPECT_NEAR(pa, e0 + 0.0285f, 0.006f);
    EXPECT_NEAR(pc, e0 - 0.0285f, 0.006f);
    EXPECT_NEAR(pa - pc, 0.058f, 0.008f);
    // The peak current of 1 mM at a 3 mm disc and 0.1 V/s is some 19 µA.
    const auto& y = rig.exp.work.gWorkY;
    const float ip = *std::max_element(y.begin(), y.begin() + half);
    EXPECT_NEAR(ip, 1.9e-5f, 0.3e-5f);
}

} // namespace
} // namespace kvn::run
