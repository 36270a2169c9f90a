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

    // The samples of the first run of stage `stage` after its marker, cut into segments of
    // one current each.
    struct Segment {
        float amps;
        std::int32_t samples;
        float lastVolts;
    };
    std::vector<Segment> segments(std::int32_t stage) const
    {
        std::vector<Segment> out;
        const auto& w = exp.work;
        bool inside = false;
        for (std::int32_t i = 0; i < para.plptwork; ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (w.gWorkY[k] >= 1000) {
                if (inside)
                    break;
                inside = static_cast<std::int32_t>(w.gWorkY[k]) - 1000 == stage;
                continue;
            }
            if (!inside)
                continue;
            if (out.empty() || out.back().amps != w.gWorkY2[k])
                out.push_back({w.gWorkY2[k], 0, 0});
            out.back().samples += 1;
            out.back().lastVolts = w.gWorkY[k];
        }
        return out;
    }

    // A run of a technique no model offers (157, 159): started as one the model offers,
    // whose phases are the same, and run as `technique` from its first phase on.
    bool runAs(std::int32_t technique, std::int64_t limitMs = 120000)
    {
        para.plnumtechnic = 152;
        if (!startByHand())
            return false;
        para.plnumtechnic = technique;
        exp.timers.setEnabled(true);
        return clock.advanceUntil([this] { return !state.f_Running && state.mMonit == 0; }, limitMs);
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

sim::BatteryParams withOhms(sim::BatteryParams cell, double ohms)
{
    cell.ohms = ohms;
    return cell;
}

// The constant-voltage stages 3 (155) and 11 (156) begin at 0.95 of the constant current
// before them and lower it by 5 % at every cut-off until they reach their own current,
// which then holds; each segment but the last ends beyond the limit.
TEST(BatteryRunTest, ConstantVoltageStagesLowerTheCurrentPerCutOff)
{
    struct Case {
        std::int32_t technique, before, stage;
        float sign, lower, upper;
    };
    for (const Case c : {Case{155, 1, 3, 1, 0, 3.75f}, Case{156, 9, 11, -1, 3.45f, 0}}) {
        SCOPED_TRACE(c.technique);
        BatteryRig rig(withOhms(sim::quickBattery(), 100));
        rig.plan(c.technique, {{c.before, c.sign * 0.001f, 60}, {c.stage, c.sign * 0.0008f, 30}}, 0.5f, 1, 0, c.lower,
                 0, c.upper);
        ASSERT_TRUE(rig.runToEnd()) << rig.messageTexts().join('|').toStdString();
        EXPECT_TRUE(rig.messages.shown.empty()) << rig.messageTexts().join('|').toStdString();
        EXPECT_EQ(rig.markerStages(), (std::vector<std::int32_t>{c.before, c.stage}));
        const auto beyond = [&c](float v) { return c.sign > 0 ? v > c.upper : v < c.lower; };
        const auto first = rig.segments(c.before);
        ASSERT_EQ(first.size(), 1u);
        EXPECT_LT(first[0].samples, 120); // ended by its limit
        EXPECT_TRUE(beyond(first[0].lastVolts));

        const auto regulated = rig.segments(c.stage);
        float drive = c.sign * 1.0f; // the constant current's drive value, 1 mA on 1 kΩ
        std::vector<float> expected;
        for (drive *= 0.95f; std::fabs(drive) > 0.8f; drive *= 0.95f)
            expected.push_back(drive / 1000);
        expected.push_back(c.sign * 0.0008f);
        ASSERT_EQ(regulated.size(), expected.size());
        std::int32_t total = 0;
        for (std::size_t i = 0; i < regulated.size(); ++i) {
            EXPECT_FLOAT_EQ(regulated[i].amps, expected[i]) << i;
            if (i + 1 < regulated.size()) {
                EXPECT_TRUE(beyond(regulated[i].lastVolts)) << i;
            }
            total += regulated[i].samples;
        }
        EXPECT_LE(total, 60);
    }
}

// The trickle stage 5 starts from the current of stage 3 and regulates in 30 s segments:
// 5 % up after a segment below its limit, 5 % down after one above it, which the cut-off
// ends at its first sample; after the second turn from up to down its segments run to the
// stage's end.
TEST(BatteryRunTest, TrickleRegulatesInThirtySecondSegments)
{
    sim::BatteryParams cell;
    cell.ohms = 1000;
    BatteryRig rig(cell);
    const float limit = 4.165f;
    rig.plan(155, {{3, 0.0005f, 0}, {5, 0.0001f, 300}}, 1, 1, 0, 0, limit, 0);
    ASSERT_TRUE(rig.runToEnd(900000)) << rig.messageTexts().join('|').toStdString();
    EXPECT_TRUE(rig.messages.shown.empty()) << rig.messageTexts().join('|').toStdString();
    EXPECT_EQ(rig.markerStages(), (std::vector<std::int32_t>{5}));
    const auto s = rig.segments(5);
    ASSERT_GE(s.size(), 5u);
    // The voltage before the stage is below the limit: the first step rises.
    EXPECT_FLOAT_EQ(s[0].amps, 0.0005f * 1.05f);
    std::int32_t total = 0, turns = 0;
    bool rose = true;
    for (std::size_t i = 0; i < s.size(); ++i) {
        total += s[i].samples;
        const bool above = s[i].lastVolts > limit;
        if (above) {
            EXPECT_EQ(s[i].samples, 1) << i;
        } else if (turns < 2 || i + 1 < s.size()) {
            EXPECT_TRUE(s[i].samples == 30 || i + 1 == s.size()) << i;
        }
        if (i + 1 < s.size()) {
            const float d = s[i].amps * 1000;
            EXPECT_FLOAT_EQ(s[i + 1].amps * 1000, d * (above ? 0.95f : 1.05f)) << i;
            if (above && rose)
                ++turns;
            rose = !above;
        }
    }
    EXPECT_EQ(turns, 3);
    EXPECT_EQ(total, 300);
    EXPECT_GT(s.back().samples, 30);
}

// No reply to the voltage read of the polarity check: the link reports the silent
// instrument and ends the run, as every time-out does, and the check says it had no
// answer; no current flows and nothing is stored.
TEST(BatteryRunTest, PolarityCheckWithoutReply)
{
    BatteryRig rig;
    rig.plan(152, {{9, -0.001f, 2}}, 0.5f, 1, 0, 2, 0, 0);
    gRunCheckFlags[0] = -1;
    // The start reads the instrument as usual; in the first phases the converter is read
    // twice, to zero it and then for the battery's voltage, which goes unanswered.
    ASSERT_TRUE(rig.startByHand()) << rig.messageTexts().join('|').toStdString();
    int reads = 0;
    const auto record = rig.sim.onFrame;
    rig.sim.onFrame = [&rig, &reads, record](const sim::CommandFrame& f) {
        record(f);
        const bool read = rig.frameName(f) == QStringLiteral("lRead80mS4Byte");
        reads += read ? 1 : 0;
        rig.sim.faults().noReply = read && reads == 2;
    };
    rig.exp.timers.setEnabled(true);
    ASSERT_TRUE(rig.clock.advanceUntil([&rig] { return !rig.state.f_Running && rig.state.mMonit == 0; }, 120000))
        << rig.messageTexts().join('|').toStdString();
    EXPECT_EQ(reads, 2);
    const QStringList texts = rig.messageTexts();
    ASSERT_EQ(texts.size(), 2) << texts.join('|').toStdString();
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("电化学工作站仪器未联机！")));
    EXPECT_EQ(texts[1], QStringLiteral("仪器无回应"));
    for (const QString& line : rig.logLines())
        EXPECT_FALSE(line.startsWith(QStringLiteral("电池开路电压"))) << line.toStdString();
    EXPECT_FALSE(rig.names.contains(QStringLiteral("lRtGather")));
    EXPECT_EQ(rig.para.plptwork, 0);
}

