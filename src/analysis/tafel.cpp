#include "analysis/tafel.h"

#include "core/number_text.h"
#include "experiment/work_curves.h"
#include "plot/plot_math.h"
#include "plot/plot_results.h"
#include "technique/technic_para.h"
#include "view/host_call.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kvn::analysis {

namespace {

constexpr std::int32_t kTafelTechnique = 101;
constexpr std::size_t kFewestFitPoints = 5;

constexpr std::array<TafelBoxRow, 4> kBoxes = {{
    {TafelBox::EcMin, u"Text_TafelEcMin", u"Label_TafelEcMin", u"EcMin", u"0.06", kTafelCathodic},
    {TafelBox::EcMax, u"Text_TafelEcMax", u"Label_TafelEcMax", u"EcMax", u"0.11", kTafelCathodic},
    {TafelBox::EaMin, u"Text_TafelEaMin", u"Label_TafelEaMin", u"EaMin", u"0.06", kTafelAnodic},
    {TafelBox::EaMax, u"Text_TafelEaMax", u"Label_TafelEaMax", u"EaMax", u"0.11", kTafelAnodic},
}};

// A bound computed in double from a Single, then rounded back: the comparisons are on Singles.
float single(double v) { return static_cast<float>(v); }

bool inCurve(std::int32_t i, std::int32_t n) { return i >= 0 && i < n; }

float log10Magnitude(float v) { return plotmath::Log10Floor(v); }

// A window as a plain number text that reads back as the same Single: seven digits do not
// always (0.060546875 gives "0.06054688", one Single above), and the window read back from its
// box must land on the sample it was taken from.
QString windowText(float v)
{
    const QString plain = plainNumberText(v);
    if (static_cast<float>(readValueText(plain)) == v)
        return plain;
    return QString::number(static_cast<double>(v), 'g', 9);
}

} // namespace

std::int32_t TafelCurve::size() const
{
    const auto shorter = static_cast<std::int64_t>(std::min(x.size(), y.size()));
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, shorter));
}

std::span<const TafelBoxRow> tafelBoxes() { return kBoxes; }

void limitTafelWindow(float span, float& lo, float& hi)
{
    if (lo < 0.01f)
        lo = 0.01f;
    if (hi < 0.02f)
        hi = 0.02f;
    const float loInside = single(static_cast<double>(span) - 0.02);
    if (loInside < lo)
        lo = loInside;
    const float hiInside = single(static_cast<double>(span) - 0.01);
    if (hiInside < hi)
        hi = hiInside;
    const float hiBeyond = single(static_cast<double>(lo) + 0.01);
    if (hiBeyond > hi)
        hi = hiBeyond;
}

