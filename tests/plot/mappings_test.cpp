/*
 * Follows samples on their way into the plot. findMapping selects a row by technique, mode and
 * overlay, mapSample turns one sample into the point to draw, and the engine reports the resulting
 * lines, dots and markers to an observer. The first tests call the mapping functions directly; the
 * later ones fill a PlotFixture, run PlotCurve or DrawOverlayCurve and examine the recorded
 * operations. The observer must be attached before drawing, and the overlay tests fill a slot's
 * arrays and count before they call StageSlot.
 */
#include "plot_fixture.h"

#include "plot/mappings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kvn;
using namespace kvn::test;

namespace {

constexpr double kPi = 3.14159265358979;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A mapping context over arrays of one sample. ctx points into this same object, so a copy would
// still refer to the arrays of the original; use it in place.
struct OneSample {
    FloatArray X, Y, Y2;
    MapContext ctx;
    OneSample(float x, float y, float y2, bool overlay = false)
        : X{x}, Y{y}, Y2{y2}
    {
        ctx.X = &X;
        ctx.Y = &Y;
        ctx.Y2 = &Y2;
        // The constants are chosen so that they show in the results: a scale of 5 leads to the 50
        // and 500 that replace a missing admittance, and the area of 2 turns a current of 3 into a
        // density of 1.5.
        ctx.mDispYScale = 5;
        // Techniques 132 and 171 have a potential in X and need this frequency for a capacitance,
        // whereas 172 finds its frequency in X.
        ctx.FreqInit = 1000;
        ctx.piMultiArer = 2;
        ctx.overlay = overlay;
    }
};

// One sample and the point expected from it: x, y and y2 go in, X, Y and Y2 come out. Y2 is
// compared only when pair is set, and without drawn none of the three is looked at.
struct MapCase {
    const char* what;
    int technique, mode;
    bool overlay;
    float x, y, y2;
    bool density;
    bool drawn;
    float X, Y, Y2;
    bool pair;
};

// A pure 10 uF capacitor at 1 kHz: admittance 2 pi f C at +90 degrees.
const float kCapY = static_cast<float>(2 * kPi * 1000 * 1e-5);
const float kRight = static_cast<float>(kPi / 2);

// The impedance modulus is 1 / admittance, so 0.5 gives 2, and 131 shows it in mode 1 as log10(2)
// against the logarithm of the frequency, 1000 becoming 3. For Mott-Schottky the capacitance of
// 1e-5 F counts as 10 uF, and 1 / 10^2 = 0.01. In 106 the current 2e-3 is divided by the area 2
// and its logarithm is -3, while a current of 0 in 101 stops at -15. Samples that would divide by
// a zero sine or tangent are skipped.
const MapCase kCases[] = {
    {"131 mode 1, no admittance: ten spans up", 131, 1, false, 1000, 0, 0, false, true, 3,
     static_cast<float>(std::log10(50.0)), 0, false},
    {"131 mode 0 as mode 1", 131, 0, false, 100, 0.5f, 0, false, true, 2,
     static_cast<float>(std::log10(2.0)), 0, false},
    {"131 mode 2 phase in degrees", 131, 2, false, 10, 1, 1, false, true, 1,
     static_cast<float>(180 / kPi), 0, false},
    {"131 mode 3 impedance parts", 131, 3, false, 10, 0.5f, kRight, false, true, 1, 2,
     static_cast<float>(2 * std::cos(kPi / 2)), true},
    {"131 mode 4 admittance parts", 131, 4, false, 10, 0.5f, 0, false, true, 1, 0, 0.5f, true},
    {"131 mode 5 impedance plane", 131, 5, false, 10, 0.25f, 0, false, true, 4, 0, 0, false},
    {"131 mode 6 admittance plane", 131, 6, false, 10, 0.25f, 0, false, true, 0.25f, 0, 0, false},
    {"131 mode 7 modulus and phase", 131, 7, false, 10, 0.25f, 1, false, true, 1, 0.25f,
     static_cast<float>(180 / kPi), true},
    {"131 mode 8 has no mapping", 131, 8, false, 10, 1, 1, false, false, 0, 0, 0, false},
    {"131 not a number skipped", 131, 2, false, 10, 1, kNaN, false, false, 0, 0, 0, false},
    {"132 mode 1 modulus", 132, 1, false, 0.3f, 0.5f, 0, false, true, 0.3f, 2, 0, false},
    {"132 mode 2 phase", 132, 2, false, 0.3f, 1, 1, false, true, 0.3f, 57.2958f, 0, false},
    {"133 mode 2 phase", 133, 2, false, 5, 1, 1, false, true, 5, 57.2958f, 0, false},
    {"132 Mott-Schottky of a 10 uF capacitor", 132, 11, false, 0.2f, kCapY, kRight, false, true,
     0.2f, 0.01f, 0, false},
    {"132 Mott-Schottky with sin 0 skipped", 132, 11, false, 0.2f, kCapY, 0, false, false, 0, 0, 0, false},
    {"132 mode 0 has no mapping", 132, 0, false, 0.2f, 1, 1, false, false, 0, 0, 0, false},
    {"171 capacitance", 171, 0, false, 0.1f, kCapY, kRight, false, true, 0.1f, 1e-5f, 0, false},
    {"171 sin 0 skipped", 171, 0, false, 0.1f, 1, 0, false, false, 0, 0, 0, false},
    {"172 mode 1 capacitance at its own frequency", 172, 1, false, 1000, kCapY, kRight, false,
     true, 3, 1e-5f, 0, false},
    {"172 mode 1 sin 0 skipped", 172, 1, false, 1000, 1, 0, false, false, 0, 0, 0, false},
    {"172 mode 2 loss tangent", 172, 2, false, 100, 1, static_cast<float>(kPi / 4), false, true, 2,
     1, 0, false},
    {"172 mode 2 tan 0 skipped", 172, 2, false, 100, 1, 0, false, false, 0, 0, 0, false},
    {"172 mode 3 has no mapping", 172, 3, false, 100, 1, 1, false, false, 0, 0, 0, false},
    {"11 current density", 11, 0, false, 0.5f, 3, 0, true, true, 0.5f, 1.5f, 0, false},
    {"11 plain current", 11, 0, false, 0.5f, 3, 0, false, true, 0.5f, 3, 0, false},
    {"101 logarithm floored", 101, 0, false, 0.5f, 0, 0, false, true, 0.5f, -15, 0, false},
    {"106 logarithm of the density", 106, 0, false, 0.5f, 2e-3f, 0, false, true, 0.5f, -3, 0, false},
    {"generic code draws Y against X", 251, 0, false, 7, 8, 9, false, true, 7, 8, 0, false},
    {"generic infinity skipped", 251, 0, false, 7, std::numeric_limits<float>::infinity(), 0, false,
     false, 0, 0, 0, false},
    // Overlays.
    {"overlay 131 mode 1, no admittance: a hundred spans up", 131, 1, true, 1000, 0, 0, false, true,
     3, static_cast<float>(std::log10(500.0)), 0, false},
    {"overlay 131 negative admittance compared with its sign", 131, 1, true, 1000, -0.5f, 0, false,
     true, 3, static_cast<float>(std::log10(500.0)), 0, false},
    {"main 131 negative admittance by its magnitude", 131, 1, false, 1000, -0.5f, 0, false, true, 3,
     static_cast<float>(std::log10(2.0)), 0, false},
    {"overlay 132 mode 1 floored admittance", 132, 1, true, 0.3f, 1e-12f, 0, false, true, 0.3f,
     static_cast<float>(1 / static_cast<double>(static_cast<float>(1e-9))), 0, false},
    {"overlay 132 mode 2 as the main curve", 132, 2, true, 0.3f, 1, 0.5f, false, true, 0.3f,
     28.6479f, 0, false},
    {"overlay 132 Mott-Schottky not drawn", 132, 11, true, 0.2f, kCapY, kRight, false, false, 0, 0, 0, false},
    {"overlay 11 never divided by the area", 11, 0, true, 0.5f, 3, 0, true, true, 0.5f, 3, 0, false},
    {"overlay 106 divided by the area", 106, 0, true, 0.5f, 2e-3f, 0, false, true, 0.5f, -3, 0, false},
    {"overlay 212 shows the first channel", 212, 0, true, 1, 2, 3, false, true, 1, 2, 0, false},
};

} // namespace

