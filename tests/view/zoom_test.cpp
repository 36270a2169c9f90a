/*
 * Checks the zoom commands and the curve fit of ViewControl against windows worked out by hand,
 * mostly in tables whose rows hold a setup function and the expected result. Every table row gets
 * its own ViewFixture, sets parameters, samples or extents, issues a menu command and reads the
 * outcome from the ViewWindow and from the counts of repaints and parameter texts. gBatLimit,
 * gStepValue and gShowResistWave live outside the fixture's members, so a value written by one row
 * can reach the next. The last test adds a real PlotEngine and lets a zoom command arrive in the
 * middle of a repaint.
 */
#include "view_fixture.h"

#include "core/virtual_clock.h"
#include "plot/plot_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace kvn;
using kvn::test::ViewFixture;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Centre and full span of each axis: {0.5, 1, -5.5, 7} stands for X from 0 to 1 and Y from -9 to
// -2.
struct Window {
    double xCenter, xScale, yCenter, yScale;
};

// The setup runs after the three common samples are added but before the stored extents are
// written. It may therefore replace samples and parameters, while a mid or range written there
// would be overwritten.
struct LiveCase {
    const char* name;
    std::function<void(ViewFixture&)> setup;
    Window want;
    double tol = 1e-4;
};

} // namespace

