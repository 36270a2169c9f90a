/*
 * Rasterises lines, boxes, circles and text into a 32-bit QImage under a user scale. A user-unit
 * call rejects non-finite input, maps its points with pixelX and pixelY, hands them to a
 * pixel-level primitive, then stores the current position and calls notifyChanged. The primitives
 * do not notify, so code that calls them directly has to do so itself. They first call prepare,
 * which keeps mBits and the cached sizes in step with the image's implicit sharing, then
 * touchRows, which records the rows cls must refill. Text goes through QPainter but follows the
 * same two steps.
 */
#include "plot/plot_surface.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <vector>

namespace kvn {

namespace {

bool finite2(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// Pen patterns of the cosmetic dashed and dotted pens (on, off) in pixels.
bool patternOn(PenStyle s, std::int64_t t)
{
    // t counts steps from the line's own start, not from the first visible pixel, so a clipped
    // line keeps its pattern in place. For a dash, t = 40 gives 40 % 24 = 16, which is painted; t
    // = 42 gives 18, which falls in the gap.
    switch (s) {
    case PenStyle::Solid:
        return true;
    case PenStyle::Dash:
        return (t % 24) < 18;
    case PenStyle::Dot:
        return (t % 6) < 3;
    }
    return true;
}

constexpr int kDpi = 96;

} // namespace

PlotSurface::PlotSurface(int pixelWidth, int pixelHeight)
{
    resize(pixelWidth, pixelHeight);
}

void PlotSurface::resize(int pixelWidth, int pixelHeight)
{
    // Negative sizes become 0, which gives a null image; prepare and the conversions handle that
    // case.
    pixelWidth = std::max(pixelWidth, 0);
    pixelHeight = std::max(pixelHeight, 0);
    mImage = QImage(pixelWidth, pixelHeight, QImage::Format_RGB32);
    // 96 / 0.0254 rounds to 3780 dots per metre.
    const int dpm = static_cast<int>(std::lround(kDpi / 0.0254));
    mImage.setDotsPerMeterX(dpm);
    mImage.setDotsPerMeterY(dpm);
    mImage.fill(toQRgb(mBack));
    // This tests for the initial scale of 0, 0, 1, 1. A surface built empty still has it, so its
    // first real size, say 400 x 300, becomes a pixel scale; a later resize then finds a width of
    // 400 and keeps the scale. The new image must already exist, because setPixelScale reads its
    // size.
    if (mWidth == 1 && mHeight == 1 && mLeft == 0 && mTop == 0)
        setPixelScale();
    updateMapping();
    mBits = nullptr; // a new image may reuse the old address with other dimensions
    prepare();
    mCleared = true;
    mClearedTo = 0xFF000000u | toQRgb(mBack);
    // An empty range: any row passed to touchRows replaces these extremes, and lo <= hi stays
    // false in cls until then.
    mDirtyLo = INT64_MAX;
    mDirtyHi = -1;
    notifyChanged();
}

void PlotSurface::setScale(double left, double top, double right, double bottom)
{
    // The previous scale stays as it was on both axes.
    if (!finite2(left, top) || !finite2(right, bottom))
        return;
    // A span so small that a pixel would be infinitely many user units is refused.
    if (!std::isfinite(mImage.width() / (right - left)) && right != left)
        right = left;
    if (!std::isfinite(mImage.height() / (bottom - top)) && bottom != top)
        bottom = top;
    // The axes are independent, so one may change while the other is kept. The span is negative
    // when right < left, and that sign is what flips the axis. It is never stored as zero, since
    // updateMapping divides by it.
    if (right != left) {
        mLeft = left;
        mWidth = right - left;
    }
    if (bottom != top) {
        mTop = top;
        mHeight = bottom - top;
    }
    updateMapping();
}

void PlotSurface::setPixelScale()
{
    mLeft = 0;
    mTop = 0;
    // At least 1, so that an empty image does not make updateMapping divide by zero.
    mWidth = std::max(1, pixelWidth());
    mHeight = std::max(1, pixelHeight());
    updateMapping();
}

double PlotSurface::pixelsToUserX(double n) const
{
    return pixelWidth() > 0 ? n * mWidth / pixelWidth() : 0.0;
}

double PlotSurface::pixelsToUserY(double n) const
{
    return pixelHeight() > 0 ? n * mHeight / pixelHeight() : 0.0;
}

// Must run after every change of the scale or the image size, or mAx to mBy describe the old one.
// With left = 10, a width of 10 units and 500 pixels, a = 50 and b = -500, so x = 12 lands on
// pixel 100. A negative height works alike: top = 5, height = -10 and 200 pixels give a = -20 and
// b = 100, so y = 0 lands on 100. The version advances even if the values come out the same.
void PlotSurface::updateMapping()
{
    mAx = pixelWidth() / mWidth;
    mBx = -mLeft * mAx;
    mAy = pixelHeight() / mHeight;
    mBy = -mTop * mAy;
    ++mScaleVersion;
}

void PlotSurface::hold()
{
    // prepare returns at once while held, so the flag is dropped first to make it look at the
    // image again.
    mHeld = false;
    prepare();
    mHeld = true;
}

void PlotSurface::prepare()
{
    if (mHeld)
        return;
    // Still the sole owner of the same pixels: nothing to take again.
    if (mBits && mImage.isDetached() && mImage.constBits() == reinterpret_cast<const uchar*>(mBits))
        return;
    mW = mImage.width();
    mH = mImage.height();
    // Zero sizes make the bounds tests in plot and the clipping in the line code reject
    // everything, so the null pointer is never written through.
    if (mImage.isNull()) {
        mBits = nullptr;
        mW = mH = 0;
        return;
    }
    // The non-const bits() detaches a shared image, which may move the pixels.
    mBits = reinterpret_cast<std::uint32_t*>(mImage.bits());
    // The stride is in pixels, not bytes, because mBits is indexed by 32-bit pixel.
    mStride = mImage.bytesPerLine() / 4;
}
double PlotSurface::toUserX(double px) const { return mLeft + pixelsToUserX(px); }
double PlotSurface::toUserY(double py) const { return mTop + pixelsToUserY(py); }

void PlotSurface::setDrawWidth(int w) { mDrawWidth = std::clamp(w, 1, 64); }

void PlotSurface::setFontSize(double points)
{
    if (std::isfinite(points) && points >= 1 && points <= 500)
        mFontSize = points;
}

void PlotSurface::cls()
{
    prepare();
    if (mBits) {
        // Every repaint clears the surfaces: only the rows drawn on since the last clearing
        // to the same colour, with the C library's wide fill (as fast for the grey container
        // as its byte fill for white).
        const std::uint32_t v = 0xFF000000u | toQRgb(mBack);
        // Without a known earlier clearing to this very colour, all rows are filled. With dirty
        // rows 10 to 20 and a stride of 400, only 11 * 400 = 4400 pixels are written, starting at
        // index 4000. If nothing was drawn, lo > hi and nothing is written.
        std::int64_t lo = 0, hi = mH - 1;
        if (mCleared && mClearedTo == v) {
            lo = mDirtyLo;
            hi = mDirtyHi;
        }
        if (lo <= hi) {
            std::uint32_t* from = mBits + lo * mStride;
            const std::size_t n = static_cast<std::size_t>((hi - lo + 1) * mStride);
            // wmemset writes whole pixels only where wchar_t has 32 bits; with a 16-bit wchar_t
            // the other branch is compiled.
            if constexpr (sizeof(wchar_t) == sizeof(std::uint32_t))
                std::wmemset(reinterpret_cast<wchar_t*>(from), static_cast<wchar_t>(v), n);
            else
                std::fill_n(from, n, v);
        }
        mCleared = true;
        mClearedTo = v;
        mDirtyLo = INT64_MAX;
        mDirtyHi = -1;
    }
    mCurX = mLeft;
    mCurY = mTop;
    notifyChanged();
}

void PlotSurface::notifyChanged()
{
    // Calling an empty std::function would throw, and a surface need not have a listener.
    if (onChanged)
        onChanged();
}

void PlotSurface::stampWide(std::int64_t x, std::int64_t y, std::uint32_t rgb)
{
    // A wide pen is a square brush centred on the path pixel.
    const std::int64_t lo = -(mDrawWidth - 1) / 2;
    // The division truncates toward zero: width 3 covers -1..1, while width 4 covers -1..2, one
    // pixel more to the right and below.
    for (std::int64_t dy = lo; dy < lo + mDrawWidth; ++dy)
        for (std::int64_t dx = lo; dx < lo + mDrawWidth; ++dx)
            plot(x + dx, y + dy, rgb);
}

void PlotSurface::span(std::int64_t x0, std::int64_t x1, std::int64_t y, std::uint32_t rgb)
{
    if (x0 > x1)
        std::swap(x0, x1);
    if (y < 0 || y >= mImage.height())
        return;
    // Both ends are inclusive. Clipping before the loop keeps its length within the image width
    // however far away the ends are.
    x0 = std::max<std::int64_t>(x0, 0);
    x1 = std::min<std::int64_t>(x1, mImage.width() - 1);
    for (std::int64_t x = x0; x <= x1; ++x)
        plot(x, y, rgb);
}

void PlotSurface::pixelLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                            Colour c)
{
    prepare();
    // Rows are widened by the pen width so that the brush is covered. Marking too many rows only
    // costs cls time; marking too few would leave old pixels behind.
    touchRows(std::min(y0, y1) - mDrawWidth, std::max(y0, y1) + mDrawWidth);
    const std::uint32_t rgb = toQRgb(c) & 0xFFFFFFu;
    const std::int64_t dx = x1 - x0, dy = y1 - y0;
    const std::int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const std::int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const std::int64_t pad = mDrawWidth;
    // Patterns apply to the one-pixel pen only; a wider pen draws solid whatever the style.
    const bool styled = mStyle != PenStyle::Solid && mDrawWidth <= 1;
    if (adx == 0 && ady == 0)
        return; // a line to its own start paints nothing
    if (mDrawWidth <= 1 && !styled && mMode == DrawMode::Copy) {
        solidLine(x0, y0, x1, y1, 0xFF000000u | rgb);
        return;
    }
    // Closed-form steps (t = 0 .. n-1), so that only the visible part is walked.
    if (adx >= ady) {
        // t is limited to the steps whose column lies in the image or within a pen width of it, as
        // a wide brush centred outside can still reach in. From x0 = -1000 to x1 = 1000 on 400
        // columns with pen 1, t runs from 999 to 1400 instead of 0 to 1999.
        std::int64_t tLo = 0, tHi = adx - 1;
        const std::int64_t xMin = -pad, xMax = mImage.width() - 1 + pad;
        if (sx > 0) {
            tLo = std::max(tLo, xMin - x0);
            tHi = std::min(tHi, xMax - x0);
        } else {
            tLo = std::max(tLo, x0 - xMax);
            tHi = std::min(tHi, x0 - xMin);
        }
        // y(t) = y0 + sy * floor((2 t ady + adx) / (2 adx)), stepped without dividing.
        const std::int64_t den = 2 * adx;
        std::int64_t q = 0, r = 0;
        if (tLo <= tHi) {
            // Starts q and r at the first visible step, so a clipped line hits the same pixels as
            // the whole one. With ends from clampPixel both factors stay within 2^29, so the
            // product fits in 64 bits.
            const std::int64_t num = 2 * tLo * ady + adx;
            q = num / den;
            r = num % den;
        }
        for (std::int64_t t = tLo; t <= tHi; ++t) {
            if (!styled || patternOn(mStyle, t))
                stamp(x0 + sx * t, y0 + sy * q, rgb);
            // One subtraction is enough, since ady <= adx means at most den is added. The line
            // (0,0) to (4,2) has den = 8 and r = 4 at the start, and paints (0,0), (1,1), (2,1)
            // and (3,2).
            r += 2 * ady;
            if (r >= den) {
                r -= den;
                ++q;
            }
        }
    } else {
        // The same walk with the axes exchanged, for lines steeper than 45 degrees; exact
        // diagonals take the branch above.
        std::int64_t tLo = 0, tHi = ady - 1;
        const std::int64_t yMin = -pad, yMax = mImage.height() - 1 + pad;
        if (sy > 0) {
            tLo = std::max(tLo, yMin - y0);
            tHi = std::min(tHi, yMax - y0);
        } else {
            tLo = std::max(tLo, y0 - yMax);
            tHi = std::min(tHi, y0 - yMin);
        }
        const std::int64_t den = 2 * ady;
        std::int64_t q = 0, r = 0;
        if (tLo <= tHi) {
            const std::int64_t num = 2 * tLo * adx + ady;
            q = num / den;
            r = num % den;
        }
        for (std::int64_t t = tLo; t <= tHi; ++t) {
            if (!styled || patternOn(mStyle, t))
                stamp(x0 + sx * q, y0 + sy * t, rgb);
            r += 2 * adx;
            if (r >= den) {
                r -= den;
                ++q;
            }
        }
    }
}

// Expects prepare to have run and the two ends to differ, since den would otherwise be zero. Only
// the major axis is clipped in advance; the minor one is tested at each step.
void PlotSurface::solidLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                            std::uint32_t v)
{
    // The steps of pixelLine for the thin solid pen, walked over the rows or columns inside
    // the image only, writing the scan lines directly.
    const std::int64_t dx = x1 - x0, dy = y1 - y0;
    const std::int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const std::int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const bool xMajor = adx >= ady;
    // Major axis: position m0 + sm * t, n steps; minor: n0 + sn * q(t).
    const std::int64_t n = xMajor ? adx : ady, d = xMajor ? ady : adx;
    const std::int64_t m0 = xMajor ? x0 : y0, n0 = xMajor ? y0 : x0;
    const std::int64_t sm = xMajor ? sx : sy, sn = xMajor ? sy : sx;
    const std::int64_t mSize = xMajor ? mW : mH, nSize = xMajor ? mH : mW;
    // t = n would be the end pixel, which a line leaves out. On an empty image mSize is 0, the
    // range comes out empty and mBits is not used.
    std::int64_t tLo = 0, tHi = n - 1;
    if (sm > 0) {
        tLo = std::max(tLo, -m0);
        tHi = std::min(tHi, mSize - 1 - m0);
    } else {
        tLo = std::max(tLo, m0 - (mSize - 1));
        tHi = std::min(tHi, m0);
    }
    if (tLo > tHi)
        return;
    const std::int64_t den = 2 * n;
    // These are the values of the formula at t = 0: the numerator is n and the divisor 2n, so the
    // quotient is 0 and the remainder n.
    std::int64_t q = 0, r = n;
    if (tLo > 0) {
        const std::int64_t num = 2 * tLo * d + n;
        q = num / den;
        r = num % den;
    }
    // Index steps along the major and the minor axis.
    const std::int64_t stepM = xMajor ? sm : sm * mStride, stepN = xMajor ? sn * mStride : sn;
    const std::int64_t m = m0 + sm * tLo;
    std::int64_t nPos = n0 + sn * q;
    std::int64_t at = xMajor ? nPos * mStride + m : m * mStride + nPos;
    for (std::int64_t t = tLo; t <= tHi; ++t) {
        // The unsigned comparison tests both bounds at once, as a negative nPos turns into a huge
        // value. The index keeps advancing while the line is outside, so it is right again when
        // the line enters the image.
        if (static_cast<std::uint64_t>(nPos) < static_cast<std::uint64_t>(nSize))
            mBits[at] = v;
        at += stepM;
        r += 2 * d;
        if (r >= den) {
            r -= den;
            nPos += sn;
            at += stepN;
        }
    }
}

