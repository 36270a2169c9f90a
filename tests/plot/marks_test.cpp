/*
 * Tests how measured results become sample ranges, coloured marks and result text. Small hand-made
 * curves and peak tables go in, and the returned lines, boxes, circles and strings are compared
 * with values that can be worked out by hand. Peak entries hold sample indices into the curve, so
 * several tests push an index past its end and expect just the dependent output to vanish.
 * MeasureResults also keeps pointers to values owned by the caller, which lets a test change a
 * local variable and call again.
 */
#include "plot/marks.h"

#include "core/number_text.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kvn;

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Colour tells the kinds of mark apart, so counting one colour counts, for example, the fill lines
// alone.
int count(const Marks& m, Colour c)
{
    int n = 0;
    for (const Mark& k : m)
        n += k.c == c;
    return n;
}

} // namespace

TEST(CurrentCycle, SamplesPerSegmentThroughSevenDigitText)
{
    // Stored as floats, 0.6 / 0.001 is about 599.999995, which truncation would turn into 599; at
    // seven digits it reads 600. A falling sweep gives the same count as a rising one. A zero step
    // and a quotient of about 1e18, too large for 32 bits, are refused.
    struct {
        float init, fin, inc;
        bool ok;
        std::int32_t n;
    } rows[] = {
        {0, 0.6f, 0.001f, true, 600},
        {-0.2f, 0.6f, 0.001f, true, 800},
        {0.6f, 0, 0.001f, true, 600},
        {0, 0.5f, 0.002f, true, 250},
        {0, 0.6f, 0, false, 0},
        {0, 1e9f, 1e-9f, false, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.init << " " << r.fin << " " << r.inc);
        std::int32_t n = -1;
        EXPECT_EQ(samplesPerSegment(r.init, r.fin, r.inc, n), r.ok);
        // The count is compared only on success, so the test sets no rule for n after a refusal.
        if (r.ok) {
            EXPECT_EQ(n, r.n);
        }
    }
}

TEST(CurrentCycle, CycleRanges)
{
    // A cycle spans two segments, so cycle k starts at (k - 1) * 2n and ends at the smaller of k *
    // 2n and plptwork, minus one. For k = 3, n = 600 and 2500 samples that is 2400 to 2499; with
    // 2400 samples the cycle has no sample yet.
    struct {
        std::int32_t cycle, n, plptwork;
        bool ok;
        std::int32_t first, last;
    } rows[] = {
        {1, 600, 5000, true, 0, 1199},
        {2, 600, 5000, true, 1200, 2399},
        {3, 600, 2500, true, 2400, 2499}, // partly acquired
        {3, 600, 2400, false, 0, 0},      // not acquired yet
        {0, 600, 5000, false, 0, 0},      // no cycle chosen
        {-3, 600, 5000, false, 0, 0},
        {1, 0, 5000, false, 0, 0},        // no segment length
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.cycle << " " << r.n << " " << r.plptwork);
        std::int32_t f = -1, l = -1;
        EXPECT_EQ(cycleRange(r.cycle, r.n, r.plptwork, f, l), r.ok);
        if (r.ok) {
            EXPECT_EQ(f, r.first);
            EXPECT_EQ(l, r.last);
        }
    }
}

TEST(CapacitanceAreas, ShadeSequences)
{
    // On a time axis the shade runs 255 .. 156 and starts again.
    int c = 256;
    std::vector<int> seen;
    for (int k = 0; k < 102; ++k) {
        c = shadeStep(c, true, nullptr, k);
        seen.push_back(c);
    }
    EXPECT_EQ(seen[0], 255);
    EXPECT_EQ(seen[99], 156);
    EXPECT_EQ(seen[100], 255);
    EXPECT_EQ(seen[101], 254);
    // On a potential axis it repeats every 0.1 V.
    const FloatArray X = {0.0123f, 0.1123f, -0.05f};
    EXPECT_EQ(shadeStep(256, false, &X, 0), 255 - 12);
    EXPECT_EQ(shadeStep(256, false, &X, 1), 255 - 12);
    EXPECT_EQ(shadeStep(256, false, &X, 2), 255 - 50);
    // A sample outside the curve leaves the shade.
    EXPECT_EQ(shadeStep(200, false, &X, 7), 200);
}