bool FindTafelBranches(const TafelCurve& c, PeakTable& t, std::int16_t k, TafelState& s)
{
    if (k != kTafelCathodic && k != kTafelAnodic)
        return false;
    const auto e = static_cast<std::size_t>(k);
    const std::int32_t n = c.size();
    if (n < 1)
        return false;
    auto X = [&c](std::int32_t i) { return c.x[static_cast<std::size_t>(i)]; };
    auto Y = [&c](std::int32_t i) { return c.y[static_cast<std::size_t>(i)]; };

    // The corrosion potential: the first sign change of the current.
    for (std::int32_t i = 0; i + 1 < n; ++i) {
        const float a = Y(i), b = Y(i + 1);
        if ((a <= 0 && b > 0) || (a >= 0 && b < 0)) {
            t.gPeakTop[e] = i;
            s.bounds.mTafelEo = X(i);
            break;
        }
    }
    const float eo = s.bounds.mTafelEo;
    const float x0 = X(0), xLast = X(n - 1);

    // The branch's far end and its length.
    float span = 0;
    if (k == kTafelCathodic) {
        s.bounds.mTafelEcEnd = x0 >= eo ? xLast : x0;
        span = s.mTafelSpanC = std::fabs(s.bounds.mTafelEcEnd - eo);
    } else {
        s.bounds.mTafelEaEnd = x0 > eo ? x0 : xLast;
        span = s.mTafelSpanA = std::fabs(s.bounds.mTafelEaEnd - eo);
    }
    limitTafelWindow(span, t.gPeakWinLo[e], t.gPeakWinHi[e]);

    // The window's samples, walking away from Eo along the branch.
    const std::int32_t top = t.gPeakTop[e];
    if (!inCurve(top, n))
        return false;
    const bool downward = (k == kTafelCathodic && x0 < eo) || (k == kTafelAnodic && x0 > eo);
    const std::int32_t step = downward ? -1 : 1;
    bool nearFound = false, farFound = false;
    for (std::int32_t i = top; inCurve(i, n) && !(nearFound && farFound); i += step) {
        const float d = std::fabs(X(i) - eo);
        if (!nearFound && d >= t.gPeakWinLo[e]) {
            t.gPeakEnd[e] = i;
            nearFound = true;
        }
        if (!farFound && d >= t.gPeakWinHi[e]) {
            t.gPeakStart[e] = i;
            farFound = true;
        }
    }
    // Kept from before (a table read from a file, a longer curve), a window end can lie off
    // this curve; its points cannot be read.
    const std::int32_t first = t.gPeakStart[e], last = t.gPeakEnd[e];
    if (!inCurve(first, n) || !inCurve(last, n))
        return false;
    const std::int32_t middle = (last + first) / 2;

    // The fit points: overpotential and log10|i|, from the far end towards Eo.
    const std::int32_t count = std::abs(last - first) + 1;
    s.mFitX.assign(static_cast<std::size_t>(count), 0.0f);
    s.mFitY.assign(static_cast<std::size_t>(count), 0.0f);
    const float xTop = X(top);
    for (std::int32_t j = 0; j < count; ++j) {
        const std::int32_t at = first < top ? first + j : first - j;
        s.mFitX[static_cast<std::size_t>(j)] = std::fabs(X(at) - xTop);
        s.mFitY[static_cast<std::size_t>(j)] = log10Magnitude(Y(at));
    }

    // A short window keeps the branch's previous slope; so does a fit that cannot be made,
    // rather than taking the slope another branch left behind.
    bool fitted = false;
    if (s.mFitX.size() >= kFewestFitPoints && LineFitLeastSquares(s.mFitX, s.mFitY, s.mFit) && s.mFit.slope != 0) {
        t.gPeakArea[e] = 1.0f / s.mFit.slope;
        fitted = true;
    }
    // The log current at the window's middle carried back to Eo along the Tafel slope; a
    // branch without a slope has none.
    if (t.gPeakArea[e] != 0)
        t.gPeakHeight[e] = log10Magnitude(Y(middle)) - std::fabs(X(middle) - eo) / t.gPeakArea[e];
    return fitted;
}

bool tafelWindowFromMarkers(const TafelCurve& c, PeakTable& t, std::int16_t k, float x1, float x2)
{
    if (k < 1 || k > 8)
        return false;
    const auto e = static_cast<std::size_t>(k);
    const std::int32_t n = c.size();
    auto crosses = [&c](std::int32_t i, float v) {
        const float a = c.x[static_cast<std::size_t>(i)], b = c.x[static_cast<std::size_t>(i) + 1];
        return (a >= v && v > b) || (a <= v && v < b);
    };
    for (std::int32_t i = 0; i + 1 < n; ++i) {
        if (crosses(i, x1))
            t.gPeakStart[e] = i;
        if (crosses(i, x2))
            t.gPeakEnd[e] = i;
    }
    return inCurve(t.gPeakStart[e], n) && inCurve(t.gPeakEnd[e], n) && inCurve(t.gPeakTop[e], n);
}

TafelAnalysis::TafelAnalysis(TafelModel model, TafelHost h) : host(std::move(h)), m(model) {}

TafelCurve TafelAnalysis::curve() const { return {m.work.gWorkX, m.work.gWorkY, m.para.plptwork}; }

QString TafelAnalysis::text(TafelBox b) const { return host.boxText ? host.boxText(b) : QString(); }

void TafelAnalysis::setText(TafelBox b, const QString& t) { call(host.setBoxText, b, t); }

void TafelAnalysis::AutoTafel()
{
    PeakTable& t = m.peaks;
    t.gPeakCycle = 0;
    t.gPeakMethod = 3;
    m.mStatus = 2;
    if (t.gPeakTop[1] == 0) {
        for (std::size_t k : {1u, 2u}) {
            t.gPeakWinLo[k] = kTafelDefaultLo;
            t.gPeakWinHi[k] = kTafelDefaultHi;
        }
    }
    setText(TafelBox::EcMin, windowText(t.gPeakWinLo[1]));
    setText(TafelBox::EcMax, windowText(t.gPeakWinHi[1]));
    setText(TafelBox::EaMin, windowText(t.gPeakWinLo[2]));
    setText(TafelBox::EaMax, windowText(t.gPeakWinHi[2]));
    FitTafelAnodic();
    call(host.selectCathodic);
    m.mPj = kTafelCathodic;
    FitTafelCathodic();
    call(host.showMeasurement);
    m.mDealling = 1;
    call(host.RefreshMenu);
    call(host.ReDrawCurve);
}

void TafelAnalysis::Cmd_自动塔菲尔_Click()
{
    m.peaks.gPeakTop[1] = 0;
    AutoTafel();
}