// Unlike pixelLine it paints both ends and ignores the pen style, so the column is unbroken even
// with a dashed pen.
void PlotSurface::pixelColumn(std::int64_t x, std::int64_t y0, std::int64_t y1, Colour c)
{
    prepare();
    const std::uint32_t rgb = toQRgb(c) & 0xFFFFFFu;
    if (y0 > y1)
        std::swap(y0, y1);
    touchRows(y0 - mDrawWidth, y1 + mDrawWidth);
    const std::int64_t pad = mDrawWidth;
    if (mDrawWidth <= 1 && mMode == DrawMode::Copy) {
        if (x < 0 || x >= mW)
            return;
        y0 = std::max<std::int64_t>(y0, 0);
        y1 = std::min<std::int64_t>(y1, mH - 1);
        const std::uint32_t v = 0xFF000000u | rgb;
        for (std::int64_t y = y0; y <= y1; ++y)
            mBits[y * mStride + x] = v;
        return;
    }
    // Rows up to a pen width outside are kept for the reach of a wide brush.
    y0 = std::max<std::int64_t>(y0, -pad);
    y1 = std::min<std::int64_t>(y1, mImage.height() - 1 + pad);
    if (x < -pad || x > mImage.width() - 1 + pad)
        return;
    for (std::int64_t y = y0; y <= y1; ++y)
        stamp(x, y, rgb);
}