TEST(CapacitanceAreas, OneCycleLoopAndTwoAreas)
{
    FloatArray X, Y;
    // X climbs to 0.20 at sample 20 and falls back to 0.01 at sample 39, while Y equals the index
    // and so identifies the sample a mark came from.
    for (int i = 0; i < 40; ++i) {
        X.push_back(static_cast<float>(i < 20 ? i : 40 - i) / 100);
        Y.push_back(static_cast<float>(i));
    }
    MeasureResults r;
    r.Check_显示面积 = 1;
    r.areas.m绘电容面本圈起点 = 0;
    // Ten samples per segment make a cycle of 20, so the next cycle starts at sample 20. The loop
    // is shaded by lines joining its two halves: the first runs from sample 0 to 20, and the far
    // end moves back one sample per line, reaching 20 - 9 = 11 at m[9].
    Marks m = capacitanceAreaMarks(r, 1, 10, &X, &Y, true);
    EXPECT_EQ(r.areas.m绘电容面下圈起点, 20);
    ASSERT_EQ(m.size(), 10u);
    EXPECT_EQ(m[0], (Mark{Mark::Line, X[0], Y[0], X[20], Y[20], rgbColour(64, 255, 255)}));
    EXPECT_EQ(m[9].x1, X[11]);
    EXPECT_EQ(m[1].c, rgbColour(64, 254, 254)); // nearest(0.25 * 254) = 64 (63.5 to even)

    // Mode 2 on a time axis: both areas start at 255; positive first gives area 0 the blue tone.
    const FloatArray potential = {0, 0, 0, 0.1f, 0, 0.2f};
    r.gWorkPotential = &potential;
    r.areas.m绘电容面起点0 = 2;
    r.areas.m绘电容面终点0 = 4;
    r.areas.m绘电容面起点1 = 30;
    r.areas.m绘电容面终点1 = 31;
    m = capacitanceAreaMarks(r, 2, 10, &X, &Y, true);
    // Both end points count: samples 2 to 4 give three lines and 30 to 31 give two, so m[3] is the
    // first line of the second area.
    ASSERT_EQ(m.size(), 5u);
    // The weaker channels are 0.3 and 0.6 of the shade: 76.5 rounds to the even 76, and 153 is
    // exact. One step later 254 gives 76.2 and 152.4, hence 76 and 152.
    const Colour blue255 = rgbColour(76, 153, 255), green255 = rgbColour(76, 255, 153);
    EXPECT_EQ(m[0], (Mark{Mark::Line, X[2], 0, X[2], Y[2], blue255}));
    EXPECT_EQ(m[3].c, green255);
    EXPECT_EQ(m[4].c, rgbColour(76, 254, 152));
    // Swapping the values at samples 3 and 5 turns a rising potential into a falling one, and the
    // two areas exchange their tones.
    const FloatArray negative = {0, 0, 0, 0.2f, 0, 0.1f};
    r.gWorkPotential = &negative;
    m = capacitanceAreaMarks(r, 2, 10, &X, &Y, true);
    EXPECT_EQ(m[0].c, green255);
    EXPECT_EQ(m[3].c, blue255);

    // The area box unticked or mode 0: nothing.
    r.Check_显示面积 = 0;
    EXPECT_TRUE(capacitanceAreaMarks(r, 2, 10, &X, &Y, true).empty());
    r.Check_显示面积 = 1;
    EXPECT_TRUE(capacitanceAreaMarks(r, 0, 10, &X, &Y, true).empty());
}

