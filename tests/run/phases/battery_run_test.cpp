#include "sweep_rig.h"

#include "acquire/battery_handler.h"
#include "run/phases/battery_phases.h"
#include "technique/sample_plan.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kvn::run {
namespace {

using testing::SweepRig;

sim::InstrumentConfig batteryModel()
{
    sim::InstrumentConfig c;
    c.modelCode = 7930;
    c.version = 5;
    return c;
}

// A stage of the stage model as the dialogs store it.
struct Stage {
    std::int32_t index;
    float amps;
    float seconds;
};

struct BatteryRig : SweepRig {
    explicit BatteryRig(sim::BatteryParams cell = sim::quickBattery())
        : SweepRig(std::make_unique<sim::BatteryCell>(cell), batteryModel())
    {
        gStepValue.fill(0);
        gStepTime.fill(0);
        gBatCurrent.fill(0);
        gBatTime.fill(0);
        gBatLimit.fill(0);
        gRunCheckFlags = {0, 0};
        exp.battery.host.gResultTable = results;
        exp.battery.host.Cmd_153应用 = [this] { ++applied; };
        exp.acquireHost.cycleStarted = [this](std::int32_t cycle, std::int32_t sample) {
            cycleStarts.emplace_back(cycle, sample);
        };
    }

    // The 3.2 mA range (1 kΩ); limits (0, 2), (0, 4), (0, 6), (0, 8).
    void plan(std::int32_t technique, std::vector<Stage> stages, float period, std::int32_t cycles,
              float under, float lower, float trickle, float upper)
    {
        auto& p = para;
        p.plnumtechnic = technique;
        p.piIaScale = 0.0032f;
        p.RhScale = 1000;
        p.piperiodP = period;
        p.plnumsegment = cycles;
        p.EvScale = 5;
        p.NumCondition1En = 1;
        p.NumCondition3En = 1;
        for (const Stage& s : stages) {
            const auto k = static_cast<std::size_t>(s.index);
            gBatCurrent[k] = s.amps;
            gBatTime[k] = s.seconds;
            gStepValue[k] = s.amps * p.RhScale;
            gStepTime[k] = static_cast<std::int32_t>(std::lround(s.seconds / period));
        }
        gBatLimit[8] = under;
        gBatLimit[16] = lower;
        gBatLimit[24] = trickle;
        gBatLimit[32] = upper;
        std::int64_t per = 0;
        for (std::size_t k = 0; k < 16; ++k)
            per += gStepTime[k];
        p.NumSaPerSegment = static_cast<std::int32_t>(per);
        p.NumSaInCurve = static_cast<std::int32_t>(per * cycles + 1);
        ASSERT_TRUE(calcSampleTime(p, messages)) << messageTexts().join('|').toStdString();
    }

    // The stage indices of the marker samples in the order stored, and where they are.
    std::vector<std::int32_t> markerStages() const
    {
        std::vector<std::int32_t> out;
        for (std::int32_t i = 0; i < para.plptwork; ++i) {
            const float y = exp.work.gWorkY[static_cast<std::size_t>(i)];
            if (y >= 1000)
                out.push_back(static_cast<std::int32_t>(y) - 1000);
        }
        return out;
    }
    QStringList logLines() const
    {
        QStringList out;
        for (const auto& e : log.only({QStringLiteral("log:")}))
            out << e.mid(4);
        return out;
    }

