/*
 * Runs full repaints on a filled plot fixture and checks which steps run, in what order, and what
 * state they leave behind. The order table collects step names through a trace callback, while
 * later tests read the surface or the draw operations passed to an observer. Settings are plain
 * fields of the fixture, so a test can change one, call ReDrawCurve again and see the effect. The
 * last two tests also call a single drawing method directly, after an ordinary repaint has set up
 * the surface.
 */
#include "plot_fixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kvn;
using namespace kvn::test;

namespace {

// A sweep of 40 samples, two cycles of ten-sample segments.
void fillSweep(PlotFixture& f)
{
    // The segment length follows from the potentials below: (0.01 - 0) / 0.001 = 10 samples. The
    // CurrentCycle test relies on that number.
    f.para.plnumtechnic = 13;
    f.para.piEvInit = 0;
    f.para.piEvFinal = 0.01f;
    f.para.piEvIncrement = 0.001f;
    f.para.piIaScale = 1;
    for (int i = 0; i < 40; ++i) {
        // X climbs from 0 to 4.5 over samples 0 to 9, falls from 5 to 0.5 over samples 10 to 19,
        // then repeats for the second cycle. Y stays between 5 and 7.
        const int k = i % 20;
        f.addSample(static_cast<float>(k < 10 ? k : 20 - k) / 2, 5 + static_cast<float>(i % 7) / 3);
    }
    f.setCount(40);
}

QStringList repaint(PlotFixture& f)
{
    QStringList steps;
    f.engine->repaintTrace = [&steps](const QString& s) { steps << s; };
    f.engine->ReDrawCurve();
    // The callback refers to the local list, so it must be removed before this function returns; a
    // later repaint would otherwise write to a list that no longer exists.
    f.engine->repaintTrace = nullptr;
    return steps;
}

struct OrderCase {
    const char* what;
    std::function<void(PlotFixture&)> setUp;
    QStringList expected;
};

const QStringList kHead = {"RefreshMenu", "Direction 18", "Headline", "DrawAxes"};

// Puts the curve steps between the steps that come before and after them when results are shown.
// Cases that lose a head step or the result steps, such as the one without a technique, spell out
// their list instead.
QStringList with(QStringList middle)
{
    QStringList s = kHead;
    s << middle << "ParameterPanel" << "ResultText" << "PeakMarks";
    return s;
}

} // namespace