namespace {

// Provides two entries in use, 1 and 3, with a gap between them, so that numbering by entry rather
// than by position shows in the text. Their tops point at X[2] = 0.5 and X[3] = 2, which become
// the printed potentials.
struct ResultFixture {
    MeasureResults r;
    TechnicPara p;
    FloatArray X = {0.1f, 0.2f, 0.5f, 2.0f, -0.3f};
    ResultFixture(int method, int numResult, int technique)
    {
        r.peaks.gPeakMethod = method;
        r.peaks.gPeakCycle = 2;
        p.NumResult = numResult;
        p.plnumtechnic = technique;
        r.peaks.gPeakOn[1] = 1;
        r.peaks.gPeakTop[1] = 2;
        r.peaks.gPeakHeight[1] = 1.2345678e-5f;
        r.peaks.gPeakArea[1] = 3e-7f;
        r.peaks.gPeakOn[3] = 1;
        r.peaks.gPeakTop[3] = 3;
        r.peaks.gPeakHeight[3] = -2e-6f;
        r.peaks.gPeakArea[3] = 1e-6f;
        r.peaks.gPeakOn[4] = 2; // not written
        r.peaks.gPeakTop[4] = 1;
    }
    QString text() const { return resultText(r, p, &X); }
};

} // namespace

TEST(ResultText, MethodsByResultCountAndTechnique)
{
    const QString blocks0 = QStringLiteral("Ep1(V) = 0.5") + CrLf + "ip1(A) = 1.234568E-5" + CrLf +
                            "Ah1(C) = 3.000000E-7" + CrLf + CrLf + "Ep3(V) = 2." + CrLf +
                            "ip3(A) = -2.000000E-6" + CrLf + "Ah3(C) = 1.000000E-6" + CrLf + CrLf;
    // Method 1 differs from method 0 only in the area label, while method 2 prints shorter labels
    // and no area line.
    const QString blocks1 = QString(blocks0).replace(QStringLiteral("Ah"), QStringLiteral("Ap"));
    const QString blocks2 = QStringLiteral("E1(V) = 0.5") + CrLf + "i1(A) = 1.234568E-5" + CrLf + CrLf +
                            "E3(V) = 2." + CrLf + "i3(A) = -2.000000E-6" + CrLf + CrLf;
    // The cycle line is expected for technique 13 with methods 0 and 1; method 2 goes without it
    // even there.
    const QString cycle = QStringLiteral("测峰圈号 = 2") + CrLf;
    const QString head0 = QStringLiteral("半峰法") + CrLf + "峰电位,峰电流,半峰面积:" + CrLf;
    const QString head1 = QStringLiteral("高斯法") + CrLf + "峰电位,峰电流,峰面积:" + CrLf;
    const QString head2 = QStringLiteral("三切线法") + CrLf + "半波电位,波电流:" + CrLf;
    // No result in use prints nothing, whatever entries are still marked.
    struct {
        int method, numResult, technique;
        QString expected;
    } rows[] = {
        {0, 1, 13, cycle + head0 + blocks0}, {0, 1, 11, head0 + blocks0}, {0, 0, 13, QString()},
        {0, 0, 11, QString()},               {1, 1, 13, cycle + head1 + blocks1}, {1, 1, 11, head1 + blocks1},
        {1, 0, 13, QString()},               {2, 1, 13, head2 + blocks2},  {2, 1, 11, head2 + blocks2},
        {2, 0, 13, QString()},               {2, 0, 11, QString()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.method << " " << row.numResult << " " << row.technique);
        ResultFixture f(row.method, row.numResult, row.technique);
        EXPECT_EQ(f.text(), row.expected);
    }
    // An entry whose top lies beyond the curve loses only its own block.
    ResultFixture f(0, 1, 11);
    f.r.peaks.gPeakTop[3] = 99;
    // Cutting the expected text just before Ep3 keeps the blank line that closes the first block.
    EXPECT_EQ(f.text(), head0 + blocks0.left(blocks0.indexOf(QStringLiteral("Ep3"))));
}

