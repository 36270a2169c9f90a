/*
 * Takes the smoothing, derivative and integral panels through the same steps of opening,
 * executing, undoing and closing, and checks that they share one set of rules. CommonRules reads a
 * row of kCases, puts its option into the fake window and drives the panels of a PanelRig; the
 * outcome is read from the curve arrays, the parameters and the log of calls. That log keeps
 * growing, so a test that compares the calls of a later step clears it first. Separate tests cover
 * the rule and panel tables and the emptying of the peak table.
 */
#include "process_fixture.h"

#include "plot/plot_results.h"
#include "process/clear_peak.h"

#include <gtest/gtest.h>

namespace kvn::process::test {
namespace {

// Each row of the common rules as the three side panels follow it.
struct RuleCase {
    PanelId panel;
    const char* name;
    int choice;                          // n of the smoothing, order of the others
    std::vector<std::string> executeEnds; // what the main window sees after "执行"
    std::vector<std::string> undoEnds;
    std::vector<std::string> finishEnds; // after "完成" closed the panel
    bool clearsPeaks;
};

// GoogleTest finds this by argument-dependent lookup and prints the name with a failed case;
// without it the parameter would be shown as raw bytes.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

// The lists are compared whole, so the order of the calls counts too. Smoothing redraws and keeps
// the peaks, while the other two clear them before the menu is refreshed.
const RuleCase kCases[] = {
    {PanelId::Smooth, "smoothing", 9, {"ReDrawCurve", "ZoomScale"}, {"ZoomScale"}, {"RefreshMenu", "ZoomScale"}, false},
    {PanelId::Derivative, "derivative", 1, {"ClearPeak", "RefreshMenu", "ZoomFull"}, {"ZoomFull"}, {"RefreshMenu"}, true},
    {PanelId::Integral, "integral", 1, {"ClearPeak", "RefreshMenu", "ZoomFull"}, {"ZoomFull"}, {"RefreshMenu"}, true},
};

class CommonRules : public ::testing::TestWithParam<RuleCase> {
protected:
    void SetUp() override
    {
        // Has to be set before the panel executes, because FakeUi answers 0 for an option it was
        // not given.
        r.ui.options[QString::fromUtf16(desc().options)] = GetParam().choice;
    }
    const SidePanelDesc& desc() const { return sidePanel(GetParam().panel); }
    void open() { r.panels.menuClick(GetParam().panel); }
    PanelRig r;
};

TEST_P(CommonRules, ImpedanceAndCyclingMakeTheItemInertEvenToClose)
{
    for (std::int32_t technic : {131, 161}) {
        // A fresh rig for each technique keeps marks and logged calls from carrying over into the
        // next round.
        PanelRig rig;
        rig.para.plnumtechnic = technic;
        rig.panels.menuClick(GetParam().panel);
        EXPECT_FALSE(rig.ui.menuChecked(desc().item())) << technic;
        EXPECT_TRUE(rig.ui.frames.empty()) << technic;
        EXPECT_TRUE(rig.f1.calls.empty()) << technic;
        EXPECT_EQ(rig.mDealling, 0);

        // Opened under another technique, the panel stays open once 131 is chosen.
        rig.para.plnumtechnic = 13;
        rig.panels.menuClick(GetParam().panel);
        rig.para.plnumtechnic = technic;
        rig.panels.menuClick(GetParam().panel);
        EXPECT_TRUE(rig.ui.menuChecked(desc().item())) << technic;
        EXPECT_FALSE(rig.mNeedSave) << technic;
        // The panel is still open here, yet execute must do nothing under this technique either:
        // NumWorked stays 0.
        rig.panels.execute(GetParam().panel);
        EXPECT_EQ(rig.para.NumWorked, 0) << technic;
    }
}

TEST_P(CommonRules, OpeningMarksShowsAndSetsDealling)
{
    open();
    EXPECT_TRUE(r.ui.marks[desc().item()]);
    EXPECT_TRUE(r.ui.tools[desc().toolButton]);
    EXPECT_TRUE(r.ui.frames[desc().frameName()]);
    EXPECT_EQ(r.mDealling, 1);
    EXPECT_EQ(r.f1.calls, std::vector<std::string>{"RefreshMenu"});
    EXPECT_FALSE(r.mNeedSave);
    EXPECT_EQ(r.para.NumWorked, 0);
}

TEST_P(CommonRules, ClosingMarksTheCurveUnsavedAlsoWithNothingExecuted)
{
    open();
    r.panels.menuClick(GetParam().panel);
    EXPECT_FALSE(r.ui.marks[desc().item()]);
    EXPECT_FALSE(r.ui.tools[desc().toolButton]);
    EXPECT_FALSE(r.ui.frames[desc().frameName()]);
    EXPECT_EQ(r.mDealling, 0);
    EXPECT_TRUE(r.mNeedSave);
    EXPECT_EQ(r.para.NumWorked, 0);
}

TEST_P(CommonRules, ExecuteSetsNumWorkedClearsPeaksAndEndsAsTheRowSays)
{
    open();
    r.f1.calls.clear();
    const std::vector<float> before = r.Y;
    r.panels.execute(GetParam().panel);
    EXPECT_NE(r.Y, before);
    EXPECT_EQ(r.para.NumWorked, 1);
    EXPECT_EQ(r.f1.calls, GetParam().executeEnds);
    EXPECT_EQ(r.f1.count("ClearPeak"), GetParam().clearsPeaks ? 1 : 0);
    EXPECT_FALSE(r.mNeedSave); // only the closing marks it
}

TEST_P(CommonRules, UndoGivesTheCurveOfTheOpeningAndKeepsNumWorked)
{
    const std::vector<float> measuredY = r.Y, measuredY2 = r.Y2;
    open();
    r.panels.execute(GetParam().panel);
    r.f1.calls.clear();
    r.panels.undo(GetParam().panel);
    EXPECT_EQ(r.Y, measuredY);
    EXPECT_EQ(r.Y2, measuredY2);
    // Undo restores the arrays but not the counter, so NumWorked 1 does not prove that the curve
    // differs from the measured one.
    EXPECT_EQ(r.para.NumWorked, 1);
    EXPECT_EQ(r.f1.calls, GetParam().undoEnds);
}

TEST_P(CommonRules, FinishClosesThePanel)
{
    open();
    r.f1.calls.clear();
    r.ui.enabled.clear();
    r.panels.finish(GetParam().panel);
    EXPECT_FALSE(r.ui.marks[desc().item()]);
    EXPECT_TRUE(r.mNeedSave);
    EXPECT_EQ(r.mDealling, 0);
    EXPECT_EQ(r.f1.calls, GetParam().finishEnds);
}

// The second channel is a measurement of its own (E2 current, or the current of 211/212):
// the panels that compute on Y alone never touch it.
TEST_P(CommonRules, TheSecondChannelOutlivesOpenExecuteUndoAndClose)
{
    const std::vector<float> y2 = r.Y2;
    open();
    EXPECT_EQ(r.Y2, y2);
    r.panels.execute(GetParam().panel);
    EXPECT_EQ(r.Y2, y2);
    r.panels.undo(GetParam().panel);
    EXPECT_EQ(r.Y2, y2);
    r.panels.menuClick(GetParam().panel);
    EXPECT_EQ(r.Y2, y2);
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Panels, CommonRules, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommonRulesTable, EveryOperationHasExactlyOneRow)
{
    for (ProcessOp op : {ProcessOp::SmoothPanel, ProcessOp::DerivativePanel, ProcessOp::IntegralPanel}) {
        int rows = 0;
        for (const ProcessRule& row : processRules())
            rows += row.op == op ? 1 : 0;
        EXPECT_EQ(rows, 1) << static_cast<int>(op);
    }
    // Compares addresses, so sidePanel has to return the table's own row and not a copy; two rows
    // with the same id would fail as well.
    for (const SidePanelDesc& p : sidePanelTable())
        EXPECT_EQ(&sidePanel(p.id), &p);
}

} // namespace
} // namespace kvn::process::test