TEST(Mappings, SampleToDrawnPointsByTechniqueAndMode)
{
    for (const MapCase& c : kCases) {
        SCOPED_TRACE(c.what);
        OneSample s(c.x, c.y, c.y2, c.overlay);
        s.ctx.gf_CurrentDensity = c.density;
        // A row comes back even for a mode without a mapping; mapSample then returns false for it.
        const MappingRow& row = findMapping(c.technique, c.mode, c.overlay);
        MappedPoint m;
        const bool drawn = mapSample(row, s.ctx, 0, m);
        ASSERT_EQ(drawn, c.drawn);
        if (!drawn)
            continue;
        // The tolerance grows with the expected value, and the small constant keeps it above zero
        // where 0 is expected.
        EXPECT_NEAR(m.X, c.X, std::fabs(c.X) * 1e-5 + 1e-12);
        EXPECT_NEAR(m.Y, c.Y, std::fabs(c.Y) * 1e-5 + 1e-7);
        EXPECT_EQ(m.pair, c.pair);
        if (c.pair) {
            EXPECT_NEAR(m.Y2, c.Y2, std::fabs(c.Y2) * 1e-5 + 1e-6);
        }
        // Outside the arrays there is no point.
        EXPECT_FALSE(mapSample(row, s.ctx, 1, m));
    }
}

