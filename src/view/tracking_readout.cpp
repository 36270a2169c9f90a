/*
 * Turns a pointer position into the X and Y texts beside the plot and, while the readout is on,
 * ties it to a curve sample. A move looks for the sample under the pointer, remembers its index,
 * shifts an XOR crosshair and shows the texts; with the readout off only the texts are made. A
 * press works on the index left in mTrackIndex, and mf_TrackLocked decides whether moves may still
 * change it. The stored crosshair position and the drawn flag in the plot state must match what is
 * on P1, since the next move erases by drawing again.
 */
#include "view/tracking_readout.h"

#include "core/number_text.h"
#include "technique/entry_check.h"
#include "view/mouse_tools.h"

#include <cmath>
#include <limits>

namespace kvn {

namespace {

constexpr std::int32_t kImpedance = 131;

bool between(std::int32_t t, std::int32_t lo, std::int32_t hi) { return t >= lo && t <= hi; }

// Techniques whose X reads best as a plain number of any size (times, frequencies,
// cycle counts) rather than a potential with six decimals.
bool generalX(std::int32_t t)
{
    return between(t, 51, 63) || between(t, 81, 92) || between(t, 141, 159) || t == 206 || t == kImpedance;
}

// Six decimals with a blank after the third, as potentials read: "0.123 457".
QString potentialText(float v)
{
    QString s = formatPicture(v, QStringLiteral("0.000000"));
    const qsizetype point = s.indexOf(QLatin1Char('.'));
    // "0.123457" has its point at 1, so the blank goes in at 5. The length test keeps a text with
    // fewer than three decimals as it is.
    if (point >= 0 && point + 4 <= s.size())
        s.insert(point + 4, QLatin1Char(' '));
    return s;
}

QString yText(const TechnicPara& p, bool scaleLog, float sy)
{
    const std::int32_t t = p.plnumtechnic;
    const QString sci4 = QStringLiteral("0.0000E-0");
    // On the decade axis sy is a log10 value, so -3 reads as 10^-3. The negated comparison also
    // gives an empty text for a NaN.
    if (t == 101 || t == 106) {
        // The decade axis reads the current from the log; 10 A or more is off the scale.
        if (!(sy < 1))
            return {};
        return scaleLog ? formatPicture(std::pow(10.0, static_cast<double>(sy)), sci4)
                        : formatPicture(sy, QStringLiteral("0.000000"));
    }
    if (t == kImpedance)
        return signedNumberText(sy);
    if (t == 132 && p.NumDispMode == 11) // Mott-Schottky: 1/C^2 reads in 1e12 units
        return formatPicture(static_cast<double>(sy) * 1e12, sci4);
    if (t == 211 || t == 212)
        return formatPicture(sy, QStringLiteral("0.000000E-0"));
    return formatPicture(sy, sci4);
}

} // namespace

ReadoutTexts readoutTexts(const TechnicPara& para, bool menu_ScaleLog, float sx, float sy, const QString& xUnit,
                          const QString& yUnit)
{
    QString xt, yt;
    if (para.plnumtechnic != 0) {
        xt = generalX(para.plnumtechnic) ? signedNumberText(sx) : potentialText(sx);
        yt = yText(para, menu_ScaleLog, sy);
    }
    return {QStringLiteral("X=") + xt + QLatin1Char(' ') + xUnit, QStringLiteral("Y=") + yt + QLatin1Char(' ') + yUnit};
}

TrackingReadout::TrackingReadout(PlotSurface& p1, PlotState& state, const PlotInputs& inputs,
                                 const DisplayOptions& display, TrackedCurve curve, ReadoutHost& host)
    : mP1(p1), mState(state), mIn(inputs), mDisplay(display), mCurve(curve), mHost(host)
{
}

// Number of samples that can be indexed in every array the technique needs: 500 points announced
// over arrays of 400 give 400. Impedance also needs gWorkY2 and has no samples without it. The
// loops and index checks below rely on this bound.
std::int64_t TrackingReadout::count() const
{
    if (!mCurve.gWorkX || !mCurve.gWorkY)
        return 0;
    std::int64_t n = mIn.para->plptwork;
    n = std::min<std::int64_t>(n, static_cast<std::int64_t>(mCurve.gWorkX->size()));
    n = std::min<std::int64_t>(n, static_cast<std::int64_t>(mCurve.gWorkY->size()));
    if (mIn.para->plnumtechnic == kImpedance)
        n = mCurve.gWorkY2 ? std::min<std::int64_t>(n, static_cast<std::int64_t>(mCurve.gWorkY2->size())) : 0;
    return std::max<std::int64_t>(n, 0);
}

// The point of sample i in the impedance plane; false when |Y| is 0 (no finite point).
bool TrackingReadout::impedancePoint(std::int64_t i, float& re, float& im) const
{
    // The caller keeps i within 0..count()-1; nothing is checked here.
    const auto k = static_cast<std::size_t>(i);
    const float modulus = (*mCurve.gWorkY)[k], phase = (*mCurve.gWorkY2)[k];
    if (modulus == 0)
        return false;
    // The sample holds the admittance as modulus and phase, so the impedance has the reciprocal
    // modulus: modulus 0.5 with phase 0 lies at (2, 0).
    re = std::cos(phase) / modulus;
    im = std::sin(phase) / modulus;
    // A very small modulus can overflow the quotient, and such a point must not reach the search
    // or the drawing.
    return std::isfinite(re) && std::isfinite(im);
}

void TrackingReadout::drawCross(float cx, float cy)
{
    const Colour yellow = PaletteColor(14);
    const PlotState& s = mState;
    // On an exchanged plot the value axis runs across, so each pair of coordinates is passed the
    // other way round. The pen and draw mode are those set by the caller.
    if (mDisplay.gAxesSwapped) {
        mP1.line(cy, s.mAxisXMin, cy, s.mAxisXMax, yellow);
        mP1.line(s.mAxisYMin, cx, s.mAxisYMax, cx, yellow);
    } else {
        mP1.line(s.mAxisXMin, cy, s.mAxisXMax, cy, yellow);
        mP1.line(cx, s.mAxisYMin, cx, s.mAxisYMax, yellow);
    }
}

void TrackingReadout::redraw()
{
    if (mHost.ReDrawCurve)
        mHost.ReDrawCurve();
}

bool TrackingReadout::pointerReadout(int shift, float x, float y)
{
    // With the readout off the bare pointer goes into the texts; a tracked sample replaces it
    // below.
    float sx = x, sy = y;
    if (on()) {
        const TechnicPara& p = *mIn.para;
        const bool impedance = p.plnumtechnic == kImpedance;
        const FloatArray& X = *mCurve.gWorkX;
        const std::int64_t n = count();
        // Each sample owns the pointer within half the first spacing about it.
        float w = n >= 2 ? std::fabs(X[1] - X[0]) / 2 : 0;
        // A lone sample is never found: w is then 0, which makes the interval below empty, and in
        // the impedance plane it has no neighbour to measure from.
        std::int64_t found = -1;
        for (std::int64_t i = 0; i < n && found < 0; ++i) {
            float xi = X[static_cast<std::size_t>(i)];
            if (impedance) {
                // In the plane the spacing varies: each sample takes half the step to the previous.
                float re = 0, im = 0, reOther = 0, imOther = 0;
                const std::int64_t other = i == 0 ? 1 : i - 1;
                // A sample is passed over when it or its neighbour has no finite point, because no
                // width can be formed.
                if (other >= n || !impedancePoint(i, re, im) || !impedancePoint(other, reOther, imOther))
                    continue;
                xi = re;
                w = std::fabs(re - reOther) / 2;
            }
            // The interval is half open so that neighbours do not share a border. With X at 0, 1,
            // 2 and w 0.5, a pointer at 0.5 belongs to sample 1.
            if (xi - w <= x && x < xi + w)
                found = i;
        }
        // Leaves before any drawing, so the old crosshair stays on the plot and still agrees with
        // mCrossX, mCrossY and the flag.
        if (found < 0) {
            if (mHost.showTexts)
                mHost.showTexts(QString(), QString());
            return false;
        }
        // While Shift alone is held the index is frozen, so the pointer can move to a new value
        // and the press still edits the sample tracked before.
        const bool shiftAlone = shift == kShiftKey;
        if (!mf_TrackLocked && !shiftAlone)
            mTrackIndex = static_cast<std::int32_t>(found);

        mP1.setDrawStyle(PenStyle::Dash);
        mP1.setDrawMode(DrawMode::Xor);
        // In XOR mode the same lines drawn twice restore the picture, so the old cross has to be
        // repeated at exactly its stored position. On the first move there is nothing to erase and
        // only the flag is set.
        if (mState.mf_CrossDrawn)
            drawCross(mCrossX, mCrossY); // erases the old one
        else
            mState.mf_CrossDrawn = true;

        const auto k = static_cast<std::size_t>(found);
        float cx = X[k], cy = y;
        const float yk = (*mCurve.gWorkY)[k];
        // Without Shift the cross sits on the sample; with Shift alone it shows the value a press
        // would take. In the plane both coordinates then follow the pointer, elsewhere X stays on
        // the sample.
        if (impedance) {
            if (shiftAlone) {
                cx = x;
            } else {
                float im = 0;
                // The result needs no test, since the search accepted this sample only after the
                // same call succeeded.
                impedancePoint(found, cx, im);
                cy = im;
            }
        } else if (!shiftAlone) {
            if (p.plnumtechnic == 101 || p.plnumtechnic == 106) {
                float v = yk;
                cy = Log10Floor(v);
            } else {
                // A piMultiArer of 0 leaves the stored value undivided instead of giving an
                // infinite position.
                cy = mIn.currentDensity() && p.piMultiArer != 0 ? yk / p.piMultiArer : yk;
            }
        }
        // Kept for the next move, which erases the cross from these values.
        mCrossX = cx;
        mCrossY = cy;
        sx = cx;
        sy = cy;
        drawCross(cx, cy);
        // P1 is shared, so the solid pen and copy mode are put back; later drawing would otherwise
        // come out dashed and inverted.
        mP1.setDrawStyle(PenStyle::Solid);
        mP1.setDrawMode(DrawMode::Copy);
        mP1.notifyChanged();
    }
    const ReadoutTexts t = readoutTexts(*mIn.para, mIn.sw.menu_ScaleLog, sx, sy, mState.mXUnitText, mState.mYUnitText);
    if (mHost.showTexts)
        mHost.showTexts(t.x, t.y);
    return true;
}

void TrackingReadout::pressActions(int button, int shift, float x, float y)
{
    if (button == kRightButton) {
        if (mHost.switchOff)
            mHost.switchOff();
        redraw();
    }
    if (!mHost.editAllowed || !mHost.editAllowed())
        return;
    const TechnicPara& p = *mIn.para;
    const std::int64_t n = count();
    if (shift == kShiftKey) {
        // The index may come from a longer curve, so it is checked against the present count
        // before any write.
        if (mTrackIndex < 0 || mTrackIndex >= n)
            return; // no sample to edit
        const auto k = static_cast<std::size_t>(mTrackIndex);
        const float v = mDisplay.gAxesSwapped ? x : y;
        // The plane point is stored back as modulus and phase of the admittance: a press at (3, 4)
        // writes 1/5 = 0.2 and atan(4/3), about 0.927.
        if (p.plnumtechnic == kImpedance) {
            // The pointer is read as (Z', Z''); a point on the imaginary axis or at the
            // origin has no admittance of this form and leaves the sample as it was.
            if (x == 0)
                return;
            (*mCurve.gWorkY)[k] = static_cast<float>(1.0 / std::sqrt(double(x) * x + double(y) * y));
            (*mCurve.gWorkY2)[k] = static_cast<float>(std::atan(double(y) / x));
            // The edit ends the pick, and the next move without Shift tracks the pointer again.
            mf_TrackLocked = false;
        } else if (p.plnumtechnic == 101 || p.plnumtechnic == 106) {
            (*mCurve.gWorkY)[k] = static_cast<float>(std::pow(10.0, static_cast<double>(v)));
        } else {
            (*mCurve.gWorkY)[k] = v;
        }
        redraw();
        return;
    }
    if (p.plnumtechnic != kImpedance)
        return;
    // Searches for the sample nearest to the press. The strict comparison keeps the first of
    // equally distant samples, and samples without a finite point do not take part.
    double best = 1e15;
    std::int64_t pick = -1;
    float pickRe = 0, pickIm = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        float re = 0, im = 0;
        if (!impedancePoint(i, re, im))
            continue;
        const double d = std::hypot(double(re) - x, double(im) - y);
        if (d < best) {
            best = d;
            pick = i;
            pickRe = re;
            pickIm = im;
        }
    }
    if (pick < 0)
        return;
    // Locks the picked sample against pointer moves, so that a following Shift press edits this
    // one.
    mf_TrackLocked = true;
    mTrackIndex = static_cast<std::int32_t>(pick);
    // The repaint comes before the green mark, which it would otherwise paint over.
    redraw();
    // Each arm is a twentieth of the shown X range in data units: with X from 0 to 200 it is 10,
    // so each line is 20 long.
    const float h = (mState.mAxisXMax - mState.mAxisXMin) / 20;
    const Colour green = PaletteColor(2);
    mP1.line(pickRe, pickIm - h, pickRe, pickIm + h, green);
    mP1.line(pickRe - h, pickIm, pickRe + h, pickIm, green);
    mP1.notifyChanged();
}

} // namespace kvn
