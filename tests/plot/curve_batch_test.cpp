/*
 * Checks that CurveBatch can leave out segments without changing a pixel. Curves with noise, bad
 * samples and points far outside are drawn on two surfaces of the same size and scale, with reduce
 * off for the reference and on for the other, and the images are compared pixel by pixel. Drawing
 * is held back in the batch, so a flush has to come before the reduced image is read. Smaller
 * tests fix the cases where a reduction could easily lose an end pixel.
 */
#include "plot/curve_batch.h"
#include "plot/plot_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

using namespace kvn;

namespace {

// A test curve together with the pen it is drawn with. x and y run in parallel and must be equally
// long, because drawCurve indexes both up to the size of x.
struct Curve {
    const char* name;
    std::vector<float> x, y;
    int width = 1;
    int samplesPerColour = 0; // 0: one colour
    bool markers = false;
    bool lines = true;
};

Curve noisySine(int n)
{
    Curve c{"noisy sine", {}, {}};
    // The fixed seed repeats the same noise in each run, so a differing pixel can be reproduced.
    std::mt19937 rng(7);
    std::normal_distribution<float> noise(0.f, 0.05f);
    for (int i = 0; i < n; ++i) {
        c.x.push_back(static_cast<float>(i) / n * 10.f);
        c.y.push_back(std::sin(c.x.back() * 2.f) + noise(rng));
    }
    return c;
}

// A cyclic voltammogram: the potential runs back and forth, the current has a hysteresis.
Curve cv(int n, int cycles)
{
    Curve c{"cv", {}, {}};
    std::mt19937 rng(3);
    std::normal_distribution<float> noise(0.f, 0.01f);
    // Samples per half cycle: 120000 points in 3 cycles give 20000. n must be at least twice
    // cycles, or this becomes 0 and the division below fails.
    const int perSeg = n / (2 * cycles);
    for (int i = 0; i < n; ++i) {
        const int seg = i / perSeg, k = i % perSeg;
        // Even segments run from -1 towards 1 and odd ones back from 1 towards -1.
        const float e = (seg % 2 == 0) ? -1.f + 2.f * k / perSeg : 1.f - 2.f * k / perSeg;
        const float dir = (seg % 2 == 0) ? 1.f : -1.f;
        c.x.push_back(e * 10.f);
        // The peak lies at e = 0.2 on the way up and at -0.2 on the way back, and its sign follows
        // the direction, so the two sweeps stay apart.
        c.y.push_back(dir * 0.3f + std::exp(-8.f * (e - 0.2f * dir) * (e - 0.2f * dir)) * dir +
                      noise(rng));
    }
    return c;
}

// Changes its own copy of the curve. The first sample becomes not a number, so drawing also has to
// cope with a curve that opens with a gap.
Curve withSkips(Curve c)
{
    c.name = "skips";
    for (std::size_t i = 0; i < c.y.size(); i += 37)
        c.y[i] = std::numeric_limits<float>::quiet_NaN();
    for (std::size_t i = 5; i < c.y.size(); i += 1001)
        c.y[i] = std::numeric_limits<float>::infinity();
    return c;
}

// Draws a curve as the plotter does: a dot at the first point, then a line from the
// previous point drawn to each next point; a point that cannot be drawn is skipped.
void drawCurve(CurveBatch& b, const Curve& c, const PlotSurface&)
{
    float px = 0, py = 0;
    bool have = false;
    const Colour colours[3] = {rgbColour(255, 0, 0), rgbColour(0, 0, 255), rgbColour(0, 128, 0)};
    for (std::size_t i = 0; i < c.x.size(); ++i) {
        const float x = c.x[i], y = c.y[i];
        // Leaving px and py alone makes the next line bridge the gap from the last good point.
        if (!std::isfinite(x) || !std::isfinite(y))
            continue;
        const Colour col =
            c.samplesPerColour ? colours[(i / static_cast<std::size_t>(c.samplesPerColour)) % 3]
                               : rgbColour(255, 0, 0);
        if (c.lines) {
            if (have)
                b.line(px, py, x, y, col, c.width);
            else
                b.dot(x, y, col, c.width);
        }
        if (c.markers)
            b.marker(x, y, 13, col);
        px = x;
        py = y;
        have = true;
        // A skipped sample never gets here, so its flush is left out too; the one after the loop
        // picks up the rest.
        if (i % 5000 == 0)
            b.flush(); // the plotter flushes before it lets events run
    }
    b.flush();
}

QImage render(const Curve& c, bool reduce, double xMin, double xMax, double yMin, double yMax)
{
    PlotSurface s(640, 360);
    // The order is left, top, right, bottom, so yMax comes before yMin and larger values lie
    // higher in the picture.
    s.setScale(xMin, yMax, xMax, yMin);
    CurveBatch b(s);
    b.reduce = reduce;
    drawCurve(b, c, s);
    return s.image();
}

int differingPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// Counts everything that is not white, and so relies on a surface that starts out white.
int paintedPixels(const QImage& a)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != qRgb(255, 255, 255);
    return n;
}

} // namespace

