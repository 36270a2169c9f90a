#include "plot/curve_batch.h"

#include "plot/markers.h"
#include "plot/pixel_block.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace kvn {

namespace {

struct MarkerKey {
    std::int64_t x, y;
    std::int32_t id;
    Colour c;
    bool operator==(const MarkerKey&) const = default;
};

struct MarkerKeyHash {
    std::size_t operator()(const MarkerKey& k) const
    {
        std::uint64_t h = static_cast<std::uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<std::uint64_t>(k.y) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
        h ^= (static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.id)) << 32 |
              static_cast<std::uint32_t>(k.c)) + (h << 6) + (h >> 2);
        return static_cast<std::size_t>(h);
    }
};

} // namespace

void CurveBatch::setSurface(PlotSurface& surface)
{
    if (&surface == mSurface)
        return;
    flush();
    mTail = false;
    mHaveLast = false;
    mSurface = &surface;
}

void CurveBatch::push(const Op& op)
{
    mOps.push_back(op);
}

void CurveBatch::startRun(std::int64_t x, std::int64_t y, Colour c, int w)
{
    mTail = true;
    mTailX = x;
    mTailY = y;
    mRunColour = c;
    mRunWidth = w;
    mRunHasExcl = false;
}

void CurveBatch::pushColumn(std::int64_t x, std::int64_t tailY, std::int64_t minExcl,
                            std::int64_t maxExcl, Colour c, int w)
{
    // The union of the run's vertical segments: every row between the extremes, except the
    // last vertex when the run only reached it at its end.
    std::int64_t lo = std::min(minExcl, tailY);
    std::int64_t hi = std::max(maxExcl, tailY);
    if (tailY > maxExcl)
        hi = tailY - 1;
    else if (tailY < minExcl)
        lo = tailY + 1;
    push(Op{Kind::Column, w, c, x, lo, x, hi});
}

void CurveBatch::endRun()
{
    if (!mTail || !mRunHasExcl)
        return;
    pushColumn(mTailX, mTailY, mRunMinExcl, mRunMaxExcl, mRunColour, mRunWidth);
    mRunHasExcl = false;
}

void CurveBatch::line(double x0, double y0, double x1, double y1, Colour c, int w)
{
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return;
    if (observer)
        observer({DrawnOp::Line, x0, y0, x1, y1, c, w});
    PlotSurface& s = *mSurface;
    // A polyline passes its end on as the next start: map it once.
    std::int64_t px0, py0;
    if (mHaveLast && x0 == mLastUX && y0 == mLastUY && mLastVersion == s.scaleVersion()) {
        px0 = mLastPX;
        py0 = mLastPY;
    } else {
        px0 = s.pixelX(x0);
        py0 = s.pixelY(y0);
    }
    const std::int64_t px1 = s.pixelX(x1), py1 = s.pixelY(y1);
    mHaveLast = true;
    mLastVersion = s.scaleVersion();
    mLastUX = x1;
    mLastUY = y1;
    mLastPX = px1;
    mLastPY = py1;
    linePixels(px0, py0, px1, py1, c, w);
}

namespace {

constexpr std::size_t kBlock = 512;

// Drops the points of a block that are not finite; the count left.
std::size_t dropSkipped(std::int32_t* pxs, std::int32_t* pys, std::size_t n)
{
    std::size_t m = 0;
    for (std::size_t k = 0; k < n; ++k) {
        if (pxs[k] == kNotFinite || pys[k] == kNotFinite)
            continue;
        pxs[m] = pxs[k];
        pys[m] = pys[k];
        ++m;
    }
    return m;
}

#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
#define KVN_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define KVN_VECTOR_CLONES
#endif

// For the vertices of a block, pxs[-1] and pys[-1] being the vertex before it: whether each
// starts another column, and what it adds to its column's extremes when it does not (the
// row it leaves, if it leaves one).
KVN_VECTOR_CLONES
void runSteps(const std::int32_t* pxs, const std::int32_t* pys, std::size_t m,
              std::uint8_t* starts, std::int32_t* lows, std::int32_t* highs)
{
    for (std::size_t k = 0; k < m; ++k) {
        const bool moved = pys[k] != pys[k - 1];
        lows[k] = moved ? pys[k - 1] : INT32_MAX;
        highs[k] = moved ? pys[k - 1] : INT32_MIN;
        starts[k] = pxs[k] != pxs[k - 1];
    }
}

KVN_VECTOR_CLONES
void extremes(const std::int32_t* lows, const std::int32_t* highs, std::size_t n,
              std::int32_t& lo, std::int32_t& hi)
{
    std::int32_t l = lo, h = hi;
    for (std::size_t k = 0; k < n; ++k) {
        l = std::min(l, lows[k]);
        h = std::max(h, highs[k]);
    }
    lo = l;
    hi = h;
}

bool finitePoint(float x, float y) { return std::isfinite(x) && std::isfinite(y); }

} // namespace