TEST(LiveFit, TheViewFollowsARunningExperiment)
{
    const LiveCase cases[] = {
        {"106: seven decades below the end current density",
         [](ViewFixture& f) {
             // The top is log10(0.01) = -2, above the -3 of the current range; seven decades down
             // is -9, so the centre is -5.5.
             f.para.plnumtechnic = 106;
             f.para.Condition1Value = 0.01f;
             f.para.piIaScale = 1e-3f;
         },
         {0.5, 1, -5.5, 7}},
        {"106: from the current range when the end density is lower",
         [](ViewFixture& f) {
             // The end density gives -4 and the current range -3. The higher one becomes the top:
             // -10 to -3, centre -6.5.
             f.para.plnumtechnic = 106;
             f.para.Condition1Value = 1e-4f;
             f.para.piIaScale = 1e-3f;
         },
         {0.5, 1, -6.5, 7}},
        {"151 charging: from the second sample to the charge end voltage",
         [](ViewFixture& f) {
             // The window runs from the second sample, 3.2, to the limit, 4.2: centre 3.7, span
             // 1.0. X keeps the stored mid 0.5 and range 1.
             f.para.plnumtechnic = 151;
             f.Y[1] = 3.2f;
             gBatLimit[batLimitIndex(0, 8)] = 4.2f;
         },
         {0.5, 1, 3.7, 1.0}},
        {"142 discharging: to the discharge end voltage",
         [](ViewFixture& f) {
             // The limit lies below the sample here, 2.5 against 3.9, and the span still comes out
             // positive: 1.4 about 3.2.
             f.para.plnumtechnic = 142;
             f.Y[1] = 3.9f;
             gBatLimit[batLimitIndex(0, 4)] = 2.5f;
         },
         {0.5, 1, 3.2, 1.4}},
        {"143 first cycle: 1.414 times the time acquired",
         [](ViewFixture& f) {
             // 1000 samples of 0.01 s make 10 s, and 10 x 1.414 = 14.14 starting at 0. Y spans the
             // two voltage limits, 2.5 to 4.5. The sample count is set directly; the work arrays
             // still hold three points.
             f.para.plnumtechnic = 143;
             f.para.piperiodP = 0.01f;
             f.para.plptwork = 1000;
             f.shown.mPt当前循环 = 1;
             gBatLimit[batLimitIndex(0, 4)] = 2.5f;
             gBatLimit[batLimitIndex(0, 8)] = 4.5f;
         },
         {7.07, 14.14, 3.5, 2}},
        {"161 first cycle: never less than 2 s",
         [](ViewFixture& f) {
             // 100 samples of 0.01 s make 1 s. The factor would give 1.414, so the 2 s minimum
             // decides.
             f.para.plnumtechnic = 161;
             f.para.piperiodP = 0.01f;
             f.para.plptwork = 100;
             f.shown.mPt当前循环 = 0;
             gBatLimit[batLimitIndex(0, 4)] = 2.5f;
             gBatLimit[batLimitIndex(0, 8)] = 4.5f;
         },
         {1, 2, 3.5, 2}},
        {"153 later cycle: the last cycle times the cycles shown plus a tenth",
         [](ViewFixture& f) {
             // X advances 0.5 per sample, so the cycle from sample 100 to sample 300 lasts 100.
             // Two cycles plus a tenth of one make 210, and from X = 50, where cycle 1 starts, the
             // centre is 50 + 105 = 155.
             f.para.plnumtechnic = 153;
             f.cycleStart = {0, 100, 300, 600};
             f.X.clear();
             for (int i = 0; i < 700; ++i)
                 f.X.push_back(i * 0.5f);
             f.Y.resize(700);
             f.para.plptwork = 700;
             f.shown.mPt当前循环 = 2;
             f.shown.mPt起始循环 = 1;
             f.shown.m显示循环数 = 2;
             gBatLimit[batLimitIndex(0, 4)] = 2.5f;
             gBatLimit[batLimitIndex(0, 8)] = 4.5f;
         },
         {155, 210, 3.5, 2}},
        {"211 mode 1: twice the current range about 0",
         [](ViewFixture& f) {
             f.para.plnumtechnic = 211;
             f.para.NumDispMode = 1;
             f.para.piIaScale = 0.01f;
         },
         {0.5, 1, 0, 0.02}},
        {"212 mode 0: twice the potential range about 0",
         [](ViewFixture& f) {
             f.para.plnumtechnic = 212;
             f.para.NumDispMode = 0;
             f.para.EvScale = 2;
         },
         {0.5, 1, 0, 4}},
        {"212 mode 5: the run's extents",
         [](ViewFixture& f) {
             f.para.plnumtechnic = 212;
             f.para.NumDispMode = 5;
         },
         {0.5, 1, 7, 4}},
        {"251 on a time axis: the time of the whole scan",
         [](ViewFixture& f) {
             // One step takes 0.001 / 0.1 = 0.01 s, and 2001 samples make 20.01 s with the centre
             // at half of it. Y stays on the stored 7 and 4.
             f.para.plnumtechnic = 251;
             f.inputs.sw.mf_TimeAxis251 = true;
             f.para.piEvIncrement = 0.001f;
             f.para.piRatioScan = 0.1f;
             f.para.NumSaInCurve = 2001;
         },
         {10.005, 20.01, 7, 4}},
        {"251 on a potential axis: the scan range",
         [](ViewFixture& f) {
             // The scan runs downwards, from 0.8 to -0.2; the span must still be +1, about 0.3.
             f.para.plnumtechnic = 251;
             f.para.piEvInit = 0.8f;
             f.para.piEvFinal = -0.2f;
         },
         {0.3, 1, 7, 4}},
        {"131: 1.5 times the measured extents",
         [](ViewFixture& f) {
             // Both axes are logarithmic. X 1 to 1000 gives 0 to 3, so the centre is 1.5 and the
             // span 3 x 1.5 = 4.5. Y holds admittances: 0.01 and 0.1 are moduli of 100 and 10,
             // giving 2 and 1, so the centre is 1.5 and the span 1.5.
             f.para.plnumtechnic = 131;
             f.para.NumDispMode = 1;
             f.X = {1, 1000};
             f.Y = {0.01f, 0.1f};
             f.Y2 = {0, 0};
             f.para.plptwork = 2;
         },
         {1.5, 4.5, 1.5, 1.5}},
        {"132 mode 2: a right angle of phase, from the scan range",
         [](ViewFixture& f) {
             // The scan from 0 to 1 happens to give the same X as the stored mid and range. On Y
             // the margin of 0.19625 is added at both ends, so it cancels out of the centre and
             // counts twice in the span.
             f.para.plnumtechnic = 132;
             f.para.NumDispMode = 2;
             f.para.piEvInit = 0;
             f.para.piEvFinal = 1;
         },
         // Y from -0.19625 to 1.57 x 57.2958 x 1.5 + 0.19625 (about 135.1).
         {0.5, 1, 1.57 * 57.2958 * 1.5 / 2, 1.57 * 57.2958 * 1.5 + 2 * 0.19625}},
        {"133: the time of the whole run; the modulus from the samples",
         [](ViewFixture& f) {
             // 100 samples of 0.5 s fill X from 0 to 50, although the samples acquired so far
             // reach only 2.
             f.para.plnumtechnic = 133;
             f.para.NumDispMode = 1;
             f.para.piperiodP = 0.5f;
             f.para.NumSaInCurve = 100;
         },
         {25, 50, 0.75, 1.5}},
    };
    for (const LiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        ViewFixture f;
        // A run in progress: a few samples (one wild one that the live rules never read)
        // and the extents the run start and the sample handlers keep.
        f.add(0, 1);
        f.add(1, 2);
        f.add(2, 1e30f);
        // Must come after the samples, since some setups index Y[1] or replace whole arrays.
        c.setup(f);
        f.inputs.f_Running = true;
        // These four numbers mark an axis that the live rule leaves alone: a row expecting 7 and 4
        // on Y says the stored extents were used there.
        f.view.mDataXMid = 0.5f;
        f.view.mDataXRange = 1;
        f.view.mDataYMid = 7;
        f.view.mDataYRange = 4;
        // A received batch whose sample lies beyond the window: one command, one repaint.
        f.control->menu_ZoomScale_Click();
        EXPECT_EQ(f.redraws, 1);
        // The full-range rule then replaces Y for most codes; the fit's window is read
        // from a second, bare fit.
        f.view.mDataXMid = 0.5f;
        f.view.mDataXRange = 1;
        f.view.mDataYMid = 7;
        f.view.mDataYRange = 4;
        f.control->FitViewToCurves();
        EXPECT_NEAR(f.view.mDispXCenter, c.want.xCenter, c.tol);
        EXPECT_NEAR(f.view.mDispXScale, c.want.xScale, c.tol);
        EXPECT_NEAR(f.view.mDispYCenter, c.want.yCenter, c.tol);
        EXPECT_NEAR(f.view.mDispYScale, c.want.yScale, c.tol);
        // Still one: the bare fit changes the window without asking for a repaint.
        EXPECT_EQ(f.redraws, 1);
    }
}