TEST(CurveBatch, ReducedDrawingPaintsExactlyThePixelsOfEverySegment)
{
    std::vector<Curve> curves;
    curves.push_back(noisySine(200000));
    curves.push_back(cv(120000, 3));
    curves.push_back(withSkips(cv(60000, 2)));
    Curve wide = noisySine(50000);
    wide.name = "wide pen";
    wide.width = 3;
    curves.push_back(wide);
    Curve multi = cv(40000, 4);
    multi.name = "per-cycle colours";
    // 40000 samples in 4 cycles make 10000 per cycle, so the colour changes where a new cycle
    // begins.
    multi.samplesPerColour = 10000;
    curves.push_back(multi);
    Curve dots = noisySine(30000);
    dots.name = "markers only";
    dots.lines = false;
    dots.markers = true;
    curves.push_back(dots);

    struct Window { double x0, x1, y0, y1; };
    // The whole curve, and a zoom where much of it lies far outside the picture.
    const Window windows[] = {{-11, 11, -2, 2}, {1, 2, -1.5, 1.5}};
    for (const Curve& c : curves) {
        for (const Window& w : windows) {
            SCOPED_TRACE(std::string(c.name) + " window " + std::to_string(w.x0));
            const QImage full = render(c, false, w.x0, w.x1, w.y0, w.y1);
            const QImage reduced = render(c, true, w.x0, w.x1, w.y0, w.y1);
            // Two empty pictures would be equal as well, so the reference must show something.
            EXPECT_GT(paintedPixels(full), 100);
            EXPECT_EQ(differingPixels(full, reduced), 0);
        }
    }
}

TEST(CurveBatch, PolylineEqualsItsSegments)
{
    for (const Curve& c : {noisySine(80000), cv(80000, 4)}) {
        SCOPED_TRACE(c.name);
        PlotSurface full(640, 360), reduced(640, 360);
        for (PlotSurface* s : {&full, &reduced})
            s->setScale(-11, 2, 11, -2);
        CurveBatch a(full), b(reduced);
        a.reduce = false;
        const Colour col = rgbColour(0, 0, 255);
        for (std::size_t i = 1; i < c.x.size(); ++i)
            a.line(c.x[i - 1], c.y[i - 1], c.x[i], c.y[i], col, 1);
        // Handed over in pieces, as the plotter does between two event points.
        for (std::size_t i = 1; i < c.x.size(); i += 5000) {
            // The last piece is shorter: 79999 points in pieces of 5000 leave 4999. Each piece
            // starts at the point before its first one, which joins it to the previous piece.
            const std::size_t n = std::min<std::size_t>(5000, c.x.size() - i);
            b.polyline(c.x[i - 1], c.y[i - 1], c.x.data() + i, c.y.data() + i, n, col, 1);
        }
        b.flush();
        EXPECT_EQ(differingPixels(full.image(), reduced.image()), 0);
        EXPECT_GT(paintedPixels(full.image()), 1000);
    }
}

TEST(CurveBatch, PolylineSkipsPointsThatAreNotFiniteAndClampsFarOnesLikeItsSegments)
{
    // Bad samples, points far outside (beyond the clamping of a pixel position), and
    // pieces of sizes that leave every remainder of the vector widths.
    Curve c = cv(90000, 3);
    const float inf = std::numeric_limits<float>::infinity();
    for (std::size_t i = 11; i < c.y.size(); i += 97)
        c.y[i] = std::numeric_limits<float>::quiet_NaN();
    // The sign alternates: i = 40 gives 40 / 1301 = 0 and minus infinity, and i = 1341 gives 1 and
    // plus infinity.
    for (std::size_t i = 40; i < c.x.size(); i += 1301)
        c.x[i] = (i / 1301) % 2 ? inf : -inf;
    for (std::size_t i = 70; i < c.y.size(); i += 503) {
        c.y[i] = (i / 503) % 2 ? 3e30f : -3e30f;
        if ((i / 503) % 3 == 0)
            c.x[i] = 3e30f; // far out on both axes, towards a corner of the clamping
    }
    for (std::size_t i = 20000; i < 20600; ++i)
        c.y[i] = std::numeric_limits<float>::quiet_NaN(); // more than a block in a row
    const std::size_t pieces[] = {5003, 1, 2, 3, 4, 5, 6, 7, 9, 511, 512, 513, 1027};
    struct Window { double x0, x1, y0, y1; };
    // The third window is only 2e-6 wide while neighbouring samples lie about 0.0013 apart in X,
    // so hardly a sample falls inside and the picture consists of lines that pass through.
    for (const Window& w : {Window{-11, 11, -2, 2}, Window{1, 2, -1.5, 1.5}, Window{-1e-6, 1e-6, 0.9, 1.2}}) {
        SCOPED_TRACE("window " + std::to_string(w.x0));
        PlotSurface full(640, 360), reduced(640, 360);
        for (PlotSurface* s : {&full, &reduced})
            s->setScale(w.x0, w.y1, w.x1, w.y0);
        CurveBatch a(full), b(reduced);
        a.reduce = false;
        const Colour col = rgbColour(0, 0, 255);
        // Sample 0 is left untouched by the loops above, so it is a valid first start for the
        // reference.
        std::size_t prev = 0;
        for (std::size_t i = 1; i < c.x.size(); ++i) {
            if (!std::isfinite(c.x[i]) || !std::isfinite(c.y[i]))
                continue;
            a.line(c.x[prev], c.y[prev], c.x[i], c.y[i], col, 1);
            prev = i;
        }
        std::vector<DrawnOp> seen;
        b.observer = [&](const DrawnOp& op) { seen.push_back(op); };
        std::size_t i = 1, p = 0;
        while (i < c.x.size()) {
            // The sizes are used in turn and the last piece is cut to what remains, so each sample
            // is handed over once.
            const std::size_t n = std::min(pieces[p++ % std::size(pieces)], c.x.size() - i);
            // The start passed here can itself be a bad sample. The reference bridges such gaps,
            // so the batch has to continue from the last finite point of an earlier piece to match
            // it.
            b.polyline(c.x[i - 1], c.y[i - 1], c.x.data() + i, c.y.data() + i, n, col, 1);
            i += n;
        }
        b.flush();
        EXPECT_GT(paintedPixels(full.image()), 300);
        EXPECT_EQ(differingPixels(full.image(), reduced.image()), 0);
        // Every segment handed over joins two finite points.
        ASSERT_FALSE(seen.empty());
        for (const DrawnOp& op : seen)
            ASSERT_TRUE(std::isfinite(op.x0) && std::isfinite(op.y0) && std::isfinite(op.x1) &&
                        std::isfinite(op.y1));
    }
}