TEST(ReDrawCurve, OrderOfTheSteps)
{
    const OrderCase cases[] = {
        {"no technique", [](PlotFixture& f) { f.para.plnumtechnic = 0; }, {"RefreshMenu", "ParameterPanel"}},
        {"direction pair (0, 1) leaves the buttons",
         [](PlotFixture& f) { f.para.plNumXdirection = 0; },
         {"RefreshMenu", "Headline", "DrawAxes", "PlotCurve", "ParameterPanel", "ResultText", "PeakMarks"}},
        {"fit shown with the main box unticked draws the main curve first",
         [](PlotFixture& f) {
             // The fit puts slot 9 ahead of the ticked overlays 1 and 3 without having a ticked
             // box of its own, and it brings in the main curve although box 0 is off.
             f.state.gf_FitShown = true;
             f.state.menu_BackAdd = true;
             f.state.CkFb = {0, 1, 0, 1, 0, 0, 0, 0, 0};
         },
         with({"PlotCurve", "Overlay 9", "Overlay 1", "Overlay 3"})},
        {"panel shown, main box unticked: overlays only",
         [](PlotFixture& f) {
             f.state.menu_BackAdd = true;
             f.state.CkFb = {0, 0, 1, 0, 0, 0, 0, 0, 1};
         },
         with({"Overlay 2", "Overlay 8"})},
        {"panel hidden ticks the main box and draws no overlay",
         [](PlotFixture& f) { f.state.CkFb = {0, 1, 1, 1, 1, 1, 1, 1, 1}; }, with({"PlotCurve"})},
        {"draw mode 1", [](PlotFixture& f) { f.state.m绘测图曲线模式 = 1; }, with({"CurrentCycle"})},
        {"draw mode 2", [](PlotFixture& f) { f.state.m绘测图曲线模式 = 2; }, with({"PlotCurve", "CurrentCycle"})},
        {"draw mode 3", [](PlotFixture& f) { f.state.m绘测图曲线模式 = 3; }, with({})},
        {"draw mode 4", [](PlotFixture& f) { f.state.m绘测图曲线模式 = 4; }, with({})},
        {"draw mode 5", [](PlotFixture& f) { f.state.m绘测图曲线模式 = 5; }, with({"PlotCurve"})},
        {"draw mode 6", [](PlotFixture& f) { f.state.m绘测图曲线模式 = 6; }, with({"CorrectedCurve"})},
        {"draw mode 7", [](PlotFixture& f) { f.state.m绘测图曲线模式 = 7; }, with({"PlotCurve", "CorrectedCurve"})},
        {"draw mode 8", [](PlotFixture& f) { f.state.m绘测图曲线模式 = 8; }, with({})},
        {"ring mode draws no main curve", [](PlotFixture& f) { f.run.mRingMode = true; }, with({})},
        {"memos, areas, the measured entry, tin marks and baseline in order",
         [](PlotFixture& f) {
             f.para.plnumtechnic = 86;
             f.inputs.memos.gf_Memo1 = true;
             f.inputs.memos.gf_Memo2 = true;
             f.state.m绘电容面模式 = 2;
             MeasureResults& r = f.inputs.results;
             r.Check_显示面积 = 1;
             r.peaks.gPeakOn[1] = 1;
             // These values are static because the results store their addresses: setUp has
             // already returned when the repaint reads them.
             static const std::int16_t entry = 1, status = 1;
             r.tool.mPj = &entry;
             r.tool.mStatus = &status;
             static const float valid = 1.0f;
             r.gStepResultValid = &valid;
             r.gf_ShowBaseline = true;
         },
         QStringList(kHead) << "PlotCurve" << "Memo1" << "Memo2" << "ParameterPanel" << "CapacitanceAreas"
                            << "ResultText" << "PeakMarks" << "MeasuredEntry" << "TinMarks" << "Baseline"},
        {"results not shown, tin marks need technique 86",
         [](PlotFixture& f) {
             // The technique is still 13 from fillSweep, so the valid step result set below adds
             // no tin marks.
             f.inputs.results.menu_PeakDisp = false;
             static const float valid = 1.0f;
             f.inputs.results.gStepResultValid = &valid;
             f.state.m绘电容面模式 = 1; // the area box is not ticked
         },
         QStringList(kHead) << "PlotCurve" << "ParameterPanel"},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh fixture keeps the settings of one case out of the next. The sweep is filled
        // before setUp runs, because setUp may replace values that fillSweep writes, such as
        // plnumtechnic.
        PlotFixture f;
        fillSweep(f);
        c.setUp(f);
        EXPECT_EQ(repaint(f), c.expected);
    }
}

TEST(ReDrawCurve, PanelHiddenTicksTheMainBoxAndKeepsTheOverlays)
{
    PlotFixture f;
    fillSweep(f);
    f.state.CkFb[0] = 0;
    // Slot 1 gets two samples and a tick, so its count would reveal a repaint that clears overlay
    // data while the panel is hidden.
    f.slots_.X[1] = {1, 2};
    f.slots_.Y[1] = {1, 2};
    f.slots_.gSlotCount[1] = 2;
    f.state.CkFb[1] = 1;
    repaint(f);
    EXPECT_EQ(f.state.CkFb[0], 1);
    EXPECT_EQ(f.slots_.gSlotCount[1], 2);
    // Showing the panel is enough to bring overlay 1 into the picture, since its tick and samples
    // survived the first repaint.
    f.state.menu_BackAdd = true;
    EXPECT_TRUE(repaint(f).contains(QStringLiteral("Overlay 1")));
}

TEST(ReDrawCurve, FitShownSetsTheFitSlotAndTheTafelFrame)
{
    PlotFixture f;
    fillSweep(f);
    f.para.plnumtechnic = 101;
    std::vector<bool> frame;
    f.host.setTafelFrameVisible = [&frame](bool v) { frame.push_back(v); };
    f.state.gf_FitShown = true;
    // The results hold the address of this variable, so a new value takes effect at the next
    // repaint. Status 2 shows the frame, 0 hides it and 3 makes no host call, which gives two
    // recorded values from three repaints.
    std::int16_t status = 2;
    f.inputs.results.tool.mStatus = &status;
    f.engine->ReDrawCurve();
    EXPECT_EQ(f.slots_.gSlotColor[kSlotFit], PaletteColor(9));
    EXPECT_EQ(f.slots_.gSlotShape[kSlotFit], 12);
    status = 0;
    f.engine->ReDrawCurve();
    status = 3; // other modes leave the frame
    f.engine->ReDrawCurve();
    EXPECT_EQ(frame, (std::vector<bool>{true, false}));
}

