/*
 * Checks plot markers pixel by pixel. Constructing a MarkerPicture clears a small surface, makes
 * it the global drawing target and draws one marker id, after which the tests read colours back as
 * offsets from the centre. Simple figures are compared with offset sets built by plus, cross and
 * square; the rest are probed at chosen points or compared with the mirror image of another
 * marker. The target has to be set before DrawShape, which takes no surface argument.
 */
#include "plot/markers.h"
#include "plot/plot_surface.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace kvn;

namespace {

using Offsets = std::set<std::pair<int, int>>;
const Colour kC = rgbColour(200, 0, 0);
const Colour kBg = rgbColour(50, 60, 70);
const Colour kWhite = rgbColour(255, 255, 255);

// Draws one marker at the centre of a 31 x 31 picture with a dark background.
struct MarkerPicture {
    PlotSurface s{31, 31};
    explicit MarkerPicture(int id, bool yUp = false)
    {
        // cls comes after setBackColor so that untouched pixels read back as kBg, which differs
        // from both the marker colour and the white of open interiors.
        s.setBackColor(kBg);
        s.cls();
        if (yUp)
            s.setScale(-1, 1, 1, -1); // user Y grows upward, centre at 0
        gShapeTarget = &s;
        // With 2 user units across 31 pixels, one pixel is about 0.0645 wide, so 0.03 is still
        // less than half a pixel from the centre.
        if (yUp)
            DrawShape(-0.03f, 0.03f, id, kC); // inside the centre pixel
        else
            DrawShape(15.0f, 15.0f, id, kC);
    }
    // Offsets count in screen pixels with y growing downward, also when yUp is set: at(0, -7)
    // reads pixel (15, 8).
    Colour at(int dx, int dy) const { return s.pixel(15 + dx, 15 + dy); }
    // The colour must match exactly, so a blended edge pixel would be missing from the set and
    // fail the comparison.
    Offsets painted(Colour c) const
    {
        Offsets o;
        for (int y = 0; y < 31; ++y)
            for (int x = 0; x < 31; ++x)
                if (s.pixel(x, y) == c)
                    o.insert({x - 15, y - 15});
        return o;
    }
};

// The set absorbs the centre, which both strokes insert: plus(7) holds 4 * 7 + 1 = 29 offsets.
Offsets plus(int a)
{
    Offsets o;
    for (int d = -a; d <= a; ++d) {
        o.insert({d, 0});
        o.insert({0, d});
    }
    return o;
}

Offsets cross(int a)
{
    Offsets o;
    for (int d = -a; d <= a; ++d) {
        o.insert({d, d});
        o.insert({d, -d});
    }
    return o;
}

Offsets square(int a, bool filled)
{
    Offsets o;
    for (int y = -a; y <= a; ++y)
        for (int x = -a; x <= a; ++x)
            if (filled || std::abs(x) == a || std::abs(y) == a)
                o.insert({x, y});
    return o;
}

// With vertical set, top and bottom swap, so (0, -7) becomes (0, 7); otherwise left and right
// swap.
Offsets mirrored(const Offsets& in, bool vertical)
{
    Offsets o;
    for (auto [x, y] : in)
        o.insert(vertical ? std::pair{x, -y} : std::pair{-x, y});
    return o;
}

} // namespace

