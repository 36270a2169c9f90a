// Fitting the view window to the curves: the fit at rest of every technique, the live rules
// while an experiment runs, and the impedance and capacitance rules.

#include "view/view_control.h"

#include "plot/plot_math.h"
#include "technique/technic_para.h"
#include "view/impedance_range.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace kvn {

namespace {

using plotmath::Log10Floor;
using plotmath::Log10Plain;

bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }
// Both ends count. Technique 161 lies outside this range and has its own branches below.
bool isBattery(int t) { return inRange(t, 141, 159); }

// Stage marks of the battery techniques: 1000 plus the stage number.
constexpr float kStageMark = 1000;

// A missing curve becomes an empty span, so the length checks below also cover null pointers.
std::span<const float> spanOf(const FloatArray* a)
{
    return a ? std::span<const float>(*a) : std::span<const float>();
}

// Element i, or false when i is outside the array or the value is not finite (a statement
// that would fail is skipped, its target keeps its value).
bool value(std::span<const float> a, std::int64_t i, float& v)
{
    if (i < 0 || i >= static_cast<std::int64_t>(a.size()))
        return false;
    const float x = a[static_cast<std::size_t>(i)];
    if (!std::isfinite(x))
        return false;
    v = x;
    return true;
}

// Same contract as value(): on false, v is untouched. The entries are sample indexes, used below
// to look up X and, by their difference, to work out durations.
bool cycleStart(const std::vector<std::int32_t>* cs, std::int64_t i, std::int32_t& v)
{
    if (!cs || i < 0 || i >= static_cast<std::int64_t>(cs->size()))
        return false;
    v = (*cs)[static_cast<std::size_t>(i)];
    return true;
}

void setIfFinite(float& target, double v)
{
    // The test follows the narrowing to float, so a double too large for a float is dropped as
    // well, and so is the infinite result of dividing by a zero period.
    const float f = static_cast<float>(v);
    if (std::isfinite(f))
        target = f;
}

float chargeEndVoltage() { return gBatLimit[batLimitIndex(0, 8)]; }
float dischargeEndVoltage() { return gBatLimit[batLimitIndex(0, 4)]; }

} // namespace

// The working values of one fit. Each axis is seeded by its first usable value; a curve
// without one leaves them as they are.
struct ViewControl::Fit {
    float xl = 0, xh = 0, yl = 0, yh = 0;
    float smallAbs = 0; // smallest |Y| seen (101, 106)
    // Code that assigns limits directly must set these flags too; otherwise the next scanned
    // sample would replace the limits instead of widening them.
    bool xSeeded = false, ySeeded = false;

    void x(float v)
    {
        // The first value sets both ends, so the initial 0 does not enter the range: samples 5 and
        // 3 give 3 to 5, not 0 to 5.
        if (!xSeeded) {
            xl = xh = v;
            xSeeded = true;
        } else {
            if (v < xl)
                xl = v;
            if (v > xh)
                xh = v;
        }
    }
    void y(float v)
    {
        const float a = std::fabs(v);
        if (!ySeeded) {
            yl = yh = v;
            smallAbs = a;
            ySeeded = true;
        } else {
            if (v < yl)
                yl = v;
            if (v > yh)
                yh = v;
            if (a < smallAbs)
                smallAbs = a;
        }
    }
    // Samples from..n-1 of a curve; a sample counts when X and Y are finite (and, with
    // `skipMarks`, Y is no stage mark).
    void scanXY(const float* X, const float* Y, std::int64_t from, std::int64_t n, bool skipMarks)
    {
        // The arrays are read without a bounds check, so n must not exceed the length of either
        // one. The callers clamp it first.
        std::int64_t i = from;
        // Seed, then the plain loop.
        for (; i < n && !(xSeeded && ySeeded); ++i) {
            const float a = X[i], b = Y[i];
            if (!std::isfinite(a) || !std::isfinite(b) || (skipMarks && b >= kStageMark))
                continue;
            x(a);
            y(b);
        }
        float lx = xl, hx = xh, ly = yl, hy = yh, s = smallAbs;
        // Branch-free selects so that the loop vectorises: a sample that does not count
        // leaves every extreme as it is.
        const float markLimit = skipMarks ? kStageMark : std::numeric_limits<float>::infinity();
        constexpr float kMax = std::numeric_limits<float>::max();
        for (; i < n; ++i) {
            const float a = X[i], b = Y[i];
            const float m = std::fabs(b);
            // Comparisons with NaN are false and infinity exceeds kMax, so this one expression
            // rejects both without calling isfinite.
            const bool ok = std::fabs(a) <= kMax && m <= kMax && b < markLimit;
            lx = ok && a < lx ? a : lx;
            hx = ok && a > hx ? a : hx;
            ly = ok && b < ly ? b : ly;
            hy = ok && b > hy ? b : hy;
            s = ok && m < s ? m : s;
        }
        xl = lx, xh = hx, yl = ly, yh = hy, smallAbs = s;
    }
    void scanY(std::span<const float> Y, std::int64_t from, std::int64_t to, bool skipMarks)
    {
        // Both bounds are clamped here, so unlike scanXY this may be given a count beyond the end
        // of the curve.
        to = std::min<std::int64_t>(to, static_cast<std::int64_t>(Y.size()));
        for (std::int64_t i = std::max<std::int64_t>(from, 0); i < to; ++i) {
            const float b = Y[static_cast<std::size_t>(i)];
            if (!std::isfinite(b) || (skipMarks && b >= kStageMark))
                continue;
            y(b);
        }
    }
    // Forgets the Y range but keeps X, for display modes that replace the main curve's Y values by
    // another quantity. If no value follows, Y stays at 0 to 0.
    void resetY()
    {
        yl = yh = smallAbs = 0;
        ySeeded = false;
    }
};

