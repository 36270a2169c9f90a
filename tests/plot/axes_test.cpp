/*
 * Checks the axis drawing by reading back pixels, steps, exponents and texts. The functions for
 * tick steps, label texts and titles are run over tables of values. The drawing tests change the
 * view, parameters or inputs of a PlotFixture, call DrawAxes or DrawP1YName, and then look at the
 * surfaces and at the state the engine shares with the fixture. Those settings must be made before
 * the drawing call, since the results depend on them.
 */
#include "plot_fixture.h"

#include <gtest/gtest.h>

using namespace kvn;
using namespace kvn::test;

namespace {
const Colour kWhite = rgbColour(255, 255, 255);
const Colour kGrey = PaletteColor(8);
} // namespace

TEST(Axes, TickStepsExponentsAndLabels)
{
    struct Step { float span; float step; };
    // Each expected step is the largest 1, 2 or 5 times a power of ten that does not exceed a
    // sixth of the span. 30 / 6 = 5 stays 5, while 5e6 / 6 is about 8.3e5 and falls to 5e5.
    for (const Step& s : {Step{1.f, 0.1f}, Step{30.f, 5.f}, Step{12.f, 2.f}, Step{6.f, 1.f},
                          Step{0.0006f, 0.0001f}, Step{5e6f, 5e5f}, Step{7e6f, 1e6f}}) {
        float step = -1;
        EXPECT_TRUE(tickStep(s.span, step)) << s.span;
        EXPECT_FLOAT_EQ(step, s.step) << s.span;
    }
    // A span of zero or below returns false and must leave the caller's step as it was.
    float kept = 7;
    EXPECT_FALSE(tickStep(0, kept));
    EXPECT_FALSE(tickStep(-3, kept));
    EXPECT_EQ(kept, 7);

    struct Exp { float lo, hi; bool eng; int e; };
    // The exponent comes from the edge with the larger magnitude: -20000 gives 4. With eng set it
    // goes down to a multiple of three, so 4 becomes 3 and the -2 of 0.05 becomes -3. A window of
    // two zeros, which has no logarithm, gives -16.
    for (const Exp& x : {Exp{-0.5556f, 0.5556f, false, -1}, Exp{0, 0.05f, true, -3},
                         Exp{-20000, 3, false, 4}, Exp{-20000, 3, true, 3}, Exp{0, 0, false, -16},
                         Exp{0.2f, 0.9f, true, -3}, Exp{-1e-5f, 2e-5f, true, -6}})
        EXPECT_EQ(labelExponent(x.lo, x.hi, x.eng), x.e) << x.lo << " " << x.hi;

    struct Label { double v; const char* horizontal; const char* vertical; };
    // Vertical labels fill six characters, sign and point included, so 10000 keeps a bare point at
    // its end. Horizontal labels drop trailing zeros and have fewer decimals, which turns 0.0004
    // into 0.
    for (const Label& l : {Label{0.25, "0.25", "0.2500"}, Label{-1.5, "-1.5", "-1.500"},
                           Label{12.5, "12.5", "12.500"}, Label{3, "3", "3.0000"},
                           Label{0.0004, "0", "0.0004"}, Label{10000, "10000", "10000."}}) {
        EXPECT_EQ(horizontalLabelText(l.v), QString::fromUtf8(l.horizontal)) << l.v;
        EXPECT_EQ(verticalLabelText(l.v, false), QString::fromUtf8(l.vertical)) << l.v;
    }
    EXPECT_EQ(verticalLabelText(0, true), "0");
    // The exponent takes two characters: a minus sign fills the first one, and a blank does so for
    // 0 and 1.
    EXPECT_EQ(decadeLabelText(1, -3), "1E-3");
    EXPECT_EQ(decadeLabelText(5, 0), "5E 0");
    EXPECT_EQ(decadeLabelText(2, 1), "2E 1");
}

TEST(Axes, SpanOneGivesTenthStepsAndLabelsMinusFiveToFive)
{
    PlotFixture f;
    f.view.mDispXCenter = 0;
    // The ticks are computed from a span of 1, and 1 / 6 falls to a step of 0.1. The window itself
    // is wider by 10 / 9, which puts its edges at 0.5556 on both sides of the centre. The exponent
    // -1 makes the labels count in tenths.
    f.view.mDispXScale = 1;
    f.engine->DrawAxes();
    EXPECT_FLOAT_EQ(f.engine->XStep, 0.1f);
    EXPECT_EQ(f.engine->XExponent, -1);
    EXPECT_NEAR(f.state.mAxisXMin, -0.5556, 1e-4);
    EXPECT_NEAR(f.state.mAxisXMax, 0.5556, 1e-4);
    EXPECT_EQ(f.state.mXUnitText, "V");
}