void TafelAnalysis::FitTafelCathodic() { fitBranch(kTafelCathodic, TafelBox::EcMin, TafelBox::EcMax); }

void TafelAnalysis::FitTafelAnodic() { fitBranch(kTafelAnodic, TafelBox::EaMin, TafelBox::EaMax); }

void TafelAnalysis::fitBranch(std::int16_t k, TafelBox minBox, TafelBox maxBox)
{
    PeakTable& t = m.peaks;
    const auto e = static_cast<std::size_t>(k);
    m.mPj = k;
    t.gPeakWinLo[e] = static_cast<float>(readValueText(text(minBox)));
    t.gPeakWinHi[e] = static_cast<float>(readValueText(text(maxBox)));
    FindTafelBranches();
    const TafelCurve c = curve();
    const std::int32_t n = c.size();
    const std::int32_t first = t.gPeakStart[e], last = t.gPeakEnd[e], top = t.gPeakTop[e];
    // An entry belongs to the curve it was measured on: off it there is nothing to show.
    if (!inCurve(first, n) || !inCurve(last, n) || !inCurve(top, n))
        return;
    auto X = [&c](std::int32_t i) { return c.x[static_cast<std::size_t>(i)]; };
    auto Y = [&c](std::int32_t i) { return c.y[static_cast<std::size_t>(i)]; };
    MeasureLine line = host.measureLine ? host.measureLine() : MeasureLine{};
    line.mLineX1 = X(first);
    line.mLineY1 = log10Magnitude(Y(first));
    line.mLineX2 = X(last);
    line.mLineY2 = log10Magnitude(Y(last));
    call(host.setMeasureLine, line);
    // The windows as they were actually used.
    setText(maxBox, formatPicture(std::fabs(X(first) - X(top)), QStringLiteral("0.000")));
    setText(minBox, formatPicture(std::fabs(X(last) - X(top)), QStringLiteral("0.000")));
    t.gPeakOn[e] = 1;
    m.para.NumResult = 2;
}

void TafelAnalysis::FindTafelBranches()
{
    if (m.para.plnumtechnic != kTafelTechnique)
        return;
    analysis::FindTafelBranches(curve(), m.peaks, m.mPj, state);
    call(host.ReDrawCurve);
    call(host.RefreshMenu);
}

void TafelAnalysis::Option_Tafel_Click(int index)
{
    if (index == kTafelCathodic) {
        FitTafelCathodic();
        call(host.enableBranch, kTafelCathodic);
    } else if (index == kTafelAnodic) {
        FitTafelAnodic();
        call(host.enableBranch, kTafelAnodic);
    }
}

void TafelAnalysis::Cmd_TafelExe_Click()
{
    if (host.cathodicSelected && host.cathodicSelected())
        FitTafelCathodic();
    else
        FitTafelAnodic();
}

void TafelAnalysis::Cmd_TafelExit_Click() { call(host.menu_MeasureData_Click); }

void TafelAnalysis::tafelWindowReleased()
{
    PeakTable& t = m.peaks;
    const std::int16_t k = m.mPj;
    if (k < 1 || k > 8)
        return;
    const auto e = static_cast<std::size_t>(k);
    const TafelCurve c = curve();
    const std::int32_t n = c.size();
    MeasureLine ends = host.measureLine ? host.measureLine() : MeasureLine{};
    // Ends dragged past each other run against the stored window: they go back to it.
    if (inCurve(t.gPeakStart[e], n) && inCurve(t.gPeakEnd[e], n)) {
        auto sign = [](float v) { return (v > 0) - (v < 0); };
        const float stored = c.x[static_cast<std::size_t>(t.gPeakEnd[e])] -
                             c.x[static_cast<std::size_t>(t.gPeakStart[e])];
        if (sign(stored) != sign(ends.mLineX2 - ends.mLineX1)) {
            Let_mXm(t, k, c.x, c.y, n, ends);
            call(host.setMeasureLine, ends);
        }
    }
    if (!tafelWindowFromMarkers(c, t, k, ends.mLineX1, ends.mLineX2))
        return;
    const float top = c.x[static_cast<std::size_t>(t.gPeakTop[e])];
    const QString far = windowText(std::fabs(c.x[static_cast<std::size_t>(t.gPeakStart[e])] - top));
    const QString near = windowText(std::fabs(c.x[static_cast<std::size_t>(t.gPeakEnd[e])] - top));
    if (k == kTafelCathodic) {
        setText(TafelBox::EcMax, far);
        setText(TafelBox::EcMin, near);
        FitTafelCathodic();
    } else {
        setText(TafelBox::EaMax, far);
        setText(TafelBox::EaMin, near);
        FitTafelAnodic();
    }
}

} // namespace kvn::analysis
