#include "plot_fixture.h"

#include "plot/markers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace kvn;
using namespace kvn::test;

namespace {

const Colour kWhite = rgbColour(255, 255, 255);

// A wavy curve across the view [0, 10] x [0, 10].
void fillWave(PlotFixture& f, int n)
{
    for (int i = 0; i < n; ++i) {
        const float x = 10.f * static_cast<float>(i) / static_cast<float>(n);
        f.addSample(x, 5.f + 4.f * std::sin(x * 1.7f), 2.f + std::cos(x));
    }
}

} // namespace

TEST(PlotCurve, LiveCallsOfTenNoneAndFiveSamplesDrawOneJoinedCurve)
{
    PlotFixture live, whole;
    fillWave(live, 15);
    fillWave(whole, 15);
    live.engine->ReDrawCurve(); // axes of the empty graph
    live.setCount(10);
    live.engine->PlotCurve();
    EXPECT_EQ(live.state.mPtPlotted, 10);
    const int readouts = live.readouts.size();
    live.engine->PlotCurve(); // no new samples: nothing drawn, readouts left
    EXPECT_EQ(live.readouts.size(), readouts);
    EXPECT_EQ(live.state.mPtPlotted, 10);
    live.setCount(15);
    live.engine->PlotCurve();
    EXPECT_EQ(live.state.mPtPlotted, 15);

    whole.setCount(15);
    whole.engine->ReDrawCurve();
    EXPECT_GT(whole.countColour(whole.slots_.gSlotColor[0]), 100);
    EXPECT_EQ(differingPixels(live.p1(), whole.p1()), 0);
}

TEST(PlotCurve, LeadInOfCyclicVoltammetryIsNeverDrawn)
{
    // piEvInit 0.5, piEvStart 0, increment 0.001: the first 500 samples are the lead-in.
    PlotFixture cv, tail;
    cv.para.plnumtechnic = 13;
    cv.para.NumCareStart = 1;
    cv.para.piEvInit = 0.5f;
    cv.para.piEvStart = 0;
    cv.para.piEvIncrement = 0.001f;
    for (int i = 0; i < 1000; ++i) {
        const float x = i < 500 ? 9.f : 10.f * static_cast<float>(i - 500) / 500.f;
        const float y = i < 500 ? 9.f - i * 0.01f : 1.f + 8.f * static_cast<float>(i - 500) / 500.f;
        cv.addSample(x, y);
        if (i >= 500)
            tail.addSample(x, y);
    }
    tail.para.plnumtechnic = 13;
    tail.setCount(500);
    tail.engine->ReDrawCurve();

    // Live: a first batch shorter than the lead-in draws nothing and keeps it skipped.
    cv.engine->ReDrawCurve();
    cv.setCount(300);
    cv.engine->PlotCurve();
    EXPECT_EQ(cv.state.mLeadInPoints, 500);
    EXPECT_EQ(cv.state.mPtPlotted, 500);
    cv.setCount(1000);
    cv.engine->PlotCurve();
    EXPECT_EQ(differingPixels(cv.p1(), tail.p1()), 0);

    // And on a repaint.
    cv.engine->ReDrawCurve();
    EXPECT_EQ(differingPixels(cv.p1(), tail.p1()), 0);
    EXPECT_EQ(cv.state.mPtPlotted, 1000);
}

TEST(PlotCurve, ZoomDuringARepaintRestartsInTheNewScale)
{
    PlotFixture f, fresh;
    fillWave(f, 20000);
    fillWave(fresh, 20000);
    f.setCount(20000);
    fresh.setCount(20000);
    int pumps = 0;
    f.onEvents = [&] {
        if (++pumps != 2) // at sample 5000
            return;
        // The zoom command: change the window, flag the running pass, repaint.
        f.setView(2, 6, 2, 8);
        if (f.state.mf_Plotting)
            f.state.mf_PlotRestart = true;
        f.engine->ReDrawCurve();
    };
    f.engine->ReDrawCurve();
    EXPECT_GE(pumps, 2);
    EXPECT_EQ(f.state.mPtPlotted, 20000);
    EXPECT_FALSE(f.state.mf_Plotting);

    fresh.setView(2, 6, 2, 8);
    fresh.engine->ReDrawCurve();
    EXPECT_EQ(differingPixels(f.p1(), fresh.p1()), 0);
}

