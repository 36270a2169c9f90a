/*
 * Draws small plot symbols chosen by number. A table built on first use turns an id from 10 to 79
 * into one or two building blocks plus mirror flags, and a pen turns the blocks' offsets into
 * pixel calls on the surface. DrawShape converts a user position to a pixel and passes it to
 * drawShapeAtPixel, which sets up the fill, draws the blocks in order and makes the fill
 * transparent again. Blocks share the surface's fill state, so a colour set by the first is still
 * in force for the second.
 */
#include "plot/markers.h"

#include <array>
#include <cmath>
#include <vector>

namespace kvn {

// Null until a caller sets it, and DrawShape then returns without drawing. The surface is
// borrowed; nothing here releases it.
PlotSurface* gShapeTarget = nullptr;

namespace {

// The fill in force when a marker starts, so open circles and boxes cover the curve beneath them
// with white.
const Colour kWhite = rgbColour(255, 255, 255);
const Colour kTintGrey = rgbColour(200, 200, 200);
const Colour kTintYellow = rgbColour(255, 255, 200);
const Colour kTintPink = rgbColour(255, 200, 255);
const Colour kTintCyan = rgbColour(200, 255, 255);

// The building blocks of the markers, laid out in pixels (dy grows downward).
enum class Blk : std::uint8_t {
    // The default second block of a one-piece marker; it draws nothing.
    None,
    SolidDisc,     // fill := C; circle r
    OpenCircle,    // circle r
    TintCircle,    // fill := tint; circle 6
    SolidSquare,   // solid box a
    OpenSquare,    // open box a
    TintSquare,    // fill := tint; open box 5
    PlusEnds,      // plus a with its end pixels
    Plus,          // plus a
    CrossEnds,     // cross a with its end pixels
    RingCross3,    // small diagonal cross inside a circle
    Cross5,        // cross 5
    TriUp,         // outline triangle up, apex a (7 or 5)
    SolidTriUp,
    TriLeft,
    SolidTriLeft,
    MastUp,
    MastLeft,
    Diamond,       // outline diamond a
    SolidDiamond,
};

// The size counts only for kinds whose drawing reads it: tinted shapes, RingCross3, Cross5 and the
// masts have fixed dimensions. The tint is read by the two tinted kinds alone.
struct Block {
    Blk kind = Blk::None;
    int size = 0;
    Colour tint = 0;
};

// The flips act on blocks built from lines and pixels. Circles and boxes are symmetric about the
// centre and ignore them.
struct Marker {
    std::array<Block, 2> blocks{};
    bool flipV = false; // every dy negated: points down instead of up
    bool flipH = false; // every dx negated: points right instead of left
};

constexpr Block B(Blk k, int size = 0) { return Block{k, size, 0}; }

// The seventy markers, ids 10..79, as blocks in drawing order.
const std::array<Marker, 70>& markerTable()
{
    // Built once, on the first call, so the returned reference stays valid for later calls.
    static const std::array<Marker, 70> table = [] {
        std::array<Marker, 70> t{};
        // Ids map to index id - 10 without a range check, so a new id outside 10..79 needs a
        // larger array and a matching change in isMarkerId.
        auto set = [&t](int id, Block a, Block b = {}, bool fv = false, bool fh = false) {
            t[static_cast<std::size_t>(id - 10)] = Marker{{a, b}, fv, fh};
        };
        // Row 1: circles.
        set(10, B(Blk::SolidDisc, 6));
        set(11, B(Blk::OpenCircle, 6));
        set(12, B(Blk::SolidDisc, 4));
        set(13, B(Blk::OpenCircle, 4));
        set(14, B(Blk::SolidDisc, 4), B(Blk::PlusEnds, 7));
        set(15, B(Blk::OpenCircle, 4), B(Blk::PlusEnds, 7));
        set(16, B(Blk::SolidDisc, 4), B(Blk::CrossEnds, 5));
        set(17, B(Blk::OpenCircle, 4), B(Blk::CrossEnds, 5));
        set(18, B(Blk::OpenCircle, 6), B(Blk::Plus, 6));
        set(19, B(Blk::OpenCircle, 6), B(Blk::RingCross3));
        // Row 2: squares.
        set(20, B(Blk::SolidSquare, 5));
        set(21, B(Blk::OpenSquare, 5));
        set(22, B(Blk::SolidSquare, 3));
        set(23, B(Blk::OpenSquare, 3));
        set(24, B(Blk::SolidSquare, 3), B(Blk::PlusEnds, 7));
        set(25, B(Blk::OpenSquare, 3), B(Blk::PlusEnds, 7));
        set(26, B(Blk::SolidSquare, 3), B(Blk::CrossEnds, 5));
        set(27, B(Blk::OpenSquare, 3), B(Blk::CrossEnds, 5));
        set(28, B(Blk::OpenSquare, 5), B(Blk::Plus, 5));
        set(29, B(Blk::OpenSquare, 5), B(Blk::Cross5));
        // Rows 3 and 4: triangles up and left, then the same down and right.
        const std::array<std::pair<Block, Block>, 10> tri = {{
            {B(Blk::SolidTriUp, 7), {}},   {B(Blk::TriUp, 7), {}},
            {B(Blk::SolidTriUp, 5), {}},   {B(Blk::TriUp, 5), {}},
            {B(Blk::SolidTriLeft, 7), {}}, {B(Blk::TriLeft, 7), {}},
            {B(Blk::SolidTriLeft, 5), {}}, {B(Blk::TriLeft, 5), {}},
            {B(Blk::TriUp, 7), B(Blk::MastUp)}, {B(Blk::TriLeft, 7), B(Blk::MastLeft)},
        }};
        for (int v = 0; v < 10; ++v) {
            // Decides which way the copy in row 4 is mirrored. For v = 4, id 34 points left and id
            // 44 gets flipH and points right; for v = 8, id 38 points up and id 48 gets flipV and
            // points down.
            const bool left = (v >= 4 && v <= 7) || v == 9;
            set(30 + v, tri[static_cast<std::size_t>(v)].first, tri[static_cast<std::size_t>(v)].second);
            set(40 + v, tri[static_cast<std::size_t>(v)].first, tri[static_cast<std::size_t>(v)].second,
                !left, left);
        }
        // Row 5: diamonds.
        set(50, B(Blk::SolidDiamond, 7));
        set(51, B(Blk::Diamond, 7));
        set(52, B(Blk::SolidDiamond, 5));
        set(53, B(Blk::Diamond, 5));
        set(54, B(Blk::Diamond, 7), B(Blk::SolidDisc, 4));
        set(55, B(Blk::Diamond, 7), B(Blk::OpenCircle, 4));
        set(56, B(Blk::Diamond, 7), B(Blk::SolidSquare, 3));
        set(57, B(Blk::Diamond, 7), B(Blk::OpenSquare, 3));
        set(58, B(Blk::Diamond, 7), B(Blk::Plus, 7));
        set(59, B(Blk::OpenSquare, 7), B(Blk::Diamond, 7));
        // Row 6: tinted circles, double circles, the upright and diagonal crosses.
        const std::array<Colour, 4> tints = {kTintGrey, kTintYellow, kTintPink, kTintCyan};
        for (int v = 0; v < 4; ++v) {
            set(60 + v, Block{Blk::TintCircle, 6, tints[static_cast<std::size_t>(v)]});
            set(70 + v, Block{Blk::TintSquare, 5, tints[static_cast<std::size_t>(v)]});
        }
        set(64, B(Blk::OpenCircle, 7), B(Blk::SolidDisc, 4));
        set(65, B(Blk::OpenCircle, 7), B(Blk::OpenCircle, 4));
        set(66, B(Blk::OpenCircle, 7), B(Blk::SolidSquare, 3));
        set(67, B(Blk::OpenCircle, 7), B(Blk::OpenSquare, 3));
        set(68, B(Blk::PlusEnds, 7));
        set(69, B(Blk::CrossEnds, 5));
        // Row 7: tinted squares (above), double squares, the smaller crosses.
        set(74, B(Blk::OpenSquare, 7), B(Blk::SolidDisc, 4));
        set(75, B(Blk::OpenSquare, 7), B(Blk::OpenCircle, 4));
        set(76, B(Blk::OpenSquare, 7), B(Blk::SolidSquare, 3));
        set(77, B(Blk::OpenSquare, 7), B(Blk::OpenSquare, 3));
        set(78, B(Blk::PlusEnds, 5));
        set(79, B(Blk::CrossEnds, 3));
        return t;
    }();
    return table;
}

// Draws the blocks of one marker around pixel (cx, cy). Offsets are given in half pixels
// so that the fans can step half a pixel; half offsets round away from the centre.
class Pen {
public:
    Pen(PlotSurface& s, std::int64_t cx, std::int64_t cy, Colour c, bool fv, bool fh)
        : s(s), cx(cx), cy(cy), c(c), fv(fv), fh(fh) {}