void CurveBatch::polyline(double x0, double y0, const float* xs, const float* ys, std::size_t n,
                          Colour c, int w)
{
    std::size_t k0 = 0;
    if (!std::isfinite(x0) || !std::isfinite(y0)) {
        // No start: the line starts at the first point it can draw.
        while (k0 < n && !finitePoint(xs[k0], ys[k0]))
            ++k0;
        if (k0 >= n)
            return;
        x0 = xs[k0];
        y0 = ys[k0];
        ++k0;
    }
    while (k0 < n && !finitePoint(xs[k0], ys[k0]))
        ++k0;
    if (k0 >= n)
        return;
    line(x0, y0, xs[k0], ys[k0], c, w);
    if (observer) {
        std::size_t prev = k0;
        for (std::size_t k = k0 + 1; k < n; ++k) {
            if (!finitePoint(xs[k], ys[k]))
                continue;
            observer({DrawnOp::Line, xs[prev], ys[prev], xs[k], ys[k], c, w});
            prev = k;
        }
    }
    PlotSurface& s = *mSurface;
    std::size_t last = n - 1;
    while (!finitePoint(xs[last], ys[last]))
        --last; // stops at k0 at the latest
    if (direct() || !mTail) {
        std::int64_t lx = mLastPX, ly = mLastPY;
        for (std::size_t k = k0 + 1; k < n; ++k) {
            if (!finitePoint(xs[k], ys[k]))
                continue;
            const std::int64_t px = s.pixelX(xs[k]), py = s.pixelY(ys[k]);
            linePixels(lx, ly, px, py, c, w);
            lx = px;
            ly = py;
        }
        mLastPX = lx;
        mLastPY = ly;
    } else {
        reduceRun(xs + k0 + 1, ys + k0 + 1, n - k0 - 1, c, w);
        mLastPX = mTailX;
        mLastPY = mTailY;
    }
    mHaveLast = true;
    mLastVersion = s.scaleVersion();
    mLastUX = xs[last];
    mLastUY = ys[last];
}

