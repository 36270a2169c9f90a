#include "plot/plot_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

using namespace kvn;

namespace {
const Colour kWhite = rgbColour(255, 255, 255);

int count(const PlotSurface& s, Colour c)
{
    int n = 0;
    for (int y = 0; y < s.pixelHeight(); ++y)
        for (int x = 0; x < s.pixelWidth(); ++x)
            n += s.pixel(x, y) == c;
    return n;
}
} // namespace

TEST(PlotSurface, UserScaleFromTwoCornersAndPixelConversions)
{
    PlotSurface s(200, 100);
    s.setScale(-1, 5, 1, -5); // user Y grows upward
    EXPECT_DOUBLE_EQ(s.scaleWidth(), 2);
    EXPECT_DOUBLE_EQ(s.scaleHeight(), -10);
    EXPECT_DOUBLE_EQ(s.pixelsToUserX(100), 1);
    EXPECT_DOUBLE_EQ(s.pixelsToUserY(10), -1); // down the screen is down in Y
    EXPECT_EQ(s.pixelX(0), 100);
    EXPECT_EQ(s.pixelY(0), 50);
    EXPECT_EQ(s.pixelY(5), 0);
    EXPECT_DOUBLE_EQ(s.toUserX(150), 0.5);
    // Equal corners keep the previous scale on that axis.
    s.setScale(3, 0, 3, 10);
    EXPECT_DOUBLE_EQ(s.scaleWidth(), 2);
    EXPECT_DOUBLE_EQ(s.scaleHeight(), 10);
    // Text extents are in user units with the sign of the scale.
    s.setScale(0, 0, 200, 100);
    const double w = s.textWidth("0000");
    s.setScale(200, 100, 0, 0);
    EXPECT_GT(w, 0);
    EXPECT_DOUBLE_EQ(s.textWidth("0000"), -w);
}

TEST(PlotSurface, LinesPaintTheirStartButNotTheirEnd)
{
    PlotSurface s(20, 20);
    s.line(2, 5, 12, 5, 0);
    EXPECT_EQ(s.pixel(2, 5), 0);
    EXPECT_EQ(s.pixel(11, 5), 0);
    EXPECT_EQ(s.pixel(12, 5), kWhite);
    EXPECT_EQ(count(s, 0), 10);
    EXPECT_DOUBLE_EQ(s.currentX(), 12);
    s.lineTo(12, 15, 0); // from the current position
    EXPECT_EQ(s.pixel(12, 5), 0);
    EXPECT_EQ(s.pixel(12, 14), 0);
    EXPECT_EQ(s.pixel(12, 15), kWhite);
    // A line to its own start paints nothing.
    s.line(17, 17, 17, 17, 0);
    EXPECT_EQ(s.pixel(17, 17), kWhite);
    // A wide pen paints a band.
    PlotSurface w(20, 20);
    w.setDrawWidth(3);
    w.line(2, 10, 12, 10, 0);
    EXPECT_EQ(w.pixel(5, 9), 0);
    EXPECT_EQ(w.pixel(5, 11), 0);
    EXPECT_EQ(w.pixel(5, 12), kWhite);
}

TEST(PlotSurface, ThinSolidLinesPaintThePixelsOfTheGeneralSteps)
{
    // XOR drawing takes the general path pixel by pixel: white XOR white is the black that
    // the thin solid pen paints directly. Every octant, lines leaving the picture on each
    // side, and lines from far outside (their first visible step found by division).
    struct L { std::int64_t x0, y0, x1, y1; };
    const L lines[] = {
        {5, 5, 30, 12},    {30, 12, 5, 5},    {5, 5, 12, 30},   {12, 30, 5, 5},
        {5, 30, 30, 22},   {30, 22, 5, 30},   {22, 5, 14, 33},  {14, 33, 22, 5},
        {3, 3, 33, 33},    {20, 1, 21, 38},   {1, 20, 38, 19},  {-10, 17, 50, 23},
        {17, -10, 23, 50}, {-7, -3, 45, 41},  {45, -5, -6, 44}, {-100000, -3, 100000, 37},
        {-3, 268435456, 30, -268435456},      {36, 20, 39, 22}, {0, 39, 39, 0},
        {2, 2, 10, 6},     {10, 6, 2, 2},     {2, 2, 6, 10},    {-38, 1, 38, 39}, // half-pixel ties
    };
    for (const L& l : lines) {
        SCOPED_TRACE(std::to_string(l.x0) + "," + std::to_string(l.y0) + " to " +
                     std::to_string(l.x1) + "," + std::to_string(l.y1));
        PlotSurface solid(40, 40), general(40, 40);
        solid.pixelLine(l.x0, l.y0, l.x1, l.y1, 0);
        general.setDrawMode(DrawMode::Xor);
        general.pixelLine(l.x0, l.y0, l.x1, l.y1, kWhite);
        EXPECT_GT(count(solid, 0), 0);
        EXPECT_EQ(solid.image(), general.image());
    }
}