// Stores the data limits and makes the displayed window equal to them, which discards any zoom on
// this axis. A flat curve gives a range of 0.
void ViewControl::storeY(float lo, float hi)
{
    mView.mDataYMax = hi;
    mView.mDataYMin = lo;
    mView.mDataYMid = (lo + hi) / 2;
    mView.mDataYRange = hi - lo;
    mView.mDispYCenter = mView.mDataYMid;
    mView.mDispYScale = mView.mDataYRange;
}

void ViewControl::storeX(float lo, float hi)
{
    mView.mDataXMin = lo;
    mView.mDataXMax = hi;
    mView.mDataXMid = (lo + hi) / 2;
    mView.mDataXRange = hi - lo;
    mView.mDispXCenter = mView.mDataXMid;
    mView.mDispXScale = mView.mDataXRange;
}

void ViewControl::FitViewToCurves()
{
    // With no entry equal to 1 the view is left exactly as it is.
    if (std::none_of(mState.CkFb.begin(), mState.CkFb.end(), [](std::int16_t v) { return v == 1; }))
        return;
    // These five techniques test f_Running themselves, so they branch off before the choice
    // between the live fit and the fit at rest.
    switch (mPlot.para->plnumtechnic) {
    case 131:
        fitImpedance();
        return;
    case 132:
    case 133:
        fitImpedanceVsParameter();
        return;
    case 171:
        fitCapacitance();
        return;
    case 172:
        fitCapacitanceVsFrequency();
        return;
    default:
        break;
    }
    if (mPlot.f_Running)
        fitLive();
    else
        fitAtRest();
}