TEST(Axes, GridAndTickPixelsAtKnownPositions)
{
    // X window [0, 10] over 400 pixels: span 9, step 1 (9 / 6 = 1.5), grid columns every 40.
    PlotFixture f;
    f.graph.gridType = 2;
    f.engine->DrawAxes();
    EXPECT_FLOAT_EQ(f.engine->XStep, 1.f);
    PlotSurface& P1 = f.surfaces.P1;
    EXPECT_EQ(P1.pixel(40, 10), kGrey);
    EXPECT_EQ(P1.pixel(160, 10), kGrey);
    EXPECT_EQ(P1.pixel(41, 10), kWhite);
    EXPECT_EQ(P1.pixel(60, 10), kWhite);
    // Horizontal grid lines every 1 in Y, 300 pixels for 10: rows 270, 240 ...
    EXPECT_EQ(P1.pixel(10, 270), kGrey);
    EXPECT_EQ(P1.pixel(10, 271), kWhite);

    // Dotted grid: the same column is partly grey, partly white.
    PlotFixture d;
    d.graph.gridType = 1;
    d.engine->DrawAxes();
    // A solid line would colour all 300 rows of the column and a missing one none, so a count
    // between the bounds shows a dotted line.
    int grey = 0;
    for (int y = 0; y < 300; ++y)
        grey += d.surfaces.P1.pixel(40, y) == kGrey;
    EXPECT_GT(grey, 100);
    EXPECT_LT(grey, 250);

    // No grid, tick marks only: short black strokes on the bottom and left edges.
    PlotFixture t;
    t.graph.Check_Graduation = 1;
    t.engine->DrawAxes();
    EXPECT_EQ(t.surfaces.P1.pixel(40, 10), kWhite);
    // Colour 0 is black. The strokes are short: row 299 is painted but row 290 is not, and column
    // 1 is painted but column 20 is not.
    EXPECT_EQ(t.surfaces.P1.pixel(40, 299), 0);
    EXPECT_EQ(t.surfaces.P1.pixel(40, 290), kWhite);
    EXPECT_EQ(t.surfaces.P1.pixel(1, 270), 0);
    EXPECT_EQ(t.surfaces.P1.pixel(20, 270), kWhite);
}

TEST(Axes, MirroredDirectionDrawsTheSameGridMirrored)
{
    PlotFixture a, b;
    a.graph.gridType = b.graph.gridType = 2;
    a.setView(0, 9, 0, 10);
    b.setView(0, 9, 0, 10);
    // The direction is the sole difference between the two fixtures. The comparison below starts
    // at column 1 because the mirror image of column 0 would be column 400, outside the picture.
    b.para.plNumXdirection = -1;
    a.engine->DrawAxes();
    b.engine->DrawAxes();
    // Pixel x of one is pixel 400 - x of the other (pixels are centred on their values).
    for (int x = 1; x < 400; ++x)
        EXPECT_EQ(a.surfaces.P1.pixel(x, 100), b.surfaces.P1.pixel(400 - x, 100)) << x;
    EXPECT_EQ(a.engine->XStep, b.engine->XStep);
}

TEST(Axes, DegenerateWindowsClearAndStop)
{
    PlotFixture f;
    // A marker value: DrawAxes must stop on an empty window before it stores new edges.
    f.state.mAxisXMin = 123;
    f.surfaces.P1.filledBox(0, 0, 5, 5, 0);
    f.para.plNumXdirection = 0; // both X edges equal
    f.engine->DrawAxes();
    EXPECT_EQ(f.surfaces.P1.pixel(10, 10), kWhite);
    EXPECT_EQ(f.state.mAxisXMin, 123);

    PlotFixture m;
    // A minimized window ends the call earlier still, before the picture is cleared, so the black
    // box has to survive.
    m.inputs.minimized = true;
    m.surfaces.P1.filledBox(0, 0, 5, 5, 0);
    m.engine->DrawAxes();
    EXPECT_EQ(m.surfaces.P1.pixel(0, 0), 0); // nothing cleared
}