void CurveBatch::reduceRun(const float* xs, const float* ys, std::size_t n, Colour c, int w)
{
    // The run in hand, kept in locals: the hot loop of a long curve. lo > hi while the run
    // has no vertex before its trailing one.
    std::int32_t tx = static_cast<std::int32_t>(mTailX), ty = static_cast<std::int32_t>(mTailY);
    std::int32_t lo = INT32_MAX, hi = INT32_MIN;
    if (mRunHasExcl) {
        lo = static_cast<std::int32_t>(mRunMinExcl);
        hi = static_cast<std::int32_t>(mRunMaxExcl);
    }
    double ax, bx, ay, by;
    mSurface->mapping(ax, bx, ay, by);
    // Rows of one column painted by the steps so far and not handed over yet: the rows
    // that touch them join them, so that each column is drawn as one vertical run (the
    // steps of a polyline all have its colour and pen, so their order does not matter).
    bool spanOn = false;
    std::int64_t spanX = 0, spanLo = 0, spanHi = 0;
    auto flushSpan = [&] {
        if (spanOn)
            push(Op{Kind::Column, w, c, spanX, spanLo, spanX, spanHi});
        spanOn = false;
    };
    auto rows = [&](std::int64_t x, std::int64_t a, std::int64_t b) {
        if (a > b)
            std::swap(a, b);
        if (spanOn && spanX == x && a <= spanHi + 1 && b >= spanLo - 1) {
            spanLo = std::min(spanLo, a);
            spanHi = std::max(spanHi, b);
            return;
        }
        flushSpan();
        spanOn = true;
        spanX = x;
        spanLo = a;
        spanHi = b;
    };
    // pxs[-1], pys[-1]: the vertex before the block, the tail.
    std::int32_t pxsBuf[kBlock + 1], pysBuf[kBlock + 1], lows[kBlock], highs[kBlock];
    std::uint8_t starts[kBlock];
    std::int32_t* const pxs = pxsBuf + 1;
    std::int32_t* const pys = pysBuf + 1;
    for (std::size_t b0 = 0; b0 < n; b0 += kBlock) {
        std::size_t m = std::min(kBlock, n - b0);
        const bool allX = blockPixels(xs + b0, m, ax, bx, pxs);
        const bool allY = blockPixels(ys + b0, m, ay, by, pys);
        if (!allX || !allY)
            m = dropSkipped(pxs, pys, m);
        if (m == 0)
            continue;
        pxs[-1] = tx;
        pys[-1] = ty;
        runSteps(pxs, pys, m, starts, lows, highs);
        // Each column's vertices at once: between two starts of a column only the
        // extremes grow.
        std::size_t k = 0;
        for (;;) {
            const void* next = std::memchr(starts + k, 1, m - k);
            const std::size_t e = next ? static_cast<std::size_t>(
                                             static_cast<const std::uint8_t*>(next) - starts)
                                       : m;
            extremes(lows + k, highs + k, e - k, lo, hi);
            if (e == m)
                break;
            const std::int64_t tail = pys[e - 1], nx = pxs[e], ny = pys[e];
            if (lo <= hi) {
                // The run's vertical segments (see pushColumn).
                std::int64_t a = std::min<std::int64_t>(lo, tail), b = std::max<std::int64_t>(hi, tail);
                if (tail > hi)
                    b = tail - 1;
                else if (tail < lo)
                    a = tail + 1;
                rows(tx, a, b);
            }
            const std::int64_t dy = ny - tail, ady = dy < 0 ? -dy : dy, sy = dy < 0 ? -1 : 1;
            if (nx - tx == 1 || nx - tx == -1) {
                // A step to the next column paints the first half of its rows in this
                // column and the rest in the next (pixelLine's steps for one column).
                if (ady <= 1) {
                    rows(tx, tail, tail);
                } else {
                    const std::int64_t h = (ady + 1) / 2;
                    rows(tx, tail, tail + sy * (h - 1));
                    rows(nx, tail + sy * h, ny - sy);
                }
            } else {
                flushSpan();
                push(Op{Kind::Segment, w, c, tx, static_cast<std::int32_t>(tail), nx, ny});
            }
            tx = pxs[e];
            lo = INT32_MAX;
            hi = INT32_MIN;
            k = e + 1;
        }
        ty = pys[m - 1];
    }
    flushSpan();
    mTailX = tx;
    mTailY = ty;
    mRunHasExcl = lo <= hi;
    mRunMinExcl = lo;
    mRunMaxExcl = hi;
}

void CurveBatch::linePixels(std::int64_t px0, std::int64_t py0, std::int64_t px1, std::int64_t py1,
                            Colour c, int w)
{
    if (direct()) {
        PlotSurface& s = *mSurface;
        const int keep = s.drawWidth();
        s.setDrawWidth(w);
        s.pixelLine(px0, py0, px1, py1, c);
        s.setDrawWidth(keep);
        ++segmentsDrawn;
        mDrewDirect = true;
        return;
    }
    if (!mTail || px0 != mTailX || py0 != mTailY || c != mRunColour || w != mRunWidth) {
        endRun();
        startRun(px0, py0, c, w);
    }
    if (px1 == mTailX) {
        if (py1 != mTailY) {
            if (!mRunHasExcl) {
                mRunMinExcl = mRunMaxExcl = mTailY;
                mRunHasExcl = true;
            } else {
                mRunMinExcl = std::min(mRunMinExcl, mTailY);
                mRunMaxExcl = std::max(mRunMaxExcl, mTailY);
            }
            mTailY = py1;
        }
        return;
    }
    endRun();
    push(Op{Kind::Segment, w, c, mTailX, mTailY, px1, py1});
    startRun(px1, py1, c, w);
}