// Collects the limits in one Fit: first from the main curve, then from the overlaid slots, which
// can only widen what is already seeded. The view is written once at the end, so no half-finished
// window is stored.
void ViewControl::fitAtRest()
{
    const TechnicPara& p = *mPlot.para;
    const int t = p.plnumtechnic;
    const WorkCurve& w = mPlot.work;
    const std::span<const float> X = spanOf(w.gWorkX), Y = spanOf(w.gWorkY), Y2 = spanOf(w.gWorkY2);
    // The count is cut to the shorter of the X and Y arrays, so the loops below can index both
    // directly. A missing curve gives 0 and skips the main part.
    const std::int64_t n =
        std::min<std::int64_t>({static_cast<std::int64_t>(p.plptwork),
                                static_cast<std::int64_t>(X.size()), static_cast<std::int64_t>(Y.size())});
    const std::vector<std::int32_t>* cs = w.gCycleStart;
    const std::int32_t first = mPlot.shownCycles().mPt起始循环;
    const std::int32_t shown = mPlot.shownCycles().m显示循环数;
    Fit f;

    // Duration between the starts of cycles a and b (working value untouched when either
    // is unknown).
    auto cycleSpan = [&](float& target, double factor, std::int64_t a, std::int64_t b) {
        // The duration is the difference of the start indexes times the sample period: starts 100
        // and 600 with period 0.01 and factor 1.2 give 6.
        std::int32_t sa = 0, sb = 0;
        if (cycleStart(cs, a, sa) && cycleStart(cs, b, sb))
            setIfFinite(target, factor * p.piperiodP * (static_cast<double>(sb) - sa));
    };
    auto firstCycleX = [&](float& target) {
        std::int32_t s = 0;
        float v = 0;
        if (cycleStart(cs, first, s) && value(X, s, v))
            target = v;
    };

    if (mState.CkFb[0] != 0 && n > 0) {
        if (isBattery(t)) {
            if ((t == 143 || t == 153) && mIn.menu_OverLap) {
                // With menu_OverLap, X runs from 0 to 1.2 times the length of a single cycle:
                // cycle 0 when plnumsegment is 1, otherwise cycle 1.
                f.xl = 0;
                if (p.plnumsegment == 1)
                    cycleSpan(f.xh, 1.2, 0, 1);
                else
                    cycleSpan(f.xh, 1.2, 1, 2);
            } else if (t == 143 || t == 153) {
                firstCycleX(f.xl);
                cycleSpan(f.xh, 1.0, first, static_cast<std::int64_t>(first) + shown);
            } else {
                f.xl = 0;
                // Starting from 0 keeps the origin in view and ignores negative X. NaN fails the
                // comparison, and infinity is caught by isfinite.
                float hi = 0;
                for (std::int64_t i = 0; i < n; ++i)
                    if (X[i] > hi && std::isfinite(X[i]))
                        hi = X[i];
                f.xh = hi;
            }
            // Only X is marked as seeded, since its limits were assigned above. Y still has to be
            // seeded by the scan, which leaves out sample 0 and the stage marks.
            f.xSeeded = true;
            f.scanY(Y, 1, n, true);
        } else if (t == 161) {
            // Both axes get assigned limits in this branch, so slots overlaid later widen them. An
            // unlisted display mode leaves 0 to 0.
            f.xSeeded = f.ySeeded = true;
            const PlotCycleCurves& c = mPlot.cycles;
            auto perCycle = [&](const FloatArray* a, float floor) {
                f.xl = 0;
                f.yl = 0;
                // The count is made signed before 1 is subtracted, so with no cycles the index is
                // -1, value() refuses it and the right end stays 0.
                value(spanOf(c.gUndoX), static_cast<std::int64_t>(c.count()) - 1, f.xh);
                // The floor keeps the Y axis from collapsing when the values are all zero: modes 3
                // and 6 then show 0 to 1e-6.
                float hi = floor;
                const std::span<const float> s = spanOf(a);
                const std::int64_t m = std::min<std::int64_t>(c.count(), s.size());
                for (std::int64_t i = 0; i < m; ++i)
                    if (std::isfinite(s[i]) && s[i] > hi)
                        hi = s[i];
                f.yh = hi;
            };
            switch (mPlot.sw.gCycleDispMode) {
            case 0:
                firstCycleX(f.xl);
                cycleSpan(f.xh, 1.0, first, static_cast<std::int64_t>(first) + shown);
                f.yh = chargeEndVoltage();
                f.yl = dischargeEndVoltage();
                break;
            case 1:
                firstCycleX(f.xl);
                if (shown == 1)
                    cycleSpan(f.xh, 1.1, first, static_cast<std::int64_t>(first) + 1);
                else
                    cycleSpan(f.xh, 1.1, static_cast<std::int64_t>(first) + 1,
                              static_cast<std::int64_t>(first) + 2);
                f.yh = chargeEndVoltage();
                f.yl = dischargeEndVoltage();
                break;
            case 2:
            case 5:
                perCycle(c.gUndoY2, 1e-12f);
                break;
            case 3:
            case 6:
                perCycle(c.gUndoY, 1e-6f);
                break;
            case 4:
            case 7:
                perCycle(c.gCyclePeriod, 0.001f);
                break;
            default:
                break;
            }
        } else {
            f.scanXY(X.data(), Y.data(), 0, n, false);
            // Y2 is drawn against the same Y axis here, so its samples from 1 on widen the range
            // found for Y.
            if (p.NumE2Mode > 0)
                f.scanY(Y2, 1, n, false);
            // Makes the axis include zero. A range of 3 to 5 becomes 0 to 5 and -5 to -2 becomes
            // -5 to 0. A mixed range such as -2 to 5 becomes 0 to 5, because the first test has
            // already raised yl to 0 when the second one runs.
            if (inRange(t, 271, 276) && !gShowResistWave) {
                if (f.yh > 0)
                    f.yl = 0;
                if (f.yl < 0)
                    f.yh = 0;
            }
            if (t == 211 || t == 212) {
                const PlotNoiseSpectra& ns = mPlot.noise;
                const std::int64_t N = ns.count();
                // A spectrum: Y seeded at the first bin shown, then widened over bins
                // 1..last.
                auto spectrum = [&](const FloatArray* a, std::int64_t last) {
                    f.resetY();
                    const std::span<const float> s = spanOf(a);
                    float v = 0;
                    if (value(s, ns.m始显谱, v))
                        f.y(v);
                    f.scanY(s, 1, last + 1, false);
                };
                // Y already holds the range of the main curve. Mode 0 widens it by Y2, mode 1
                // drops it and takes Y2 alone, and mode 2 has no case and keeps it unchanged.
                switch (p.NumDispMode) {
                case 0:
                    f.scanY(Y2, 1, n, false);
                    break;
                case 1:
                    f.resetY();
                    f.scanY(Y2, 0, n, false);
                    break;
                case 3:
                case 4:
                    f.xl = 0;
                    // The right end is the inverse of the sample period, 100 for a period of 0.01.
                    // Modes 5 and 6 end at half of that, 50, and scan half as many bins.
                    setIfFinite(f.xh, 1.0 / p.piperiodP);
                    spectrum(p.NumDispMode == 3 ? ns.gNoiseAmpE : ns.gNoiseAmpI, N);
                    break;
                case 5:
                case 6:
                    f.xl = 0;
                    setIfFinite(f.xh, 0.5 / p.piperiodP);
                    spectrum(p.NumDispMode == 5 ? ns.gNoiseRmsE : ns.gNoiseRmsI, N / 2);
                    break;
                case 7:
                case 8: {
                    const FloatArray* a = p.NumDispMode == 7 ? ns.gNoisePsdE : ns.gNoisePsdI;
                    if (mPlot.sw.option212Log) {
                        // The left end is the logarithm of 1 / (period times N), written as a
                        // negated logarithm. With period 0.01 and N = 1000, X runs from -1 to
                        // about 1.7.
                        float v = 0;
                        if (Log10Plain(static_cast<float>(static_cast<double>(p.piperiodP) * N), v))
                            f.xl = -v;
                        if (Log10Plain(static_cast<float>(0.5 / p.piperiodP), v))
                            f.xh = v;
                        f.resetY();
                        const std::span<const float> s = spanOf(a);
                        // Cut to the last existing element; an empty spectrum gives -1 and the
                        // loop does not run. Bin 0 is left out, and values without a logarithm are
                        // passed over.
                        const std::int64_t last = std::min<std::int64_t>(N / 2, static_cast<std::int64_t>(s.size()) - 1);
                        for (std::int64_t i = 1; i <= last; ++i)
                            if (Log10Plain(s[static_cast<std::size_t>(i)], v))
                                f.y(v);
                    } else {
                        f.xl = 0;
                        setIfFinite(f.xh, 0.5 / p.piperiodP);
                        spectrum(a, N / 2);
                    }
                    break;
                }
                default:
                    break;
                }
            }
        }
    }

    // Slots join the fit even when the main curve is hidden; the first usable one then seeds the
    // axes.
    if (mState.menu_BackAdd) {
        for (CurveSlotIndex k = 1; k <= 8; ++k) {
            if (mState.CkFb[static_cast<std::size_t>(k)] == 0)
                continue;
            // Slots share one staging buffer, so each must be scanned before the next is staged.
            // The count is cut to the staged lengths because scanXY does not check them.
            mSlots.StageSlot(k);
            const std::int64_t m = std::min<std::int64_t>(
                {static_cast<std::int64_t>(mSlots.gSlotCount[static_cast<std::size_t>(k)]),
                 static_cast<std::int64_t>(mSlots.gStageX.size()),
                 static_cast<std::int64_t>(mSlots.gStageY.size())});
            if (m > 0)
                f.scanXY(mSlots.gStageX.data(), mSlots.gStageY.data(), 0, m, isBattery(t));
        }
    }

    storeY(f.yl, f.yh);
    // These techniques show Y on a logarithmic scale. The linear limits stored just above are read
    // back for the largest magnitude, and smallAbs supplies the smallest, as the sign is lost in
    // the logarithm.
    if (t == 101 || t == 106) {
        const float m = std::max(std::fabs(mView.mDataYMax), std::fabs(mView.mDataYMin));
        const float s = f.smallAbs;
        const float area = p.piMultiArer;
        // Only 106 divides by the area before taking the logarithm; 101 uses the value as it is.
        auto decade = [&](float v) { return Log10Floor(t == 101 ? v : v / area); };
        // Magnitudes up to 1e-12 are not passed to the logarithm. A curve of zeros gets the fixed
        // window from -12 to -3.
        mView.mDataYMax = m > 1e-12f ? decade(m) : -3.0f;
        mView.mDataYMin = s > 1e-12f ? decade(s) : -12.0f;
        storeY(mView.mDataYMin, mView.mDataYMax);
    }
    storeX(f.xl, f.xh);
}

