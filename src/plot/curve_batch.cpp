#include "plot/curve_batch.h"

#include "plot/markers.h"

#include <cmath>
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

void CurveBatch::endRun()
{
    if (!mTail || !mRunHasExcl)
        return;
    // The union of the run's vertical segments: every row between the extremes, except the
    // last vertex when the run only reached it at its end.
    std::int64_t lo = std::min(mRunMinExcl, mTailY);
    std::int64_t hi = std::max(mRunMaxExcl, mTailY);
    if (mTailY > mRunMaxExcl)
        hi = mTailY - 1;
    else if (mTailY < mRunMinExcl)
        lo = mTailY + 1;
    push(Op{Kind::Column, mRunWidth, mRunColour, mTailX, lo, mTailX, hi});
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

void CurveBatch::polyline(double x0, double y0, const float* xs, const float* ys, std::size_t n,
                          Colour c, int w)
{
    if (n == 0)
        return;
    line(x0, y0, xs[0], ys[0], c, w);
    if (observer)
        for (std::size_t k = 1; k < n; ++k)
            observer({DrawnOp::Line, xs[k - 1], ys[k - 1], xs[k], ys[k], c, w});
    PlotSurface& s = *mSurface;
    if (direct() || !mTail) {
        std::int64_t lx = mLastPX, ly = mLastPY;
        for (std::size_t k = 1; k < n; ++k) {
            const std::int64_t px = s.pixelX(xs[k]), py = s.pixelY(ys[k]);
            linePixels(lx, ly, px, py, c, w);
            lx = px;
            ly = py;
        }
        mLastPX = lx;
        mLastPY = ly;
    } else {
        // The run of the polyline in hand, kept in locals: the hot loop of a long curve.
        std::int64_t tx = mTailX, ty = mTailY;
        bool excl = mRunHasExcl;
        std::int64_t lo = mRunMinExcl, hi = mRunMaxExcl;
        double ax, bx, ay, by;
        s.mapping(ax, bx, ay, by);
        for (std::size_t k = 1; k < n; ++k) {
            // The arithmetic of PlotSurface::pixelX / pixelY, with the factors in registers.
            const std::int64_t px = PlotSurface::clampPixel(static_cast<double>(xs[k]) * ax + bx);
            const std::int64_t py = PlotSurface::clampPixel(static_cast<double>(ys[k]) * ay + by);
            if (px == tx) {
                if (py != ty) {
                    if (!excl) {
                        lo = hi = ty;
                        excl = true;
                    } else {
                        lo = std::min(lo, ty);
                        hi = std::max(hi, ty);
                    }
                    ty = py;
                }
                continue;
            }
            if (excl) {
                mTailX = tx;
                mTailY = ty;
                mRunMinExcl = lo;
                mRunMaxExcl = hi;
                mRunHasExcl = true;
                endRun();
                excl = false;
            }
            push(Op{Kind::Segment, w, c, tx, ty, px, py});
            tx = px;
            ty = py;
        }
        mTailX = tx;
        mTailY = ty;
        mRunHasExcl = excl;
        mRunMinExcl = lo;
        mRunMaxExcl = hi;
        mLastPX = tx;
        mLastPY = ty;
    }
    mHaveLast = true;
    mLastVersion = s.scaleVersion();
    mLastUX = xs[n - 1];
    mLastUY = ys[n - 1];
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
    switch (op.kind) {
    case Kind::Segment:
        s.setDrawWidth(op.id);
        s.pixelLine(op.x0, op.y0, op.x1, op.y1, op.c);
        ++segmentsDrawn;
        break;
    case Kind::Column:
        s.setDrawWidth(op.id);
        s.pixelColumn(op.x0, op.y0, op.y1, op.c);
        ++segmentsDrawn;
        break;
    case Kind::Pixel:
        s.setDrawWidth(op.id);
        s.pixelSet(op.x0, op.y0, op.c);
        break;
    case Kind::Marker:
        s.setDrawWidth(1);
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
