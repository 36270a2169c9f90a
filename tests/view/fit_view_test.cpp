/*
 * Runs FitViewToCurves over a ViewFixture and checks the extents and the display window it leaves
 * in the view. A case fills the main curve with add() and the overlay slots with overlay(), sets
 * technique, display mode and box states, and names the extents it expects. Technique and mode
 * decide which arrays are measured, which samples are skipped and whether logarithms or fixed
 * limits apply.
 */
#include "view_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace kvn;
using kvn::test::ViewFixture;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Extents {
    double xMin, xMax, yMin, yMax;
};

// Checks that three things agree: the extents, the middle and range derived from them, and the
// centre and scale of the display.
void expectFitted(const ViewWindow& v, const Extents& e, double tol)
{
    EXPECT_NEAR(v.mDataXMin, e.xMin, tol);
    EXPECT_NEAR(v.mDataXMax, e.xMax, tol);
    EXPECT_NEAR(v.mDataYMin, e.yMin, tol);
    EXPECT_NEAR(v.mDataYMax, e.yMax, tol);
    // No margin: the window is exactly the extents.
    EXPECT_FLOAT_EQ(v.mDispXCenter, v.mDataXMid);
    EXPECT_FLOAT_EQ(v.mDispXScale, v.mDataXRange);
    EXPECT_FLOAT_EQ(v.mDispYCenter, v.mDataYMid);
    EXPECT_FLOAT_EQ(v.mDispYScale, v.mDataYRange);
    EXPECT_NEAR(v.mDataXRange, e.xMax - e.xMin, tol);
    EXPECT_NEAR(v.mDataYMid, (e.yMin + e.yMax) / 2, tol);
}

// Three battery cycles of 1000 samples at 1 s, each opened by a stage mark.
void threeCycles(ViewFixture& f, int technique)
{
    f.para.plnumtechnic = technique;
    f.para.piperiodP = 1;
    // Start indices of the three cycles, then one past the last sample.
    f.cycleStart = {0, 1000, 2000, 3000};
    // Samples 0, 1000 and 2000 hold the marks 1000, 1001 and 1002 (i / 1000 is an integer
    // division); the others run from 3.001 to 3.999. The folded cases expect exactly that Y span,
    // so a mark counted by mistake shows at once.
    for (int i = 0; i < 3000; ++i)
        f.add(static_cast<float>(i), i % 1000 == 0 ? 1000.0f + i / 1000 : 3.0f + 0.001f * (i % 1000));
}

// 8 ticked overlays with stage marks among their points.
void batteryOverlays(ViewFixture& f)
{
    // Slot k runs from X = k to 200 + k and starts at Y = 2 + 0.01k, so slot 1 sets the lowest Y,
    // 2.01, and slot 8 the highest X, 208. The mark 1003 must not count.
    for (int k = 1; k <= 8; ++k)
        f.overlay(k, {{static_cast<float>(k), 2.0f + 0.01f * k},
                      {static_cast<float>(k + 1), 1003.0f},
                      {static_cast<float>(200 + k), 3.6f}});
}

struct Case {
    const char* name;
    std::function<void(ViewFixture&)> setup;
    Extents want;
    double tol = 1e-5;
};

} // namespace