// Sets the window from the parameters and a few samples instead of scanning the growing curve.
// What a technique does not set here comes from the stored data limits, so a value that is not yet
// known leaves the earlier window in place.
void ViewControl::fitLive()
{
    const TechnicPara& p = *mPlot.para;
    const int t = p.plnumtechnic;
    const std::span<const float> X = spanOf(mPlot.work.gWorkX), Y = spanOf(mPlot.work.gWorkY);
    ViewWindow& v = mView;
    v.mDispYCenter = v.mDataYMid;
    v.mDispYScale = v.mDataYRange;
    // Changes only the displayed window and leaves the data limits alone. The absolute difference
    // allows the two ends in either order.
    auto yWindow = [&](float a, float b) {
        v.mDispYCenter = (a + b) / 2;
        v.mDispYScale = std::fabs(a - b);
    };

    if (t == 106) {
        // The upper end comes from the larger of the two currents, and the window extends seven
        // decades below it.
        v.mDataYMax = Log10Floor(p.Condition1Value > p.piIaScale ? p.Condition1Value : p.piIaScale);
        v.mDataYMin = v.mDataYMax - 7;
        storeY(v.mDataYMin, v.mDataYMax);
    } else if (t == 141 || t == 151 || t == 155 || t == 142 || t == 152 || t == 156) {
        const bool charging = t == 141 || t == 151 || t == 155;
        float y1 = 0;
        // The window spans from sample 1 to the voltage at which the step ends. Until sample 1
        // exists, the stored Y window set above remains.
        if (value(Y, 1, y1))
            yWindow(y1, charging ? chargeEndVoltage() : dischargeEndVoltage());
    } else if (t == 143 || t == 153 || t == 161) {
        yWindow(dischargeEndVoltage(), chargeEndVoltage());
        const std::vector<std::int32_t>* cs = mPlot.work.gCycleStart;
        const ShownCycles& shown = mPlot.shownCycles();
        mState.mFitFirstCycle = shown.mPt起始循环;
        auto cycleX = [&](std::int64_t c, float& out) {
            std::int32_t s = 0;
            return cycleStart(cs, c, s) && value(X, s, out);
        };
        // Stays 0 when the start of the first shown cycle is unknown, so the window then begins at
        // 0.
        float x0 = 0;
        cycleX(mState.mFitFirstCycle, x0);
        const std::int32_t cur = shown.mPt当前循环;
        double range = v.mDataXRange;
        if (cur <= 1) {
            // No complete cycle can be measured yet, so the window is the elapsed time with some
            // room to grow: 500 points at period 0.1 give 70.7.
            range = 1.414 * p.piperiodP * p.plptwork;
        } else {
            float a = 0, b = 0;
            // The length of the previous cycle stands for all shown ones, plus a tenth of a cycle
            // as margin. Starts at 40 and 60 with 3 cycles shown give 20 * 3.1 = 62.
            if (cycleX(cur, a) && cycleX(static_cast<std::int64_t>(cur) - 1, b))
                range = (static_cast<double>(a) - b) * (shown.m显示循环数 + 0.1);
        }
        if (!(range >= 2))
            range = 2; // also a range that could not be formed
        v.mDataXRange = static_cast<float>(range);
        // Half the range is added to x0 so that the window's left edge falls on the start of the
        // first shown cycle.
        v.mDataXMid = x0 + v.mDataXRange / 2;
    } else if (t == 211 || t == 212) {
        switch (p.NumDispMode) {
        case 0:
        case 2:
            // The window is symmetric about zero, from minus to plus the full scale. Modes 0 and 2
            // use the potential scale and mode 1 the current scale; other modes keep the stored
            // window.
            v.mDispYScale = 2 * p.EvScale;
            v.mDispYCenter = 0;
            break;
        case 1:
            v.mDispYScale = 2 * p.piIaScale;
            v.mDispYCenter = 0;
            break;
        default:
            break;
        }
    } else if (t == 251) {
        if (mPlot.sw.mf_TimeAxis251) {
            // Increment divided by scan rate is the time per point, so 0.001 / 0.1 * 2000 points
            // gives 20. A zero rate gives no finite value and keeps the old range.
            setIfFinite(v.mDataXRange, static_cast<double>(p.piEvIncrement) / p.piRatioScan * p.NumSaInCurve);
            v.mDataXMid = v.mDataXRange / 2;
        } else {
            v.mDataXMid = (p.piEvInit + p.piEvFinal) / 2;
            // The absolute value covers scans that run towards lower potentials.
            v.mDataXRange = std::fabs(p.piEvFinal - p.piEvInit);
        }
    }
    v.mDispXCenter = v.mDataXMid;
    v.mDispXScale = v.mDataXRange;
}