TEST(PlotCurve, NestedCallReturnsAtOnce)
{
    PlotFixture f;
    fillWave(f, 50);
    f.setCount(50);
    f.engine->DrawAxes();
    f.state.mf_Plotting = true;
    f.engine->PlotCurve();
    EXPECT_EQ(f.state.mPtPlotted, 0);
    EXPECT_TRUE(f.readouts.isEmpty());
    EXPECT_EQ(f.countColour(f.slots_.gSlotColor[0]), 0);
}

TEST(PlotCurve, PerCycleColoursOfCyclicVoltammetry)
{
    // One pixel column per sample, so each segment's colour can be read at its start.
    PlotFixture f(1800, 60);
    f.para.plnumtechnic = 13;
    f.para.NumSaPerSegment = 100;
    f.display.menu_MultiColor = true;
    for (int i = 0; i < 1800; ++i)
        f.addSample(static_cast<float>(i), 5.f);
    f.setCount(1800);
    f.setView(0, 1800, 0, 10);
    f.engine->ReDrawCurve();
    const int row = f.surfaces.P1.pixelY(5);
    auto colourAt = [&](int sample) { return f.surfaces.P1.pixel(f.surfaces.P1.pixelX(sample), row); };
    const auto& sc = f.slots_.gSlotColor;
    EXPECT_EQ(colourAt(150), sc[0]);  // the line to sample 151
    EXPECT_EQ(colourAt(199), sc[0]);  // to sample 200, the last of the first cycle
    EXPECT_EQ(colourAt(200), sc[1]);  // to sample 201
    EXPECT_EQ(colourAt(399), sc[1]);
    EXPECT_EQ(colourAt(400), sc[2]);
    EXPECT_EQ(colourAt(1650), sc[0]); // sample 1601 on: the ninth cycle, slot 0 again
}

TEST(PlotCurve, UntickedColourBoxDrawsBlackButTheSecondElectrodeKeepsSlotSix)
{
    PlotFixture f;
    f.para.NumE2Mode = 1;
    f.display.Check_显示彩色 = 0;
    f.display.Check_显示样点 = 1;
    fillWave(f, 300);
    f.setCount(300);
    f.engine->ReDrawCurve();
    EXPECT_GT(f.countColour(0), 200);
    EXPECT_GT(f.countColour(f.slots_.gSlotColor[6]), 50);
    EXPECT_EQ(f.countColour(f.slots_.gSlotColor[0]), 0);
}

TEST(PlotCurve, LinesAndMarkersBoxes)
{
    // Two samples far apart: a line between them, markers on them.
    auto draw = [](std::int16_t lines, std::int16_t markers, PlotFixture& f) {
        f.addSample(2, 5);
        f.addSample(8, 5);
        f.setCount(2);
        f.display.Check_显示连线 = lines;
        f.display.Check_显示样点 = markers;
        f.engine->ReDrawCurve();
    };
    const Colour c = CurveSlots().gSlotColor[0];
    {
        PlotFixture f;
        draw(0, 1, f);
        const int row = f.surfaces.P1.pixelY(5);
        EXPECT_EQ(f.surfaces.P1.pixel(f.surfaces.P1.pixelX(5), row), kWhite); // no line
        // Marker 13, an open circle of radius 4, on each sample.
        EXPECT_EQ(f.surfaces.P1.pixel(f.surfaces.P1.pixelX(2) + 4, row), c);
        EXPECT_EQ(f.surfaces.P1.pixel(f.surfaces.P1.pixelX(8) - 4, row), c);
    }
    {
        PlotFixture f, axesOnly;
        draw(0, 0, f);
        axesOnly.engine->ReDrawCurve();
        EXPECT_EQ(differingPixels(f.p1(), axesOnly.p1()), 0);
        ASSERT_FALSE(f.readouts.isEmpty());
        EXPECT_EQ(f.readouts.last(), "X=8.0000E0 Y=5.0000E0");
    }
}