TEST(CurveBatch, PolylineWithoutAFiniteStartBeginsAtItsFirstFinitePointAndLeavesItsEnd)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // From (2, 2) right to (8, 2), then down or up to the end pixel, which the last three
    // points share and which stays unpainted.
    struct Case {
        float endY[3];
        int lastPainted, end;
    };
    for (const Case& k : {Case{{7, 7.1f, 7.2f}, 6, 7}, Case{{0, 0.1f, -0.2f}, 1, 0}}) {
        // 8.2 and 8.3 fall into column 8 like the point before them, and the last values of endY
        // share a row, so the final segments do not leave their pixel.
        const float xs[] = {nan, 2, 8, 8, 8.2f, 8.3f};
        const float ys[] = {1, 2, 2, k.endY[0], k.endY[1], k.endY[2]};
        for (bool reduce : {false, true}) {
            SCOPED_TRACE("end row " + std::to_string(k.end) + " reduce " + std::to_string(reduce));
            PlotSurface s(10, 10);
            CurveBatch b(s);
            b.reduce = reduce;
            b.polyline(nan, 0, xs, ys, std::size(xs), 0, 1);
            b.flush();
            // Columns 2 to 8 of row 2 give seven pixels, and the vertical part adds the rows
            // before the end: 7 + 4 = 11 for end row 7, and 7 + 1 = 8 for end row 0.
            EXPECT_EQ(paintedPixels(s.image()), 6 + std::abs(k.end - 2));
            EXPECT_EQ(s.pixel(2, 2), 0);
            EXPECT_EQ(s.pixel(8, k.lastPainted), 0);
            EXPECT_EQ(s.pixel(8, k.end), rgbColour(255, 255, 255));
        }
    }
}

TEST(CurveBatch, ReductionDrawsFarFewerOperations)
{
    const Curve c = cv(200000, 3);
    PlotSurface s(640, 360);
    s.setScale(-11, 2, 11, -2);
    CurveBatch b(s);
    drawCurve(b, c, s);
    // 199999 lines go in, so at most about a tenth may reach the surface.
    EXPECT_LT(b.segmentsDrawn, 20000);
}

TEST(CurveBatch, ColumnRunThatLeavesAndReturnsToItsEndPaintsTheEnd)
{
    // Rows 0, 5, 2, 5 in one column: the segment from 5 down to 2 paints row 5, so the
    // reduction must not drop it although the run also ends at 5.
    for (bool reduce : {false, true}) {
        // Without setScale one unit is one pixel, so the numbers below are columns and rows.
        PlotSurface s(10, 10);
        CurveBatch b(s);
        b.reduce = reduce;
        const double x = 3;
        b.line(x, 0, x, 5, 0, 1);
        b.line(x, 5, x, 2, 0, 1);
        b.line(x, 2, x, 5, 0, 1);
        b.flush();
        for (int y = 0; y <= 5; ++y)
            EXPECT_EQ(s.pixel(3, y), 0) << "row " << y << " reduce " << reduce;
        EXPECT_EQ(s.pixel(3, 6), rgbColour(255, 255, 255));
    }
}

TEST(CurveBatch, DiscardDropsWhatWasMeantForAClearedPicture)
{
    PlotSurface s(20, 20);
    CurveBatch b(s);
    b.line(0, 0, 19, 19, 0, 1);
    b.discard();
    // The flush shows that the line has left the batch and is not merely waiting.
    b.flush();
    EXPECT_EQ(paintedPixels(s.image()), 0);
}