TEST(ReDrawCurve, MemoTwoAdvancesNineLinesAndMemoOneItsCount)
{
    PlotFixture f;
    fillSweep(f);
    MemoState& m = f.inputs.memos;
    m.gf_Memo2 = true;
    // One line holds text, yet the position must still advance by nine lines: memo 2 has a fixed
    // height, whereas memo 1 advances by gMemo1Count.
    m.gMemo2Lines[0] = QStringLiteral("only line 0");
    m.gMemo2Y = 9;
    m.gMemo2FontSize = 12;
    f.engine->ReDrawCurve();
    PlotSurface& P1 = f.surfaces.P1;
    // The height is measured after the repaint, with the surface as the memo left it. It is
    // measured again for memo 1 below, whose font size is not the one set here.
    const double line = P1.textHeight(QStringLiteral("X"));
    EXPECT_NEAR(P1.currentY(), 9 + 9 * line, 1e-9);
    m.gf_Memo2 = false;
    m.gf_Memo1 = true;
    m.gMemo1Count = 0;
    m.gMemo1Y = 8;
    f.engine->ReDrawCurve();
    EXPECT_NEAR(P1.currentY(), 8, 1e-9); // an empty memo prints nothing
    m.gMemo1Count = 3;
    f.engine->ReDrawCurve();
    EXPECT_NEAR(P1.currentY(), 8 + 3 * P1.textHeight(QStringLiteral("X")), 1e-9);
}

TEST(ReDrawCurve, ParameterPanelCarriesTheResultText)
{
    PlotFixture f;
    fillSweep(f);
    QStringList panel;
    f.host.setParameterPanel = [&panel](const QString& s) { panel << s; };
    // Both strings are handed over by address and must outlive the repaint.
    const QString name = QStringLiteral("循环伏安法"), lines = QStringLiteral("p");
    f.state.mTechnicName = &name;
    f.state.mParaText = &lines;
    f.para.NumResult = 1;
    f.inputs.results.peaks.gPeakCycle = 1;
    f.engine->ReDrawCurve();
    ASSERT_FALSE(panel.isEmpty());
    // The panel text is the technique name with a line break, then the parameter text "p" as it
    // stands, then the result text. The state keeps the result part on its own.
    EXPECT_EQ(panel.back(), QStringLiteral("循环伏安法\r\np测峰圈号 = 1\r\n半峰法\r\n峰电位,峰电流,半峰面积:\r\n"));
    EXPECT_EQ(f.state.mResultText, QStringLiteral("测峰圈号 = 1\r\n半峰法\r\n峰电位,峰电流,半峰面积:\r\n"));
}

namespace {

struct Recorder {
    std::vector<DrawnOp> ops;
};

} // namespace

TEST(ReDrawCurve, BaselineIsDrawnAsStoredAndDotted)
{
    PlotFixture f;
    fillSweep(f);
    MeasureResults& r = f.inputs.results;
    r.gf_ShowBaseline = true;
    r.gBaseX1 = 1;
    r.gBaseY1 = 2;
    r.gBaseX2 = 8;
    r.gBaseY2 = 3;
    f.state.CkFb[0] = 0;
    f.state.menu_BackAdd = true; // nothing but the baseline
    Recorder rec;
    f.engine->setDrawObserver([&rec](const DrawnOp& op) { rec.ops.push_back(op); });
    f.engine->ReDrawCurve();
    // The axes are painted in this repaint too, so a count of one also shows that they do not
    // reach the observer.
    ASSERT_EQ(rec.ops.size(), 1u);
    EXPECT_EQ(rec.ops[0].x0, 1);
    EXPECT_EQ(rec.ops[0].y0, 2);
    EXPECT_EQ(rec.ops[0].x1, 8);
    EXPECT_EQ(rec.ops[0].y1, 3);
    EXPECT_EQ(rec.ops[0].c, PaletteColor(9));
    // The pen must be solid again after the baseline, or lines drawn later on P1 would be dotted
    // as well.
    EXPECT_EQ(f.surfaces.P1.drawStyle(), PenStyle::Solid);
    EXPECT_GT(f.countColour(PaletteColor(9)), 0);
}

