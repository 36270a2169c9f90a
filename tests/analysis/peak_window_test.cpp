/*
 * Exercises the peak window's logic without a screen, and the capacitance calculation both through
 * the window and directly. Rig owns the curve, the result table and the marks that the window
 * works on, and replaces the host's actions by counters and a simple table reset. A test opens the
 * window with load(), which sets the cycle count, method and drawing state, then clicks handlers
 * and reads the shared marks back. Channel values encode their sample number, so a cut of the
 * curve can be checked sample by sample.
 */
#include "analysis/peak_window.h"

#include "core/user_messages.h"
#include "experiment/work_curves.h"
#include "plot/plot_results.h"
#include "technique/technic_para.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kvn::analysis {
namespace {

// The window's logic over a cyclic voltammogram of `cycles` cycles of N samples a segment, each
// channel holding its own values so a cut shows which samples every one kept.
struct Rig {
    TechnicPara para;
    WorkCurves work;
    MeasureResults results;
    std::int16_t mPj = 0, mStatus = 0, mDealling = 0;
    bool mNeedSave = false;
    std::int32_t cycles = 0, drawMode = 0, areaMode = 0;
    bool timeAxis = false;
    float system = 3, mass = 1;
    ScriptedMessages messages;
    int redraws = 0, capacitorDialogs = 0, released = 0;
    // Comes after the members it is bound to, since they are built in declaration order. host()
    // already runs during this initialisation, but its callbacks only store this and touch the Rig
    // when they are called later.
    PeakWindow w{{para, work, results, mPj, mStatus, mDealling, mNeedSave, cycles, drawMode, areaMode, timeAxis,
                  system, mass},
                 host()};

    explicit Rig(std::int32_t technic = 13, std::int32_t n = 50, int count = 5)
    {
        UserMessages::setCurrent(&messages);
        para.plnumtechnic = technic;
        para.NumSaPerSegment = n;
        // A cycle is two segments of n samples, and one more sample closes the last cycle: 2 * 50
        // * 5 + 1 = 501 by default.
        para.plptwork = 2 * n * count + 1;
        para.piEvIncrement = 0.004f;
        para.piRatioScan = 0.1f;
        para.piMultiArer = 1;
        ReDimCurveArrays(work, para.plptwork);
        for (std::int32_t i = 0; i < para.plptwork; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const auto v = static_cast<float>(i);
            // Offsets of 1000 keep the channels apart as long as the curve has at most 1000
            // samples, so a value tells both its channel and its original index: 2260 is sample
            // 260 of Y.
            work.gWorkPotential[k] = v;
            work.gWorkTime[k] = 1000 + v;
            work.gWorkY[k] = 2000 + v;
            work.gWorkY2[k] = 3000 + v;
            work.gWorkXCurrent[k] = 4000 + v;
        }
        // The curve starts out plotted over the potential, so X and potential must agree until the
        // axis is changed.
        work.gWorkX = work.gWorkPotential;
    }
    ~Rig() { UserMessages::setCurrent(nullptr); }