TEST(PlotCurve, ReadoutOfTheLastPoint)
{
    PlotFixture f;
    f.addSample(0.001f, 2.5f);
    f.addSample(0.00123f, 625.f);
    f.setCount(2);
    f.engine->ReDrawCurve();
    ASSERT_FALSE(f.readouts.isEmpty());
    EXPECT_EQ(f.readouts.last(), "X=1.2300E-3 Y=6.2500E2");
    // The busy text shows outside a run and is emptied at the end.
    ASSERT_GE(f.panel3.size(), 2);
    EXPECT_EQ(f.panel3.first(), QStringLiteral("正在绘图，请稍等"));
    EXPECT_EQ(f.panel3.last(), QString());
}

TEST(PlotCurve, BadSamplesAreSkippedWithoutFailing)
{
    PlotFixture f;
    fillWave(f, 100);
    f.Y[10] = std::nanf("");
    f.X[20] = INFINITY;
    f.setCount(500); // more samples counted than the arrays hold
    f.engine->ReDrawCurve();
    EXPECT_EQ(f.state.mPtPlotted, 500);
    // A wild cycle table (from a file) neither hangs nor overflows.
    PlotFixture w;
    fillWave(w, 100);
    w.setCount(100);
    w.para.plnumtechnic = 143;
    w.cycleStart = {INT32_MIN, INT32_MAX, -5};
    w.shown.m显示循环数 = 1;
    w.engine->ReDrawCurve();
    w.shown.mPt起始循环 = 1;
    w.engine->ReDrawCurve();
    EXPECT_FALSE(w.state.mf_Plotting);
    w.para.plnumtechnic = 251;
    w.state.mPtPlotted2 = -100;
    w.engine->PlotSecondTrace();
    // Current density over a zero electrode area skips every point.
    PlotFixture g;
    fillWave(g, 100);
    g.setCount(100);
    const bool density = true;
    g.inputs.gf_CurrentDensity = &density;
    g.para.piMultiArer = 0;
    g.engine->ReDrawCurve();
    EXPECT_EQ(g.countColour(g.slots_.gSlotColor[0]), 0);
}

TEST(PlotCurve, LongCycleWindowUntickesMarkersWithoutARepaint)
{
    PlotFixture f;
    f.para.plnumtechnic = 161;
    f.display.Check_显示样点 = 1;
    f.cycleStart = {0, 8000, 16000, 24000};
    f.shown.mPt起始循环 = 1;
    f.shown.m显示循环数 = 2;
    for (int i = 0; i < 24000; ++i)
        f.addSample(static_cast<float>(i) / 2400.f, 5.f);
    f.setCount(24000);
    int repaints = 0;
    f.host.refreshMenu = [&] { ++repaints; };
    f.engine->ReDrawCurve();
    EXPECT_EQ(f.display.Check_显示样点, 0);
    EXPECT_EQ(f.optionsChanged, 1);
    EXPECT_EQ(repaints, 1); // only the repaint that was asked for
    EXPECT_EQ(f.state.mPtPlotted, 24000); // the window 8000..23999 ran from its start
}