namespace {

// yMin and yMax are the data extents expected after the command. Here the setup runs last before
// it, so a row can override any of the common values, including the window's span.
struct ScaleCase {
    const char* name;
    std::function<void(ViewFixture&)> setup;
    double yMin, yMax;
    double tol = 1e-6;
};

} // namespace

TEST(ZoomScale, FullRangeOfEachTechnique)
{
    // Nothing ticked, so the fit keeps the window; the rows act on the extents 0.25 .. 0.5.
    const ScaleCase cases[] = {
        {"15: current density", [](ViewFixture& f) { f.para.plnumtechnic = 15; f.para.piMultiArer = 2; }, -5e-4, 5e-4},
        {"15: a larger enabled anodic limit",
         [](ViewFixture& f) {
             // The enabled limit of 0.002 exceeds 1e-3 / 2 = 5e-4 and replaces it on both sides.
             // It is taken as a density already: dividing it by piMultiArer as well would give
             // 0.001.
             f.para.plnumtechnic = 15;
             f.para.piMultiArer = 2;
             f.para.NumCondition1En = 1;
             f.para.Condition1Value = 0.002f;
         },
         -0.002, 0.002},
        {"15: a disabled limit counts for nothing",
         [](ViewFixture& f) {
             // Same limit as above, but NumCondition1En is not set, so the range stays 1e-3 / 2.
             f.para.plnumtechnic = 15;
             f.para.piMultiArer = 2;
             f.para.Condition1Value = 0.002f;
         },
         -5e-4, 5e-4},
        {"15: a smaller limit keeps the range",
         [](ViewFixture& f) {
             f.para.plnumtechnic = 15;
             f.para.piMultiArer = 2;
             f.para.NumCondition1En = 1;
             f.para.Condition1Value = 1e-4f;
         },
         -5e-4, 5e-4},
        {"31 with the second electrode's larger range",
         [](ViewFixture& f) {
             // The larger of the two electrodes' ranges applies, 0.01 against 1e-3.
             f.para.plnumtechnic = 31;
             f.para.NumE2Mode = 1;
             f.para.IaScaleE2 = 0.01f;
         },
         -0.01, 0.01},
        {"31 with the second electrode off",
         [](ViewFixture& f) {
             f.para.plnumtechnic = 31;
             f.para.IaScaleE2 = 0.01f;
         },
         -1e-3, 1e-3},
        {"101: six decades of current density",
         [](ViewFixture& f) { f.para.plnumtechnic = 101; }, -9, -3, 1e-5},
        {"106: the fitted decades stay", [](ViewFixture& f) { f.para.plnumtechnic = 106; }, 0.25, 0.5},
        {"141: the potential range", [](ViewFixture& f) { f.para.plnumtechnic = 141; }, -2, 2},
        {"157: the row of 141 to 161 applies", [](ViewFixture& f) { f.para.plnumtechnic = 157; }, -2, 2},
        {"132 mode 1: five times the fitted span",
         [](ViewFixture& f) {
             // The upper end becomes 5 x 0.3 = 1.5 itself, not 0.25 + 1.5; the lower end keeps its
             // 0.25. The span set here is the one the window has before the command, which the
             // command then replaces.
             f.para.plnumtechnic = 132;
             f.para.NumDispMode = 1;
             f.view.mDispYScale = 0.3f;
         },
         0.25, 1.5},
        {"133 mode 2: up to 90 degrees",
         [](ViewFixture& f) {
             f.para.plnumtechnic = 133;
             f.para.NumDispMode = 2;
         },
         0.25, 90},
        {"171: from 0 to five spans",
         [](ViewFixture& f) {
             // Unlike 132 mode 1, the lower end moves to 0 as well.
             f.para.plnumtechnic = 171;
             f.view.mDispYScale = 0.3f;
         },
         0, 1.5},
        {"172: from 0 to two spans",
         [](ViewFixture& f) {
             f.para.plnumtechnic = 172;
             f.view.mDispYScale = 0.3f;
         },
         0, 0.6},
        {"211 mode 0: potential", [](ViewFixture& f) { f.para.plnumtechnic = 211; }, -2, 2},
        {"212 mode 1: current",
         [](ViewFixture& f) {
             f.para.plnumtechnic = 212;
             f.para.NumDispMode = 1;
         },
         -1e-3, 1e-3},
        {"212 mode 2: potential",
         [](ViewFixture& f) {
             f.para.plnumtechnic = 212;
             f.para.NumDispMode = 2;
         },
         -2, 2},
        {"212 spectrum: unchanged",
         [](ViewFixture& f) {
             f.para.plnumtechnic = 212;
             f.para.NumDispMode = 6;
         },
         0.25, 0.5},
        {"271: the resistance of the full potential range",
         [](ViewFixture& f) {
             // Potential range over test current, times RhScale: 2 / 0.5 x 100 = 400. The looser
             // tolerance suits the larger numbers.
             f.para.plnumtechnic = 271;
             f.para.RhScale = 100;
             gStepValue[1] = 0.5f;
         },
         -400, 400, 1e-3},
        {"271 showing the waveform: the potential range",
         [](ViewFixture& f) {
             // The switch outranks the resistance rule even though a test current is set. The
             // fixture's destructor turns it off again.
             f.para.plnumtechnic = 271;
             gShowResistWave = true;
             gStepValue[1] = 0.5f;
         },
         -2, 2},
        {"271 without a test current: extents kept",
         [](ViewFixture& f) {
             // A zero current cannot divide the potential range, so the extents have to stay as
             // they were.
             f.para.plnumtechnic = 271;
             f.para.RhScale = 100;
             gStepValue[1] = 0;
         },
         0.25, 0.5},
        {"others: the current range", [](ViewFixture& f) { f.para.plnumtechnic = 61; }, -1e-3, 1e-3},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        ViewFixture f;
        f.state.CkFb[0] = 0;
        f.para.piIaScale = 1e-3f;
        f.para.EvScale = 2;
        f.setExtents(0, 1, 0.25f, 0.5f);
        // Starts as -1 so that the 0 checked below proves the command ended the automatic fit.
        f.view.mf_AutoFit = -1;
        c.setup(f);
        f.control->menu_ZoomScale_Click();
        EXPECT_NEAR(f.view.mDataYMin, c.yMin, c.tol);
        EXPECT_NEAR(f.view.mDataYMax, c.yMax, c.tol);
        // The window must match the new extents exactly, with no margin, also in the rows whose
        // extents stay.
        EXPECT_FLOAT_EQ(f.view.mDispYScale, f.view.mDataYMax - f.view.mDataYMin);
        EXPECT_FLOAT_EQ(f.view.mDispYCenter, (f.view.mDataYMin + f.view.mDataYMax) / 2);
        EXPECT_EQ(f.view.mf_AutoFit, 0);
        EXPECT_EQ(f.texts, 1);
        EXPECT_EQ(f.redraws, 1);
    }
    // gStepValue outlives the fixtures; without this the last current would carry over into other
    // tests of the program.
    gStepValue[1] = 0;
}