    PeakWindowHost host()
    {
        PeakWindowHost h;
        // Entries run from 1 to 8 and slot 0 is not touched. The method and the chosen cycle also
        // stay, so a test can tell a table reset from a change of those.
        h.ClearPeak = [this] {
            for (std::size_t k = 1; k <= 8; ++k)
                results.peaks.gPeakOn[k] = results.peaks.gPeakTop[k] = 0;
            para.NumResult = 0;
        };
        h.ReDrawCurve = [this] { ++redraws; };
        h.showCapacitorDialog = [this] { ++capacitorDialogs; };
        h.releaseMeasure = [this] { ++released; };
        return h;
    }
    // Stands for the line tool: it marks entry k as measured with its top at the given sample.
    // NumResult is left alone, because counting is the window's job.
    void entry(int k, std::int32_t top)
    {
        results.peaks.gPeakOn[static_cast<std::size_t>(k)] = 1;
        results.peaks.gPeakTop[static_cast<std::size_t>(k)] = top;
    }
};

TEST(PeakWindow, OpeningCountsTheCyclesAndHoldsTheMeasuredOne)
{
    Rig r;
    // A stored cycle outside the curve falls back to 1 on opening, whereas a number typed too high
    // is held to the last cycle further down.
    r.results.peaks.gPeakCycle = 7; // beyond the five cycles
    r.results.peaks.gPeakMethod = 2;
    r.w.load();
    EXPECT_EQ(r.cycles, 5);
    EXPECT_EQ(r.results.peaks.gPeakCycle, 1);
    EXPECT_EQ(r.w.Text_测峰圈号, QStringLiteral("1"));
    EXPECT_EQ(r.w.Label_总圈数, QStringLiteral("总圈数 =5"));
    EXPECT_EQ(r.drawMode, 2);
    EXPECT_EQ(r.mDealling, 1);
    // No entry: the method goes back to the half peak, entry 1 is drawn next.
    EXPECT_EQ(r.results.peaks.gPeakMethod, 0);
    EXPECT_EQ(r.w.Combo_选峰型, QStringLiteral("半峰法"));
    EXPECT_EQ(r.mPj, 1);
    EXPECT_EQ(r.mStatus, 1);

    // A typed cycle outside the curve is held to it; the cycle change empties the table.
    r.entry(2, 30);
    r.w.cycleTextChanged(QStringLiteral("9"));
    r.w.nextCycleClicked();
    EXPECT_EQ(r.results.peaks.gPeakCycle, 5);
    EXPECT_EQ(r.w.Text_测峰圈号, QStringLiteral("5"));
    EXPECT_EQ(r.results.peaks.gPeakOn[2], 0);
    // Already at the last of the five cycles, so the step forward changes nothing.
    r.w.nextCycleClicked();
    EXPECT_EQ(r.results.peaks.gPeakCycle, 5);
    r.w.previousCycleClicked();
    EXPECT_EQ(r.results.peaks.gPeakCycle, 4);
    // Text that is not a number ends up as cycle 1.
    r.w.cycleTextChanged(QStringLiteral("abc"));
    r.w.refreshCycleClicked();
    EXPECT_EQ(r.results.peaks.gPeakCycle, 1);

    // A linear sweep has one cycle only.
    Rig linear(11);
    // The samples would make five cycles at this segment length; the technique, not the count,
    // limits the sweep to one.
    linear.w.load();
    EXPECT_EQ(linear.cycles, 1);
    linear.w.nextCycleClicked();
    EXPECT_EQ(linear.results.peaks.gPeakCycle, 1);
}

TEST(PeakWindow, ManualEntriesAndTheirDeletion)
{
    Rig r;
    r.w.load();
    // Each pass adds an entry and then marks it as measured, so the next add moves on to the
    // following one until the table is full at 8.
    for (int k = 1; k <= 8; ++k) {
        r.w.manualAddClicked();
        EXPECT_EQ(r.mPj, k);
        EXPECT_EQ(r.mStatus, 1) << k; // the user now draws its line
        EXPECT_EQ(r.para.NumResult, k);
        EXPECT_EQ(r.w.selectedEntry, k);
        r.entry(k, 10 * k); // as the line tool measures it
    }
    // With eight measured entries a ninth add stays on entry 8 and switches to status 2, which
    // edits a measured line, instead of status 1, which draws a new one.
    r.w.manualAddClicked();
    EXPECT_EQ(r.mPj, 8);
    EXPECT_EQ(r.para.NumResult, 8);
    EXPECT_EQ(r.mStatus, 2); // entry 8 measured again

    // An entry chosen: measured entries are edited, the mode follows.
    r.w.entryClicked(3);
    EXPECT_EQ(r.mPj, 3);
    EXPECT_EQ(r.mStatus, 2);

    Rig one;
    one.w.load();
    one.w.manualAddClicked();
    one.entry(1, 40);
    // Deleting the only entry returns to the state after opening: no results, entry 1 ready to be
    // drawn, and entry 2 locked because entry 1 is not measured.
    one.w.deleteEntryClicked();
    EXPECT_EQ(one.para.NumResult, 0);
    EXPECT_EQ(one.mPj, 1);
    EXPECT_EQ(one.mStatus, 1);
    EXPECT_TRUE(one.w.entryEnabled[1]);
    EXPECT_FALSE(one.w.entryEnabled[2]);
}

TEST(PeakWindow, CapacitanceModeIsForCyclicVoltammetryOnly)
{
    Rig r(23);
    r.w.load();
    // The refused choice is put back to 0 and the dialog is not opened, so option and screen stay
    // in step.
    r.w.modeClicked(1);
    EXPECT_TRUE(r.messages.sawText(PeakWindow::kNoCapacitance));
    EXPECT_EQ(r.w.Option_测峰或电容, 0);
    EXPECT_EQ(r.capacitorDialogs, 0);

    Rig cv;
    cv.w.load();
    cv.w.modeClicked(1);
    EXPECT_EQ(cv.w.Option_测峰或电容, 1);
    EXPECT_EQ(cv.capacitorDialogs, 1);
    // Status 0 stops line drawing while the capacitance is shown; going back to peaks below clears
    // the shading and returns to status 1.
    EXPECT_EQ(cv.mStatus, 0);
    EXPECT_EQ(cv.areaMode, 1);
    EXPECT_TRUE(cv.w.Text_计算结果.startsWith(QStringLiteral("实测电容(F)="))) << cv.w.Text_计算结果.toStdString();
    cv.w.modeClicked(0);
    EXPECT_EQ(cv.areaMode, 0);
    EXPECT_EQ(cv.mStatus, 1);
}

TEST(PeakWindow, OnlyTheMeasuredCycleShownAndKept)
{
    const std::int32_t n = 50;
    // The refusal is tried first and must leave curve, cycle count and save mark as they were.
    for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        Rig r(13, n, 5);
        r.w.load();
        r.w.cycleTextChanged(QStringLiteral("3"));
        r.w.refreshCycleClicked();
        r.w.onlyCycleClicked(true);
        EXPECT_EQ(r.drawMode, 1);
        EXPECT_TRUE(r.w.deleteUnshownEnabled);
        r.entry(1, 260);
        // Queued before the click, because the question is asked and answered while the handler
        // runs.
        r.messages.answers.push_back(answer);
        r.w.Cmd_删除未显圈_Click();
        if (answer == MsgAnswer::No) {
            EXPECT_EQ(r.para.plptwork, 10 * n + 1);
            EXPECT_EQ(r.cycles, 5);
            EXPECT_FALSE(r.mNeedSave);
            continue;
        }
        // 101 samples: both segments of cycle 3, old samples 200 to 299, and sample 300, which
        // closes it.
        ASSERT_EQ(r.para.plptwork, 2 * n + 1);
        EXPECT_EQ(r.cycles, 1);
        EXPECT_EQ(r.w.Text_测峰圈号, QStringLiteral("1"));
        EXPECT_EQ(r.results.peaks.gPeakCycle, 1);
        // The entry's top at 260 lay inside the kept cycle, but after the cut that number points
        // past the end, so the table is emptied all the same.
        EXPECT_EQ(r.results.peaks.gPeakOn[1], 0);
        EXPECT_TRUE(r.mNeedSave);
        // Cycle 3 starts at 4N: every channel holds the same samples of it.
        const float first = 4 * n;
        // Start, turning point and closing sample. For i = 50 the time must be 1000 + 200 + 50 =
        // 1250, as it was at old sample 250.
        for (std::int32_t i : {0, n, 2 * n}) {
            const auto k = static_cast<std::size_t>(i);
            EXPECT_EQ(r.work.gWorkX[k], first + i);
            EXPECT_EQ(r.work.gWorkPotential[k], first + i);
            EXPECT_EQ(r.work.gWorkTime[k], 1000 + first + i);
            EXPECT_EQ(r.work.gWorkY[k], 2000 + first + i);
            EXPECT_EQ(r.work.gWorkY2[k], 3000 + first + i);
            EXPECT_EQ(r.work.gWorkXCurrent[k], 4000 + first + i);
        }
        // The slot just behind the new end is cleared, so no sample of the old curve remains
        // there.
        EXPECT_EQ(r.work.gWorkY[2 * n + 1], 0.0f);
        // One cycle left: nothing more to delete.
        r.w.Cmd_删除未显圈_Click();
        EXPECT_EQ(r.para.plptwork, 2 * n + 1);
    }
}