TEST(CorrectedCurve, GreenPolylineOfTheCorrectedSamples)
{
    PlotFixture f;
    fillSweep(f);
    f.state.m绘测图曲线模式 = 6;
    // The blank curve has the same X values and a constant Y of 1, so a corrected sample is its Y
    // less 1. Sample 39 has 5 + 4/3 = 6.333 and must be drawn at 5.333.
    f.slots_.X[kSlotBlank] = f.X;
    f.slots_.Y[kSlotBlank] = FloatArray(40, 1.0f);
    Recorder rec;
    f.engine->setDrawObserver([&rec](const DrawnOp& op) { rec.ops.push_back(op); });
    f.engine->ReDrawCurve();
    ASSERT_EQ(rec.ops.size(), 41u); // the point of sample 0, then a line to every sample
    EXPECT_EQ(rec.ops[0].kind, DrawnOp::Dot);
    for (const auto& o : rec.ops)
        EXPECT_EQ(o.c, PaletteColor(2));
    EXPECT_FLOAT_EQ(rec.ops[40].y1, f.Y[39] - 1);
    // With no samples only the point of sample 0.
    f.para.plptwork = 0;
    rec.ops.clear();
    f.engine->绘制校正后曲线();
    EXPECT_EQ(rec.ops.size(), 1u);
}

TEST(CurrentCycle, DrawsTheMeasuredCycleWithAThickPen)
{
    PlotFixture f;
    fillSweep(f);
    f.state.m绘测图曲线模式 = 1;
    // A cycle is two segments, so cycle 2 starts at sample (2 - 1) * 20 = 20 and ends at 39. Its
    // colour comes from slot 2 - 1 = 1.
    f.inputs.results.peaks.gPeakCycle = 2;
    Recorder rec;
    f.engine->setDrawObserver([&rec](const DrawnOp& op) { rec.ops.push_back(op); });
    f.engine->ReDrawCurve();
    EXPECT_EQ(f.para.NumSaPerSegment, 10);
    ASSERT_EQ(rec.ops.size(), 20u); // samples 20..39, the first from itself
    for (const auto& o : rec.ops) {
        EXPECT_EQ(o.arg, 3);
        EXPECT_EQ(o.c, f.slots_.gSlotColor[1]);
    }
    EXPECT_EQ(f.surfaces.P1.drawWidth(), 1);
    // Cycle 9 takes the colour of slot 0 (only partly acquired here: nothing).
    f.inputs.results.peaks.gPeakCycle = 9;
    // Cycle 9 would start at sample 8 * 20 = 160, beyond the 40 samples of the sweep.
    rec.ops.clear();
    f.engine->根据圈号绘制当前圈();
    EXPECT_TRUE(rec.ops.empty());
    f.inputs.results.peaks.gPeakCycle = 0; // no cycle chosen: nothing, the pen stays thin
    f.engine->根据圈号绘制当前圈();
    EXPECT_TRUE(rec.ops.empty());
    EXPECT_EQ(f.surfaces.P1.drawWidth(), 1);
    // The segment length is the potential range divided by the increment, so zero gives no usable
    // length and the 10 from the earlier call must survive.
    f.para.piEvIncrement = 0; // no increment: nothing, the stored count left as it was
    f.inputs.results.peaks.gPeakCycle = 1;
    f.engine->根据圈号绘制当前圈();
    EXPECT_TRUE(rec.ops.empty());
    EXPECT_EQ(f.para.NumSaPerSegment, 10);
    // Other techniques return at once.
    f.para.piEvIncrement = 0.001f;
    // The increment is valid again and cycle 1 is complete, so the technique alone keeps the call
    // from drawing.
    f.para.plnumtechnic = 51;
    f.engine->根据圈号绘制当前圈();
    EXPECT_TRUE(rec.ops.empty());
}
