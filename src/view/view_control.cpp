// The zoom commands of the main window's menu "图形浏览".

#include "view/view_control.h"

#include "plot/plot_math.h"
#include "technique/technic_para.h"

#include <cmath>

namespace kvn {

namespace {

bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The step factors are the decimal constants, applied in double and stored as Single.
constexpr double kShrink = 0.707;
// The two factors are not exact inverses: 0.707 * 1.414 is 0.999698, so a span of 100 zoomed in
// and out again comes back as about 99.97.
constexpr double kGrow = 1.414;

void shrink(float& span, float range)
{
    // The limit is tested before the step, so the last step may end a little below it. With a
    // range of 1000, a span of 1.2 becomes 0.848 and then stays.
    if (static_cast<double>(range) / 1000 < span)
        span = static_cast<float>(span * kShrink);
}

// Flat clamps when the span passes the cap; zoom out also when it reaches it.
void grow(float& span, float range, bool clampAtCap)
{
    // Steps first and clamps afterwards: with a range of 1 the cap is 1000, and a span of 800 goes
    // to 1131.2 and is cut to 1000.
    span = static_cast<float>(span * kGrow);
    const double cap = static_cast<double>(range) * 1000;
    if (cap < span || (clampAtCap && cap == span))
        span = static_cast<float>(cap);
}

} // namespace

ViewControl::ViewControl(ViewWindow& view, PlotState& state, CurveSlots& curveSlots,
                         DisplayOptions& display, PlotInputs& plot, ViewInputs& in, ViewHost& host)
    : mView(view), mState(state), mSlots(curveSlots), mDisplay(display), mPlot(plot), mIn(in),
      mHost(host)
{
}

void ViewControl::repaint()
{
    // A drawing pass interrupted by this command starts again in the new window.
    if (mState.mf_Plotting)
        mState.mf_PlotRestart = true;
    if (mHost.ReDrawCurve)
        mHost.ReDrawCurve();
}

void ViewControl::makeTxtPara()
{
    if (mHost.MakeTxtPara)
        mHost.MakeTxtPara();
}

void ViewControl::menu_ZoomFull_Click()
{
    const TechnicPara& p = *mPlot.para;
    ViewWindow& v = mView;
    // The full fit alone leaves this at -1; every other zoom command here sets it to 0.
    v.mf_AutoFit = -1;
    FitViewToCurves();
    if (p.plnumtechnic == 131 && mPlot.f_Running && (p.NumDispMode == 5 || p.NumDispMode == 6)) {
        // Both spans end at the larger one, so the plane has equal scales during the run: X 8 and
        // Y 3 become 8 and 8. At most one of the two tests acts.
        if (v.mDispYScale < v.mDispXScale)
            v.mDispYScale = v.mDispXScale;
        if (v.mDispXScale < v.mDispYScale)
            v.mDispXScale = v.mDispYScale;
    }
    // Must follow the fit, whose extents it only widens. With a piIaScale of 0.01 the Y extents
    // reach at least from -0.00001 to 0.00001.
    if (p.plnumtechnic <= 13) {
        // A sweep never shows less than a thousandth of its current range.
        const float a = p.piIaScale / 1000;
        if (a > v.mDataYMax)
            v.mDataYMax = a;
        if (-a < v.mDataYMin)
            v.mDataYMin = -a;
        storeY(v.mDataYMin, v.mDataYMax);
    }
    makeTxtPara();
    repaint();
}

void ViewControl::menu_ZoomScale_Click()
{
    const TechnicPara& p = *mPlot.para;
    const int t = p.plnumtechnic;
    ViewWindow& v = mView;
    v.mf_AutoFit = 0;
    FitViewToCurves();

    if (t == 131) {
        if (p.NumDispMode == 5 || p.NumDispMode == 6) {
            // The complex planes at X:Y = 4:3.
            if (v.mDispXScale * 3 / 4 > v.mDispYScale)
                v.mDispYScale = v.mDispXScale * 3 / 4;
            // Only the smaller span grows, so nothing fitted is cut off. X 8 with Y 3 gives Y 6,
            // and X 4 with Y 6 gives X 8.
            if (v.mDispYScale * 4 / 3 > v.mDispXScale)
                v.mDispXScale = v.mDispYScale * 4 / 3;
        }
        // Impedance keeps its fitted extents and leaves here, without storeY and without
        // rebuilding the parameter text.
        repaint();
        return;
    }

    // Starts from the fitted extents, so a branch below that sets one bound or none keeps the fit
    // for the rest.
    float lo = v.mDataYMin, hi = v.mDataYMax;
    // Sets the window to -|a|..|a|. A value that is not finite, such as a quotient by zero, leaves
    // the fitted extents in place.
    auto symmetric = [&](double a) {
        const float f = static_cast<float>(std::fabs(a));
        if (std::isfinite(f)) {
            lo = -f;
            hi = f;
        }
    };
    const int mode = p.NumDispMode;
    // Tested before the range 11 to 44, which also contains 15.
    if (t == 15) {
        const double top = static_cast<double>(p.piIaScale) / p.piMultiArer;
        if (p.NumCondition1En > 0 && std::fabs(p.Condition1Value) > top)
            symmetric(p.Condition1Value);
        else
            symmetric(top);
    } else if (inRange(t, 11, 44)) {
        symmetric(p.NumE2Mode > 0 && p.IaScaleE2 > p.piIaScale ? p.IaScaleE2 : p.piIaScale);
    } else if (inRange(t, 81, 92) || inRange(t, 141, 161) || t == 181 || t == 206 || t == 220) {
        symmetric(p.EvScale);
    } else if (t == 101) {
        hi = plotmath::Log10Floor(static_cast<float>(static_cast<double>(p.piIaScale) / p.piMultiArer));
        // Y is in decades here: a top of -2 shows -8 to -2.
        lo = hi - 6;
    } else if (t == 106) {
        // The decades of the fit stay.
    } else if (t == 132 || t == 133) {
        if (mode == 1)
            hi = 5 * v.mDispYScale;
        else if (mode == 2)
            hi = 90;
    } else if (t == 171) {
        lo = 0;
        hi = 5 * v.mDispYScale;
    } else if (t == 172) {
        lo = 0;
        hi = 2 * v.mDispYScale;
    } else if (t == 211 || t == 212) {
        if (mode == 0 || mode == 2)
            symmetric(p.EvScale);
        else if (mode == 1)
            symmetric(p.piIaScale);
    } else if (inRange(t, 271, 276)) {
        if (gShowResistWave)
            symmetric(p.EvScale);
        else if (gStepValue[1] != 0) // without a test current the extents stay
            symmetric(static_cast<double>(p.RhScale) * p.EvScale / gStepValue[1]);
    } else {
        symmetric(p.piIaScale);
    }
    storeY(lo, hi);
    makeTxtPara();
    repaint();
}

void ViewControl::menu_Tall_Click()
{
    ViewWindow& v = mView;
    v.mf_AutoFit = 0;
    // A smaller span makes the curve taller. On an exchanged plot the X data run vertically, so
    // their span is the one to change.
    if (mDisplay.gAxesSwapped)
        shrink(v.mDispXScale, v.mDataXRange);
    else
        shrink(v.mDispYScale, v.mDataYRange);
    repaint();
}

void ViewControl::menu_Flat_Click()
{
    ViewWindow& v = mView;
    v.mf_AutoFit = 0;
    if (mDisplay.gAxesSwapped)
        grow(v.mDispXScale, v.mDataXRange, false);
    else
        grow(v.mDispYScale, v.mDataYRange, false);
    repaint();
}

void ViewControl::menu_ZoomIn_Click()
{
    ViewWindow& v = mView;
    v.mf_AutoFit = 0;
    // Each span has its own limit, so one may stop while the other still shrinks, and the
    // proportions then change.
    shrink(v.mDispYScale, v.mDataYRange);
    shrink(v.mDispXScale, v.mDataXRange);
    repaint();
}

void ViewControl::menu_ZoomOut_Click()
{
    ViewWindow& v = mView;
    v.mf_AutoFit = 0;
    grow(v.mDispXScale, v.mDataXRange, true);
    grow(v.mDispYScale, v.mDataYRange, true);
    repaint();
}

} // namespace kvn
