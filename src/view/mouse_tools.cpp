#include "view/mouse_tools.h"

#include <cmath>
#include <utility>

namespace kvn {

namespace {

// Rubber bands are white under the XOR pen, so drawing a figure twice restores the picture.
const Colour kRubberBand = PaletteColor(15);

enum class Bound { Eo, Ec, Ea, X1, X2 };
struct TafelRule {
    bool end2;   // the rule limits end 2 (else end 1)
    bool atLeast; // x >= bound (else x <= bound)
    Bound base;
    double offset;
};
// Applied in this order; a violated rule puts the end on its bound.
constexpr TafelRule kCathodic[] = {
    {false, true, Bound::Ec, 0.01}, {true, true, Bound::Ec, 0.02},  {false, false, Bound::Eo, -0.02},
    {true, false, Bound::Eo, -0.01}, {false, false, Bound::X2, -0.01},
};
constexpr TafelRule kAnodic[] = {
    {false, true, Bound::Eo, 0.02}, {true, true, Bound::Eo, 0.01},  {false, false, Bound::Ea, -0.01},
    {true, false, Bound::Ea, -0.02}, {false, true, Bound::X2, 0.01},
};

} // namespace

void applyTafelRules(std::int16_t mPj, const TafelBounds& b, float& x1, float& x2)
{
    if (mPj != 1 && mPj != 2)
        return;
    for (const TafelRule& r : mPj == 1 ? kCathodic : kAnodic) {
        float base = 0;
        switch (r.base) {
        case Bound::Eo: base = b.mTafelEo; break;
        case Bound::Ec: base = b.mTafelEcEnd; break;
        case Bound::Ea: base = b.mTafelEaEnd; break;
        case Bound::X1: base = x1; break;
        case Bound::X2: base = x2; break;
        }
        const auto bound = static_cast<float>(static_cast<double>(base) + r.offset);
        float& x = r.end2 ? x2 : x1;
        if (r.atLeast ? x < bound : x > bound)
            x = bound;
    }
}

MouseTools::MouseTools(PlotSurface& p1, ViewWindow& view, PlotState& state, const DisplayOptions& display,
                       MemoState& memos, std::int16_t& mStatus, MeasureLine& ends, MouseHost& host)
    : mMouseX1(ends.mLineX1), mMouseY1(ends.mLineY1), mMouseX2(ends.mLineX2), mMouseY2(ends.mLineY2), mP1(p1),
      mView(view), mState(state), mDisplay(display), mMemos(memos), mStatus(mStatus), mHost(host)
{
}

void MouseTools::SetPenNormal()
{
    mP1.setDrawStyle(PenStyle::Solid);
    mP1.setDrawMode(DrawMode::Copy);
}

void MouseTools::SetPenXorDotted()
{
    mP1.setDrawStyle(PenStyle::Dot);
    mP1.setDrawMode(DrawMode::Xor);
}

void MouseTools::drawBox(float x1, float y1, float x2, float y2)
{
    const bool fill = mP1.fillSolid();
    mP1.setFillSolid(false); // outline only
    mP1.box(x1, y1, x2, y2, kRubberBand);
    mP1.setFillSolid(fill);
    mP1.notifyChanged();
}

void MouseTools::drawLine()
{
    // The ends are in the curve's units: an exchanged plot shows its X upwards.
    if (mDisplay.gAxesSwapped)
        mP1.line(mMouseY1, mMouseX1, mMouseY2, mMouseX2, kRubberBand);
    else
        mP1.line(mMouseX1, mMouseY1, mMouseX2, mMouseY2, kRubberBand);
    mP1.notifyChanged();
}

void MouseTools::drawMarker(float x, float y)
{
    const float h = mView.mDispYScale / 10;
    mP1.line(x, y - h, x, y + h, kRubberBand);
    mP1.notifyChanged();
}

void MouseTools::press(int button, int shift, float x, float y)
{
    // A press on the plot ends a playing demonstration.
    mState.mf_DemoPlaying = false;
    mState.mf_DemoPaused = false;
    if (mStatus == kToolZoomBox || mStatus == kToolBaseLine) {
        // The zoom box works in picture units; a base line in the curve's, as the moves
        // give its other end.
        const bool curveUnits = mStatus == kToolBaseLine && mDisplay.gAxesSwapped;
        mMouseX1 = mMouseX2 = curveUnits ? y : x;
        mMouseY1 = mMouseY2 = curveUnits ? x : y;
        mBandShown = false;
    }
    if (asked(mHost.readoutOn) && mHost.readoutPress)
        mHost.readoutPress(button, shift, x, y);
    SetPenNormal();
    if (asked(mHost.memoShapeVisible)) {
        const int which = mHost.memoMoving ? mHost.memoMoving() : 0;
        if (which == 1) {
            mMemos.gMemo1X = x;
            mMemos.gMemo1Y = y;
        } else {
            mMemos.gMemo2X = x;
            mMemos.gMemo2Y = y;
        }
        if (mHost.hideMemoShape)
            mHost.hideMemoShape();
        if (mHost.ReDrawCurve)
            mHost.ReDrawCurve();
    }
}

void MouseTools::move(int buttons, int shift, float x, float y)
{
    if (mState.mf_DemoPlaying)
        return;
    const float px = x, py = y; // picture coordinates, as delivered
    if (mDisplay.gAxesSwapped)
        std::swap(x, y);
    if (asked(mHost.memoShapeVisible) && mHost.moveMemoShape)
        mHost.moveMemoShape(px, py);
    if (mHost.pointerReadout && !mHost.pointerReadout(shift, x, y))
        return;

    auto pointer = [this](PointerShape s) {
        if (mHost.setPointer)
            mHost.setPointer(s);
    };
    if (buttons == 0) {
        switch (mStatus) {
        case kToolZoomBox:
            pointer(PointerShape::Arrow);
            break;
        case kToolBaseLine:
            pointer(PointerShape::Cross);
            break;
        case kToolEditPeak: {
            pointer(PointerShape::Arrow);
            mDragEnd = -1;
            auto near = [this, x, y](float ex, float ey) {
                return std::fabs(x - ex) < 0.05f * mView.mDispXScale && std::fabs(y - ey) < 0.05f * mView.mDispYScale;
            };
            if (near(mMouseX1, mMouseY1)) {
                pointer(PointerShape::SizeWE);
                mDragEnd = 0;
            }
            // Tested second, so end 2 wins when both ends are near.
            if (near(mMouseX2, mMouseY2)) {
                mDragEnd = 1;
                // With the half-peak method end 2 keeps the Y where it is dropped.
                const bool halfPeak = !mHost.peakMethod || mHost.peakMethod() == 0;
                pointer(halfPeak ? PointerShape::SizeAll : PointerShape::SizeWE);
            }
            break;
        }
        default:
            break;
        }
        return;
    }
    if (buttons != kLeftButton)
        return;

    SetPenXorDotted();
    // Only a band that a move has drawn is erased: a first erase of the bare press point
    // would leave a stray pixel under the XOR pen.
    if (mStatus == kToolZoomBox) {
        if (mBandShown)
            drawBox(mMouseX1, mMouseY1, mMouseX2, mMouseY2);
        mMouseX2 = px;
        mMouseY2 = py;
        drawBox(mMouseX1, mMouseY1, mMouseX2, mMouseY2);
        mBandShown = true;
    } else if (mStatus == kToolBaseLine) {
        if (mBandShown)
            drawLine();
        mMouseX2 = x;
        mMouseY2 = y;
        drawLine();
        mBandShown = true;
    } else if (mStatus == kToolEditPeak) {
        if (asked(mHost.tafelWindow)) {
            if (mDragEnd == 0 || mDragEnd == 1) {
                float& ex = mDragEnd == 0 ? mMouseX1 : mMouseX2;
                float& ey = mDragEnd == 0 ? mMouseY1 : mMouseY2;
                drawMarker(ex, ey); // erases it
                ex = x;
                ey = y;
                if (mHost.tafelBounds && mHost.tafelBranch)
                    applyTafelRules(mHost.tafelBranch(), mHost.tafelBounds(), mMouseX1, mMouseX2);
                drawMarker(ex, ey);
            }
        } else {
            drawLine();
            if (mDragEnd == 0) {
                mMouseX1 = x;
                mMouseY1 = y;
            } else if (mDragEnd == 1) {
                mMouseX2 = x;
                mMouseY2 = y;
            }
            drawLine();
        }
    }
    SetPenNormal();
}

void MouseTools::release(float, float)
{
    if (mState.mf_DemoPlaying)
        return;
    const bool shown = std::exchange(mBandShown, false);
    if (mStatus == kToolZoomBox) {
        // ApplyZoomBox exchanges the ends on an exchanged plot; the band is in picture units.
        const float bx1 = mMouseX1, by1 = mMouseY1, bx2 = mMouseX2, by2 = mMouseY2;
        if (ApplyZoomBox()) {
            mView.mf_AutoFit = 0;
            if (mHost.ReDrawCurve)
                mHost.ReDrawCurve();
            if (mHost.clearTrackLock)
                mHost.clearTrackLock();
        } else if (shown) {
            // A refused box leaves no rubber band behind on the picture.
            SetPenXorDotted();
            drawBox(bx1, by1, bx2, by2);
            SetPenNormal();
        }
        return;
    }
    if (mStatus == kToolBaseLine && shown) {
        SetPenXorDotted();
        drawLine(); // erases the rubber line
        SetPenNormal();
    }
    if ((mStatus == kToolBaseLine || mStatus == kToolEditPeak) && mHost.lineReleased)
        mHost.lineReleased(mStatus);
}

bool MouseTools::ApplyZoomBox()
{
    if (mDisplay.gAxesSwapped) {
        std::swap(mMouseX1, mMouseY1);
        std::swap(mMouseX2, mMouseY2);
    }
    const float x1 = mMouseX1, y1 = mMouseY1, x2 = mMouseX2, y2 = mMouseY2;
    ViewWindow& v = mView;
    if (x2 == x1 || y2 == y1 || v.mDispXScale == 0 || v.mDispYScale == 0 || v.mDataXRange == 0 ||
        v.mDataYRange == 0)
        return false;
    const float dx = std::fabs(x2 - x1), dy = std::fabs(y2 - y1);
    // A side under a hundredth of the shown span is a click, not a box.
    if (dx < v.mDispXScale / 100.0f || dy < v.mDispYScale / 100.0f)
        return false;
    // A span never goes below a ten-thousandth of the data range.
    auto span = [](float side, float range) {
        const float r = range / 10000.0f > side ? 1.0f / 10000.0f : side / range;
        return r * range;
    };
    v.mDispXScale = span(dx, v.mDataXRange);
    v.mDispYScale = span(dy, v.mDataYRange);
    v.mDispXCenter = (x2 + x1) / 2;
    v.mDispYCenter = (y2 + y1) / 2;
    return true;
}

} // namespace kvn