TEST(ZoomScale, ImpedancePlanesAtFourToThree)
{
    // The spans before the command and those wanted after it.
    struct Case {
        int mode;
        float xs, ys, wantX, wantY;
    };
    // The axis that is too short grows and the other stays, so nothing shown is cut off. With 4 by
    // 1, Y rises to 4 x 3/4 = 3; with 4 by 6, X rises to 6 x 4/3 = 8. Mode 1 is no impedance plane
    // and keeps its 4 by 1.
    const Case cases[] = {{5, 4, 1, 4, 3}, {5, 4, 6, 8, 6}, {6, 4, 1, 4, 3}, {1, 4, 1, 4, 1}};
    for (const Case& c : cases) {
        ViewFixture f;
        f.para.plnumtechnic = 131;
        f.para.NumDispMode = c.mode;
        f.state.CkFb[0] = 0;
        f.setExtents(0, 1, 0.25f, 0.5f);
        f.view.mDispXScale = c.xs;
        f.view.mDispYScale = c.ys;
        f.control->menu_ZoomScale_Click();
        EXPECT_FLOAT_EQ(f.view.mDispXScale, c.wantX);
        EXPECT_FLOAT_EQ(f.view.mDispYScale, c.wantY);
        // The extents stay as the fit left them and no parameter text is made.
        EXPECT_EQ(f.view.mDataYMax, 0.5f);
        EXPECT_EQ(f.texts, 0);
        EXPECT_EQ(f.redraws, 1);
    }
}