void ViewControl::fitImpedance()
{
    const TechnicPara& p = *mPlot.para;
    const bool autoFit = mView.mf_AutoFit != 0;
    const bool running = mPlot.f_Running;
    // The main curve goes through the staging triple, as every measured curve does.
    auto copy = [](const FloatArray* from, FloatArray& to) {
        // A missing curve clears its buffer; otherwise the values of a previously staged slot
        // would be fitted as the main curve.
        if (from)
            to.assign(from->begin(), from->end());
        else
            to.clear();
    };
    copy(mPlot.work.gWorkX, mSlots.gStageX);
    copy(mPlot.work.gWorkY, mSlots.gStageY);
    copy(mPlot.work.gWorkY2, mSlots.gStageY2);
    float xl = 0, xh = 0, yl = 0, yh = 0;
    // The main curve must be measured before the loop below, because StageSlot() reuses the same
    // buffers.
    FindImpedanceRange(mSlots.gStageX, mSlots.gStageY, mSlots.gStageY2, p.plptwork, p.NumDispMode,
                       autoFit, running, xl, xh, yl, yh);
    if (mState.menu_BackAdd) {
        for (CurveSlotIndex k = 1; k <= 8; ++k) {
            if (mState.CkFb[static_cast<std::size_t>(k)] == 0)
                continue;
            mSlots.StageSlot(k);
            float a = 0, b = 0, c = 0, d = 0;
            FindImpedanceRange(mSlots.gStageX, mSlots.gStageY, mSlots.gStageY2,
                               mSlots.gSlotCount[static_cast<std::size_t>(k)], p.NumDispMode,
                               autoFit, running, a, b, c, d);
            // The window is the union of the ranges, so each overlaid curve can only enlarge it.
            xl = std::min(xl, a);
            xh = std::max(xh, b);
            yl = std::min(yl, c);
            yh = std::max(yh, d);
        }
    }
    storeY(yl, yh);
    storeX(xl, xh);
    if (running) {
        // While running, the displayed window is widened about its centre to leave room for points
        // still to come; the data limits stay exact. X data from 0 to 100 is shown from -25 to
        // 125.
        mView.mDispXScale *= 1.5f;
        mView.mDispYScale *= 1.5f;
    }
}