TEST(PeakWindow, ClosingPutsTheMainWindowBack)
{
    Rig r;
    r.w.load();
    r.w.onlyCycleClicked(true);
    // Set by hand to a shading that closing has to remove.
    r.areaMode = 2;
    r.w.ClosePeakWindow();
    EXPECT_EQ(r.drawMode, 0);
    EXPECT_EQ(r.areaMode, 0);
    EXPECT_EQ(r.mStatus, 0);
    EXPECT_EQ(r.mDealling, 0);
    EXPECT_EQ(r.released, 1);
}

// Before any run: no sample at all. Every button does nothing harmful.
TEST(PeakWindow, AnEmptyCurveMeasuresNothing)
{
    Rig r(13, 50, 0);
    // A count of 0 would still leave the constructor's single closing sample, so the curve is
    // emptied here and the arrays are made anew.
    r.para.plptwork = 0;
    ReDimCurveArrays(r.work, 0);
    r.w.load();
    // The cycle count does not drop below 1, which keeps cycle 1 a valid choice even without
    // samples.
    EXPECT_EQ(r.cycles, 1);
    r.w.autoMeasureClicked();
    EXPECT_EQ(r.para.NumResult, 0);
    EXPECT_EQ(r.mStatus, 1);
    r.w.onlyCycleClicked(true);
    r.w.Cmd_删除未显圈_Click();
    EXPECT_EQ(r.para.plptwork, 0);
    r.w.modeClicked(1);
    EXPECT_TRUE(r.messages.sawText(kCycleTooShort));
    EXPECT_EQ(r.areaMode, 0);
    r.w.timeAxisClicked(1);
    EXPECT_TRUE(r.timeAxis);
    EXPECT_EQ(r.work.gWorkX.size(), 10u); // the arrays of an empty curve
}