TEST(PlotSecondTrace, LuminescenceTraceOfTechnique251)
{
    const Colour red = PaletteColor(12);
    auto countRed = [&](const PlotFixture& f) {
        int n = 0;
        const QImage& im = f.surfaces.P2.image();
        for (int y = 0; y < im.height(); ++y)
            for (int x = 0; x < im.width(); ++x)
                n += fromQRgb(im.pixel(x, y)) == red;
        return n;
    };
    PlotFixture f;
    f.inputs.sw.gf_XIsTime = true;
    for (int i = 0; i < 200; ++i)
        f.addSample(static_cast<float>(i) / 20.f, 0, 30000.f + 20000.f * std::sin(i * 0.05f));
    f.setCount(200);

    // Another technique draws nothing and leaves the counter.
    f.para.plnumtechnic = 11;
    f.state.mPtPlotted2 = 7;
    f.engine->PlotSecondTrace();
    EXPECT_EQ(f.state.mPtPlotted2, 7);

    f.para.plnumtechnic = 251;
    f.inputs.f_Running = true;
    std::int32_t lumiCount = 0;
    f.inputs.work.mLumiCount = &lumiCount;
    f.state.mPtPlotted2 = 0;
    f.engine->DrawAxes();
    f.engine->PlotSecondTrace();
    EXPECT_EQ(countRed(f), 0);
    EXPECT_EQ(f.state.mPtPlotted2, 0);

    f.inputs.f_Running = false;
    f.engine->ReDrawCurve();
    EXPECT_EQ(f.state.mPtPlotted2, 199);
    const int drawn = countRed(f);
    EXPECT_GT(drawn, 300);
    f.engine->PlotSecondTrace(); // nothing new: the last sample joins itself
    EXPECT_EQ(countRed(f), drawn);
}

TEST(PlotCurve, ReducedRepaintEqualsDrawingEverySample)
{
    struct Case {
        const char* what;
        std::int16_t lines, markers;
        int width;
        bool swapped;
    };
    const Case cases[] = {
        {"lines", 1, 0, 1, false},
        {"thick lines, swapped axes", 1, 0, 3, true},
        {"markers only", 0, 1, 1, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        PlotFixture a, b;
        for (PlotFixture* f : {&a, &b}) {
            // A noisy cyclic sweep: back and forth three times, with a few bad samples.
            for (int i = 0; i < 60000; ++i) {
                const int seg = i / 10000, j = i % 10000;
                const float e = (seg % 2 == 0) ? j / 1000.f : 10.f - j / 1000.f;
                const float noise = 0.05f * std::sin(i * 12.9898f) * std::cos(i * 4.1414f);
                f->addSample(e, 5.f + (seg % 2 == 0 ? 2.f : -2.f) * std::sin(e) + noise);
            }
            f->Y[777] = std::nanf("");
            f->setCount(60000);
            f->display.Check_显示连线 = k.lines;
            f->display.Check_显示样点 = k.markers;
            f->display.gLineWidth = k.width;
            f->display.gAxesSwapped = k.swapped;
        }
        b.engine->setReduced(false);
        a.engine->ReDrawCurve();
        b.engine->ReDrawCurve();
        EXPECT_GT(a.countColour(a.slots_.gSlotColor[0]), 500);
        EXPECT_EQ(differingPixels(a.p1(), b.p1()), 0);
    }
}

TEST(PlotCurve, DemonstrationHooksAndEngineeringLogLine)
{
    PlotFixture f;
    fillWave(f, 10);
    f.setCount(10);
    f.state.mf_DemoPlaying = true;
    f.state.mDemoPauseEvery = 4;
    QList<int> waits, pauses;
    f.host.waitTicks = [&](int n) { waits << n; };
    f.host.pause = [&](int n) { pauses << n; };
    QStringList log;
    f.host.menuZeroFullVisible = true;
    f.host.displayLogLine = [&](const QString& t) { log << t; };
    f.engine->ReDrawCurve();
    EXPECT_EQ(waits, QList<int>{6});        // 600 ms before the first point
    EXPECT_EQ(pauses, (QList<int>{1, 1}));  // after points 4 and 8
    EXPECT_EQ(log, QStringList{QStringLiteral("正在绘图，请稍等 1")});
    // The same curve is drawn as without the demonstration.
    PlotFixture g;
    fillWave(g, 10);
    g.setCount(10);
    g.engine->ReDrawCurve();
    EXPECT_EQ(differingPixels(f.p1(), g.p1()), 0);
}

TEST(ReDrawCurve, NoTechniqueDirectionButtonsAndTheParameterPanel)
{
    PlotFixture f;
    QStringList panel;
    QList<int> buttons;
    f.host.setParameterPanel = [&](const QString& t) { panel << t; };
    f.host.setDirectionButton = [&](int b) { buttons << b; };
    const QString name = QStringLiteral("循环伏安法"), lines = QStringLiteral("初始电位(V) = 0");
    f.state.mTechnicName = &name;
    f.state.mParaText = &lines;
    struct Dir { int x, y, button; };
    for (const Dir& d : {Dir{-1, 1, 15}, Dir{-1, -1, 16}, Dir{1, -1, 17}, Dir{1, 1, 18}}) {
        f.para.plNumXdirection = d.x;
        f.para.plNumydirection = d.y;
        f.engine->ReDrawCurve();
        EXPECT_EQ(buttons.last(), d.button);
    }
    f.para.plNumXdirection = 2; // any other pair leaves the buttons as they are
    const int before = buttons.size();
    f.engine->ReDrawCurve();
    EXPECT_EQ(buttons.size(), before);
    EXPECT_EQ(panel.last(), QStringLiteral("循环伏安法\r\n初始电位(V) = 0"));

    // No technique: only the name, and the graph is left as it was.
    f.para.plnumtechnic = 0;
    f.surfaces.P1.filledBox(0, 0, 3, 3, 0);
    const QImage before1 = f.p1().copy();
    f.engine->ReDrawCurve();
    EXPECT_EQ(panel.last(), QStringLiteral("循环伏安法"));
    EXPECT_EQ(f.p1(), before1);
}

TEST(ReDrawCurve, SecondPlotOfTechnique251ShowsItsFixedScale)
{
    PlotFixture f;
    f.para.plnumtechnic = 251;
    f.inputs.sw.gf_XIsTime = true;
    f.engine->ReDrawCurve();
    EXPECT_FLOAT_EQ(f.engine->YStep, 10000.f);
    // Labels 0 to 60000 on the strip of P2, whatever the data: one near the top, at 60000.
    const PlotSurface& v = f.surfaces.P2V;
    int black = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < v.pixelWidth(); ++x)
            black += v.pixel(x, y) == 0;
    EXPECT_GT(black, 10);
    EXPECT_EQ(f.state.mXUnitText, "V");
}