TEST(ResultText, TafelBlockAndCorrosionRates)
{
    for (int numResult : {0, 2}) {
        // Technique 13 would add a cycle line under methods 0 and 1; here both techniques must
        // give the same text.
        for (int technique : {13, 101}) {
            SCOPED_TRACE(testing::Message() << numResult << " " << technique);
            ResultFixture f(3, numResult, technique);
            PeakTable& t = f.r.peaks;
            // Clears the entries marked by the fixture, so that 1 and 2 alone act as the two
            // branches.
            t.gPeakOn = {};
            t.gPeakOn[1] = t.gPeakOn[2] = 1;
            t.gPeakTop[1] = 1;
            // For this method the area field holds the slope in V per decade and the height field
            // the base-10 logarithm of the current, so -4.5 prints as about 3.162E-05.
            t.gPeakArea[1] = -0.12f;
            t.gPeakHeight[1] = -4.5f;
            t.gPeakArea[2] = 0.06f;
            t.gPeakHeight[2] = -5; // I = 1e-5
            f.p.GramAtomicWt = 55.85f;
            f.p.MaterialDensity = 7.87f;
            f.p.NumElectron = 2;
            // The rates use the current of entry 2, 1e-5. The first is 373 * 55.85 * 1e-5 / 2,
            // about 0.10416; the second is 3280 * 55.85 * 1e-5 / (7.87 * 2), about 0.116.
            const double M = f.p.GramAtomicWt, rho = f.p.MaterialDensity, I = std::pow(10.0, -5.0);
            const QString v = formatPicture(373.0 * M * I / 2, QStringLiteral("0.000###E-00"));
            const QString d = formatPicture(3280.0 * M * I / (rho * 2), QStringLiteral("0.000###E-00"));
            // The expected text is built with the same formatter as the result, so this check pins
            // the leading digits independently.
            EXPECT_TRUE(v.startsWith(QStringLiteral("1.0416"))) << v.toStdString();
            const QString expected = CrLf + "Eo(V) = 0.200" + CrLf + "bc(V/dec) = -0.120" + CrLf +
                                     "Ic(A/cm^2) = " + formatPicture(std::pow(10.0, -4.5), QStringLiteral("0.000###E-00")) +
                                     CrLf + "ba(V/dec) = 0.060" + CrLf + "Ia(A/cm^2) = 1.000E-05" + CrLf + CrLf +
                                     "v(g/m^2 h) = " + v + CrLf + "d(mm/年) = " + d + CrLf;
            if (numResult == 0) {
                EXPECT_EQ(f.text(), QString()); // both branches still marked, none in use
                continue;
            }
            EXPECT_EQ(f.text(), expected); // once, whatever the cycle line

            // Zero cell constants: the rate lines go, no infinity is ever written.
            f.p.MaterialDensity = 0;
            QString s = f.text();
            EXPECT_TRUE(s.contains(QStringLiteral("v(g/m^2 h)")));
            EXPECT_FALSE(s.contains(QStringLiteral("d(mm")));
            f.p.NumElectron = 0;
            // The density is restored so that the electron count, a divisor of both rates, is the
            // only reason for the missing lines.
            f.p.MaterialDensity = 7.87f;
            s = f.text();
            EXPECT_FALSE(s.contains(QStringLiteral("v(g")));
            EXPECT_FALSE(s.contains(QStringLiteral("d(mm")));
            EXPECT_FALSE(s.contains(QStringLiteral("INF"), Qt::CaseInsensitive));
            EXPECT_FALSE(s.contains(QStringLiteral("NaN"), Qt::CaseInsensitive));
        }
    }
}