TEST(Capacitance, ARectangularVoltammogramGivesItsCurrentByBothMethods)
{
    const std::int32_t n = 100;
    const float I = 2e-4f;
    std::vector<float> y(2 * n * 2 + 10, 0.0f);
    for (std::int32_t i = 0; i < 4 * n; ++i)
        y[static_cast<std::size_t>(i)] = (i / n) % 2 == 0 ? I : -I;
    y[4 * n] = I;
    for (CapacitanceMethod method : {CapacitanceMethod::EnclosedArea, CapacitanceMethod::SteadyRegions}) {
        CapacitanceInput in{y, 4 * n + 1, n, 2, 0.05f, 3, 1, 1, method};
        const std::optional<CapacitanceResult> r = MeasureCapacitance(in);
        ASSERT_TRUE(r);
        // The sample closing the cycle stands on the next forward half: one term in N is 0.
        EXPECT_NEAR(r->meanCurrent, I, 0.011 * I);
        ASSERT_TRUE(r->C);
        // Capacitance is mean current over scan rate: 2e-4 A / 0.05 V/s = 4e-3 F.
        EXPECT_NEAR(*r->C, r->meanCurrent / 0.05f, 1e-6 * I / 0.05f);
        if (method == CapacitanceMethod::EnclosedArea) {
            EXPECT_EQ(r->drawMode, 1);
            // Cycle 2 starts after one whole cycle, at sample 200.
            EXPECT_EQ(r->areas.m绘电容面本圈起点, 2 * n);
        } else {
            EXPECT_EQ(r->drawMode, 2);
            // The steady method passes over the first 20 samples of each half, where a real
            // current is still settling: 220 to 299 forward and 320 to 399 backward.
            EXPECT_EQ(r->areas.m绘电容面起点0, 2 * n + 20);
            EXPECT_EQ(r->areas.m绘电容面终点0, 3 * n - 1);
            EXPECT_EQ(r->areas.m绘电容面起点1, 3 * n + 20);
            EXPECT_EQ(r->areas.m绘电容面终点1, 4 * n - 1);
        }
    }
    // The cycle may end at the curve's end: its last sample closes it. One sample short, not.
    CapacitanceInput atEnd{y, 4 * n, n, 2, 0.05f, 3, 1, 1, CapacitanceMethod::EnclosedArea};
    const std::optional<CapacitanceResult> last = MeasureCapacitance(atEnd);
    ASSERT_TRUE(last);
    EXPECT_NEAR(last->meanCurrent, I, 1e-4 * I);
    atEnd.count = 4 * n - 1;
    EXPECT_FALSE(MeasureCapacitance(atEnd));
}