void PlotSurface::pixelSet(std::int64_t x, std::int64_t y, Colour c)
{
    prepare();
    touchRows(y - mDrawWidth, y + mDrawWidth);
    stamp(x, y, toQRgb(c) & 0xFFFFFFu);
}

void PlotSurface::pixelBox(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                           Colour c, bool filled, Colour fill)
{
    prepare();
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
    // No widening here: the outline is one pixel thick whatever the draw width.
    touchRows(y0, y1);
    const std::uint32_t rgb = toQRgb(c) & 0xFFFFFFu;
    // Keep the loops to the visible rows.
    const std::int64_t rowLo = std::max<std::int64_t>(y0 + 1, 0);
    const std::int64_t rowHi = std::min<std::int64_t>(y1 - 1, mImage.height() - 1);
    if (filled) {
        const std::uint32_t f = toQRgb(fill) & 0xFFFFFFu;
        for (std::int64_t y = rowLo; y <= rowHi; ++y)
            span(x0 + 1, x1 - 1, y, f);
    }
    // Each outline pixel once, so that an XOR box drawn twice leaves nothing.
    span(x0, x1, y0, rgb);
    // A flat box has one row for both edges; painting it twice in XOR mode would erase it. The x1
    // != x0 test below does the same for a box one pixel wide.
    if (y1 != y0)
        span(x0, x1, y1, rgb);
    for (std::int64_t y = rowLo; y <= rowHi; ++y) {
        plot(x0, y, rgb);
        if (x1 != x0)
            plot(x1, y, rgb);
    }
}