TEST(ZoomFull, SweepsShowAtLeastAThousandthOfTheRange)
{
    // A thousandth of the 1e-3 range is 1e-6. Both peaks, 1e-7 and -2e-7, lie inside it, so each
    // side is widened to that floor.
    ViewFixture f;
    f.para.piIaScale = 1e-3f;
    f.add(-0.5f, 1e-7f);
    f.add(0.5f, -2e-7f);
    f.control->menu_ZoomFull_Click();
    // The full zoom turns the automatic fit on, where the range and step commands turn it off.
    EXPECT_EQ(f.view.mf_AutoFit, -1);
    EXPECT_FLOAT_EQ(f.view.mDataYMax, 1e-6f);
    EXPECT_FLOAT_EQ(f.view.mDataYMin, -1e-6f);
    EXPECT_FLOAT_EQ(f.view.mDispYScale, 2e-6f);
    EXPECT_FLOAT_EQ(f.view.mDispYCenter, 0);
    EXPECT_FLOAT_EQ(f.view.mDispXScale, 1);
    EXPECT_EQ(f.texts, 1);
    EXPECT_EQ(f.redraws, 1);

    // Beyond the thousandth the curve's own extents count, with no margin.
    ViewFixture g;
    // Each side is judged on its own: 5e-4 passes the floor and stays, while -1e-7 is widened to
    // -1e-6.
    g.para.piIaScale = 1e-3f;
    g.add(0, 5e-4f);
    g.add(1, -1e-7f);
    g.control->menu_ZoomFull_Click();
    EXPECT_FLOAT_EQ(g.view.mDataYMax, 5e-4f);
    EXPECT_FLOAT_EQ(g.view.mDataYMin, -1e-6f);
}

TEST(ZoomFull, RunningImpedancePlaneGetsEqualSpans)
{
    ViewFixture f;
    f.para.plnumtechnic = 131;
    f.para.NumDispMode = 5;
    f.inputs.f_Running = true;
    f.X = {1, 2};
    f.Y = {1 / 100.0f, 1 / 400.0f}; // real parts 100 and 400, Z'' 0
    f.Y2 = {0, 0};
    // The arrays were assigned directly rather than through add(), so the sample count has to be
    // set by hand.
    f.para.plptwork = 2;
    f.control->menu_ZoomFull_Click();
    // X 0 .. 400 (origin) x 1.5 = 600; Y 0 .. 0 raised to it.
    EXPECT_FLOAT_EQ(f.view.mDispXScale, 600);
    EXPECT_FLOAT_EQ(f.view.mDispYScale, 600);
}

