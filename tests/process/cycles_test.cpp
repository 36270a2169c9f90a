/*
 * Drives cycle segmentation, window selection, X folding, per-cycle statistics and curve cutting
 * through a CycleControls that works on plain vectors. A test loads a curve into the rig, then has
 * the cycle starts found, by FindCycleStarts from marker samples or by FindChargeStarts from the
 * sign of the current, because the window, statistics and cut calls after it work from that table.
 * Results are read back from the state that rig and controls share: curve, parameters, start
 * table, text boxes, recorded facade calls and messages shown. The button rules are checked as
 * free functions, without a rig.
 */
#include "process_fixture.h"

#include "process/cycles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace kvn::process::test {
namespace {

// A cycling curve of its own with the window state of the main window around it.
struct CycleRig {
    // The current message service is static, so a second rig alive at the same time would take
    // over the messages of the first. tableSize limits how many cycle starts fit.
    explicit CycleRig(std::int32_t technic = 161, std::size_t tableSize = 64)
    {
        para.plnumtechnic = technic;
        para.piperiodP = 0.01f;
        table.gCycleStart.assign(tableSize, 0);
        UserMessages::setCurrent(&messages);
    }
    // The messages die with the rig; clearing the pointer keeps later code from reaching a
    // destroyed object.
    ~CycleRig() { UserMessages::setCurrent(nullptr); }

    // X becomes the sample index times the sampling period, so sample 56 lies at 0.56 s. Both
    // vectors must have the same length, because the sample count is taken from y alone. The start
    // table is not filled here; a Find call has to follow.
    void setCurve(const std::vector<float>& y, const std::vector<float>& y2)
    {
        Y = y;
        Y2 = y2;
        X.assign(y.size(), 0.0f);
        for (std::size_t i = 0; i < X.size(); ++i)
            X[i] = para.piperiodP * static_cast<float>(i);
        para.plptwork = static_cast<std::int32_t>(y.size());
    }
    // 161: n cycles of +1 A for `half` samples and -1 A for `half`, and a charge sample after.
    void blocks(int n, int half)
    {
        // Y holds the cycle number, so a test can tell after a cut which cycle a sample came from.
        // blocks(10, 4) gives 10 x 8 samples and the closing one, 81 in all.
        std::vector<float> y, y2;
        for (int c = 0; c < n; ++c)
            for (int i = 0; i < 2 * half; ++i) {
                y.push_back(static_cast<float>(c));
                y2.push_back(i < half ? 1.0f : -1.0f);
            }
        y.push_back(0);
        y2.push_back(1);
        setCurve(y, y2);
    }
    MainCurve curve() { return {X, Y, Y2, para.plptwork}; }
    // Gives upTo + 1 entries: cycle k runs from entry k to entry k + 1, so the last cycle needs
    // its end as well. upTo must be below the table size.
    std::vector<std::int32_t> starts(std::int32_t upTo) const
    {
        return {table.gCycleStart.begin(), table.gCycleStart.begin() + upTo + 1};
    }

    std::vector<float> X, Y, Y2;
    TechnicPara para;
    CycleTable table;
    std::int32_t first = 0, count = 0, current = 0, skip = 0, skipCounter = 0;
    float offset = 0;
    bool running = false;
    ScriptedMessages messages;
    SpyFacade f1;
    struct Ui : CycleControlsUi {
        std::map<QString, QString> texts;
        // A box that was never written reads as an empty text.
        QString text(const QString& box) const override
        {
            auto it = texts.find(box);
            return it == texts.end() ? QString() : it->second;
        }
        void setText(const QString& box, const QString& t) override { texts[box] = t; }
    } ui;
    // Stays last, because members are built in declaration order and this initializer uses those
    // above it. The controls work on the rig's own members, so a test can set r.first or r.running
    // between two calls without building new controls.
    CycleControls controls{{curve(), para, first, count, offset, running, current, skip, skipCounter}, table, f1, ui};
};

TEST(CycleSegmentation, BatteryCyclesBeginAtTheFirstStageMarker)
{
    CycleRig r(153);
    std::vector<float> y(1200, 3.5f);
    for (int s : {0, 400, 800})
        y[s] = 1001; // the first stage's marker
    for (int s : {200, 600, 1000})
        y[s] = 1002;
    // A value of its own at the last sample lets the check of Y[1200] recognise the copy.
    y[1199] = 3.25f;
    r.setCurve(y, std::vector<float>(1200, 0.0f));
    r.controls.FindCycleStarts();
    EXPECT_EQ(r.para.plnumsegment, 3);
    EXPECT_EQ(r.starts(3), (std::vector<std::int32_t>{0, 400, 800, 1200}));
    // The six marker samples are taken off the count.
    EXPECT_EQ(r.para.NumSaInCurve, 1200 - 6);
    // Of the three cycles the window takes the last two, so it opens at cycle 1, sample 400.
    EXPECT_EQ(r.first, 1);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.ui.texts[QStringLiteral("Text_起始循环")], QStringLiteral("1"));
    EXPECT_EQ(r.ui.texts[QStringLiteral("Text_循环数量")], QStringLiteral("2"));
    // The copy one place past the curve, and the window's time from 0.
    ASSERT_GE(r.Y.size(), 1201u);
    EXPECT_EQ(r.Y[1200], 3.25f);
    // From sample 400 to the closing place 1200 there are 800 steps of 0.01 s. The 4 s before the
    // window go into the offset.
    EXPECT_FLOAT_EQ(r.X[1200], 0.01f * 800);
    EXPECT_EQ(r.X[400], 0.0f);
    EXPECT_FLOAT_EQ(r.X[401], 0.01f);
    EXPECT_FLOAT_EQ(r.offset, 4.0f);
}