TEST(Mappings, PhaseFactorsDifferBetween131And132)
{
    OneSample s(10, 1, 1);
    MappedPoint a, b;
    ASSERT_TRUE(mapSample(findMapping(132, 2, false), s.ctx, 0, a));
    ASSERT_TRUE(mapSample(findMapping(131, 2, false), s.ctx, 0, b));
    // Compared exactly, because 132 multiplies by 57.2958 and 131 by the finer 57.29578, a
    // difference that a tolerance would hide.
    EXPECT_EQ(a.Y, 57.2958f);
    EXPECT_EQ(b.Y, 57.29578f);
    EXPECT_NE(a.Y, b.Y);
}

TEST(Mappings, DrawKindsOfTheTable)
{
    struct Row {
        int t, mode;
        bool overlay;
        DrawKind kind;
    };
    // For 161 the kind changes between modes 1 and 2, from the voltage to the per-cycle curves,
    // and mode 8 draws nothing. The same technique and mode can give another kind as an overlay,
    // as 72 and 141 show.
    const Row rows[] = {
        {72, 0, false, DrawKind::Dual72},       {141, 0, false, DrawKind::Battery},
        {159, 3, false, DrawKind::Battery},     {161, 0, false, DrawKind::Voltage161},
        {161, 1, false, DrawKind::Voltage161},  {161, 2, false, DrawKind::CycleCurve161},
        {161, 7, false, DrawKind::CycleCurve161}, {161, 8, false, DrawKind::Nothing},
        {211, 1, false, DrawKind::TimeTraces},  {212, 3, false, DrawKind::Sticks},
        {212, 8, false, DrawKind::Density},     {212, 9, false, DrawKind::Nothing},
        {13, 0, false, DrawKind::Generic},      {181, 0, false, DrawKind::Generic},
        {141, 0, true, DrawKind::OverlayBattery}, {161, 2, true, DrawKind::OverlayLine},
        {72, 0, true, DrawKind::OverlayLine},   {101, 0, true, DrawKind::OverlayLine},
        {131, 3, true, DrawKind::Samples},      {172, 5, true, DrawKind::Nothing},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.t << " mode " << r.mode << (r.overlay ? " overlay" : ""));
        EXPECT_EQ(findMapping(r.t, r.mode, r.overlay).kind, r.kind);
    }
    TechnicPara p;
    PlotSwitches sw;
    p.NumDispMode = 4;
    sw.gCycleDispMode = 6;
    // 161 takes its mode from gCycleDispMode, while 131 uses NumDispMode; the two differ here so
    // that a mix-up is noticed.
    EXPECT_EQ(mappingMode(161, p, sw), 6);
    EXPECT_EQ(mappingMode(131, p, sw), 4);
}