// Each display mode derives its own quantity from the samples and sets only the Y limits. The
// range, middle and displayed window are then computed once for all modes, and X is handled
// separately at the end.
void ViewControl::fitImpedanceVsParameter()
{
    const TechnicPara& p = *mPlot.para;
    const std::span<const float> X = spanOf(mPlot.work.gWorkX), Y = spanOf(mPlot.work.gWorkY),
                                 Y2 = spanOf(mPlot.work.gWorkY2);
    const std::int64_t n = std::min<std::int64_t>(p.plptwork, static_cast<std::int64_t>(Y.size()));
    const std::int64_t n2 = std::min<std::int64_t>(n, static_cast<std::int64_t>(Y2.size()));
    ViewWindow& v = mView;
    switch (p.NumDispMode) {
    case 1: {
        // The displayed quantity is 1 / Y. A largest inverse of 500, from Y = 0.002, gives an
        // upper limit of 750. Starting at 1 keeps the limit at 1.5 or more, and a Y close to zero
        // counts as 1e9 instead of dividing.
        float top = 1;
        for (std::int64_t i = 0; i < n; ++i) {
            const float a = Y[i];
            if (!std::isfinite(a))
                continue;
            const float z = std::fabs(a) > 1e-20f ? 1.0f / a : 1e9f;
            if (std::isfinite(z) && z > top)
                top = z;
        }
        v.mDataYMax = 1.5f * top;
        v.mDataYMin = 0;
        break;
    }
    case 2: {
        float top = 0;
        if (mPlot.f_Running) {
            // A fixed phase while running keeps the axis steady: 1.57 * 57.2958 * 1.5 + 0.19625 is
            // about 135.1. At rest the largest measured phase takes its place.
            top = 1.57f;
        } else {
            for (std::int64_t i = 0; i < n2; ++i)
                if (std::isfinite(Y2[i]) && Y2[i] > top)
                    top = Y2[i];
        }
        v.mDataYMin = -0.19625f;
        v.mDataYMax = static_cast<float>(top * 57.2958 * 1.5 + 0.19625);
        break;
    }
    case 11:
        // Technique 133 has no range of its own in this mode and keeps the Y limits it had.
        if (p.plnumtechnic == 132) {
            // Without a sample the range stays negative, from 1e12 down to 1e-12.
            float lo = 1e12f, hi = 1e-12f;
            for (std::int64_t i = 0; i < n2; ++i) {
                // The capacitance comes from Y and the sine of the phase at a fixed frequency, and
                // the axis shows 1 / c squared. A Y of 0 makes that infinite and is skipped,
                // whereas a sine of 0 makes c infinite and s 0, which still counts.
                const double c = Y[i] / (6.2831853 * p.FreqInit * std::sin(static_cast<double>(Y2[i]))) * 1e6;
                const float s = static_cast<float>(1 / (c * c));
                if (!std::isfinite(s))
                    continue;
                lo = std::min(lo, s);
                hi = std::max(hi, s);
            }
            v.mDataYMin = lo;
            v.mDataYMax = hi;
        }
        break;
    default:
        break;
    }
    // Runs for every mode, so one that set no limits still gets a window that matches the stored
    // ones.
    v.mDataYRange = v.mDataYMax - v.mDataYMin;
    v.mDataYMid = (v.mDataYMax + v.mDataYMin) / 2;
    v.mDispYCenter = v.mDataYMid;
    v.mDispYScale = v.mDataYRange;

    if (mPlot.f_Running) {
        if (p.plnumtechnic == 133) {
            // For 133 the span is the planned duration, known before the samples arrive: 200
            // samples at period 0.5 give 0 to 100. Technique 132 takes the potential limits
            // instead.
            v.mDataXRange = static_cast<float>(static_cast<double>(p.piperiodP) * p.NumSaInCurve);
            v.mDataXMid = v.mDataXRange / 2;
        } else {
            v.mDataXRange = std::fabs(p.piEvFinal - p.piEvInit);
            v.mDataXMid = (p.piEvFinal + p.piEvInit) / 2;
        }
    } else {
        float a = 0, b = 0;
        // At rest only the first and last X are used, not the extremes in between. If either is
        // missing or not finite, or there is no Y sample, the X window is unchanged.
        if (value(X, 0, a) && value(X, std::min<std::int64_t>(p.plptwork, X.size()) - 1, b) && n > 0) {
            v.mDataXRange = std::fabs(b - a);
            v.mDataXMid = (a + b) / 2;
        }
    }
    v.mDispXCenter = v.mDataXMid;
    v.mDispXScale = v.mDataXRange;
}