void PlotSurface::pixelCircle(std::int64_t cx, std::int64_t cy, std::int64_t r, Colour c,
                              bool filled, Colour fill)
{
    prepare();
    touchRows(cy - std::abs(r), cy + std::abs(r));
    const std::uint32_t rgb = toQRgb(c) & 0xFFFFFFu;
    if (r < 0)
        r = -r;
    if (r > 100000)
        return; // nothing of such a circle would be useful; keeps the loops bounded
    if (r == 0) {
        plot(cx, cy, rgb);
        return;
    }
    // Midpoint circle: the outline points of one octant and the half width of each row.
    std::vector<std::int64_t> half(static_cast<std::size_t>(2 * r + 1), -1);
    std::vector<std::pair<std::int64_t, std::int64_t>> octant;
    std::int64_t x = r, y = 0, err = 1 - r;
    // Walks from (r, 0) to the diagonal; err tells whether x has to step inward. For r = 2 it
    // yields (2,0) and (2,1), giving half widths of 2 for rows -1 to 1 and 1 for rows -2 and 2.
    while (x >= y) {
        octant.emplace_back(x, y);
        for (const auto& [row, w] : {std::pair{y, x}, std::pair{-y, x}, std::pair{x, y},
                                     std::pair{-x, y}}) {
            auto& h = half[static_cast<std::size_t>(row + r)];
            h = std::max(h, w);
        }
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
    if (filled) {
        const std::uint32_t f = toQRgb(fill) & 0xFFFFFFu;
        for (std::int64_t row = -r; row <= r; ++row) {
            const std::int64_t h = half[static_cast<std::size_t>(row + r)];
            // A half width of 0 occurs at the top and bottom of a circle with r = 1. It would give
            // span reversed ends, which span swaps and paints as three pixels.
            if (h > 0)
                span(cx - h + 1, cx + h - 1, cy + row, f);
        }
    }
    // Outline points, each once.
    std::vector<std::pair<std::int64_t, std::int64_t>> pts;
    for (const auto& [ox, oy] : octant) {
        for (const auto& p : {std::pair{ox, oy}, std::pair{-ox, oy}, std::pair{ox, -oy},
                              std::pair{-ox, -oy}, std::pair{oy, ox}, std::pair{-oy, ox},
                              std::pair{oy, -ox}, std::pair{-oy, -ox}})
            pts.push_back(p);
    }
    // Mirroring repeats the points on the axes and diagonals: (2,0) yields eight entries but only
    // four different points. Each must be painted once, or XOR would cancel it.
    std::sort(pts.begin(), pts.end());
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    for (const auto& [ox, oy] : pts)
        plot(cx + ox, cy + oy, rgb);
}

void PlotSurface::line(double x1, double y1, double x2, double y2, Colour c)
{
    if (!finite2(x1, y1) || !finite2(x2, y2))
        return;
    // The current position keeps the exact user values rather than the rounded pixel, so chained
    // lineTo calls gather no rounding error.
    pixelLine(pixelX(x1), pixelY(y1), pixelX(x2), pixelY(y2), c);
    mCurX = x2;
    mCurY = y2;
    notifyChanged();
}

// The previous segment left its end pixel out and this one paints it as its start, so a join is
// painted once even in XOR mode.
void PlotSurface::lineTo(double x2, double y2, Colour c) { line(mCurX, mCurY, x2, y2, c); }

void PlotSurface::box(double x1, double y1, double x2, double y2, Colour c)
{
    if (!finite2(x1, y1) || !finite2(x2, y2))
        return;
    pixelBox(pixelX(x1), pixelY(y1), pixelX(x2), pixelY(y2), c, mFillSolid, mFill);
    mCurX = x2;
    mCurY = y2;
    notifyChanged();
}

void PlotSurface::filledBox(double x1, double y1, double x2, double y2, Colour c)
{
    if (!finite2(x1, y1) || !finite2(x2, y2))
        return;
    pixelBox(pixelX(x1), pixelY(y1), pixelX(x2), pixelY(y2), c, true, c);
    mCurX = x2;
    mCurY = y2;
    notifyChanged();
}

void PlotSurface::pset(double x, double y, Colour c)
{
    if (!finite2(x, y))
        return;
    pixelSet(pixelX(x), pixelY(y), c);
    mCurX = x;
    mCurY = y;
    notifyChanged();
}

void PlotSurface::circle(double x, double y, double r, Colour c)
{
    if (!finite2(x, y) || !std::isfinite(r))
        return;
    // Only the X scale sets the radius, so the figure stays round when the axes are scaled
    // differently. With 20 units over 400 pixels, r = 2.5 becomes 50 pixels; abs covers a reversed
    // axis.
    const double pr = pixelWidth() > 0 ? std::abs(r * pixelWidth() / mWidth) : 0.0;
    // Tested while still a double, because rounding a huge value to an integer could overflow.
    if (pr > 100000)
        return;
    pixelCircle(pixelX(x), pixelY(y), static_cast<std::int64_t>(std::lround(pr)), c, mFillSolid,
                mFill);
    mCurX = x;
    mCurY = y;
    notifyChanged();
}

QFont PlotSurface::font() const
{
    QFont f(mFontFamily);
    // Points become pixels at 96 dots per inch: 9 points give 9 * 96 / 72 = 12 pixels.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(mFontSize * kDpi / 72.0))));
    // Plain pixels in the fore colour, as a picture box prints them (and as XOR needs).
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

double PlotSurface::textWidth(const QString& text) const
{
    const QFontMetricsF fm(font(), &mImage);
    return pixelsToUserX(fm.horizontalAdvance(text));
}

double PlotSurface::textHeight(const QString&) const
{
    // The height is that of a font line and does not depend on the text.
    const QFontMetricsF fm(font(), &mImage);
    return pixelsToUserY(fm.height());
}

void PlotSurface::print(const QString& text)
{
    if (std::isfinite(mCurX) && std::isfinite(mCurY) && !text.isEmpty()) {
        const double px = toPixelX(mCurX), py = toPixelY(mCurY);
        // toPixelX does not clamp as pixelX does, so positions far outside are dropped here before
        // any conversion to integers.
        if (std::abs(px) < 1e6 && std::abs(py) < 1e6 && !mImage.isNull()) {
            prepare(); // the pixels may be shared: a clearing after this must see the same ones
            const QFontMetricsF fm0(font(), &mImage);
            const std::int64_t h = static_cast<std::int64_t>(std::ceil(fm0.height())) + 1;
            const std::int64_t top = static_cast<std::int64_t>(std::floor(py));
            // A generous margin around the line, for glyphs that reach beyond the font's nominal
            // height.
            touchRows(top - 2 * h, top + 3 * h);
            QPainter p(&mImage);
            p.setFont(font());
            p.setPen(QColor(toQRgb(mFore)));
            if (mMode == DrawMode::Xor)
                p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            const QFontMetricsF fm(p.font());
            // drawText expects the baseline, so the ascent is added to put the top of the text at
            // the current position.
            p.drawText(QPointF(std::floor(px), std::floor(py) + fm.ascent()), text);
        }
    }
    // The move happens even if nothing was drawn, so an empty string prints a blank line.
    // textHeight carries the sign of the scale, so the step goes down the screen on a reversed
    // axis as well.
    mCurX = mLeft;
    mCurY += textHeight(text);
    notifyChanged();
}

void PlotSurface::printRotatedPixel(int x, int y, const QString& text, int pixelHeight,
                                    int pixelWidth)
{
    if (text.isEmpty() || mImage.isNull())
        return;
    prepare();
    // The vertical extent of the rotated text is not worked out, so all rows count as drawn on.
    touchRows(0, mH - 1);
    QPainter p(&mImage);
    QFont f(mFontFamily);
    f.setPixelSize(std::max(1, pixelHeight));
    f.setStyleStrategy(QFont::NoAntialias);
    // The average character width of the title font sets its horizontal stretch.
    const QFontMetricsF fm0(f);
    const double avg = fm0.averageCharWidth();
    // The stretch is a percentage: an average width of 6 with 9 wanted gives 150. A pixelWidth of
    // 0 or less keeps the natural width.
    if (avg > 0 && pixelWidth > 0)
        f.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * pixelWidth / avg)), 50, 200));
    p.setFont(f);
    p.setPen(QColor(toQRgb(mFore)));
    // Moving the origin before rotating makes (x, y) the pivot. After the turn the text's own y
    // axis points right, so the ascent below shifts the baseline to the right of x.
    p.translate(x, y);
    p.rotate(-90); // reads upwards; the top of the text faces the left edge
    const QFontMetricsF fm(p.font());
    p.drawText(QPointF(0, fm.ascent()), text);
    // Ends painting before the callback runs, since a listener may use the image at once.
    p.end();
    notifyChanged();
}

Colour PlotSurface::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= mImage.width() || y >= mImage.height())
        return 0;
    // Reads through the const QImage rather than mBits, so it works without prepare and never
    // detaches a shared image.
    return fromQRgb(mImage.pixel(x, y));
}

} // namespace kvn
