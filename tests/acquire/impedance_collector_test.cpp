#include "acquire/impedance_collector.h"
#include "acquire_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace kvn {
namespace {

using test::AcquireRig;

struct CollectorTest : ::testing::Test {
    CollectorTest()
    {
        rig.host.rearmPhase = [this](const QString& step) { steps.push_back(step); };
        rig.host.endRun = [this](const QString& text) { ended = text; };
        rig.run.mScale1 = 0.5f;
        rig.run.mWatchdogReload = 100;
    }

    void startPoint(std::int32_t samples, std::int32_t group, std::int32_t perPeriod = 10)
    {
        rig.para.NumOverSample = group;
        auto& b = rig.acq.impedance;
        b.mBlockSamples = samples;
        b.mPointsPerPeriod = perPeriod;
        rig.acq.startImpedancePoint();
    }

    // A batch of readings first, first + 1, ...
    void feed(void (*collector)(SampleContext&, std::int16_t&), int n, float first)
    {
        for (int i = 0; i < n; ++i)
            rig.readings.mReading1[i] = first + static_cast<float>(i);
        std::int16_t count = static_cast<std::int16_t>(n);
        rig.run.mTimer10S = 0;
        collector(rig.ctx, count);
        EXPECT_EQ(rig.run.mTimer10S, 100);
    }

    AcquireRig rig;
    std::vector<QString> steps;
    QString ended;
};

TEST_F(CollectorTest, FortySamplesStoreZeroToFortyOneThenHandOverOnce)
{
    startPoint(40, 1);
    feed(&TakeSamples209, 50, 0);
    const auto& b = rig.acq.impedance;
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0], QStringLiteral("交流阻抗3"));
    EXPECT_EQ(b.mWaveIndex, 42);
    for (int k = 0; k <= 41; ++k)
        EXPECT_FLOAT_EQ(b.mWaveBlock[k], 0.5f * k) << k; // the rest of the batch is dropped
    EXPECT_FLOAT_EQ(b.mWaveBlock[42], 0);
    // Later block samples only touch index 42, one a call; no second hand-over.
    feed(&TakeSamples209, 5, 100);
    EXPECT_FLOAT_EQ(b.mWaveBlock[42], 50.0f);
    EXPECT_FLOAT_EQ(b.mWaveBlock[41], 20.5f);
    EXPECT_FLOAT_EQ(b.mWaveBlock[43], 0);
    feed(&TakeSamples209, 1, 200);
    EXPECT_FLOAT_EQ(b.mWaveBlock[42], 100.0f);
    EXPECT_EQ(steps.size(), 1u);
    EXPECT_EQ(b.mWaveIndex, 42);
}

TEST_F(CollectorTest, GroupsSplitAcrossBatchesCarryOver)
{
    startPoint(40, 4);
    feed(&TakeSamples178, 6, 0); // 0+1+2+3, then 4, 5 pending
    const auto& b = rig.acq.impedance;
    EXPECT_FLOAT_EQ(b.mWaveBlock[0], 0.5f * 1.5f);
    EXPECT_EQ(b.mWaveIndex, 1);
    EXPECT_EQ(b.mWaveGroupCount, 2);
    feed(&TakeSamples178, 2, 6); // 4 + 5 + 6 + 7
    EXPECT_FLOAT_EQ(b.mWaveBlock[1], 0.5f * 5.5f);
    EXPECT_EQ(b.mWaveIndex, 2);
    EXPECT_TRUE(steps.empty());
}

TEST_F(CollectorTest, EachModeQueuesItsStepAndImpedanceTimeWaitsThePointInterval)
{
    struct Row {
        void (*collector)(SampleContext&, std::int16_t&);
        const char* step;
        float period;
        std::int32_t wait; // -1: left alone
    } rows[] = {
        {&TakeSamples209, "交流阻抗3", 5, -1},
        {&TakeSamples178, "阻抗电位3", 5, -1},
        {&TakeSamples193, "微分电容电位频域法3", 5, -1},
        {&TakeSamples179, "阻抗时间3", 5, 4},
        {&TakeSamples179, "阻抗时间3", 1.5f, 0}, // CLng(0.5): halves to even
        {&TakeSamples179, "阻抗时间3", 2.5f, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.step);
        steps.clear();
        rig.run.mPointWaitLeft = -1;
        rig.para.piperiodP = r.period;
        startPoint(3, 1);
        feed(r.collector, 5, 0);
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0], QString::fromUtf8(r.step));
        EXPECT_EQ(rig.run.mPointWaitLeft, r.wait);
    }
}

TEST_F(CollectorTest, TraceAdvancesAPixelPerFourSamplesOfLongPeriods)
{
    std::vector<double> periodLines;
    rig.host.traceLine = [&](double x0, double y0, double, double, int) {
        if (y0 == 36 && x0 > 0)
            periodLines.push_back(x0);
    };
    startPoint(3000, 1, 1000);
    for (int k = 0; k < 11; ++k)
        feed(&TakeSamples209, 200, 0);
    EXPECT_EQ(rig.acq.mTraceX, 550);
    EXPECT_EQ(periodLines, (std::vector<double>{250, 500}));
}

TEST_F(CollectorTest, ABlockLargerThanTheArrayEndsTheRun)
{
    startPoint(100000, 1);
    feed(&TakeSamples209, 3, 0);
    EXPECT_FALSE(ended.isEmpty());
    EXPECT_TRUE(steps.empty());
}

} // namespace
} // namespace kvn
