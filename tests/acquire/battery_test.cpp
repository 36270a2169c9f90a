#include "acquire_fixture.h"

#include "acquire/battery_handler.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace kvn {
namespace {

// A segment of the stage sequencer as phase 3 leaves it: one reading a sample, 1 V a
// reading unit, a drive value of `amps` on a 1 Ω range.
struct BatteryHandlerRig : test::AcquireRig {
    int rearmed = 0;
    int zooms = 0;
    QStringList logged;

    BatteryHandlerRig(std::int32_t technique, float amps, std::int32_t segment, bool charge)
    {
        start(1000, 1, 1, 0, technique);
        run.mMonit = 10153;
        run.mScale1 = 1;
        run.mWatchdogReload = 77;
        para.RhScale = 1;
        para.piperiodP = 1;
        auto& b = acq.battery;
        b.mBatDrive = amps;
        b.mBatSegment = segment;
        b.mBatSegSamples = 0;
        b.mBatRoom = 1000;
        b.mBatUpperLimit = 4.2f;
        b.mBatLowerLimit = 3.0f;
        b.mBatChargeStage = charge;
        b.mBatDischargeStage = !charge;
        para.NumCondition1En = 1;
        para.NumCondition3En = 1;
        view.mDispXCenter = 50;
        view.mDispXScale = 100;
        acq.mFullXCenter = 50;
        acq.mFullXScale = 100;
        host.rearmPhase = [this](const QString& step) {
            EXPECT_EQ(step, QStringLiteral("电池重复充放电3"));
            ++rearmed;
        };
        host.menu_ZoomScale = [this] { ++zooms; };
        host.DisplayLogLine = [this](const QString& t) { logged << t; };
    }
    void feed(const std::vector<float>& volts) { tick(&TakeSamples10153, volts); }
};

// The cut-offs act on the newest sample: a charge over its limit on its first sample is
// cut after one; without the charge limit the segment runs its length; a discharge below
// its limit is cut.
TEST(BatteryHandlerTest, CutOffs)
{
    struct Case {
        bool charge;
        std::int32_t limitOn;
        float volts;
        std::int32_t stored;
    };
    for (const Case c : {Case{true, 1, 4.3f, 1}, Case{true, 0, 4.3f, 5}, Case{true, 1, 4.2f, 5},
                         Case{false, 1, 2.9f, 1}, Case{false, 0, 2.9f, 5}, Case{false, 1, 3.0f, 5}}) {
        BatteryHandlerRig rig(151, c.charge ? 0.5f : -0.5f, 5, c.charge);
        (c.charge ? rig.para.NumCondition1En : rig.para.NumCondition3En) = c.limitOn;
        rig.feed(std::vector<float>(8, c.volts));
        EXPECT_EQ(rig.para.plptwork, c.stored) << c.charge << c.limitOn << c.volts;
        EXPECT_EQ(rig.rearmed, 1);
        EXPECT_EQ(rig.run.mTimer10S, 77);
    }
}

// A batch of 50 whose 20th reading completes the segment stores 20 samples, queues the
// sequencer once and drops the other 30; later batches are ignored until a new segment.
TEST(BatteryHandlerTest, SegmentEndDropsTheRestOfTheBatch)
{
    BatteryHandlerRig rig(153, 0.25f, 20, true);
    rig.feed(std::vector<float>(50, 3.5f));
    EXPECT_EQ(rig.para.plptwork, 20);
    EXPECT_EQ(rig.rearmed, 1);
    rig.feed(std::vector<float>(50, 3.5f));
    EXPECT_EQ(rig.para.plptwork, 20);
    EXPECT_EQ(rig.rearmed, 1);
    EXPECT_FLOAT_EQ(rig.work.gWorkY2[7], 0.25f);
    EXPECT_FLOAT_EQ(rig.work.gWorkX[7], 7.0f);
    // The sequencer's next segment takes samples again.
    rig.acq.battery.mBatSegSamples = 0;
    rig.feed(std::vector<float>(5, 3.5f));
    EXPECT_EQ(rig.para.plptwork, 25);
}

// 1 A for 3600 samples of 1 s adds 1 Ah; a discharge takes it off again.
TEST(BatteryHandlerTest, ChargeInAmpereHours)
{
    BatteryHandlerRig rig(151, 1.0f, 100000, true);
    ReDimCurveArrays(rig.work, 8000);
    rig.acq.battery.mBatRoom = 8000;
    for (int k = 0; k < 36; ++k)
        rig.feed(std::vector<float>(100, 3.5f));
    EXPECT_NEAR(rig.acq.battery.mBatCapacity, 1.0, 1e-9);
    EXPECT_FLOAT_EQ(rig.readings.mChargeAh, 1.0f);
    rig.acq.battery.mBatDrive = -1.0f;
    for (int k = 0; k < 18; ++k)
        rig.feed(std::vector<float>(100, 3.5f));
    EXPECT_NEAR(rig.acq.battery.mBatCapacity, 0.5, 1e-9);
    EXPECT_EQ(rig.rearmed, 0);
}

// Past the right edge of the view the time axis doubles (143 and 153 only zoom).
TEST(BatteryHandlerTest, TimeAxisWidens)
{
    for (const std::int32_t technique : {151, 153}) {
        BatteryHandlerRig rig(technique, 0.1f, 500, true);
        rig.feed(std::vector<float>(102, 3.5f));
        EXPECT_GE(rig.zooms, 1) << technique;
        EXPECT_FLOAT_EQ(rig.view.mDispXScale, technique == 153 ? 100.0f : 200.0f);
        EXPECT_FLOAT_EQ(rig.view.mDispXCenter, technique == 153 ? 50.0f : 100.0f);
    }
    // A zoom that fits the view to the samples leaves the next sample beyond it: the
    // full-scale window still doubles only when a sample passes it.
    BatteryHandlerRig rig(151, 0.1f, 500, true);
    rig.host.menu_ZoomScale = [&rig] {
        ++rig.zooms;
        const float last = rig.work.gWorkX[static_cast<std::size_t>(rig.para.plptwork)];
        rig.view.mDispXScale = last;
        rig.view.mDispXCenter = last / 2;
    };
    rig.feed(std::vector<float>(300, 3.5f));
    EXPECT_EQ(rig.para.plptwork, 300);
    EXPECT_EQ(rig.zooms, 2);
    EXPECT_FLOAT_EQ(rig.acq.mFullXScale, 400.0f);
    EXPECT_FLOAT_EQ(rig.acq.mFullXCenter, 200.0f);
}

// A run whose samples outgrow its work arrays ends in order at their end.
TEST(BatteryHandlerTest, EndsInOrderWhenTheArraysAreFull)
{
    BatteryHandlerRig rig(159, 0.1f, 500, true);
    rig.acq.battery.mBatRoom = 12;
    rig.feed(std::vector<float>(30, 3.5f));
    EXPECT_EQ(rig.para.plptwork, 12);
    EXPECT_EQ(rig.para.NumSaInCurve, 12);
    EXPECT_EQ(rig.run.mRTScanStatus, ScanDataComplete);
    EXPECT_EQ(rig.run.gMacroBusy, 0);
    EXPECT_EQ(rig.logged, QStringList{batteryRoomFullText()});
    EXPECT_EQ(rig.rearmed, 0);
}

} // namespace
} // namespace kvn