void CurveBatch::dot(double x, double y, Colour c, int w)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    if (observer)
        observer({DrawnOp::Dot, x, y, x, y, c, w});
    PlotSurface& s = *mSurface;
    const std::int64_t px = s.pixelX(x), py = s.pixelY(y);
    if (direct()) {
        const int keep = s.drawWidth();
        s.setDrawWidth(w);
        s.pixelSet(px, py, c);
        s.setDrawWidth(keep);
        mDrewDirect = true;
        return;
    }
    endRun();
    push(Op{Kind::Pixel, w, c, px, py, px, py});
    startRun(px, py, c, w);
}

void CurveBatch::marker(double x, double y, std::int32_t id, Colour c)
{
    if (!std::isfinite(x) || !std::isfinite(y) || !isMarkerId(id))
        return;
    if (observer)
        observer({DrawnOp::Marker, x, y, x, y, c, id});
    PlotSurface& s = *mSurface;
    const std::int64_t px = s.pixelX(x), py = s.pixelY(y);
    if (direct()) {
        drawShapeAtPixel(s, px, py, id, c);
        ++markersDrawn;
        mDrewDirect = true;
        return;
    }
    push(Op{Kind::Marker, id, c, px, py, px, py});
    mHasMarkers = true;
}

void CurveBatch::execute(const Op& op)
{
    PlotSurface& s = *mSurface;
    // (the pen rarely changes between two operations)
    const int width = op.kind == Kind::Marker ? 1 : op.id;
    if (s.drawWidth() != width)
        s.setDrawWidth(width);
    switch (op.kind) {
    case Kind::Segment:
        s.pixelLine(op.x0, op.y0, op.x1, op.y1, op.c);
        ++segmentsDrawn;
        break;
    case Kind::Column:
        s.pixelColumn(op.x0, op.y0, op.y1, op.c);
        ++segmentsDrawn;
        break;
    case Kind::Pixel:
        s.pixelSet(op.x0, op.y0, op.c);
        break;
    case Kind::Marker:
        drawShapeAtPixel(s, op.x0, op.y0, op.id, op.c);
        ++markersDrawn;
        break;
    }
}

void CurveBatch::flush()
{
    endRun();
    if (mOps.empty()) {
        if (mDrewDirect) {
            mDrewDirect = false;
            mSurface->notifyChanged();
        }
        return;
    }
    mDrewDirect = false;
    PlotSurface& s = *mSurface;
    const int keepWidth = s.drawWidth();
    const Colour keepFill = s.fillColor();
    const bool keepFillSolid = s.fillSolid();
    s.hold();
    if (mHasMarkers) {
        // A marker repeated later at the same pixel in the same colour paints the same
        // pixels over whatever lies between, so only its last occurrence is drawn.
        std::unordered_map<MarkerKey, std::size_t, MarkerKeyHash> last;
        for (std::size_t i = 0; i < mOps.size(); ++i) {
            const Op& op = mOps[i];
            if (op.kind == Kind::Marker)
                last[MarkerKey{op.x0, op.y0, op.id, op.c}] = i;
        }
        for (std::size_t i = 0; i < mOps.size(); ++i) {
            const Op& op = mOps[i];
            if (op.kind == Kind::Marker && last[MarkerKey{op.x0, op.y0, op.id, op.c}] != i)
                continue;
            execute(op);
        }
    } else {
        for (const Op& op : mOps)
            execute(op);
    }
    s.release();
    mOps.clear();
    mHasMarkers = false;
    s.setDrawWidth(keepWidth);
    if (!keepFillSolid)
        s.setFillSolid(false);
    (void)keepFill;
    s.notifyChanged();
}

void CurveBatch::discard()
{
    mHaveLast = false;
    mOps.clear();
    mHasMarkers = false;
    mTail = false;
    mRunHasExcl = false;
}

} // namespace kvn
