/*
 * Checks by pixels which curves a repaint leaves on the plot surface. The fixtures differ in
 * sample count, tick boxes, fit flag, draw mode or ring flag, and the tests count pixels of a
 * slot's colour or compare two surfaces. A surface with bare axes serves as the reference for
 * drawing nothing.
 */
#include "plot_fixture.h"

#include <gtest/gtest.h>

using namespace kvn;
using namespace kvn::test;

TEST(CurveSlots, EmptyMainCurveAndTheBlankSlotDrawNothing)
{
    PlotFixture axesOnly;
    axesOnly.engine->ReDrawCurve();

    PlotFixture empty; // ticked, count 0, arrays holding data
    empty.addSample(1, 1);
    empty.addSample(9, 9);
    empty.state.CkFb[0] = 1;
    // The count decides what is drawn, not the arrays: two stored samples with a count of 0 must
    // leave the same picture as bare axes.
    empty.setCount(0);
    empty.engine->ReDrawCurve();
    EXPECT_EQ(differingPixels(empty.p1(), axesOnly.p1()), 0);

    PlotFixture blank; // a blank curve with samples
    blank.slots_.X[15] = {1, 9};
    blank.slots_.Y[15] = {1, 9};
    blank.slots_.gSlotCount[15] = 2;
    // The panel is shown so that overlays may be drawn at all; slot 15 must still add nothing.
    blank.state.menu_BackAdd = true;
    blank.engine->ReDrawCurve();
    EXPECT_EQ(differingPixels(blank.p1(), axesOnly.p1()), 0);
}

TEST(CurveSlots, HiddenPanelTicksTheMainCurve)
{
    PlotFixture f;
    f.addSample(1, 1);
    f.addSample(9, 9);
    f.setCount(2);
    f.state.CkFb[0] = 0;
    f.state.menu_BackAdd = true; // panel shown, main curve unticked: not drawn
    f.engine->ReDrawCurve();
    EXPECT_EQ(f.countColour(f.slots_.gSlotColor[0]), 0);
    f.state.menu_BackAdd = false;
    f.engine->ReDrawCurve();
    EXPECT_EQ(f.state.CkFb[0], 1);
    EXPECT_GT(f.countColour(f.slots_.gSlotColor[0]), 100);
}

TEST(CurveSlots, FitShownDrawsTheMainCurveAndDrawModesChooseIt)
{
    auto withCurve = [](PlotFixture& f) {
        f.addSample(1, 1);
        f.addSample(9, 9);
        f.setCount(2);
    };
    PlotFixture fit;
    withCurve(fit);
    fit.state.menu_BackAdd = true;
    fit.state.CkFb[0] = 0;
    fit.state.gf_FitShown = true;
    fit.slots_.X[9] = {4, 5};
    fit.engine->ReDrawCurve();
    EXPECT_GT(fit.countColour(fit.slots_.gSlotColor[0]), 100);
    EXPECT_EQ(fit.slots_.gSlotColor[9], PaletteColor(9));
    EXPECT_EQ(fit.slots_.gSlotShape[9], 12);
    EXPECT_EQ(fit.slots_.gStageX, fit.slots_.X[9]);

    struct Mode { int mode; bool drawn; };
    // Modes 0, 2, 5 and 7 include the main curve. Mode 9 shows that a value outside the named
    // modes draws none.
    for (const Mode& m : {Mode{0, true}, Mode{2, true}, Mode{3, false}, Mode{4, false},
                          Mode{5, true}, Mode{7, true}, Mode{9, false}}) {
        PlotFixture f;
        withCurve(f);
        f.state.m绘测图曲线模式 = m.mode;
        f.engine->ReDrawCurve();
        EXPECT_EQ(f.countColour(f.slots_.gSlotColor[0]) > 0, m.drawn) << m.mode;
    }
    // Endless-cycle acquisition: the ring plotter owns the main curve.
    PlotFixture ring;
    withCurve(ring);
    // The same two samples are drawn when this flag is off, so the flag alone removes the main
    // curve.
    ring.run.mRingMode = true;
    ring.engine->ReDrawCurve();
    EXPECT_EQ(ring.countColour(ring.slots_.gSlotColor[0]), 0);
}