TEST(CycleSegmentation, FastCyclesBeginWhereTheCurrentTurnsToCharge)
{
    CycleRig r;
    std::vector<float> y2(50, 1.0f);
    for (int i = 10; i < 20; ++i)
        y2[i] = -1;
    for (int i = 30; i < 40; ++i)
        y2[i] = -1;
    r.setCurve(std::vector<float>(50, 2.0f), y2);
    r.controls.FindChargeStarts();
    // The current turns to charge at 20 and 40, and the first sample opens cycle 0. No later turn
    // closes the ten charge samples from 40 on, so they make no third cycle, though they still
    // count among the 50 samples.
    EXPECT_EQ(r.para.plnumsegment, 2);
    EXPECT_EQ(r.starts(2), (std::vector<std::int32_t>{0, 20, 40}));
    EXPECT_EQ(r.para.NumSaInCurve, 50);
    EXPECT_EQ(r.first, 0);
    EXPECT_EQ(r.count, 2);
}

// n cycles need n + 1 entries, so a table of three holds two cycles, however many starts the curve
// has.
TEST(CycleSegmentation, ATableSmallerThanTheStartsStaysInBounds)
{
    {
        CycleRig r(161, 3);
        r.blocks(6, 5);
        r.controls.FindChargeStarts();
        EXPECT_EQ(r.para.plnumsegment, 2);
        // The turns lie at 10, 20 and so on up to 60; the first two fill the table.
        EXPECT_EQ(r.starts(2), (std::vector<std::int32_t>{0, 10, 20}));
    }
    {
        CycleRig r(153, 3);
        std::vector<float> y(50, 3.0f);
        for (int s = 0; s < 50; s += 10)
            y[s] = 1001;
        r.setCurve(y, std::vector<float>(50, 0.0f));
        r.controls.FindCycleStarts();
        EXPECT_EQ(r.para.plnumsegment, 2);
        // With markers the last entry is the end of the curve, not the next start. The markers at
        // 20, 30 and 40 find no place, and cycle 1 runs from 10 to 50.
        EXPECT_EQ(r.starts(2), (std::vector<std::int32_t>{0, 10, 50}));
    }
}