// The hundreds of a 161 voltage are a tag that selects a palette colour: 203.5 means 3.5 in colour
// 10, and -103.5 means -3.5 in colour 1. Removing the tag keeps the sign, and a value without one
// reports -1.
TEST(Mappings, TagsOf161)
{
    struct {
        float in, out;
        int pal;
    } rows[] = {{3.5f, 3.5f, -1}, {103.5f, 3.5f, 9}, {203.5f, 3.5f, 10}, {-103.5f, -3.5f, 1}, {-203.5f, -3.5f, 2}};
    for (const auto& r : rows) {
        // Starts at a value that no row expects, so an index left unset would fail.
        int pal = 0;
        EXPECT_FLOAT_EQ(untag161(r.in, &pal), r.out);
        EXPECT_EQ(pal, r.pal);
    }
}

// --- Drawn through the plotter --------------------------------------------------------------

namespace {

// Collects the operations the engine reports, in drawing order. The observer keeps a pointer to
// this object, so it has to stay in place for as long as the engine draws.
struct Recorder {
    std::vector<DrawnOp> ops;
    void attach(PlotEngine& e)
    {
        e.setDrawObserver([this](const DrawnOp& op) { ops.push_back(op); });
    }
    // Returns copies of the operations of one kind in their original order, so the indexes used in
    // the tests follow the drawing.
    std::vector<DrawnOp> of(DrawnOp::Kind k) const
    {
        std::vector<DrawnOp> r;
        for (const auto& o : ops)
            if (o.kind == k)
                r.push_back(o);
        return r;
    }
};

} // namespace

TEST(MappingDraw, ImpedancePairsCarryTheMarkerPair)
{
    for (int mode : {3, 4}) {
        PlotFixture f;
        f.para.plnumtechnic = 131;
        f.para.NumDispMode = mode;
        f.display.Check_显示样点 = 1;
        // A marker pair consists of an even shape and the odd one above it. 23 therefore gives 22
        // and 23, just as 64 gives 64 and 65 in the overlay test further down.
        f.slots_.gSlotShape[0] = 23;
        f.addSample(10, 0.5f, 0.3f);
        f.addSample(100, 0.25f, 0.6f);
        f.setCount(2);
        Recorder rec;
        rec.attach(*f.engine);
        f.engine->PlotCurve();
        const auto markers = rec.of(DrawnOp::Marker);
        ASSERT_EQ(markers.size(), 4u);
        EXPECT_EQ(markers[0].arg, 22); // Y2 first, the even member
        EXPECT_EQ(markers[1].arg, 23);
        // Mode 3 works with the impedance 1 / 0.5 = 2 and mode 4 with the admittance 0.5 itself;
        // in both, Y2 is the cosine part.
        const float y2 = mode == 3 ? static_cast<float>(2 * std::cos(0.3)) : static_cast<float>(0.5 * std::cos(0.3));
        EXPECT_NEAR(markers[0].y0, y2, 1e-5);
        // Both values are joined to their own previous values.
        EXPECT_EQ(rec.of(DrawnOp::Line).size(), 2u);
    }
}

TEST(MappingDraw, TaggedVoltageOf161)
{
    PlotFixture f;
    f.para.plnumtechnic = 161;
    f.inputs.sw.gCycleDispMode = 0;
    f.display.Check_显示样点 = 1;
    // One cycle that begins at sample 0 and ends before sample 3; the two settings below show this
    // cycle alone.
    f.cycleStart = {0, 3};
    f.shown.mPt起始循环 = 0;
    f.shown.m显示循环数 = 1;
    f.addSample(1, 3.0f);
    // A voltage of 3.5 that carries the tag for palette colour 10.
    f.addSample(2, 203.5f);
    f.addSample(3, 3.2f);
    f.setCount(3);
    Recorder rec;
    rec.attach(*f.engine);
    f.engine->PlotCurve();
    const auto lines = rec.of(DrawnOp::Line);
    ASSERT_EQ(lines.size(), 2u);
    // The tag is gone before anything is joined, so the line into the second sample and the line
    // out of it meet at 3.5 and not at 203.5.
    EXPECT_FLOAT_EQ(lines[0].y1, 3.5f);
    EXPECT_FLOAT_EQ(lines[1].y0, 3.5f);
    const auto markers = rec.of(DrawnOp::Marker);
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_FLOAT_EQ(markers[1].y0, 3.5f);
    // The tagged sample's marker takes the palette colour, while the untagged first sample keeps
    // the slot colour.
    EXPECT_EQ(markers[1].c, PaletteColor(10));
    EXPECT_EQ(markers[0].c, f.slots_.gSlotColor[0]);
    EXPECT_EQ(f.engine->memory().lastIndex161, 2);
}

