#include "plot/plot_engine.h"

#include "core/gbk.h"
#include "core/number_text.h"
#include "plot/plot_math.h"

#include <cmath>

namespace kvn {

using plotmath::signOf;

namespace {

// Loops over more ticks than this are not drawn: a stale step with a wide new window.
constexpr double kMaxTicks = 100000;

bool tickRange(float min, float max, float step, std::int64_t& lo, std::int64_t& hi)
{
    if (!(step != 0) || !std::isfinite(step) || !std::isfinite(min) || !std::isfinite(max))
        return false;
    const double a = std::floor(static_cast<double>(min) / step);
    const double b = std::floor(static_cast<double>(max) / step) + 1;
    if (!std::isfinite(a) || !std::isfinite(b) || std::abs(b - a) > kMaxTicks)
        return false;
    lo = static_cast<std::int64_t>(std::min(a, b));
    hi = static_cast<std::int64_t>(std::max(a, b));
    return true;
}

double pow10(int e) { return std::pow(10.0, e); }

// Which digits of the decade axis get a label, by the number of marks in view.
bool decadeDigitLabelled(int count, int d, bool swapped)
{
    if (count >= 48)
        return d == 1;
    if (count >= 24)
        return d == 1 || d == 2 || d == 5;
    if (count >= 12)
        return swapped ? (d == 1 || d == 2 || d == 5) : (d == 1 || d == 2 || d == 4 || d == 6 || d == 8);
    if (count >= 8)
        return swapped ? (d == 1 || d == 2 || d == 5) : true;
    return count >= 1;
}

} // namespace

std::int32_t labelExponent(float axisMin, float axisMax, bool engineering)
{
    std::int32_t e = -16;
    const double amax = std::fabs(static_cast<double>(axisMax));
    const double amin = std::fabs(static_cast<double>(axisMin));
    for (int k = 15; k >= -15; --k) {
        const double p = pow10(k);
        if (std::floor(amax / p) > 0 || std::floor(amin / p) > 0) {
            e = k;
            break;
        }
    }
    if (engineering)
        e = 3 * static_cast<std::int32_t>(std::floor(e / 3.0));
    return e;
}

bool tickStep(float span, float& step)
{
    if (!(span > 0) || !std::isfinite(span))
        return false;
    const double d = static_cast<double>(span) / 6;
    for (int k = 15; k >= -15; --k) {
        const double n = std::floor(d / pow10(k));
        if (n > 0) {
            if (n == 1)
                step = static_cast<float>(pow10(k));
            else if (n >= 2 && n <= 4)
                step = static_cast<float>(2 * pow10(k));
            else if (n >= 5 && n <= 9)
                step = static_cast<float>(5 * pow10(k));
            else
                return false;
            return true;
        }
    }
    return false;
}

QString horizontalLabelText(double value)
{
    QString t = formatPicture(value, QStringLiteral("0.###"));
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

QString verticalLabelText(double value, bool zero)
{
    if (zero)
        return QStringLiteral("0");
    return formatPicture(value, QStringLiteral("0.0000")).left(6);
}

QString decadeLabelText(int digit, int exponent)
{
    return QString::number(digit) + QStringLiteral("E") +
           (exponent >= 0 ? QStringLiteral(" ") + QString::number(exponent) : QString::number(exponent));
}

PlotEngine::PlotEngine(PlotSurfaces& surfaces, CurveSlots& curveSlots, PlotState& state,
                       DisplayOptions& display, GraphSettings& graph, ViewWindow& view,
                       PlotInputs& inputs, PlotHost& host)
    : mSurfaces(surfaces), mSlots(curveSlots), mState(state), mDisplay(display), mGraph(graph),
      mView(view), mIn(inputs), mHost(host), mBatch(surfaces.P1)
{
}

void PlotEngine::gridLine(PlotSurface& s, double x1, double y1, double x2, double y2)
{
    if (mGraph.gridType == 1) {
        s.setDrawStyle(PenStyle::Dot);
        s.line(x1, y1, x2, y2, PaletteColor(8));
        s.setDrawStyle(PenStyle::Solid);
    } else if (mGraph.gridType == 2) {
        s.line(x1, y1, x2, y2, PaletteColor(8));
    }
}

void PlotEngine::DrawAxes()
{
    if (mIn.minimized)
        return;
    PlotSurfaces& S = mSurfaces;
    for (PlotSurface* s : {&S.P1, &S.P2, &S.P1V, &S.P1H, &S.P2V})
        s->cls();
    const TechnicPara& p = *mIn.para;
    if (p.plnumtechnic == 0)
        return;

    const int sx = signOf(p.plNumXdirection), sy = signOf(p.plNumydirection);
    Edges e{};
    e.Xa = static_cast<float>(mView.mDispXCenter - sx * mView.mDispXScale / 1.8);
    e.Xb = static_cast<float>(mView.mDispXCenter + sx * mView.mDispXScale / 1.8);
    e.Ya = static_cast<float>(mView.mDispYCenter - sy * mView.mDispYScale / 1.8);
    e.Yb = static_cast<float>(mView.mDispYCenter + sy * mView.mDispYScale / 1.8);
    if (e.Xa == e.Xb || e.Ya == e.Yb)
        return;

    mState.mAxisXMin = static_cast<float>(mView.mDispXCenter - mView.mDispXScale / 1.8);
    mState.mAxisXMax = static_cast<float>(mView.mDispXCenter + mView.mDispXScale / 1.8);
    mState.mAxisYMin = static_cast<float>(mView.mDispYCenter - mView.mDispYScale / 1.8);
    mState.mAxisYMax = static_cast<float>(mView.mDispYCenter + mView.mDispYScale / 1.8);
    mView.makeExtentsConsistent();

    const bool swapped = mDisplay.gAxesSwapped;
    if (!swapped) {
        S.P1.setScale(e.Xa, e.Yb, e.Xb, e.Ya);
        S.P1V.setScale(0, e.Yb, 100, e.Ya);
        S.P1H.setScale(e.Xa, 0, e.Xb, 100);
    } else {
        S.P1.setScale(e.Ya, e.Xb, e.Yb, e.Xa);
        S.P1V.setScale(0, e.Xb, 100, e.Xa);
        S.P1H.setScale(e.Ya, 0, e.Yb, 100);
    }
    if (mIn.sw.gf_XIsTime) {
        S.P2.setScale(e.Xa, 68000, e.Xb, -2000);
        S.P2V.setScale(0, 68000, 100, -2000);
    }

    xAxis(e); // with the X grid of P2
    titles(e); // X title, Y axis, the Y axis of P2, Y title
    limitLines(e);
    for (PlotSurface* s : {&S.P1, &S.P2, &S.P1V, &S.P1H, &S.P2V})
        s->notifyChanged();
}

void PlotEngine::xAxis(const Edges& e)
{
    tickStep(mView.mDispXScale, XStep);
    XExponent = labelExponent(mState.mAxisXMin, mState.mAxisXMax, mGraph.Check_X1000 == 1);

    PlotSurfaces& S = mSurfaces;
    const bool horiz = !mDisplay.gAxesSwapped;
    std::int64_t lo = 0, hi = -1;
    if (!tickRange(mState.mAxisXMin, mState.mAxisXMax, XStep, lo, hi))
        return;
    linearTicks({XStep, XExponent, horiz, static_cast<float>(0.96 * std::fabs(e.Xb - e.Xa) / 2),
                 mView.mDispYCenter, mView.mDispYScale, e.Ya,
                 0.01 * std::fabs(e.Yb - e.Ya) * signOf(e.Yb - e.Ya), mView.mDispXCenter},
                lo, hi);
    if (mIn.sw.gf_XIsTime) {
        for (std::int64_t i = lo; i <= hi; ++i) {
            const float v = XStep * static_cast<float>(i);
            gridLine(S.P2, v, 68000, v, -2000);
            if (mGraph.Check_Graduation == 1)
                S.P2.line(v, -2000, v, -1300, 0);
        }
    }
}

void PlotEngine::yAxis(const Edges& e)
{
    tickStep(mView.mDispYScale, YStep);
    const TechnicPara& p = *mIn.para;
    const bool mott = p.plnumtechnic == 132 && p.NumDispMode == 11;
    YExponent = labelExponent(mState.mAxisYMin, mState.mAxisYMax, mGraph.Check_Y1000 == 1 && !mott);
    if (p.plnumtechnic == 101 || p.plnumtechnic == 106)
        YExponent = 0;
    if (p.plnumtechnic == 131 && (p.NumDispMode == 2 || p.NumDispMode == 7))
        YExponent = 0;

    if (mIn.sw.menu_ScaleLog && (p.plnumtechnic == 101 || p.plnumtechnic == 106)) {
        decadeAxis(e);
        return;
    }
    const bool horiz = mDisplay.gAxesSwapped;
    std::int64_t lo = 0, hi = -1;
    if (!tickRange(mState.mAxisYMin, mState.mAxisYMax, YStep, lo, hi))
        return;
    linearTicks({YStep, YExponent, horiz, static_cast<float>(0.97 * std::fabs(e.Yb - e.Ya) / 2),
                 mView.mDispXCenter, mView.mDispXScale, e.Xa,
                 0.01 * std::fabs(e.Xb - e.Xa) * signOf(e.Xb - e.Xa), mView.mDispYCenter},
                lo, hi);
}

// Grid lines, graduation ticks and labels of one linear axis; the other axis's window
// spans the grid lines, and labels stay inside the bound around the axis's own centre.
void PlotEngine::linearTicks(const LinearAxisPass& a, std::int64_t lo, std::int64_t hi)
{
    PlotSurfaces& S = mSurfaces;
    const double oc = a.otherCentre, os = a.otherSpan;
    for (std::int64_t i = lo; i <= hi; ++i) {
        const float v = a.step * static_cast<float>(i);
        if (a.horizontal)
            gridLine(S.P1, v, oc + os, v, oc - os);
        else
            gridLine(S.P1, oc + os, v, oc - os, v);
        if (mGraph.Check_Graduation == 1) {
            if (a.horizontal)
                S.P1.line(v, a.tickBase, v, a.tickBase + a.tickLen, 0);
            else
                S.P1.line(a.tickBase, v, a.tickBase + a.tickLen, v, 0);
        }
        if (!(static_cast<float>(std::fabs(static_cast<double>(v) - a.ownCentre)) < a.labelBound))
            continue;
        const double value = static_cast<double>(v) * pow10(-a.exponent);
        if (a.horizontal) {
            const QString t = horizontalLabelText(value);
            S.P1H.setForeColor(0);
            S.P1H.setFontSize(9);
            S.P1H.setCurrentY(5);
            S.P1H.setCurrentX(v - S.P1H.textWidth(t) / 2);
            S.P1H.print(t);
        } else {
            S.P1V.setCurrentY(v - S.P1V.textHeight(QStringLiteral("0000")) / 2);
            S.P1V.setCurrentX(i == 0 ? S.P1V.textWidth(QStringLiteral("000")) : 0);
            S.P1V.print(verticalLabelText(value, i == 0));
        }
    }
}

void PlotEngine::decadeAxis(const Edges& e)
{
    PlotSurfaces& S = mSurfaces;
    const bool swapped = mDisplay.gAxesSwapped;
    const float lo = mState.mAxisYMin, hi = mState.mAxisYMax;
    auto position = [](int d, int ex) { return plotmath::Log10Floor(static_cast<float>(d * pow10(ex))); };
    int count = 0;
    for (int ex = -12; ex <= 2; ++ex)
        for (int d = 1; d <= 9; ++d) {
            const float p = position(d, ex);
            count += (lo <= p && p <= hi);
        }
    const double oc = mView.mDispXCenter, os = mView.mDispXScale;
    const double tickLen = 0.01 * std::fabs(e.Xb - e.Xa) * signOf(e.Xb - e.Xa);
    for (int ex = -12; ex <= 2; ++ex) {
        for (int d = 1; d <= 9; ++d) {
            const float p = position(d, ex);
            if (lo <= p && p <= hi + 1) {
                if (swapped)
                    gridLine(S.P1, p, oc + os, p, oc - os);
                else
                    gridLine(S.P1, oc + os, p, oc - os, p);
                if (mGraph.Check_Graduation == 1) {
                    if (swapped)
                        S.P1.line(p, e.Xa, p, e.Xa + tickLen, 0);
                    else
                        S.P1.line(e.Xa, p, e.Xa + tickLen, p, 0);
                }
            }
            if (!decadeDigitLabelled(count, d, swapped))
                continue;
            const QString t = decadeLabelText(d, ex);
            if (!swapped) {
                S.P1V.setCurrentY(p - S.P1V.textHeight(QStringLiteral("0000")) / 2);
                S.P1V.setCurrentX(0);
                S.P1V.print(t);
            } else {
                S.P1H.setForeColor(0);
                S.P1H.setFontSize(9);
                S.P1H.setCurrentX(p - S.P1H.textWidth(QStringLiteral("0000")) / 2);
                S.P1H.setCurrentY(5);
                S.P1H.print(t);
            }
        }
    }
}

TitleContext PlotEngine::titleContext() const
{
    const TechnicPara& p = *mIn.para;
    TitleContext c;
    c.technic = p.plnumtechnic;
    c.dispMode = p.NumDispMode;
    c.cycleDispMode = mIn.sw.gCycleDispMode;
    c.running = mIn.f_Running;
    c.xIsTime = mIn.xIsTime();
    c.timeAxis251 = mIn.sw.mf_TimeAxis251;
    c.currentDensity = mIn.currentDensity();
    c.scaleLog = mIn.sw.menu_ScaleLog;
    c.currentOverlay = mGraph.Check_叠加电流曲线 == 1;
    c.option181Current = mIn.sw.option181Current;
    c.option212Log = mIn.sw.option212Log;
    c.showResistWave = gShowResistWave;
    c.shownTimeOffset = mState.mShownTimeOffset;
    c.xExponent = XExponent;
    c.yExponent = YExponent;
    c.currentExponent = CurrentExponent;
    c.batteryCurrentExponent = mState.m电流坐标指数;
    return c;
}

void PlotEngine::titles(const Edges& e)
{
    PlotSurfaces& S = mSurfaces;
    const bool swapped = mDisplay.gAxesSwapped;
    // X title.
    {
        const AxisTitle xt = xAxisTitle(titleContext());
        mState.mXUnitText = xt.unit;
        const QString text = mGraph.Check_XTitle == 1 ? mGraph.Text_XTitle : xt.title;
        if (swapped) {
            DrawP1YName(text);
        } else {
            S.P1H.setFontSize(15);
            S.P1H.setForeColor(mGraph.titleColor);
            S.P1H.setCurrentY(40);
            S.P1H.setCurrentX((static_cast<double>(e.Xa) + e.Xb) / 2 - S.P1H.textWidth(text) / 2);
            S.P1H.print(text);
        }
    }
    // Y axis, then the second plot's Y axis, then the Y title.
    yAxis(e);
    if (mIn.sw.gf_XIsTime) {
        YStep = 10000;
        const double oc = mView.mDispXCenter, os = mView.mDispXScale;
        const double tickLen = 0.01 * std::fabs(e.Xb - e.Xa) * signOf(e.Xb - e.Xa);
        for (int i = 0; i <= 6; ++i) {
            const double v = 10000.0 * i;
            gridLine(S.P2, oc + os, v, oc - os, v);
            if (mGraph.Check_Graduation == 1)
                S.P2.line(e.Xa, v, e.Xa + tickLen, v, 0);
            S.P2V.setCurrentY(v - S.P2V.textHeight(QStringLiteral("0000")) / 2);
            S.P2V.setCurrentX(i == 0 ? S.P2V.textWidth(QStringLiteral("000")) : 0);
            S.P2V.print(verticalLabelText(v, i == 0));
        }
    }
    const TechnicPara& p = *mIn.para;
    if ((p.plnumtechnic == 211 || p.plnumtechnic == 212) && p.NumDispMode == 0) {
        // Lift the current trace into the range of the potential.
        for (int k = 0; k <= 15; ++k) {
            if (static_cast<double>(p.piIaScale) * pow10(k) >= 0.099) {
                // A factor beyond 32 bits cannot be stored; the previous one stays.
                if (k <= 9)
                    mState.mCurrentTraceFactor = static_cast<std::int32_t>(pow10(k));
                CurrentExponent = YExponent - k;
                break;
            }
        }
    }
    const AxisTitle yt = yAxisTitle(titleContext());
    mState.mYUnitText = yt.unit;
    if (swapped) {
        const QString text = mGraph.Check_Ytitle == 1 ? mGraph.Text_YTitle : yt.title;
        S.P1H.setFontSize(15);
        S.P1H.setForeColor(mGraph.titleColor);
        S.P1H.setCurrentY(40);
        S.P1H.setCurrentX((static_cast<double>(e.Ya) + e.Yb) / 2 - S.P1H.textWidth(text) / 2);
        S.P1H.print(text);
    } else {
        DrawP1YName(mGraph.Check_Ytitle == 1 ? mGraph.Text_YTitle : yt.title);
        DrawP2YName(QStringLiteral("发光强度"));
    }
}

void PlotEngine::limitLines(const Edges& e)
{
    if (!mIn.f_Running)
        return;
    const TechnicPara& p = *mIn.para;
    PlotSurface& P1 = mSurfaces.P1;
    P1.setDrawStyle(PenStyle::Dash);
    auto across = [&](double value, int colour) { P1.line(e.Xa, value, e.Xb, value, PaletteColor(colour)); };
    const int t = p.plnumtechnic;
    if (t == 15) {
        if (p.NumCondition1En == 2)
            across(p.Condition1Value, 13);
        if (p.NumCondition1En == 1)
            across(p.Condition1Value, 11);
        if (p.NumCondition2En == 1)
            across(p.Condition2Value, 11);
    } else if (t == 66 || t == 83 || t == 92 || t == 181) {
        if (p.NumCondition0En != 0)
            across(p.Condition0Value, 9);
        if (p.NumCondition1En != 0)
            across(p.Condition1Value, 9);
    } else if (t == 106) {
        if (p.NumCondition1En != 0) {
            const float v = plotmath::Log10Floor(p.Condition1Value);
            if (mDisplay.gAxesSwapped)
                P1.line(v, e.Xa, v, e.Xb, PaletteColor(9));
            else
                across(v, 9);
        }
    } else if (t >= 141 && t <= 161) {
        const int stageSlots[4] = {2, 4, 6, 8};
        const int colours[4] = {2, 11, 13, 13};
        for (int k = 0; k < 4; ++k) {
            const int slot = stageSlots[k];
            if (gShowLimitLine[static_cast<std::size_t>(slot)] != 0)
                across(gBatLimit[static_cast<std::size_t>(batLimitIndex(0, slot))], colours[k]);
        }
    }
    P1.setDrawStyle(PenStyle::Solid);
}

// Rotated titles: a picture is redrawn only when its text changes.
namespace {

void drawRotatedTitle(PlotSurface& pic, const QString& s, Colour colour)
{
    pic.cls();
    pic.setForeColor(colour);
    // The title is centred by its length in bytes of the ANSI code page, 5 pixels a byte.
    const int n = static_cast<int>(toGbk(s).size());
    const int y = static_cast<int>(std::lround(pic.pixelHeight() / 2.0 + 5.0 * n));
    pic.printRotatedPixel(0, y, s, 24, 10);
}

} // namespace

void PlotEngine::DrawP1YName(const QString& s)
{
    if (s == mState.mP1YNameText)
        return;
    mState.mP1YNameText = s;
    drawRotatedTitle(mSurfaces.P1YName, s, mGraph.titleColor);
}

void PlotEngine::DrawP2YName(const QString& s)
{
    if (s == mP2YNameText)
        return;
    mP2YNameText = s;
    drawRotatedTitle(mSurfaces.P2YName, s, mGraph.titleColor);
}

} // namespace kvn