    // Rounds by magnitude and then restores the sign, so 7 gives 4 and -7 gives -4, while 6 gives
    // exactly 3. This symmetry keeps a flipped marker an exact mirror image.
    static std::int64_t half(int h2) { return h2 >= 0 ? (h2 + 1) / 2 : -((-h2 + 1) / 2); }
    std::int64_t X(int h2) const { return cx + (fh ? -half(h2) : half(h2)); }
    std::int64_t Y(int h2) const { return cy + (fv ? -half(h2) : half(h2)); }

    // Whole-pixel forms.
    void seg(int x0, int y0, int x1, int y1) { seg2(2 * x0, 2 * y0, 2 * x1, 2 * y1); }
    void seg2(int x0, int y0, int x1, int y1) { s.pixelLine(X(x0), Y(y0), X(x1), Y(y1), c); }
    void pix(int x, int y) { pix2(2 * x, 2 * y); }
    void pix2(int x, int y) { s.pixelSet(X(x), Y(y), c); }
    // Outlines in the pen colour and fills with whatever the surface's fill state holds at that
    // moment.
    void circle(int r) { s.pixelCircle(cx, cy, r, c, s.fillSolid(), s.fillColor()); }
    void openBox(int a) { s.pixelBox(cx - a, cy - a, cx + a, cy + a, c, s.fillSolid(), s.fillColor()); }
    // Passes its own fill, so the surface's fill colour stays as it was, unlike after a SolidDisc.
    void solidBox(int a) { s.pixelBox(cx - a, cy - a, cx + a, cy + a, c, true, c); }