TEST(Markers, ShapesOfStrokeAndBoxMarkers)
{
    struct Case { int id; Offsets expected; };
    const Case cases[] = {
        {68, plus(7)},   // both strokes completed by their end pixels
        {78, plus(5)},
        {69, cross(5)},
        {79, cross(3)},
        {22, square(3, true)},
        {23, square(3, false)},
        {20, square(5, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(MarkerPicture(c.id).painted(kC), c.expected);
    }
    // The open square hides what lies under it with a white interior.
    EXPECT_EQ(MarkerPicture(23).painted(kWhite), square(2, true));
}

TEST(Markers, PairsAreSolidAndOpenFormsOfOneFigure)
{
    // Tells what the probed interior point must show: the marker colour, a white fill, or the
    // untouched background.
    enum Inside { Solid, OpenWhite, Outline };
    struct Case { int id; int dx, dy; Inside inside; };
    // The probe has to lie inside the figure and off its outline, so it moves with the shape: 30
    // and 31 use (0, 2), their upside-down counterparts 40 and 41 use (0, -2).
    const Case cases[] = {
        {10, 0, 0, Solid}, {11, 0, 0, OpenWhite}, {12, 0, 0, Solid}, {13, 0, 0, OpenWhite},
        {14, 2, 1, Solid}, {15, 2, 1, OpenWhite}, {16, 2, 0, Solid}, {17, 2, 0, OpenWhite},
        {20, 1, 1, Solid}, {21, 1, 1, OpenWhite}, {24, 2, 1, Solid}, {25, 2, 1, OpenWhite},
        {26, 2, 0, Solid}, {27, 2, 0, OpenWhite}, {30, 0, 2, Solid}, {31, 0, 2, Outline},
        {32, 0, 1, Solid}, {33, 0, 1, Outline},   {34, 2, 1, Solid}, {35, 2, 1, Outline},
        {36, 1, 1, Solid}, {37, 1, 1, Outline},   {40, 0, -2, Solid}, {41, 0, -2, Outline},
        {44, -2, 1, Solid}, {45, -2, 1, Outline}, {50, 1, 2, Solid}, {51, 1, 2, Outline},
        {52, 1, 1, Solid}, {53, 1, 1, Outline},   {54, 0, 0, Solid}, {55, 0, 0, OpenWhite},
        {56, 0, 0, Solid}, {57, 0, 0, OpenWhite}, {64, 0, 0, Solid}, {65, 0, 0, OpenWhite},
        {66, 0, 0, Solid}, {67, 0, 0, OpenWhite}, {74, 0, 0, Solid}, {75, 0, 0, OpenWhite},
        {76, 0, 0, Solid}, {77, 0, 0, OpenWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const Colour expected = c.inside == Solid ? kC : c.inside == OpenWhite ? kWhite : kBg;
        EXPECT_EQ(MarkerPicture(c.id).at(c.dx, c.dy), expected);
    }
}

TEST(Markers, TintedMarkersShowTheirTintWhateverTheColour)
{
    const Colour tints[] = {rgbColour(200, 200, 200), rgbColour(255, 255, 200),
                            rgbColour(255, 200, 255), rgbColour(200, 255, 255)};
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(MarkerPicture(60 + v).at(0, 0), tints[v]);
        EXPECT_EQ(MarkerPicture(70 + v).at(0, 0), tints[v]);
        // The 70s also paint (5, 5) in the marker colour, so the tint does not replace it
        // everywhere.
        EXPECT_EQ(MarkerPicture(70 + v).at(5, 5), kC);
    }
}

TEST(Markers, FlippedFamiliesAndScaleDirection)
{
    EXPECT_EQ(MarkerPicture(40).painted(kC), mirrored(MarkerPicture(30).painted(kC), true));
    EXPECT_EQ(MarkerPicture(43).painted(kC), mirrored(MarkerPicture(33).painted(kC), true));
    EXPECT_EQ(MarkerPicture(44).painted(kC), mirrored(MarkerPicture(34).painted(kC), false));
    EXPECT_EQ(MarkerPicture(49).painted(kC), mirrored(MarkerPicture(39).painted(kC), false));
    // The solid triangle is filled and points up on the screen whether user Y grows up or down.
    const Offsets up = MarkerPicture(30).painted(kC);
    EXPECT_EQ(MarkerPicture(30, true).painted(kC), up);
    EXPECT_TRUE(up.count({0, -7}));
    EXPECT_FALSE(up.count({0, 7}));
    // An unbroken centre column tells a filled triangle from an outline, which would leave gaps
    // here.
    for (int y = -5; y <= 4; ++y)
        EXPECT_TRUE(up.count({0, y}));
    // Marker 18's strokes stop short of (+6, 0) and (0, +6), which its circle paints.
    const MarkerPicture m18(18);
    EXPECT_EQ(m18.at(6, 0), kC);
    EXPECT_EQ(m18.at(0, 6), kC);
}

TEST(Markers, InvalidIdsDrawNothingAndLeaveAWhiteTransparentFill)
{
    // 9 and 80 lie just outside the range of ids drawn in these tests, 10 to 79.
    for (int id : {9, 80, 0, -1}) {
        MarkerPicture m(id);
        EXPECT_TRUE(m.painted(kC).empty());
        EXPECT_EQ(m.s.fillColor(), kWhite);
        EXPECT_FALSE(m.s.fillSolid());
    }
    // A valid marker leaves its own colour as the fill colour, so the white seen above comes from
    // the invalid id.
    const MarkerPicture m10(10);
    EXPECT_EQ(m10.s.fillColor(), kC);
    EXPECT_FALSE(m10.s.fillSolid());
    // No target: nothing happens, nothing fails.
    gShapeTarget = nullptr;
    DrawShape(0, 0, 10, kC);
}