TEST(Axes, DecadeAxisLabelsOneTwoFiveForThirtySixMarks)
{
    PlotFixture f;
    f.para.plnumtechnic = 101;
    f.inputs.sw.menu_ScaleLog = true;
    f.graph.gridType = 2;
    f.setView(-0.2, 0.2, -6.5, -2.5);
    f.engine->DrawAxes();
    EXPECT_EQ(f.engine->YExponent, 0);
    // Grid rows at the decades in view and the marks up to one decade above.
    PlotSurface& P1 = f.surfaces.P1;
    // The Y axis runs in logarithms, so -5 and -4 are whole decades, and the mark for 3e-5 lies
    // between them at about -4.52.
    EXPECT_EQ(P1.pixel(200, P1.pixelY(-5)), kGrey);
    EXPECT_EQ(P1.pixel(200, P1.pixelY(-4)), kGrey);
    EXPECT_EQ(P1.pixel(200, P1.pixelY(std::log10(3e-5))), kGrey);
    EXPECT_EQ(f.state.mP1YNameText, QStringLiteral("电流密度：J ( A/cm^2)"));
}

TEST(Axes, CurrentTraceFactorOfGalvanicCorrosion)
{
    PlotFixture f;
    f.para.plnumtechnic = 211;
    f.para.NumDispMode = 0;
    f.para.piIaScale = 0.001f;
    f.setView(0, 10, -0.4, 0.4); // Y exponent -1
    f.engine->DrawAxes();
    EXPECT_EQ(f.engine->YExponent, -1);
    // Both traces share one set of rows, labelled in 1E-1 V and 1E-3 A. The factor is therefore 10
    // to the power of -1 + 3, which is 100: a current of 0.001 A is drawn at 0.1, one label unit.
    EXPECT_EQ(f.state.mCurrentTraceFactor, 100);
    EXPECT_EQ(f.engine->CurrentExponent, -3);
    EXPECT_EQ(f.state.mP1YNameText, QStringLiteral("电位：E (1E-1 V)  电流：I (1E-3 A)"));
}

TEST(Axes, LimitLinesWhileRunning)
{
    PlotFixture f;
    f.para.plnumtechnic = 66;
    f.para.NumCondition0En = 1;
    // The limit lies inside the window of 0 to 10, so its line has a row in the picture.
    f.para.Condition0Value = 5;
    f.engine->DrawAxes();
    const int row = f.surfaces.P1.pixelY(5);
    EXPECT_EQ(f.surfaces.P1.pixel(3, row), kWhite); // not running: no line
    f.inputs.f_Running = true;
    f.engine->DrawAxes();
    int blue = 0;
    for (int x = 0; x < 400; ++x)
        blue += f.surfaces.P1.pixel(x, row) == PaletteColor(9);
    EXPECT_GT(blue, 200); // dashed: most of the row
    EXPECT_LT(blue, 400);
    // The dashed pen must not stay on the surface, or later strokes would be dashed as well.
    EXPECT_EQ(f.surfaces.P1.drawStyle(), PenStyle::Solid);
}