TEST(PlotSteps, PointAndPairStepsOfTheMappings)
{
    // Pair step with marker 23: the second value carries 22 (a solid square), the first 23.
    PlotFixture f;
    f.display.Check_显示样点 = 1;
    f.slots_.gSlotShape[0] = 23;
    f.engine->DrawAxes();
    const Colour c = rgbColour(0, 0, 200);
    f.engine->pairStep(0, 2, 7, 3, c);
    f.engine->pairStep(1, 8, 7, 3, c);
    f.engine->finishSteps();
    PlotSurface& P1 = f.surfaces.P1;
    const int x2 = P1.pixelX(2), y7 = P1.pixelY(7), y3 = P1.pixelY(3);
    EXPECT_EQ(P1.pixel(x2 + 1, y3 + 1), c);                      // inside the solid square
    EXPECT_EQ(P1.pixel(x2 + 1, y7 + 1), rgbColour(255, 255, 255)); // inside the open one
    EXPECT_EQ(P1.pixel(P1.pixelX(5), y3), c);                   // both values joined
    EXPECT_EQ(P1.pixel(P1.pixelX(5), y7), c);
    EXPECT_FLOAT_EQ(f.engine->memory().prevY2, 3);

    // The point step is never exchanged for swapped axes; only its marker is.
    PlotFixture g;
    g.display.gAxesSwapped = true;
    g.display.Check_显示样点 = 1;
    g.engine->DrawAxes();
    g.engine->pointStep(0, 2, 8, c);
    g.engine->pointStep(1, 6, 8, c);
    g.engine->finishSteps();
    PlotSurface& Q = g.surfaces.P1;
    EXPECT_EQ(Q.pixel(Q.pixelX(4), Q.pixelY(8)), c);            // the line at (x, 8)
    EXPECT_EQ(Q.pixel(Q.pixelX(8) + 4, Q.pixelY(2)), c);        // marker 13 at (8, 2)
}