TEST(MappingDraw, FoldedSeparatorsOf161)
{
    PlotFixture f;
    f.para.plnumtechnic = 161;
    f.inputs.sw.gCycleDispMode = 1;
    f.inputs.sw.mf_叠显161 = true;
    f.cycleStart = {0, 5};
    f.shown.m显示循环数 = 1;
    // The sample with X = -1 separates two cycles. Its Y of 9 occurs nowhere else, which lets the
    // loop at the end recognise it if it is ever drawn.
    for (auto [x, y] : {std::pair{0.f, 1.f}, {1.f, 2.f}, {-1.f, 9.f}, {0.f, 1.5f}, {1.f, 2.5f}})
        f.addSample(x, y);
    f.setCount(5);
    Recorder rec;
    rec.attach(*f.engine);
    f.engine->PlotCurve();
    // Two cycles of one line each, each opened by a dot; the separator draws nothing.
    EXPECT_EQ(rec.of(DrawnOp::Line).size(), 2u);
    EXPECT_EQ(rec.of(DrawnOp::Dot).size(), 2u);
    for (const auto& o : rec.ops)
        EXPECT_NE(o.y0, 9.f);
}

TEST(MappingDraw, PerCycleCurveOf161)
{
    PlotFixture f;
    f.para.plnumtechnic = 161;
    f.inputs.sw.gCycleDispMode = 2;
    const FloatArray undoX = {1, 2, 3}, undoY2 = {10, 11, 12};
    // The inputs hold addresses of these arrays and of count, so all three must live until
    // PlotCurve has returned.
    f.inputs.cycles.gUndoX = &undoX;
    f.inputs.cycles.gUndoY2 = &undoY2;
    const std::int32_t count = 3;
    f.inputs.cycles.gCycleCurveCount = &count;
    // The main arrays hold a single sample at (0, 0), which keeps it distinct from the three
    // points of the cycle curve.
    f.addSample(0, 0);
    f.setCount(1);
    Recorder rec;
    rec.attach(*f.engine);
    f.engine->PlotCurve();
    const auto dots = rec.of(DrawnOp::Dot);
    // The curve opens with a dot at X = 0 with the first value, 10, and then runs to all three
    // points, which is why three points give three lines.
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_EQ(dots[0].x0, 0);
    EXPECT_EQ(dots[0].y0, 10);
    const auto lines = rec.of(DrawnOp::Line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].x1, 3);
    EXPECT_EQ(lines[2].y1, 12);
    // The readout shows the main sample at (0, 0), not the end of the cycle curve.
    EXPECT_EQ(f.readouts.back(), QStringLiteral("X=0.0000E0 Y=0.0000E0"));
}