TEST(FitViewToCurves, AtRestByTechniqueAndDisplayMode)
{
    const Case cases[] = {
        {"linear sweep with 8 ticked overlays",
         [](ViewFixture& f) {
             for (int i = 0; i <= 10; ++i)
                 f.add(i * 0.1f, -1.0f + i * 0.2f, 1e6f); // no second electrode: Y2 ignored
             // Slot 8 reaches furthest on all sides: X from -0.8 to 1.8 and Y from -4 to 4.
             for (int k = 1; k <= 8; ++k)
                 f.overlay(k, {{-0.1f * k, 0.5f * k}, {1 + 0.1f * k, -0.5f * k}});
             // A point past the slot's count is not part of the curve.
             f.slots_.X[8].push_back(100);
             f.slots_.Y[8].push_back(100);
         },
         {-0.8, 1.8, -4, 4}},
        {"overlays ignored while the overlay panel is off",
         [](ViewFixture& f) {
             f.add(0, 0);
             f.add(2, 1);
             f.overlay(3, {{-5, -5}});
             f.state.menu_BackAdd = false;
         },
         {0, 2, 0, 1}},
        {"main curve unticked and the overlay panel off: all 0",
         [](ViewFixture& f) {
             // Overlay 1 is ticked but its panel is off, so nothing is measured and the extents
             // become 0. Having no box ticked at all is different: that leaves the view untouched,
             // as a later test shows.
             f.add(3, 4);
             f.add(5, 6);
             f.overlay(1, {{7, 8}});
             f.state.menu_BackAdd = false;
             f.state.CkFb[0] = 0;
         },
         {0, 0, 0, 0}},
        {"main curve unticked: the overlay alone",
         [](ViewFixture& f) {
             f.add(3, 4);
             f.overlay(2, {{7, 8}, {9, -1}});
             f.state.CkFb[0] = 0;
         },
         {7, 9, -1, 8}},
        {"second electrode from its second sample",
         [](ViewFixture& f) {
             // The 50 of the first sample is ignored and the -3 of the second counts, while X
             // takes in both samples.
             f.para.plnumtechnic = 31;
             f.para.NumE2Mode = 1;
             f.add(0, 0, 50);
             f.add(1, 1, -3);
         },
         {0, 1, -3, 1}},
        {"non-finite samples of the main curve are skipped",
         [](ViewFixture& f) {
             // A sample is dropped whole when either coordinate is not finite: (NaN, 5) does not
             // raise Y to 5, and (1, infinity) does not pull X down to 1.
             f.add(kNaN, 5);
             f.add(1, kInf);
             f.add(2, -1);
             f.add(3, kNaN);
             f.add(4, 2);
         },
         {2, 4, -1, 2}},
        {"battery stage marks skipped in the main curve and 8 overlays",
         [](ViewFixture& f) {
             f.para.plnumtechnic = 151;
             for (int i = 0; i < 100; ++i)
                 f.add(static_cast<float>(i), i == 10 ? 3.1f : i == 20 ? 4.1f : i == 50 ? 1002.0f : 3.5f);
             f.Y[0] = 1000; // sample 0 is not read either
             batteryOverlays(f);
         },
         {0, 208, 2.01, 4.1}},
        {"153 folded, one segment: 1.2 cycles from 0",
         [](ViewFixture& f) {
             threeCycles(f, 153);
             f.in.menu_OverLap = true;
             f.para.plnumsegment = 1;
         },
         {0, 1200, 3.001, 3.999}},
        {"153 folded, more segments: from the second cycle",
         [](ViewFixture& f) {
             threeCycles(f, 153);
             // Lengthens the second cycle to 1500 samples, so the result tells which cycle was
             // used: 1.2 * 1500 = 1800, where the first would give 1200.
             f.cycleStart = {0, 1000, 2500, 3000};
             f.in.menu_OverLap = true;
             f.para.plnumsegment = 3;
         },
         {0, 1800, 3.001, 3.999}},
        {"143 cycle window: first shown cycle and the duration shown",
         [](ViewFixture& f) {
             threeCycles(f, 143);
             f.shown.mPt起始循环 = 1;
             f.shown.m显示循环数 = 2;
         },
         {1000, 2000, 3.001, 3.999}},
        {"161 capacitance per cycle",
         [](ViewFixture& f) {
             // Static because the fixture receives pointers, and the fit reads through them after
             // this lambda has returned. The NaN is skipped, and Y starts at 0 though the smallest
             // value is 0.5.
             static const FloatArray x = {1, 2, 3}, c = {0.5f, 2.5f, kNaN};
             f.para.plnumtechnic = 161;
             f.add(0, 3);
             f.inputs.sw.gCycleDispMode = 2;
             static const std::int32_t count = 3;
             f.inputs.cycles.gUndoX = &x;
             f.inputs.cycles.gUndoY2 = &c;
             f.inputs.cycles.gCycleCurveCount = &count;
         },
         {0, 3, 0, 2.5}},
        {"161 voltage: the two end voltages",
         [](ViewFixture& f) {
             threeCycles(f, 161);
             f.inputs.sw.gCycleDispMode = 0;
             f.shown.m显示循环数 = 3;
             // The limits replace the measured voltages: Y spans 2.7 to 4.2, not the samples'
             // 3.001 to 3.999.
             gBatLimit[batLimitIndex(0, 8)] = 4.2f;
             gBatLimit[batLimitIndex(0, 4)] = 2.7f;
         },
         {0, 3000, 2.7, 4.2}},
        {"101 log floors: 1e-9 .. 1e-3 A/cm2",
         [](ViewFixture& f) {
             f.para.plnumtechnic = 101;
             // The sign is dropped before the logarithm: -1e-3 gives -3.
             f.add(-0.5f, -1e-3f);
             f.add(0, 1e-9f);
             f.add(0.5f, 5e-6f);
         },
         {-0.5, 0.5, -9, -3}},
        {"101 through zero current: bottom -12",
         [](ViewFixture& f) {
             f.para.plnumtechnic = 101;
             f.add(-0.5f, -1e-3f);
             // Zero has no logarithm, so it puts the bottom at the floor of -12, not at -4, the
             // value for 1e-4.
             f.add(0, 0);
             f.add(0.5f, 1e-4f);
         },
         {-0.5, 0.5, -12, -3}},
        {"101 without current above 1e-12: -12 .. -3",
         [](ViewFixture& f) {
             f.para.plnumtechnic = 101;
             f.add(0, 1e-13f);
             f.add(1, -1e-14f);
         },
         {0, 1, -12, -3}},
        {"106 divides by the area",
         [](ViewFixture& f) {
             f.para.plnumtechnic = 106;
             // Currents become densities first: 5e-10 / 0.5 = 1e-9 gives -9, and 5e-4 / 0.5 = 1e-3
             // gives -3.
             f.para.piMultiArer = 0.5f;
             f.add(0, 5e-10f);
             f.add(1, -5e-4f);
         },
         {0, 1, -9, -3}, 1e-4},
        {"271 resistances 5 .. 8 anchored at 0",
         [](ViewFixture& f) {
             f.para.plnumtechnic = 271;
             f.add(0, 5);
             f.add(1, 8);
         },
         {0, 1, 0, 8}},
        {"271 resistances -8 .. -5 anchored at 0",
         [](ViewFixture& f) {
             f.para.plnumtechnic = 271;
             f.add(0, -5);
             f.add(1, -8);
         },
         {0, 1, -8, 0}},
        {"271 showing the waveform is not anchored",
         [](ViewFixture& f) {
             f.para.plnumtechnic = 271;
             gShowResistWave = true;
             f.add(0, 5);
             f.add(1, 8);
         },
         {0, 1, 5, 8}},
        {"211 mode 0: both channels",
         [](ViewFixture& f) {
             f.para.plnumtechnic = 211;
             f.para.NumDispMode = 0;
             // With both channels shown, the 9 in the first sample of the second channel does not
             // count; in mode 1 below it does, and becomes the top.
             f.add(0, 0.2f, 9);
             f.add(1, 0.3f, -0.001f);
         },
         {0, 1, -0.001, 0.3}},
        {"211 mode 1: the current channel only",
         [](ViewFixture& f) {
             f.para.plnumtechnic = 211;
             f.para.NumDispMode = 1;
             f.add(0, 0.2f, 9);
             f.add(1, 0.3f, -0.001f);
         },
         {0, 1, -0.001, 9}},
        {"212 mode 2: the potential channel only",
         [](ViewFixture& f) {
             f.para.plnumtechnic = 212;
             f.para.NumDispMode = 2;
             f.add(0, 0.2f, 9);
             f.add(1, 0.3f, -0.001f);
         },
         {0, 1, 0.2, 0.3}},
        {"212 mode 3: the current spectrum to the sampling rate",
         [](ViewFixture& f) {
             // The 99 at index 0 and the 42 at index 5 lie outside the bins and must not show. The
             // right edge is the sampling rate, 1 / 0.01 = 100.
             static const FloatArray amp = {99, 0.5f, 0.2f, 0.7f, 0.1f, 42}; // bins 1..4
             f.para.plnumtechnic = 212;
             f.para.NumDispMode = 3;
             f.para.piperiodP = 0.01f;
             f.add(0, 1, 2);
             static const std::int32_t count = 4;
             f.inputs.noise.gNoiseAmpE = &amp;
             f.inputs.noise.gSpectrumCount = &count;
             f.inputs.noise.m始显谱 = 2;
         },
         {0, 100, 0.1, 0.7}, 1e-4},
        {"212 mode 7 logarithmic density",
         [](ViewFixture& f) {
             static FloatArray psd;
             // Bins not changed below lie at log10(1e-6) = -6, and bin 3 gives the top, -2. X runs
             // from the lowest frequency, 1 / (0.01 * 1024), to half the sampling rate, 50.
             psd.assign(1025, 1e-6f);
             psd[3] = 1e-2f;
             psd[7] = 0; // no logarithm: skipped
             psd[9] = kNaN;
             psd[600] = 10; // beyond N/2
             f.para.plnumtechnic = 212;
             f.para.NumDispMode = 7;
             f.para.piperiodP = 0.01f;
             f.inputs.sw.option212Log = true;
             f.add(0, 1, 2);
             static const std::int32_t count = 1024;
             f.inputs.noise.gNoisePsdE = &psd;
             f.inputs.noise.gSpectrumCount = &count;
         },
         {-std::log10(0.01 * 1024), std::log10(50.0), -6, -2}, 1e-4},
        {"132 Mott-Schottky without samples: the starting extents, a negative range",
         [](ViewFixture& f) {
             f.para.plnumtechnic = 132;
             f.para.NumDispMode = 11;
             f.para.FreqInit = 1000;
             // With no sample to narrow them, the Y extents stay at a huge minimum and a tiny
             // maximum, which makes the range negative, while X keeps 0 to 1 as set here.
             f.setExtents(0, 1, 1, 2);
         },
         {0, 1, 1e12f, 1e-12f}, 1e-3},
        {"172 capacitance: X from the frequency parameters",
         [](ViewFixture& f) {
             f.para.plnumtechnic = 172;
             f.para.NumDispMode = 1;
             // log10 of 10000 and of 0.1 gives the X extents 4 and -1, although the samples lie at
             // 10 and 100.
             f.para.FreqInit = 10000;
             f.para.FreqFinal = 0.1f;
             // sin(-1.2) is negative, so the factor -1 below makes the modulus positive; the phase
             // is passed with its sign turned, as 1.2.
             const float c = 1e-6f, phi = -1.2f; // |Y| = 2 pi f C / |sin phi| gives C back
             for (float fr : {10.f, 100.f})
                 f.add(fr, static_cast<float>(2 * M_PI * fr * c / std::sin(phi)) * -1, -phi);
         },
         {-1, 4, 0, 1.2e-6}, 1e-6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewFixture f;
        c.setup(f);
        f.control->FitViewToCurves();
        expectFitted(f.view, c.want, c.tol);
        EXPECT_EQ(f.redraws, 0); // the fit itself never repaints
    }
}

TEST(FitViewToCurves, NothingTickedChangesNothing)
{
    ViewFixture f;
    f.add(0, 5);
    f.add(9, 7);
    f.state.CkFb[0] = 0;
    f.overlay(1, {{-3, -3}});
    f.state.CkFb[1] = 2; // a box in its grey state is not checked
    f.setExtents(1, 2, 3, 4);
    // Neither the extents set above nor the samples span 42, so finding it afterwards shows that
    // the display window was not recomputed.
    f.view.mDispXScale = 42;
    f.control->FitViewToCurves();
    EXPECT_EQ(f.view.mDataXMin, 1);
    EXPECT_EQ(f.view.mDataYMax, 4);
    EXPECT_EQ(f.view.mDispXScale, 42);
}

TEST(FitViewToCurves, ImpedanceMergesTheOverlaysWithTheMainCurve)
{
    // Bode form: the main curve 1 Hz..1 kHz, an overlay to 100 kHz with higher impedance.
    ViewFixture f;
    f.para.plnumtechnic = 131;
    f.para.NumDispMode = 1;
    // The Y values are reciprocals of the impedance: 0.1 plots as log10(10) = 1, 0.01 as 2 and the
    // overlay's 0.001 as 3. X is log10 of the frequency, from 0 to 5.
    f.add(1, 0.01f);
    f.add(1000, 0.1f);
    // The lower limits, 0 on X and 1 on Y, come from this curve alone, so the result shows that it
    // was measured.
    f.state.CkFb[0] = 0; // the main curve counts all the same
    f.overlay(5, {{10, 0.001f}, {1e5f, 0.001f}});
    f.control->FitViewToCurves();
    expectFitted(f.view, {0, 5, 1, 3}, 1e-5);
    // The overlay was measured through the staging triple.
    EXPECT_EQ(f.slots_.gStageX.size(), 2u);
}