TEST(PlotSurface, ClearingRemovesEveryDrawingAndLeavesACopyAlone)
{
    // Each way of drawing, at the edges and beyond them, then a clearing: nothing of it may
    // stay, whether the back colour changed or not, while a copy taken before keeps it.
    using Draw = std::function<void(PlotSurface&)>;
    const Draw draws[] = {
        [](PlotSurface& s) { s.line(0, 5, 30, 5, rgbColour(1, 2, 3)); },
        [](PlotSurface& s) { s.pixelLine(-5, -40, 20, 60, rgbColour(1, 2, 3)); },
        [](PlotSurface& s) { s.setDrawWidth(5); s.pset(3, 22, rgbColour(1, 2, 3)); s.setDrawWidth(1); },
        [](PlotSurface& s) { s.pixelColumn(36, -3, 0, rgbColour(1, 2, 3)); },
        [](PlotSurface& s) { s.setFillSolid(true); s.box(2, 15, 30, 22, rgbColour(1, 2, 3)); },
        [](PlotSurface& s) { s.circle(18, 22, 5, rgbColour(1, 2, 3)); },
        [](PlotSurface& s) { s.setCurrentX(1); s.setCurrentY(14); s.setFontSize(12); s.print("Wg"); },
        [](PlotSurface& s) { s.printRotatedPixel(5, 22, "Wg", 12, 6); },
    };
    for (const Colour back : {kWhite, rgbColour(240, 240, 240)}) {
        for (std::size_t k = 0; k < std::size(draws); ++k) {
            SCOPED_TRACE("drawing " + std::to_string(k));
            PlotSurface s(37, 23);
            s.setBackColor(back);
            s.cls();
            s.line(0, 1, 36, 1, rgbColour(9, 9, 9)); // cleared already once, to the same colour
            s.cls();
            draws[k](s);
            EXPECT_LT(count(s, back), 37 * 23);
            const QImage shown = s.image(); // a widget's copy of the picture
            const QImage before = shown.copy();
            s.cls();
            EXPECT_EQ(count(s, back), 37 * 23);
            EXPECT_EQ(shown, before);
            draws[k](s);
            s.setBackColor(rgbColour(200, 100, 50));
            s.cls();
            EXPECT_EQ(count(s, rgbColour(200, 100, 50)), 37 * 23);
        }
    }
}

TEST(PlotSurface, XorDrawingTwiceRemovesTheFigure)
{
    PlotSurface s(60, 40);
    s.line(0, 20, 59, 20, PaletteColor(9)); // something under the rubber band
    const QImage before = s.image().copy();
    s.setDrawMode(DrawMode::Xor);
    for (int k = 0; k < 2; ++k) {
        s.line(5, 2, 50, 35, rgbColour(255, 255, 255));
        s.box(10, 10, 40, 30, rgbColour(255, 255, 255));
        s.print("XOR");
        if (k == 0) {
            EXPECT_NE(s.image(), before);
        }
    }
    s.setDrawMode(DrawMode::Copy);
    EXPECT_EQ(s.image(), before);
}

TEST(PlotSurface, BoxesCirclesAndFill)
{
    PlotSurface s(40, 40);
    const Colour c = rgbColour(10, 20, 30), fill = rgbColour(200, 100, 50);
    s.box(5, 5, 15, 15, c); // transparent fill: the inside stays
    EXPECT_EQ(s.pixel(5, 5), c);
    EXPECT_EQ(s.pixel(15, 15), c);
    EXPECT_EQ(s.pixel(10, 10), kWhite);
    s.setFillSolid(true);
    s.setFillColor(fill);
    s.box(20, 5, 30, 15, c);
    EXPECT_EQ(s.pixel(25, 10), fill);
    s.filledBox(5, 20, 15, 30, c); // filled with the line colour whatever the fill
    EXPECT_EQ(s.pixel(10, 25), c);
    s.circle(28, 28, 6, c); // radius in X units
    EXPECT_EQ(s.pixel(28, 28), fill);
    EXPECT_EQ(s.pixel(34, 28), c);
    EXPECT_EQ(s.pixel(35, 28), kWhite);
}

TEST(PlotSurface, HostileCoordinatesDrawNothingOrClipAndNeverFail)
{
    PlotSurface s(50, 50);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    s.line(nan, 0, 10, 10, 0);
    s.line(0, 0, inf, 10, 0);
    s.pset(nan, nan, 0);
    s.circle(10, 10, inf, 0);
    s.box(-inf, 0, 5, 5, 0);
    EXPECT_EQ(count(s, 0), 0);
    // Far outside: clipped to the picture, drawn towards the far point.
    s.line(-1e30, 25, 1e30, 25, 0);
    EXPECT_EQ(count(s, 0), 50);
    s.line(25, -1e300, 25, 1e300, 0);
    EXPECT_EQ(s.pixel(25, 0), 0);
    EXPECT_EQ(s.pixel(25, 49), 0);
    // A degenerate scale is refused rather than dividing by it.
    s.setScale(0, 0, 1e-320, 1);
    EXPECT_TRUE(std::isfinite(s.toPixelX(1)));
    PlotSurface empty;
    empty.line(0, 0, 10, 10, 0);
    empty.print("text");
    empty.circle(0, 0, 3, 0);
}