TEST(MappingDraw, NoiseDensityLinearStartsWithADotAtTheFirstShownBin)
{
    PlotFixture f;
    f.para.plnumtechnic = 212;
    f.para.NumDispMode = 7;
    PlotNoiseSpectra& s = f.inputs.noise;
    // The bins shown end at half this count: 10 / 2 = 5, which is also the last index of the two
    // arrays below.
    const std::int32_t count = 10;
    s.gSpectrumCount = &count;
    const FloatArray freq = {0, 1, 2, 3, 4, 5};
    FloatArray psd = {0, 10, 20, 30, 40, 50};
    s.gNoiseFreqPsd = &freq;
    s.gNoisePsdE = &psd;
    s.m始显谱 = 3;
    f.addSample(0, 0);
    f.setCount(1);
    Recorder rec;
    rec.attach(*f.engine);
    f.engine->PlotCurve();
    ASSERT_FALSE(rec.ops.empty());
    EXPECT_EQ(rec.ops[0].kind, DrawnOp::Dot);
    EXPECT_EQ(rec.ops[0].x0, 3);
    EXPECT_EQ(rec.ops[0].y0, 30);
    EXPECT_EQ(rec.ops[0].c, f.slots_.gSlotColor[0]);
    EXPECT_EQ(rec.of(DrawnOp::Line).size(), 2u); // bins 4 and 5 (N2 = 5)

    // The log option starts at bin 1 and skips what has no logarithm.
    f.inputs.sw.option212Log = true;
    psd[2] = 0;
    rec.ops.clear();
    // Lets PlotCurve begin again, since the one sample already counts as plotted after the first
    // call.
    f.state.mPtPlotted = 0;
    f.engine->PlotCurve();
    ASSERT_FALSE(rec.ops.empty());
    EXPECT_EQ(rec.ops[0].kind, DrawnOp::Dot);
    // Bin 1 has frequency 1 and density 10, whose logarithms are 0 and 1. Bin 2 is 0 now and is
    // left out, so the first line leads from bin 1 to bin 3.
    EXPECT_EQ(rec.ops[0].x0, 0);
    EXPECT_EQ(rec.ops[0].y0, 1);
    EXPECT_EQ(rec.of(DrawnOp::Line).size(), 3u); // bins 3, 4, 5
}

TEST(MappingDraw, TimeTracesOf211)
{
    PlotFixture f;
    f.para.plnumtechnic = 211;
    f.para.NumDispMode = 1;
    f.display.Check_显示样点 = 1;
    f.addSample(0, 5, 0.1f);
    f.addSample(1, 6, 0.2f);
    f.setCount(2);
    Recorder rec;
    rec.attach(*f.engine);
    f.engine->PlotCurve();
    const auto markers = rec.of(DrawnOp::Marker);
    ASSERT_EQ(markers.size(), 2u); // on the current trace only
    // The current is the third value of a sample, so the marker sits at 0.2 and not at the voltage
    // 6; the readout below shows the same value.
    EXPECT_FLOAT_EQ(markers[1].y0, 0.2f);
    EXPECT_EQ(markers[1].arg, f.slots_.gSlotShape[0]);
    EXPECT_TRUE(f.readouts.back().endsWith(QStringLiteral("Y=2.0000E-1")));
}

TEST(MappingDraw, StageMarksOf141AreNeverDrawnNorSeeded)
{
    PlotFixture f;
    f.para.plnumtechnic = 141;
    f.inputs.sw.menu_OverLap = true;
    // Two marks in a row open the curve, a cycle mark of the first kind later.
    const float ys[] = {1000, 1000, 2, 3, 1001, 4, 1000, 5, 6};
    for (int i = 0; i < 9; ++i)
        f.addSample(static_cast<float>(10 + i), ys[i]);
    f.setCount(9);
    Recorder rec;
    rec.attach(*f.engine);
    f.engine->PlotCurve();
    ASSERT_FALSE(rec.ops.empty());
    for (const auto& o : rec.ops) {
        // Both ends are checked, since a mark wrongly kept as the previous point would appear only
        // as the start of a line.
        EXPECT_LT(o.y0, 1000);
        EXPECT_LT(o.y1, 1000);
    }
    // The cycle opened at sample 6 is drawn with X counted from its mark.
    const auto lines = rec.of(DrawnOp::Line);
    ASSERT_FALSE(lines.empty());
    // With the cycles overlapped, X is counted from the mark that opens the cycle: sample 8 lies
    // at 18 and its mark, sample 6, at 16, which leaves 2.
    EXPECT_FLOAT_EQ(lines.back().x1, 2);
    EXPECT_FLOAT_EQ(lines.back().y1, 6);
}