TEST(PeakMarks, EntriesInUseInBlack)
{
    const FloatArray X = {0, 1, 2, 3, 4};
    const FloatArray Y = {0, 5, 9, 5, 1};
    MeasureResults r;
    PeakTable& t = r.peaks;
    t.gPeakOn[1] = 1;
    t.gPeakStart[1] = 0;
    t.gPeakTop[1] = 2;
    t.gPeakEnd[1] = 4;
    // The height is measured from the curve down to the baseline: the top is at 9, so the foot of
    // the vertical is at 9 - 8 = 1.
    t.gPeakHeight[1] = 8;
    t.gPeakOn[2] = 2; // measured only in step D
    t.gPeakTop[2] = 1;
    const Colour k = PaletteColor(0);
    t.gPeakMethod = 0;
    // The baseline ends at the foot of the peak, (2, 1); under method 1 below it runs on to the
    // end sample, (4, 1).
    EXPECT_EQ(peakMarks(r, &X, &Y, false),
              (Marks{{Mark::Line, 2, 9, 2, 1, k}, {Mark::Line, 0, 0, 2, 1, k}}));
    t.gPeakMethod = 1;
    EXPECT_EQ(peakMarks(r, &X, &Y, false),
              (Marks{{Mark::Line, 2, 9, 2, 1, k}, {Mark::Line, 0, 0, 4, 1, k}}));
    t.gPeakMethod = 2;
    // The window edges are the corners of the three-part line. The upper corner lies at 10 and the
    // lower one at 10 - 8 = 2, joined to the curve at its start and end samples.
    t.gPeakWinLo[1] = 1.5f;
    t.gPeakWinHi[1] = 2.5f;
    t.gPeakArea[1] = 10;
    EXPECT_EQ(peakMarks(r, &X, &Y, false),
              (Marks{{Mark::Line, 0, 0, 1.5, 2, k}, {Mark::Line, 1.5, 2, 2.5, 10, k}, {Mark::Line, 2.5, 10, 4, 1, k}}));
    // Tafel: from the start of the window to 20 mV past the corrosion potential.
    t.gPeakMethod = 3;
    t.gPeakStart[1] = 4;
    t.gPeakTop[1] = 2;
    t.gPeakArea[1] = 0.5f;
    t.gPeakHeight[1] = -5;
    // The line passes through -5 at potential 2 with 0.5 V per decade: at potential 4 it reads 2 /
    // 0.5 - 5 = -1, and at 1.98 it reads -5.04. With swapped axes the same two points have their
    // coordinates exchanged.
    const double y1 = 2 / 0.5 - 5, y2 = -5 - 0.02 / 0.5;
    EXPECT_EQ(peakMarks(r, &X, &Y, false), (Marks{{Mark::Line, 4, y1, 2 - 0.02, y2, k}}));
    EXPECT_EQ(peakMarks(r, &X, &Y, true), (Marks{{Mark::Line, y1, 4, y2, 2 - 0.02, k}}));
    t.gPeakArea[1] = 0; // no slope: no line
    EXPECT_TRUE(peakMarks(r, &X, &Y, false).empty());
    // A top beyond the curve skips only the lines that need it.
    t.gPeakMethod = 1;
    // Only the vertical needs the top sample, so the baseline from start to end is still drawn.
    t.gPeakTop[1] = 50;
    t.gPeakStart[1] = 0;
    EXPECT_EQ(peakMarks(r, &X, &Y, false), (Marks{{Mark::Line, 0, 0, 4, 1, k}}));
}