TEST(Capacitance, TheReportForBothElectrodeSystems)
{
    const std::int32_t n = 10;
    std::vector<float> y(2 * n + 1, 0.0f);
    for (std::int32_t i = 0; i < 2 * n; ++i)
        y[static_cast<std::size_t>(i)] = i < n ? 0.001f : -0.001f;
    // The closing sample keeps the backward sign. With only ten samples a half, one of the wrong
    // sign would shift the mean by about a tenth and spoil the exact text.
    y[2 * n] = -0.001f;
    struct Case {
        float system;
        const char* lines;
    };
    // C = 0.001 A / 0.1 V/s = 0.01 F; mass 0.5 g, area 2 cm².
    const Case cases[] = {
        {3.0f, "实测电容(F)=1.000E-2\r\n\r\n本实验采用三电极体系\r\n\r\n实测半电池数据：\r\n"
               "半电池电容(F) = 1.000E-2\r\n半电池活性物质(g) = 0.500\r\n半电池质量比电容(F/g) = 2.000E-2\r\n"
               "半电池面积比电容(F/cm^2)=5.000E-3\r\n\r\n推算全电池数据：\r\n全电池电容(F) = 5.000E-3\r\n"
               "全电池活性物质(g) = 1.000\r\n全电池质量比电容(F/g) = 5.000E-3\r\n"},
        {2.0f, "实测电容(F)=1.000E-2\r\n\r\n本实验采用二电极体系\r\n\r\n推算半电池数据：\r\n"
               "半电池电容(F) = 2.000E-2\r\n半电池活性物质(g) = 0.500\r\n半电池质量比电容(F/g) = 4.000E-2\r\n"
               "半电池面积比电容(F/cm^2)=1.000E-2\r\n\r\n实测全电池数据：\r\n全电池电容(F) = 1.000E-2\r\n"
               "全电池活性物质(g) = 1.000\r\n全电池质量比电容(F/g) = 1.000E-2\r\n"},
    };
    for (const Case& c : cases) {
        const CapacitanceInput in{y, 2 * n + 1, n, 1, 0.1f, c.system, 0.5f, 2.0f, CapacitanceMethod::EnclosedArea};
        const std::optional<CapacitanceResult> r = MeasureCapacitance(in);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->report, QString::fromUtf8(c.lines)) << r->report.toStdString();
    }
    // A scan rate of 0 leaves the numbers that need it out.
    const CapacitanceInput still{y, 2 * n + 1, n, 1, 0.0f, 3.0f, 0.5f, 2.0f, CapacitanceMethod::EnclosedArea};
    const std::optional<CapacitanceResult> r = MeasureCapacitance(still);
    ASSERT_TRUE(r);
    // Without a scan rate there is nothing to divide the current by, so C stays empty, while the
    // report still lists the mass, which does not depend on it.
    EXPECT_FALSE(r->C);
    EXPECT_TRUE(r->report.startsWith(QStringLiteral("实测电容(F)=\r\n")));
    EXPECT_TRUE(r->report.contains(QStringLiteral("半电池活性物质(g) = 0.500\r\n")));
}

TEST(PeakWindow, ACycleTooShortForTheCapacitanceLeavesNoShading)
{
    Rig r(13, 50, 2);
    // Only the count shrinks; the arrays keep their old samples. The calculation must therefore go
    // by the count, which ends at sample 198 while cycle 2 needs sample 199.
    r.para.plptwork = 4 * 50 - 1; // the second cycle lacks its last sample
    r.w.load();
    r.w.cycleTextChanged(QStringLiteral("2"));
    r.w.refreshCycleClicked();
    r.w.modeClicked(1);
    EXPECT_TRUE(r.messages.sawText(kCycleTooShort));
    // A failed calculation must leave neither shading nor report, or the window would show figures
    // for a cycle that was not measured.
    EXPECT_EQ(r.areaMode, 0);
    EXPECT_TRUE(r.w.Text_计算结果.isEmpty());
}

} // namespace
} // namespace kvn::analysis