namespace {

enum class Step { Tall, Flat, In, Out };

// The ranges are the data extents that bound the zoom; the spans are the window before the step.
struct StepCase {
    const char* name;
    Step step;
    bool swapped;
    float xRange, xSpan, yRange, ySpan;
    float wantX, wantY;
};

} // namespace

// A step multiplies the span by 0.707 or 1.414. Shrinking is decided beforehand: it happens only
// while the span exceeds range / 1000, so the result may land below that limit. Growing is clamped
// afterwards to range x 1000: with a range of 0.01, 9 x 1.414 = 12.7 becomes 10. A zero range
// therefore never stops shrinking but makes growing end at 0.
TEST(ZoomSteps, SpansAboutUnchangedCentresWithinTheirCaps)
{
    // 5.5 x 0.707 and 5.5 x 1.414 in double, stored as Single, differ from the Single
    // products in the last place.
    const float tall55 = 3.8884999752044678f, flat55 = 7.7769999504089355f;
    // Keeps the table meaningful: if the two products were equal, the exact comparisons below
    // could not tell double from Single arithmetic.
    static_assert(3.8884999752044678f != 5.5f * 0.707f);
    const StepCase cases[] = {
        {"tall shrinks Y", Step::Tall, false, 1, 5.5f, 1, 5.5f, 5.5f, tall55},
        {"tall on swapped axes shrinks X", Step::Tall, true, 1, 5.5f, 1, 5.5f, tall55, 5.5f},
        {"tall at a thousandth of the range: unchanged", Step::Tall, false, 1, 1, 1000, 1, 1, 1},
        {"tall just above the limit ends below it", Step::Tall, false, 1, 1, 999, 1, 1, 0.707f},
        {"tall with a zero range keeps shrinking", Step::Tall, false, 1, 1, 0, 2, 1, 1.414f},
        {"flat grows Y", Step::Flat, false, 1, 1, 1, 5.5f, 1, flat55},
        {"flat on swapped axes grows X", Step::Flat, true, 1, 5.5f, 1, 5.5f, flat55, 5.5f},
        {"flat clamps to range x 1000", Step::Flat, false, 1, 1, 0.01f, 9, 1, 10},
        {"flat with a zero range: span 0", Step::Flat, false, 1, 1, 0, 3, 1, 0},
        {"zoom in shrinks both", Step::In, true, 1, 5.5f, 1, 5.5f, tall55, tall55},
        {"zoom in: Y at its limit, X still shrinks", Step::In, false, 1, 5.5f, 5500, 5.5f, tall55, 5.5f},
        {"zoom out grows both", Step::Out, false, 1, 5.5f, 1, 5.5f, flat55, flat55},
        {"zoom out clamps to range x 1000", Step::Out, false, 0.002f, 1.9f, 1, 1, 2, 1.414f},
        {"zoom out at the cap stays there", Step::Out, false, 0.002f, 2, 1, 1, 2, 1.414f},
        {"zoom out with a zero range: span 0", Step::Out, false, 0, 3, 1, 1, 0, 1.414f},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        ViewFixture f;
        // Swapping redirects Tall and Flat to the other axis; zooming in or out acts on both axes
        // either way.
        f.display.gAxesSwapped = c.swapped;
        f.view.mf_AutoFit = -1;
        f.view.mDataXRange = c.xRange;
        f.view.mDataYRange = c.yRange;
        f.view.mDispXScale = c.xSpan;
        f.view.mDispYScale = c.ySpan;
        // Unequal centres away from 0, so that a step which scaled, reset or exchanged them would
        // show.
        f.view.mDispXCenter = 3;
        f.view.mDispYCenter = -4;
        switch (c.step) {
        case Step::Tall: f.control->menu_Tall_Click(); break;
        case Step::Flat: f.control->menu_Flat_Click(); break;
        case Step::In: f.control->menu_ZoomIn_Click(); break;
        case Step::Out: f.control->menu_ZoomOut_Click(); break;
        }
        // Compared exactly, not with EXPECT_FLOAT_EQ, which would accept a difference in the last
        // place.
        EXPECT_EQ(f.view.mDispXScale, c.wantX);
        EXPECT_EQ(f.view.mDispYScale, c.wantY);
        EXPECT_EQ(f.view.mDispXCenter, 3);
        EXPECT_EQ(f.view.mDispYCenter, -4);
        EXPECT_EQ(f.view.mf_AutoFit, 0);
        EXPECT_EQ(f.redraws, 1);
        EXPECT_EQ(f.texts, 0);
    }
}