TEST(PeakMarks, EntryBeingMeasured)
{
    const FloatArray X = {0, 1, 2, 3, 4};
    const FloatArray Y = {0, 5, 9, 5, 1};
    ViewWindow view;
    view.mDispXScale = 12;
    view.mDispYScale = 10;
    MeasureResults r;
    PeakTable& t = r.peaks;
    t.gPeakOn[2] = 2;
    t.gPeakStart[2] = 0;
    t.gPeakTop[2] = 2;
    t.gPeakEnd[2] = 4;
    t.gPeakHeight[2] = 8;
    std::int16_t status = 1;
    const std::int16_t entry = 2;
    // The tool holds pointers to status and entry, so assigning to status below changes the tool
    // state without touching r. The last four numbers are the measurement line from (0, 0) to (4,
    // 2).
    r.tool = {&status, &entry, {0, 0, 4, 2}};
    r.Check_显示面积 = 1;
    const Colour b = PaletteColor(9);
    Marks m = measuredEntryMarks(r, &X, &Y, view, false);
    ASSERT_GE(m.size(), 5u);
    EXPECT_EQ(m[0], (Mark{Mark::Line, 2, 9, 2, 1, b}));
    EXPECT_EQ(m[1], (Mark{Mark::Line, 0, 0, 4, 2, b}));
    EXPECT_EQ(m[2], (Mark{Mark::Box, -0.1, -0.1, 0.1, 0.1, b}));
    EXPECT_EQ(m[4], (Mark{Mark::Circle, 2, 9, 0.01, 0, b}));
    // Samples 0, 1 and 2 are filled, each from the curve to the measurement line. That line has
    // slope 0.5, so at x = 2 the last fill line runs from 9 down to 1. Method 1 fills through the
    // end sample, giving five.
    EXPECT_EQ(count(m, PaletteColor(11)), 3); // method 0 fills up to the top
    EXPECT_EQ(m.back(), (Mark{Mark::Line, 2, 9, 2, 1, PaletteColor(11)}));
    t.gPeakMethod = 1;
    EXPECT_EQ(count(measuredEntryMarks(r, &X, &Y, view, false), PaletteColor(11)), 5);
    // A vertical measurement line: everything but the fill.
    r.tool.line.mLineX2 = r.tool.line.mLineX1;
    m = measuredEntryMarks(r, &X, &Y, view, false);
    EXPECT_EQ(count(m, PaletteColor(11)), 0);
    EXPECT_EQ(m.size(), 5u);
    // The tool idle or the entry unused: nothing.
    status = 0;
    EXPECT_TRUE(measuredEntryMarks(r, &X, &Y, view, false).empty());
    // A working status again, so the empty result that follows is due to the unused entry alone.
    status = 2;
    t.gPeakOn[2] = 0;
    EXPECT_TRUE(measuredEntryMarks(r, &X, &Y, view, false).empty());

    // Tafel: three ticks along the current axis and the blue fit line.
    const FloatArray Yt = {1e-3f, 1e-4f, 1e-6f, 1e-4f, 1e-2f};
    t.gPeakOn[2] = 1;
    t.gPeakMethod = 3;
    t.gPeakStart[2] = 4;
    t.gPeakEnd[2] = 3;
    t.gPeakTop[2] = 2;
    t.gPeakHeight[2] = -6;
    t.gPeakArea[2] = 0.1f;
    m = measuredEntryMarks(r, &X, &Yt, view, true);
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].c, PaletteColor(13));
    EXPECT_NEAR(m[0].x0, -2 - 1, 1e-6); // (ys - dy, X(s)) on swapped axes
    EXPECT_EQ(m[0].y0, 4);
    EXPECT_EQ(m[1].c, PaletteColor(2));
    EXPECT_EQ(m[2], (Mark{Mark::Line, -7, 2, -5, 2, PaletteColor(3)}));
    EXPECT_EQ(m[3].c, b);
}

TEST(TinMarks, OnlyForValidResultsOfTechnique86)
{
    const FloatArray X = {0, 10, 20, 30};
    ViewWindow view;
    view.mDataYMin = 0;
    view.mDataYMax = 10;
    // The times serve as sample positions: 1.5 and 2.5 both round to 2, so both lines stand at
    // X[2] = 20 and differ only in colour. They overshoot the data range of 0 to 10 by 1 at each
    // end.
    float t1 = 1.5f; // to even: 2
    float t2 = 2.5f; // to even: 2
    float valid = 1.0f;
    MeasureResults r;
    EXPECT_TRUE(tinMarks(r, 86, &X, view).empty()); // no results reached
    r.gTinT1 = &t1;
    r.gTinT2 = &t2;
    r.gStepResultValid = &valid;
    EXPECT_EQ(tinMarks(r, 86, &X, view),
              (Marks{{Mark::Line, 20, 11, 20, -1, PaletteColor(9)}, {Mark::Line, 20, 11, 20, -1, PaletteColor(3)}}));
    EXPECT_TRUE(tinMarks(r, 85, &X, view).empty());
    // Just under 1 already counts as not valid, so the flag is not rounded first.
    valid = 0.999f;
    EXPECT_TRUE(tinMarks(r, 86, &X, view).empty());
    valid = 1.0f;
    t2 = 40; // beyond the curve: only that line goes
    EXPECT_EQ(tinMarks(r, 86, &X, view).size(), 1u);
}