    std::array<float, 512> results{};
    int applied = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> cycleStarts;
};

// 153, discharge first, two cycles on the battery: the stages in the dialog's order with
// their marker samples, the cycles counted at the end of the rest after charge, the run
// ended by its count with the cycle window applied once and the curve as long as stored.
TEST(BatteryRunTest, CycleDischargeFirstRunsItsStagesInOrder)
{
    BatteryRig rig;
    rig.plan(153, {{1, 0.001f, 6}, {7, 0, 1}, {9, -0.001f, 6}, {15, 0, 1}}, 0.5f, 2, 0, 2.0f, 0, 4.5f);
    rig.para.NumCondition0En = 1;
    ASSERT_TRUE(rig.runToEnd()) << rig.messageTexts().join('|').toStdString();
    EXPECT_TRUE(rig.messages.shown.empty()) << rig.messageTexts().join('|').toStdString();
    EXPECT_EQ(rig.markerStages(), (std::vector<std::int32_t>{9, 15, 1, 7, 9, 15, 1, 7}));
    // 28 samples a cycle and one marker a stage.
    EXPECT_EQ(rig.para.plptwork, 2 * (28 + 4));
    EXPECT_EQ(rig.para.NumSaInCurve, rig.para.plptwork);
    EXPECT_EQ(rig.applied, 1);
    ASSERT_EQ(rig.cycleStarts.size(), 2u);
    EXPECT_EQ(rig.cycleStarts[0], std::make_pair(1, 32));
    EXPECT_EQ(rig.cycleStarts[1], std::make_pair(2, 64));

    const QStringList lines = rig.logLines();
    const auto discharge = lines.indexOf(QStringLiteral("当前循环号：0  恒流放电"));
    const auto charge = lines.indexOf(QStringLiteral("当前循环号：0  恒流充电"));
    ASSERT_GE(discharge, 0) << lines.join('|').toStdString();
    EXPECT_GT(charge, discharge);

    // Markers do not advance the time axis; the stage current stands beside each sample.
    const auto& x = rig.exp.work.gWorkX;
    const auto& y2 = rig.exp.work.gWorkY2;
    EXPECT_FLOAT_EQ(x[0], 0.0f);  // marker of stage 9
    EXPECT_FLOAT_EQ(x[1], 0.0f);  // its first sample, at the same time
    EXPECT_FLOAT_EQ(x[12], 5.5f); // its twelfth
    EXPECT_FLOAT_EQ(x[13], 6.0f); // the marker of stage 15
    EXPECT_FLOAT_EQ(x[14], 6.0f);
    EXPECT_FLOAT_EQ(y2[5], -0.001f);
    EXPECT_FLOAT_EQ(y2[13], -0.001f); // the marker carries the current of the stage that ended
    EXPECT_FLOAT_EQ(y2[14], 0.0f);
    // The battery's voltage falls under the discharge current and rises under the charge.
    const auto& y = rig.exp.work.gWorkY;
    EXPECT_LT(y[11], y[1]);
    EXPECT_GT(y[27], y[17]);
    // The stage records: the discharge of stage 9 in Ah and its duration.
    EXPECT_NEAR(rig.results[9 * 16 + 1], -0.001 * 6 / 3600, 1e-8);
    EXPECT_NEAR(rig.results[1 * 16 + 1], 0.001 * 6 / 3600, 1e-8);
}

// 151 charges until its limit: the run stops the stage at the first sample above it and
// ends by its count, well before the planned time.
TEST(BatteryRunTest, ChargeCutOffEndsTheStage)
{
    BatteryRig rig;
    rig.plan(151, {{1, 0.001f, 600}}, 0.5f, 1, 0, 0, 0, 3.9f);
    rig.para.NumCondition3En = 0;
    ASSERT_TRUE(rig.runToEnd(600000)) << rig.messageTexts().join('|').toStdString();
    EXPECT_TRUE(rig.messages.shown.empty()) << rig.messageTexts().join('|').toStdString();
    const std::int32_t n = rig.para.plptwork;
    ASSERT_GT(n, 3);
    EXPECT_LT(n, 1201);
    const auto& y = rig.exp.work.gWorkY;
    EXPECT_GT(y[static_cast<std::size_t>(n - 1)], 3.9f);
    EXPECT_LE(y[static_cast<std::size_t>(n - 2)], 3.9f);
    EXPECT_NEAR(rig.results[1 * 16 + 1], 0.001 * 0.5 * (n - 1) / 3600, 1e-8);
    EXPECT_NEAR(rig.results[1 * 16 + 2], 0.5 * (n - 2), 1e-4);
    EXPECT_EQ(rig.logLines().indexOf(QStringLiteral("恒流充电")) >= 0, true);
}

// The polarity check: a battery reading -0.03 V stops the run before any current flows,
// one reading -0.02 V passes.
TEST(BatteryRunTest, PolarityCheck)
{
    for (const float volts : {0.03f, 0.02f}) {
        sim::BatteryParams cell = sim::reversedBattery();
        cell.emptyVolts = cell.fullVolts = volts;
        BatteryRig rig(cell);
        rig.plan(152, {{9, -0.001f, 2}}, 0.5f, 1, 0, -5, 0, 0);
        gRunCheckFlags[0] = -1;
        ASSERT_TRUE(rig.runToEnd()) << rig.messageTexts().join('|').toStdString();
        const bool refused = volts > 0.025f;
        ASSERT_EQ(rig.messages.shown.size(), refused ? 1u : 0u) << rig.messageTexts().join('|').toStdString();
        if (refused) {
            EXPECT_EQ(rig.messages.shown[0].title, QStringLiteral("电池极性检测"));
            EXPECT_TRUE(rig.messages.shown[0].text.startsWith(QStringLiteral("电池电压 = -0.030V，请检查电池是否接反。")));
            EXPECT_EQ(rig.para.plptwork, 0);
        } else {
            EXPECT_EQ(rig.para.plptwork, 1 + 4);
        }
    }
}

// The bias code of a drive value is the greatest integer not above its share: a discharge
// rounds away from the zero.
TEST(BatteryPhaseFramesTest, BiasCodeOfADriveValue)
{
    struct Case {
        float drive;
        std::int32_t code;
    };
    // 1600 mV range: 20000 codes a volt.
    for (const Case c : {Case{0, 32759}, Case{0.5f, 32759 + 10000}, Case{0.00123f, 32759 + 24},
                         Case{-0.00123f, 32759 - 25}, Case{5, 0xFFFF}, Case{-5, 0}})
        EXPECT_EQ(batteryBiasCode(c.drive, 1, 1600, 32759), c.code) << c.drive;
}

// Register 17 selects the large drive above 0.32 A; exactly 0.32 A keeps the small one.
TEST(BatteryPhaseFramesTest, Register17ByTheLargestCurrent)
{
    for (const auto& [amps, reg] : {std::pair{0.32f, 224}, std::pair{0.33f, 225}}) {
        BatteryRig rig;
        rig.plan(151, {{1, amps, 2}}, 0.5f, 1, 0, 0, 0, 5);
        rig.para.piIaScale = 0.64f;
        rig.para.RhScale = 10;
        gStepValue[1] = amps * 10;
        ASSERT_TRUE(rig.startByHand());
        rig.exp.battery.RunPhaseBatteryCycle0();
        rig.exp.battery.RunPhaseBatteryCycle1();
        EXPECT_EQ(rig.exp.setup.reg(17), reg) << amps;
    }
}

} // namespace
} // namespace kvn::run