TEST(AxisTitles, ByTechniqueAndDisplayMode)
{
    struct Case {
        const char* what;
        TitleContext c;
        const char* x;
        const char* xUnit;
        const char* y;
        const char* yUnit;
    };
    // Builds a context from technique and display mode; set then changes whichever of the
    // remaining defaults the case needs.
    auto ctx = [](int t, int mode, auto&& set) {
        TitleContext c;
        c.technic = t;
        c.dispMode = mode;
        set(c);
        return c;
    };
    auto none = [](TitleContext&) {};
    // An exponent of 0 leaves the multiplier out, as in ( A), while -6 puts 1E-6 before the unit.
    // The technique, the mode and the switches together select the text, and a mode without a
    // title gives empty texts for both axes.
    const Case cases[] = {
        {"sweep, exponents 0", ctx(11, 0, none), "电位：E( V)", "V", "电流：I ( A)", "A"},
        {"sweep, Y exponent -6", ctx(11, 0, [](TitleContext& c) { c.yExponent = -6; }),
         "电位：E( V)", "V", "电流：I (1E-6 A)", "A"},
        {"sweep on time, density", ctx(13, 0, [](TitleContext& c) { c.xIsTime = true; c.currentDensity = true; }),
         "时间：t( S)", "S", "电流密度：J ( A/cm^2)", "A/cm^2"},
        {"impedance Nyquist", ctx(131, 5, [](TitleContext& c) { c.xExponent = 3; }),
         "Z'(1E+3 Ohm)", "Ohm", "-Z''( Ohm)", "Ohm"},
        {"impedance Bode", ctx(131, 0, none), "Log (Freq/Hz) ", "Hz", "Log(Z Ohm) ", ""},
        {"Mott-Schottky", ctx(132, 11, [](TitleContext& c) { c.yExponent = -9; }),
         "电位：E( V)", "V", "1/Cs^2(1E3 (F^-2))", ""},
        {"cycling, shown part", ctx(161, 0, [](TitleContext& c) { c.shownTimeOffset = 12.5f; }),
         "时间：12.500(S)  +  t( S)", "S", "电压：U ( V)", "V"},
        {"cycling while running", ctx(161, 0, [](TitleContext& c) { c.running = true; c.cycleDispMode = 2; }),
         "时间：t( S)", "S", "电容量：C ( F)", ""},
        {"battery with current", ctx(141, 0, [](TitleContext& c) { c.currentOverlay = true; c.batteryCurrentExponent = -3; }),
         "时间：t( S)", "S", "电位：E ( V)  电流：I (1E3 A)", "V"},
        {"noise, undefined mode", ctx(212, 9, none), "", "", "", ""},
        {"noise PSD, log", ctx(212, 7, [](TitleContext& c) { c.option212Log = true; }),
         "频率：Log F( Hz)", "Hz", "电流功率谱密度：Log PSD ( AA/Hz)", "A"},
        {"Tafel on decades", ctx(101, 0, [](TitleContext& c) { c.scaleLog = true; c.yExponent = 4; }),
         "电位：E( V)", "V", "电流密度：J ( A/cm^2)", "A/cm^2"},
        {"Tafel linear", ctx(101, 0, none), "电位：E( V)", "V", "电流密度对数：Log J  ", ""},
        {"current scan on current", ctx(181, 0, [](TitleContext& c) { c.option181Current = true; }),
         "电流：I( A)", "A", "电位：E ( V)", "V"},
        {"resistance", ctx(272, 0, none), "时间：t( S)", "S", "电阻：R ( Ω)", "Ohm"},
        {"other technique, 251 time axis", ctx(30, 0, [](TitleContext& c) { c.timeAxis251 = true; }),
         "时间：t( S)", "S", "电流：I ( A)", "A"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const AxisTitle x = xAxisTitle(k.c), y = yAxisTitle(k.c);
        EXPECT_EQ(x.title, QString::fromUtf8(k.x));
        EXPECT_EQ(x.unit, QString::fromUtf8(k.xUnit));
        EXPECT_EQ(y.title, QString::fromUtf8(k.y));
        EXPECT_EQ(y.unit, QString::fromUtf8(k.yUnit));
    }
    // A positive exponent keeps its plus sign, and zero gives an empty text so that a title shows
    // no factor of one.
    EXPECT_EQ(multiplierText(3), "1E+3");
    EXPECT_EQ(multiplierText(0), "");
    EXPECT_EQ(multiplierText(-6), "1E-6");
}

TEST(AxisTitles, RotatedTitleRedrawsOnlyWhenItsTextChanges)
{
    PlotFixture f;
    PlotSurface& pic = f.surfaces.P1YName;
    // Counts the pixels of one colour and finds the largest row that holds one. Rows grow
    // downwards, so this is the lowest painted point; it is -1 if the colour does not occur.
    auto painted = [&](Colour c) {
        int n = 0, lowest = -1;
        for (int y = 0; y < pic.pixelHeight(); ++y)
            for (int x = 0; x < pic.pixelWidth(); ++x)
                if (pic.pixel(x, y) == c) {
                    ++n;
                    lowest = std::max(lowest, y);
                }
        return std::pair{n, lowest};
    };
    const Colour blue = PaletteColor(9);
    f.graph.titleColor = blue;
    f.engine->DrawP1YName(QStringLiteral("发光强度"));
    const auto [n, lowest] = painted(blue);
    EXPECT_GT(n, 30);
    // Eight bytes in the ANSI code page: the text starts 40 pixels below the middle and
    // reads upwards from there.
    EXPECT_LE(lowest, 150 + 40);
    // Together with the check above, this puts the lowest painted pixel in rows 171 to 190, so a
    // text that starts too high fails as well.
    EXPECT_GT(lowest, 150 + 20);

    f.graph.titleColor = PaletteColor(12);
    f.engine->DrawP1YName(QStringLiteral("发光强度")); // same text: not even the colour changes
    EXPECT_EQ(painted(blue).first, n);
    EXPECT_EQ(painted(PaletteColor(12)).first, 0);

    // The engine compares a new title with this stored text and returns early if they are equal,
    // so a different text here brings the new colour into the picture.
    f.state.mP1YNameText = QStringLiteral("****"); // forces the next call to draw
    f.engine->DrawP1YName(QStringLiteral("发光强度"));
    EXPECT_EQ(painted(blue).first, 0);
    EXPECT_GT(painted(PaletteColor(12)).first, 30);

    f.engine->DrawP1YName(QString()); // an empty title clears the picture
    EXPECT_EQ(painted(PaletteColor(12)).first, 0);
}
