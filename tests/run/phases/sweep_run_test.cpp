#include "sweep_rig.h"

#include "datafile/reader.h"
#include "datafile/writer.h"

#include <QTemporaryDir>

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
    // The menus are refreshed for the idle state after the end.
    const auto end = rig.log.events.indexOf(QStringLiteral("log:扫描结束"));
    EXPECT_TRUE(rig.log.events.mid(end).contains(QStringLiteral("RefreshMenu")));
    EXPECT_FALSE(rig.state.mFeedWatchdog);
    EXPECT_EQ(rig.state.mMonit, 0);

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

    // Saved with the data-file writer and read back: the same curve and parameters.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cv.kv8"));
    std::array<float, 32> steps{}, batCurrent{}, batTime{};
    std::array<std::int32_t, 32> stepTime{};
    std::array<float, 128> batLimit{};
    std::array<float, 512> results{};
    DataFileInputs in;
    in.para = &rig.para;
    in.gStepValue = steps;
    in.gStepTime = stepTime;
    in.gBatCurrent = batCurrent;
    in.gBatTime = batTime;
    in.gBatLimit = batLimit;
    in.gResultTable = results;
    auto& w = rig.exp.work;
    in.work = {w.gWorkX, w.gWorkY, w.gWorkY2, w.gWorkY3, w.gWorkY4};
    DataFileState saveState;
    ASSERT_TRUE(SaveDataFile(path, in, saveState).ok());

    TechnicPara back;
    std::array<float, 32> steps2{}, batCurrent2{}, batTime2{};
    std::array<std::int32_t, 32> stepTime2{};
    std::array<float, 128> batLimit2{};
    std::array<float, 512> results2{};
    DataFileExperiment read;
    read.para = &back;
    read.gStepValue = steps2;
    read.gStepTime = stepTime2;
    read.gBatCurrent = batCurrent2;
    read.gBatTime = batTime2;
    read.gBatLimit = batLimit2;
    read.gResultTable = results2;
    DataFileState readState;
    ASSERT_TRUE(OpenDataFile(path, read, readState).ok());
    EXPECT_EQ(back.plnumtechnic, 13);
    EXPECT_EQ(back.plptwork, n);
    EXPECT_EQ(back.piEvFinal, rig.para.piEvFinal);
    EXPECT_EQ(back.piRatioScan, rig.para.piRatioScan);
    EXPECT_EQ(back.NumExpDate, rig.para.NumExpDate);
    ASSERT_GE(read.work[1].size(), static_cast<std::size_t>(n));
    EXPECT_TRUE(std::equal(w.gWorkX.begin(), w.gWorkX.begin() + n, read.work[0].begin()));
    EXPECT_TRUE(std::equal(w.gWorkY.begin(), w.gWorkY.begin() + n, read.work[1].begin()));
}

} // namespace
} // namespace kvn::run

namespace kvn::run {
namespace {

using testing::SweepRig;

// A short cyclic sweep whose stream a fault may spoil once the sweep has started (the run
// start's replies stay clean).
struct FaultRun {
    explicit FaultRun(sim::FaultSwitches f) : faults(f)
    {
        rig.cyclicSweep(-0.1f, 0.5f, 0.1f, 0.001f);
        rig.sim.onFrame = [this](const sim::CommandFrame& f) {
            rig.names << rig.frameName(f);
            rig.data.emplace_back(f.data.begin(), f.data.end());
            if (rig.names.back() == QLatin1String("wLinearSweep") || rig.names.back() == QLatin1String("wOnePhase"))
                rig.sim.setFaults(faults);
        };
    }
    SweepRig rig;
    sim::FaultSwitches faults;
};

TEST(SweepRunFaultTest, CorruptedBytesOnTheStreamAreCountedAndTheRunCompletes)
{
    sim::FaultSwitches clean;
    FaultRun reference(clean);
    ASSERT_TRUE(reference.rig.runToEnd());

    sim::FaultSwitches faults;
    faults.corruptRate = 1e-4;
    faults.seed = 3;
    FaultRun spoilt(faults);
    auto& r = spoilt.rig;
    const std::int32_t n = r.para.NumSaInCurve;
    ASSERT_TRUE(r.runToEnd()) << r.messageTexts().join('|').toStdString();
    // Each spoilt record is handed on as it came; the count of the ones that broke the
    // record check goes with the data.
    EXPECT_EQ(r.para.plptwork, n);
    EXPECT_EQ(r.para.NumTransmitErr, r.link.readings.mRecordErrors);
    EXPECT_TRUE(r.log.has(QStringLiteral("log:扫描结束")));
    EXPECT_FALSE(r.state.f_Running);
    std::int32_t differing = 0;
    for (std::int32_t i = 0; i < n; ++i)
        differing += r.exp.work.gWorkY[static_cast<std::size_t>(i)]
                     != reference.rig.exp.work.gWorkY[static_cast<std::size_t>(i)];
    EXPECT_GT(differing, 0) << "the fault never hit the stream";
    EXPECT_LT(differing, n / 20);
}

TEST(SweepRunFaultTest, CablePulledMidRunEndsItByTheWatchdogAndKeepsTheSamples)
{
    FaultRun pulled{sim::FaultSwitches{}};
    auto& r = pulled.rig;
    // Each sample is NumOverSample records; the cable goes after 400 samples.
    pulled.faults.pullCableAfterRecords = 400 * r.para.NumOverSample;
    ASSERT_TRUE(r.runToEnd());
    EXPECT_TRUE(r.log.has(QStringLiteral("log:通信中断！实验异常结束！")));
    EXPECT_FALSE(r.log.has(QStringLiteral("log:扫描结束")));
    EXPECT_FALSE(r.state.f_Running);
    EXPECT_TRUE(r.state.mNeedSave);
    // What came before the cable went stays: some 400 samples of a rising current.
    EXPECT_GT(r.para.plptwork, 300);
    EXPECT_LE(r.para.plptwork, 400);
    const auto& y = r.exp.work.gWorkY;
    EXPECT_GT(y[static_cast<std::size_t>(r.para.plptwork - 1)], 1e-6f);
}

} // namespace
} // namespace kvn::run