// Over a whole run the time axis doubles from the first 100 periods whenever a sample
// passes it; the cycle techniques only redraw, their window being the cycles'.
TEST(BatteryRunTest, TimeAxisWidensOverTheRun)
{
    struct Case {
        std::int32_t technique;
        std::vector<Stage> stages;
        std::int32_t cycles;
        float span;
    };
    const Case cases[] = {
        {151, {{1, 0.0001f, 120}}, 1, 200},
        {153, {{1, 0.0001f, 30}, {7, 0, 1}, {9, -0.0001f, 30}, {15, 0, 1}}, 2, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.technique);
        BatteryRig rig;
        rig.plan(c.technique, c.stages, 0.5f, c.cycles, 0, 2, 0, 4.5f);
        ASSERT_TRUE(rig.runToEnd(600000)) << rig.messageTexts().join('|').toStdString();
        const auto last = static_cast<std::size_t>(rig.para.plptwork - 1);
        ASSERT_GT(rig.exp.work.gWorkX[last], 100.0f);
        EXPECT_FLOAT_EQ(rig.exp.view.mDispXScale, c.span);
        EXPECT_FLOAT_EQ(rig.exp.view.mDispXCenter, c.span / 2);
        EXPECT_GT(rig.log.only({QStringLiteral("ZoomScale")}).size(), 0);
    }
}

// 157 has no cycle count: it goes through its stage table again and again, one marker a
// stage, until the work arrays are full, where the run ends in order.
TEST(BatteryRunTest, FullCapacityCyclingEndsWhenItsArraysAreFull)
{
    BatteryRig rig;
    rig.plan(157, {{1, 0.001f, 2}, {7, 0, 1}, {9, -0.001f, 2}, {15, 0, 1}}, 0.5f, 2, 0, 2, 0, 4.5f);
    ASSERT_TRUE(rig.runAs(157)) << rig.messageTexts().join('|').toStdString();
    EXPECT_TRUE(rig.messages.shown.empty()) << rig.messageTexts().join('|').toStdString();
    // 25 planned samples and room for 8 markers a cycle: 41 in all.
    EXPECT_EQ(rig.markerStages(), (std::vector<std::int32_t>{1, 7, 9, 15, 1, 7, 9, 15, 1, 7, 9}));
    EXPECT_EQ(rig.para.plptwork, 41);
    EXPECT_EQ(rig.para.NumSaInCurve, 41);
    EXPECT_EQ(rig.applied, 0);
    EXPECT_TRUE(rig.logLines().contains(QStringLiteral("数据存储区已满，实验结束。")));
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