TEST(CycleWindows, TheRulesOfTheButtons)
{
    struct Case {
        const char* what;
        CycleWindow got, want;
    };
    // appliedWindow takes start, count, number of cycles, whether a run is on, and the current
    // cycle. The count is bounded first and the start then moved back to fit: start 8 with 5 of 10
    // cycles becomes 10 - 5 = 5. During a run a count of 9 is cut to 5 and the window ends at the
    // current cycle: 12 - 5 + 1 = 8. At cycle 1 that would be -3, so the start is 0 and the count
    // stays 5.
    const Case cases[] = {
        {"last two of 3", lastCyclesWindow(3), {1, 2}},
        {"last of 1", lastCyclesWindow(1), {0, 1}},
        {"first three of 2", firstCyclesWindow(2), {0, 2}},
        {"first three of 10", firstCyclesWindow(10), {0, 3}},
        {"latest while running", latestCyclesWindow(10, true, 6), {5, 2}},
        {"latest while running the first", latestCyclesWindow(10, true, 0), {0, 2}},
        {"latest after the run", latestCyclesWindow(10, false, 6), {8, 2}},
        {"apply 0 cycles", appliedWindow(4, 0, 10, false, 0), {4, 1}},
        {"apply past the last cycle", appliedWindow(8, 5, 10, false, 0), {5, 5}},
        {"apply more than there are", appliedWindow(2, 40, 10, false, 0), {0, 10}},
        {"apply a negative start", appliedWindow(-3, 2, 10, false, 0), {0, 2}},
        {"apply while running", appliedWindow(0, 9, 20, true, 12), {8, 5}},
        {"apply while running the second", appliedWindow(0, 9, 20, true, 1), {0, 5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got.first, c.want.first) << c.what;
        EXPECT_EQ(c.got.count, c.want.count) << c.what;
    }
}

TEST(CycleWindows, ApplyReadsTheBoxesAndWritesTheBoundedNumbersBack)
{
    CycleRig r;
    r.blocks(10, 4);
    r.controls.FindChargeStarts();
    r.ui.texts[QStringLiteral("Text_起始循环")] = QStringLiteral("12");
    r.ui.texts[QStringLiteral("Text_循环数量")] = QStringLiteral("3");
    r.f1.calls.clear();
    r.controls.apply();
    // Three of ten cycles can start at 10 - 3 = 7 at the latest, so the 12 typed is pulled back.
    EXPECT_EQ(r.first, 7);
    EXPECT_EQ(r.ui.texts[QStringLiteral("Text_起始循环")], QStringLiteral("7"));
    EXPECT_EQ(r.f1.calls, (std::vector<std::string>{"ZoomScale"}));
    // Cycle 7 begins at sample 7 x 8 = 56. Its time is 0 there, and the 0.56 s before it are kept
    // in the offset.
    EXPECT_EQ(r.X[56], 0.0f);
    EXPECT_FLOAT_EQ(r.X[80], 0.24f); // sample b, the first of the next cycle, closes the window
    EXPECT_FLOAT_EQ(r.offset, 0.56f);

    // During a run the X values belong to the acquisition.
    r.running = true;
    r.current = 3;
    // A rewritten time axis would put 0 here, so the 9 shows that X was left alone. The window
    // itself still changes to three cycles.
    r.X[0] = 9;
    r.controls.showFirstCycles();
    EXPECT_EQ(r.X[0], 9.0f);
    EXPECT_EQ(r.count, 3);
}

TEST(CycleWindows, FoldingBoundsTheRatioAndParksSkippedCyclesAtMinusOne)
{
    CycleRig r;
    r.blocks(4, 2);
    r.controls.FindChargeStarts();
    float ratio = 0.0001f;
    r.controls.制作叠显X值(ratio);
    // The ratio is passed by reference and comes back bounded to the range 0.001 to 1.
    EXPECT_EQ(ratio, 0.001f);
    EXPECT_EQ(r.skip, 999);

    ratio = 0.34f; // every other cycle
    r.controls.制作叠显X值(ratio);
    EXPECT_EQ(r.skip, 2);
    const std::vector<float> x(r.X.begin(), r.X.begin() + 16);
    // Each cycle has four samples. Cycles 0 and 2 lie over each other from time 0, and every
    // sample of cycles 1 and 3 gets -1.
    EXPECT_EQ(x, (std::vector<float>{0, 0.01f, 0.02f, 0.03f, -1, -1, -1, -1, 0, 0.01f, 0.02f, 0.03f, -1, -1, -1, -1}));
    EXPECT_EQ(r.first, 0);
    EXPECT_EQ(r.count, 4);

    ratio = 7;
    r.controls.制作叠显X值(ratio);
    EXPECT_EQ(ratio, 1.0f);
    EXPECT_EQ(r.skip, 0);
    // With nothing skipped, sample 13, the second of cycle 3, also lies one step after 0.
    EXPECT_FLOAT_EQ(r.X[13], 0.01f);
}

TEST(CycleStatistics, TheHalvesOfACycle)
{
    CycleRig r;
    r.blocks(2, 10);
    r.controls.FindChargeStarts();
    ASSERT_TRUE(r.controls.精密计算电容串阻周期点数(0));
    const CycleStats& s = r.table.stats;
    EXPECT_EQ(s.m充电样点数, 10);
    EXPECT_EQ(s.m放电样点数, 10);
    EXPECT_EQ(s.m周期样点数, 20);
    EXPECT_FLOAT_EQ(s.m充放电周期, 0.2f);
    // Ten samples of 0.01 s at 1 A make 0.1 C. The discharge keeps the sign of its current.
    EXPECT_FLOAT_EQ(s.m充电电量, 0.1f);
    EXPECT_FLOAT_EQ(s.m放电电量, -0.1f);
    // No cycle 2 to evaluate, nor any with an empty table.
    EXPECT_FALSE(r.controls.精密计算电容串阻周期点数(2));
    EXPECT_FALSE(r.controls.精密计算电容串阻周期点数(-1));
}

// A capacitor of 0.5 F charged and discharged at 0.5 A through 0.2 Ω, sampled every 10 ms:
// V rises by 10 mV a sample while charging, drops by 0.2 V at the turn and falls by 10 mV a
// sample; the first sample of each half carries its marker.
TEST(CycleStatistics, ACapacitorAtConstantCurrent)
{
    // The two passes differ only in the window's cycle count, which matters to the retention
    // alone; all other results must be the same.
    for (int system : {0, 1}) {
        CycleRig r;
        std::vector<float> y, y2;
        for (int i = 0; i < 100; ++i) {
            y.push_back(1.0f + 0.01f * static_cast<float>(i));
            y2.push_back(0.5f);
        }
        // The charge ends at 1.99 V, so starting at 1.79 V gives the drop of 0.2 V: the current
        // swings by 1 A, from +0.5 A to -0.5 A, through 0.2 Ω.
        for (int j = 0; j < 100; ++j) {
            y.push_back(1.79f - 0.01f * static_cast<float>(j));
            y2.push_back(-0.5f);
        }
        y.push_back(1.0f);
        y2.push_back(0.5f);
        // The markers ride on the voltage and must not reach the means: 200 spread over 100
        // samples would raise the mean charge voltage by 2 V.
        y[0] += 200;
        y[100] += 100;
        r.setCurve(y, y2);
        r.controls.FindChargeStarts();
        r.count = system + 1; // a window of one cycle, then of two past the last one
        ASSERT_TRUE(r.controls.精密计算电容串阻周期点数(0));
        const CycleStats& s = r.table.stats;
        // 0.5 A x 0.01 s per step of 0.01 V is 0.5 F.
        EXPECT_NEAR(s.m充电电容, 0.5f, 1e-3f);
        EXPECT_NEAR(s.m放电电容, 0.5f, 1e-3f);
        EXPECT_NEAR(s.m平均电容, 0.5f, 1e-3f);
        // Sample 99 has 1.99 V and sample 101 has 1.78 V: 0.21 V over a swing of 1 A.
        EXPECT_NEAR(s.m等效串阻, 0.21f, 1e-4f); // two samples after the turn: 0.2 V and one step
        EXPECT_NEAR(s.m充电均压, 1.495f, 1e-4f);
        EXPECT_NEAR(s.m放电均压, 1.295f, 1e-4f);
        EXPECT_NEAR(s.m充电能量, 1.495f * 0.5f, 1e-4f);
        EXPECT_NEAR(s.m放电能量, -1.295f * 0.5f, 1e-4f);
        EXPECT_FLOAT_EQ(s.m充电时间, 1.0f);
        EXPECT_FLOAT_EQ(s.m放电时间, 1.0f);
        // A window of one cycle gives 1; a window reaching past the only cycle gives 0.
        EXPECT_EQ(s.m多圈循环保持率, system == 0 ? 1.0f : 0.0f);
    }
}

TEST(CycleStatistics, AShortHalfKeepsTheRestAndZeroesTheCapacitances)
{
    CycleRig r;
    std::vector<float> y2 = {1, 1, -1, -1, -1, -1, -1, -1, -1, -1, 1};
    r.setCurve(std::vector<float>(11, 2.0f), y2);
    r.controls.FindChargeStarts();
    CycleStats& s = r.table.stats;
    // The preset values tell the fields apart: those the call leaves alone still hold 7 and 5
    // afterwards, while the capacitances go from 3 to 0.
    s.m充电均压 = 7;
    s.m等效串阻 = 5;
    s.m充电电容 = s.m放电电容 = s.m平均电容 = 3;
    ASSERT_TRUE(r.controls.精密计算电容串阻周期点数(0));
    EXPECT_EQ(s.m充电样点数, 2);
    EXPECT_EQ(s.m放电样点数, 8);
    EXPECT_FLOAT_EQ(s.m充电时间, 0.02f);
    EXPECT_FLOAT_EQ(s.m放电电量, -0.08f);
    EXPECT_EQ(s.m充电电容, 0.0f);
    EXPECT_EQ(s.m放电电容, 0.0f);
    EXPECT_EQ(s.m平均电容, 0.0f);
    EXPECT_EQ(s.m充电均压, 7.0f);
    EXPECT_EQ(s.m等效串阻, 5.0f);
}

TEST(CycleStatistics, PerCycleCurvesOnCycleNumbersOrStartTimes)
{
    CycleRig r;
    r.blocks(3, 10);
    r.controls.FindChargeStarts();
    r.controls.制作电容量等效串阻周期曲线(false);
    EXPECT_EQ(r.table.gCycleCurveCount, 3);
    // The array is one place longer than the number of cycles, and that place holds 0.
    EXPECT_EQ(r.table.gUndoX, (std::vector<float>{0, 1, 2, 0}));
    ASSERT_EQ(r.table.gCyclePeriod.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(r.table.gCyclePeriod[i], 0.2f) << i;
    r.controls.制作电容量等效串阻周期曲线(true);
    // Cycle 2 starts at sample 40, which is 0.4 s.
    EXPECT_FLOAT_EQ(r.table.gUndoX[2], 0.4f);
}

TEST(CycleCuts, EachCutAsksCutsAndShowsTheFirstCycles)
{
    struct Case {
        const char* what;
        void (CycleControls::*cut)();
        CycleWindow window;
        std::int32_t samples, segments;
        float offset;
        float firstY; // Y of the first sample afterwards: the cycle number of the blocks
    };
    // Of 81 samples cutFirst drops the eight of cycle 0 and the closing one. The 72 left are
    // cycles 1 to 9, and only eight of them are closed by a following charge. cutUnshown with the
    // window {5, 3} keeps cycles 5 to 7: 24 samples, two closed cycles.
    const Case cases[] = {
        // The incomplete cycle goes, and the new last one lacks the charge that would close it.
        {"first", &CycleControls::cutFirst, {8, 2}, 9 * 8, 8, 1, 1},
        {"last", &CycleControls::cutLast, {8, 2}, 9 * 8, 8, 0, 0},
        {"unshown", &CycleControls::cutUnshown, {5, 3}, 3 * 8, 2, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CycleRig r;
        // Starting at 2 shows that a cut adds to the offset already there: cutUnshown gives 2 + 5
        // = 7.
        gCycleOffset = 2;
        r.blocks(10, 4);
        r.controls.FindChargeStarts();
        r.first = c.window.first;
        r.count = c.window.count;
        const std::vector<float> before = r.Y;

        (r.controls.*c.cut)(); // answered by the default: No
        EXPECT_EQ(r.messages.shown.back().title, CycleControls::kCutTitle);
        EXPECT_EQ(r.messages.shown.back().icon, MsgIcon::Warning);
        EXPECT_EQ(r.Y, before);
        EXPECT_EQ(r.para.plptwork, 81);

        r.messages.answers.push_back(MsgAnswer::Yes);
        r.f1.calls.clear();
        (r.controls.*c.cut)();
        EXPECT_EQ(r.para.plptwork, c.samples);
        EXPECT_EQ(r.para.plnumsegment, c.segments);
        EXPECT_EQ(gCycleOffset, 2 + c.offset);
        EXPECT_EQ(r.Y[0], c.firstY);
        EXPECT_EQ(r.X[0], 0.0f);
        EXPECT_EQ(r.first, 0);
        // After cutUnshown only two cycles are left, so the window cannot have three.
        EXPECT_EQ(r.count, std::min(3, c.segments));
        EXPECT_EQ(r.f1.calls, (std::vector<std::string>{"MakeTxtPara", "ZoomScale"}));
    }
    // The global outlives the rig, so it is put back for the tests that run later.
    gCycleOffset = 0;
}

TEST(CycleCuts, OneCycleLeavesTheFirstAndLastCutsInert)
{
    CycleRig r(153);
    std::vector<float> y(20, 3.0f);
    y[0] = 1001;
    r.setCurve(y, std::vector<float>(20, 0.0f));
    r.controls.FindCycleStarts();
    ASSERT_EQ(r.para.plnumsegment, 1);
    // With a Yes waiting, a cut that asked would go through. Neither asks, so all 20 samples stay.
    r.messages.answers.push_back(MsgAnswer::Yes);
    r.controls.cutFirst();
    r.controls.cutLast();
    EXPECT_TRUE(r.messages.shown.empty());
    EXPECT_EQ(r.para.plptwork, 20);
}

} // namespace
} // namespace kvn::process::test