namespace kvn::process {
namespace {

TEST(ClearPeak, EmptiesEntriesOneToEightAndTheResultCount)
{
    PeakTable t;
    // All ten entries get non-zero values (k + 3 is 3 even for entry 0), so an entry that was
    // skipped can be told from one that was cleared.
    for (std::size_t k = 0; k < 10; ++k) {
        t.gPeakOn[k] = 1;
        t.gPeakStart[k] = t.gPeakEnd[k] = t.gPeakTop[k] = static_cast<std::int32_t>(k + 3);
        t.gPeakWinLo[k] = t.gPeakWinHi[k] = t.gPeakHeight[k] = t.gPeakArea[k] = 0.5f;
    }
    t.gPeakMethod = 2;
    t.gPeakMethodAux = 7;
    t.gPeakCycle = 3;
    std::int32_t NumResult = 4;
    ClearPeak(t, NumResult);
    EXPECT_EQ(NumResult, 0);
    for (std::size_t k = 1; k <= 8; ++k) {
        EXPECT_EQ(t.gPeakOn[k], 0) << k;
        EXPECT_EQ(t.gPeakStart[k] + t.gPeakEnd[k] + t.gPeakTop[k], 0) << k;
        EXPECT_EQ(t.gPeakWinLo[k] + t.gPeakWinHi[k] + t.gPeakHeight[k] + t.gPeakArea[k], 0) << k;
    }
    // Entry 0 and those beyond 8 are not results of the measurement panel.
    EXPECT_EQ(t.gPeakOn[0], 1);
    EXPECT_EQ(t.gPeakOn[9], 1);
    // The method, its second word and the cycle belong to the next measurement.
    EXPECT_EQ(t.gPeakMethod, 2);
    EXPECT_EQ(t.gPeakMethodAux, 7);
    EXPECT_EQ(t.gPeakCycle, 3);
}

} // namespace
} // namespace kvn::process