namespace {

// The view control wired to a real plot engine, as the main window wires them.
struct WiredView {
    ViewFixture v;
    PlotSurfaces surfaces;
    GraphSettings graph;
    PlotHost plotHost;
    // Declared last, so it is destroyed before the surfaces, settings and host it was built on.
    std::unique_ptr<PlotEngine> engine;

    explicit WiredView(int n)
    {
        surfaces.Pic.resize(500, 420);
        surfaces.P1.resize(400, 300);
        surfaces.P1V.resize(70, 300);
        surfaces.P1H.resize(400, 70);
        surfaces.P1YName.resize(30, 300);
        surfaces.P2.resize(400, 100);
        surfaces.P2V.resize(70, 100);
        surfaces.P2YName.resize(30, 100);
        graph.gridType = 0;
        graph.Check_Graduation = 0;
        v.para.plNumXdirection = v.para.plNumydirection = 1;
        v.para.piIaScale = 1;
        // X runs from 0 to just under 10 and Y swings between 1 and 9, a curve long enough for the
        // plotter to pump events during the pass.
        for (int i = 0; i < n; ++i)
            v.add(static_cast<float>(i) / n * 10, 5 + 4 * std::sin(i * 0.01f));
        engine = std::make_unique<PlotEngine>(surfaces, v.slots_, v.state, v.display, graph,
                                              v.view, v.inputs, plotHost);
        // Replaces the fixture's counting callback, so it has to go on counting before it draws.
        // It captures this, which ties the callback to this very object.
        v.host.ReDrawCurve = [this] {
            ++v.redraws;
            engine->ReDrawCurve();
        };
    }
};

} // namespace

TEST(ZoomDuringRepaint, RestartsTheLongCurveInTheNewScale)
{
    constexpr int kSamples = 20000;
    // Two identical views: w is interrupted in its pass, fresh gets the same commands one after
    // the other and supplies the picture to compare with.
    WiredView w(kSamples), fresh(kSamples);
    VirtualClock clock;
    // A zoom click waiting in the event queue: it runs at the plotter's second pump point
    // (sample 5000), in the middle of the pass.
    int pumps = 0;
    // Records whether a pass was under way when the click ran. Without it the test would also pass
    // if the click came only after the repaint had ended.
    bool restartAsked = false;
    auto click = clock.createTimer();
    click->setSingleShot(true);
    click->setInterval(1);
    click->onTimeout = [&] {
        restartAsked = w.v.state.mf_Plotting;
        w.v.control->menu_ZoomIn_Click();
    };
    w.plotHost.processPendingEvents = [&] {
        // Equality, not "at least": the restarted pass pumps as well, and arming the timer again
        // would zoom a second time.
        if (++pumps == 2)
            click->setEnabled(true);
        clock.processPendingEvents();
    };
    // Returns only after the interrupted pass has been restarted and finished, so the checks can
    // follow directly.
    w.v.control->menu_ZoomFull_Click();
    EXPECT_TRUE(restartAsked);
    // One request from the full zoom and one from the click inside it; the restart itself adds
    // none.
    EXPECT_EQ(w.v.redraws, 2);
    EXPECT_FALSE(w.v.state.mf_Plotting);
    EXPECT_FALSE(w.v.state.mf_PlotRestart);
    // The restarted pass must reach the last sample, not just the part left over from the
    // interrupted one.
    EXPECT_EQ(w.v.state.mPtPlotted, kSamples);

    // The picture is the one a repaint in the zoomed window alone draws.
    fresh.v.control->menu_ZoomFull_Click();
    fresh.v.control->menu_ZoomIn_Click();
    // Checked before the pictures, so that a difference in the images points to the drawing and
    // not to the window.
    EXPECT_EQ(fresh.v.view.mDispYScale, w.v.view.mDispYScale);
    // Compares the whole surface, so anything left from the first scale would show as a
    // difference.
    EXPECT_EQ(fresh.surfaces.P1.image(), w.surfaces.P1.image());
}