void ViewControl::fitCapacitance()
{
    const TechnicPara& p = *mPlot.para;
    const std::span<const float> Y = spanOf(mPlot.work.gWorkY), Y2 = spanOf(mPlot.work.gWorkY2);
    // Y and Y2 are read at the same index, so the shortest of the three counts limits the loop.
    const std::int64_t n = std::min<std::int64_t>(
        {static_cast<std::int64_t>(p.plptwork), static_cast<std::int64_t>(Y.size()),
         static_cast<std::int64_t>(Y2.size())});
    // Starting from 0 means that negative capacitances, from a negative sine, never set the limit.
    // With no usable sample the range is 0.
    float top = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        // A phase whose sine is 0 gives no capacitance; such samples are skipped.
        const float c = static_cast<float>(std::max(Y[i], 1e-9f) /
                                           (6.2831853 * p.FreqInit * std::sin(static_cast<double>(Y2[i]))));
        if (std::isfinite(c) && c > top)
            top = c;
    }
    ViewWindow& v = mView;
    v.mDataYMax = 1.5f * top;
    v.mDataYMin = 0;
    v.mDataYRange = v.mDataYMax;
    v.mDataYMid = v.mDataYMax / 2;
    v.mDispYCenter = v.mDataYMid;
    v.mDispYScale = v.mDataYRange;
    // X as for the impedance against potential.
    const std::span<const float> X = spanOf(mPlot.work.gWorkX);
    // While running, the window covers the whole planned scan; afterwards it covers the span
    // actually measured.
    if (mPlot.f_Running) {
        v.mDataXRange = std::fabs(p.piEvFinal - p.piEvInit);
        v.mDataXMid = (p.piEvFinal + p.piEvInit) / 2;
    } else {
        float a = 0, b = 0;
        if (n > 0 && value(X, 0, a) && value(X, std::min<std::int64_t>(p.plptwork, X.size()) - 1, b)) {
            v.mDataXRange = std::fabs(b - a);
            v.mDataXMid = (a + b) / 2;
        }
    }
    v.mDispXCenter = v.mDataXMid;
    v.mDispXScale = v.mDataXRange;
}