TEST(Overlay, DrawsTheSlotCompleteInItsColour)
{
    PlotFixture f;
    f.para.plnumtechnic = 141;
    // An overlay needs a current range other than 0, or nothing is drawn, as the end of this test
    // shows.
    f.para.piIaScale = 1;
    CurveSlots& s = f.slots_;
    for (int i = 0; i < 60; ++i) {
        s.X[3].push_back(static_cast<float>(i) / 10);
        // Sample 50 is a mark of 1000 in the middle of values between 1.0 and 1.6.
        s.Y[3].push_back(i == 50 ? 1000.f : 1.f + static_cast<float>(i % 7) / 10);
        s.Y2[3].push_back(0);
    }
    s.gSlotCount[3] = 60;
    s.StageSlot(3);
    Recorder rec;
    rec.attach(*f.engine);
    f.engine->DrawOverlayCurve(3);
    const auto lines = rec.of(DrawnOp::Line);
    // Samples 1..59 but 50, each reached by a line (sample 1 from itself); sample 51 from 49.
    ASSERT_EQ(lines.size(), 58u);
    bool bridge = false;
    for (const auto& l : lines) {
        EXPECT_EQ(l.c, s.gSlotColor[3]);
        // Looks for the line from sample 49 at 4.9 to sample 51 at 5.1, which jumps over the mark.
        // The small tolerance allows for X being stored as float.
        bridge = bridge || (std::fabs(l.x0 - 4.9) < 1e-6 && std::fabs(l.x1 - 5.1) < 1e-6);
    }
    EXPECT_TRUE(bridge);

    // Unticked colour box: black. No count or no current range: nothing.
    f.display.Check_显示彩色 = 0;
    rec.ops.clear();
    f.engine->DrawOverlayCurve(3);
    ASSERT_FALSE(rec.ops.empty());
    EXPECT_EQ(rec.ops[0].c, 0);
    f.para.piIaScale = 0;
    rec.ops.clear();
    f.engine->DrawOverlayCurve(3);
    EXPECT_TRUE(rec.ops.empty());
    // The current range is valid again, so the empty slot is the only reason left for drawing
    // nothing.
    f.para.piIaScale = 1;
    s.gSlotCount[3] = 0;
    f.engine->DrawOverlayCurve(3);
    EXPECT_TRUE(rec.ops.empty());
}

TEST(Overlay, ImpedanceOverlayUsesItsOwnPhaseAndMarkerPair)
{
    PlotFixture f;
    f.para.plnumtechnic = 131;
    f.para.NumDispMode = 7;
    f.para.piIaScale = 1;
    f.display.Check_显示样点 = 1;
    CurveSlots& s = f.slots_;
    s.gSlotShape[2] = 64;
    s.X[2] = {10, 100};
    s.Y[2] = {0.5f, 0.25f};
    s.Y2[2] = {0.5f, 1.0f};
    s.gSlotCount[2] = 2;
    f.addSample(10, 1, 0); // the main curve's phase differs
    f.setCount(1);
    s.StageSlot(2);
    Recorder rec;
    rec.attach(*f.engine);
    f.engine->DrawOverlayCurve(2);
    const auto markers = rec.of(DrawnOp::Marker);
    ASSERT_EQ(markers.size(), 4u);
    EXPECT_EQ(markers[0].arg, 64);
    EXPECT_EQ(markers[1].arg, 65);
    // Marker 2 belongs to the second sample's phase of 1 radian, about 57.3 degrees. Reading the
    // main curve's phase by mistake would not give this value.
    EXPECT_NEAR(markers[2].y0, 1.0 * 180 / kPi, 1e-4);
    EXPECT_EQ(rec.of(DrawnOp::Dot).size(), 2u); // the first sample of each value
}

TEST(Overlay, SwappedAxesTransposeTheLineLoop)
{
    PlotFixture f;
    f.para.plnumtechnic = 13;
    f.para.piIaScale = 1;
    // Each sample (x, y) is now drawn at (y, x), so (1, 5) and (2, 6) become the line from (5, 1)
    // to (6, 2).
    f.display.gAxesSwapped = true;
    CurveSlots& s = f.slots_;
    s.X[1] = {1, 2};
    s.Y[1] = {5, 6};
    s.Y2[1] = {0, 0};
    s.gSlotCount[1] = 2;
    s.StageSlot(1);
    Recorder rec;
    rec.attach(*f.engine);
    f.engine->DrawOverlayCurve(1);
    const auto lines = rec.of(DrawnOp::Line);
    ASSERT_EQ(lines.size(), 2u); // the first runs from the point to itself
    EXPECT_EQ(lines[1].x0, 5);
    EXPECT_EQ(lines[1].y0, 1);
    EXPECT_EQ(lines[1].x1, 6);
    EXPECT_EQ(lines[1].y1, 2);
}