    PlotSurface& s;
    std::int64_t cx, cy;
    Colour c;
    bool fv, fh;
};

void drawBlock(Pen& p, const Block& b)
{
    const int a = b.size;
    switch (b.kind) {
    case Blk::None:
        break;
    case Blk::SolidDisc:
        // The colour persists after this block. In the table a disc is followed only by line
        // blocks, because an open circle or box drawn next would be filled with the marker colour
        // instead of white.
        p.s.setFillColor(p.c);
        p.circle(a);
        break;
    case Blk::OpenCircle:
        p.circle(a);
        break;
    case Blk::TintCircle:
        p.s.setFillColor(b.tint);
        p.circle(6);
        break;
    case Blk::SolidSquare:
        p.solidBox(a);
        break;
    case Blk::OpenSquare:
        p.openBox(a);
        break;
    case Blk::TintSquare:
        p.s.setFillColor(b.tint);
        p.openBox(5);
        break;
    case Blk::PlusEnds:
        p.seg(-a, 0, a, 0);
        p.seg(0, -a, 0, a);
        // The end points of both lines are set explicitly, so the right and lower arms reach full
        // length even if pixelLine leaves out its last pixel.
        p.pix(a, 0);
        p.pix(0, a);
        break;
    case Blk::Plus:
        p.seg(-a, 0, a, 0);
        p.seg(0, -a, 0, a);
        break;
    case Blk::CrossEnds:
        p.seg(a, -a, -a, a);
        p.seg(-a, -a, a, a);
        p.pix(-a, a);
        p.pix(a, a);
        break;
    case Blk::RingCross3:
        p.seg(-3, -3, 3, 3);
        p.seg(-3, 3, 3, -3);
        p.pix(3, 3);
        p.pix(3, -3);
        break;
    case Blk::Cross5:
        p.seg(-5, -5, 5, 5);
        p.seg(-5, 5, 5, -5);
        break;
    case Blk::TriUp:
        // The base lies at a - 2, not a: for a = 7 the apex is 7 pixels above the centre and the
        // base 5 below.
        p.seg(0, -a, -a, a - 2);
        p.seg(-a, a - 2, a, a - 2);
        p.seg(a, a - 2, 0, -a);
        break;
    case Blk::SolidTriUp:
        // A fan of lines from the apex to the base fills the triangle, with i in half pixels. For
        // a = 7, i runs to 14, which is 7 pixels; i = 1 and i = 2 both round to pixel 1, so some
        // lines repeat.
        for (int i = 0; i <= 2 * a; ++i) {
            p.seg2(0, -2 * a, -i, 2 * (a - 2));
            p.seg2(0, -2 * a, i, 2 * (a - 2));
        }
        p.seg(-a, a - 2, a, a - 2);
        p.pix(a, a - 2);
        break;
    case Blk::TriLeft:
        p.seg(-a, 0, a - 2, a);
        p.seg(a - 2, a, a - 2, -a);
        p.seg(a - 2, -a, -a, 0);
        break;
    case Blk::SolidTriLeft:
        for (int i = 0; i <= 2 * a; ++i) {
            p.seg2(-2 * a, 0, 2 * (a - 2), -i);
            p.seg2(-2 * a, 0, 2 * (a - 2), i);
        }
        p.seg(a - 2, -a, a - 2, a);
        p.pix(a - 2, a);
        break;
    case Blk::MastUp:
        // Fits the size 7 triangle: the mast runs from its apex at -7 to its base at 5, and the
        // bar of 4 pixels each way spans its width at the centre.
        p.seg(-4, 0, 4, 0);
        p.seg(0, -7, 0, 5);
        break;
    case Blk::MastLeft:
        p.seg(0, -4, 0, 4);
        p.seg(-7, 0, 5, 0);
        break;
    case Blk::Diamond:
        p.seg(0, -a, -a, 0);
        p.seg(-a, 0, 0, a);
        p.seg(0, a, a, 0);
        p.seg(a, 0, 0, -a);
        break;
    case Blk::SolidDiamond:
        // Two fans, from the top and bottom corners, meet on the middle row, which is then drawn
        // once more as a full line.
        for (int i = 0; i <= 2 * a; ++i) {
            p.seg2(0, -2 * a, -i, 0);
            p.seg2(0, -2 * a, i, 0);
            p.seg2(0, 2 * a, -i, 0);
            p.seg2(0, 2 * a, i, 0);
            if (a == 5)
                p.pix2(i, 0);
        }
        p.seg(-a, 0, a, 0);
        p.pix(a, 0);
        break;
    }
}

} // namespace

bool isMarkerId(std::int32_t id) { return id >= 10 && id <= 79; }

void drawShapeAtPixel(PlotSurface& target, std::int64_t px, std::int64_t py, std::int32_t IdShape,
                      Colour C)
{
    // Set before the id is tested, so an unknown id draws nothing but still leaves a white,
    // transparent fill.
    target.setFillColor(kWhite);
    target.setFillSolid(true);
    if (isMarkerId(IdShape)) {
        const Marker& m = markerTable()[static_cast<std::size_t>(IdShape - 10)];
        Pen pen(target, px, py, C, m.flipV, m.flipH);
        // The order matters: marker 64 draws a white-filled ring and then the disc inside it;
        // reversed, the ring's fill would cover the disc.
        for (const Block& b : m.blocks)
            drawBlock(pen, b);
    }
    target.setFillSolid(false);
}

void DrawShape(float X, float Y, std::int32_t IdShape, Colour C)
{
    if (!gShapeTarget)
        return;
    PlotSurface& t = *gShapeTarget;
    // Tested before the pixel conversion, which has no meaningful result for NaN or infinity. The
    // fill ends as it would for an unknown id, and no change is signalled.
    if (!std::isfinite(X) || !std::isfinite(Y)) {
        t.setFillColor(kWhite);
        t.setFillSolid(false);
        return;
    }
    drawShapeAtPixel(t, t.pixelX(X), t.pixelY(Y), IdShape, C);
    // drawShapeAtPixel does not signal the change itself, so its direct callers have to see to
    // that.
    t.notifyChanged();
}

} // namespace kvn