void ViewControl::fitCapacitanceVsFrequency()
{
    const TechnicPara& p = *mPlot.para;
    const std::span<const float> X = spanOf(mPlot.work.gWorkX), Y = spanOf(mPlot.work.gWorkY),
                                 Y2 = spanOf(mPlot.work.gWorkY2);
    // X joins the limit here because mode 1 uses it as the frequency of each sample, unlike the
    // fixed FreqInit in fitCapacitance().
    const std::int64_t n = std::min<std::int64_t>(
        {static_cast<std::int64_t>(p.plptwork), static_cast<std::int64_t>(X.size()),
         static_cast<std::int64_t>(Y.size()), static_cast<std::int64_t>(Y2.size())});
    float top = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        // Mode 1 shows capacitance, the other modes the inverse tangent ratio of the phase. A
        // phase of 0.1 gives about 9.97 and so an upper limit near 11.96. The floor of 1e-9 turns
        // a phase of zero or below into a very large finite value instead of a division by zero.
        const double v = p.NumDispMode == 1
                             ? std::max(Y[i], 1e-9f) / (6.2831853 * X[i] * std::sin(static_cast<double>(Y2[i])))
                             : 1 / std::tan(static_cast<double>(std::max(Y2[i], 1e-9f)));
        const float c = static_cast<float>(v);
        if (std::isfinite(c) && c > top)
            top = c;
    }
    ViewWindow& w = mView;
    w.mDataYMax = 1.2f * top;
    w.mDataYMin = 0;
    storeY(w.mDataYMin, w.mDataYMax);
    // X comes from the frequency limits in the parameters, not from the samples, so the window is
    // the same during and after a run.
    w.mDataXMin = Log10Floor(p.FreqFinal);
    w.mDataXMax = Log10Floor(p.FreqInit);
    // The absolute value allows a sweep in either direction; with FreqInit below FreqFinal,
    // mDataXMin is the larger of the two but the range stays positive.
    w.mDataXRange = std::fabs(w.mDataXMin - w.mDataXMax);
    w.mDataXMid = (w.mDataXMin + w.mDataXMax) / 2;
    w.mDispXCenter = w.mDataXMid;
    w.mDispXScale = w.mDataXRange;
}

} // namespace kvn
