/*
 * Repaints the whole graph in layers: ReDrawCurve updates the host's controls, prints the
 * headline, resets the plot cursors and draws the axes, then puts curves, memo texts, result marks
 * and the baseline on top. The main curve comes from PlotCurve, which continues from mPtPlotted,
 * so the cursor has to be reset before it. Lines are queued in mBatch, while boxes, circles and
 * text go straight to the surface, so the queue is flushed wherever order or pen style matters.
 */
#include "plot/plot_engine.h"

#include <algorithm>
#include <cmath>

namespace kvn {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

// Draws the marks in list order. Boxes and circles bypass the queue, so it is flushed before each
// of them; otherwise lines listed earlier would end up on top.
void PlotEngine::drawMarks(const Marks& marks)
{
    PlotSurface& P1 = mSurfaces.P1;
    mBatch.setSurface(P1);
    for (const Mark& m : marks) {
        switch (m.kind) {
        case Mark::Line:
            mBatch.line(m.x0, m.y0, m.x1, m.y1, m.c, 1);
            break;
        case Mark::Box:
            mBatch.flush();
            P1.box(m.x0, m.y0, m.x1, m.y1, m.c);
            break;
        case Mark::Circle:
            mBatch.flush();
            // A circle uses only x0, y0 and x1 of the mark; y1 is ignored.
            P1.circle(m.x0, m.y0, m.x1, m.c);
            break;
        }
    }
    mBatch.flush();
}

// Draws the work curve minus the blank slot, sample by sample, taking X from the blank slot.
// Samples that cannot be formed are left out and the next good one is joined to the last good one.
void PlotEngine::绘制校正后曲线()
{
    const FloatArray& bx = mSlots.X[kSlotBlank];
    const FloatArray& by = mSlots.Y[kSlotBlank];
    const FloatArray* wy = mIn.work.gWorkY;
    const Colour green = PaletteColor(2);
    const int width = mSurfaces.P1.drawWidth();
    mBatch.setSurface(mSurfaces.P1);
    // Fails when one of the three arrays has no sample i or when the result is not finite, so the
    // loop below needs no length checks for by and wy.
    auto point = [&](std::int64_t i, double& x, double& y) {
        float a = 0, b = 0, w = 0;
        if (!at(&bx, i, a) || !at(&by, i, b) || !at(wy, i, w))
            return false;
        x = a;
        y = static_cast<float>(w - b);
        return std::isfinite(x) && std::isfinite(y);
    };
    double px = 0, py = 0;
    // pen tells whether there is a previous point to join to. Until the first good sample it is
    // false, and that sample is then drawn as a dot.
    bool pen = point(0, px, py);
    if (pen)
        mBatch.dot(px, py, green, width);
    const std::int64_t n = std::min<std::int64_t>(mIn.para->plptwork, static_cast<std::int64_t>(bx.size()));
    for (std::int64_t i = 0; i < n; ++i) {
        double x, y;
        if (!point(i, x, y))
            continue;
        if (pen)
            mBatch.line(px, py, x, y, green, width);
        else
            mBatch.dot(x, y, green, width);
        px = x;
        py = y;
        pen = true;
    }
    mBatch.flush();
}

// Draws the cycle chosen in gPeakCycle as a thick line in that cycle's colour. Each refusal
// returns before the pen width is changed.
void PlotEngine::根据圈号绘制当前圈()
{
    // Writing through this reference is defined only as long as the object behind mIn.para was not
    // itself declared const.
    TechnicPara& p = const_cast<TechnicPara&>(*mIn.para);
    if (!drawsCurrentCycle(p.plnumtechnic))
        return;
    std::int32_t n = 0;
    if (!samplesPerSegment(p.piEvInit, p.piEvFinal, p.piEvIncrement, n))
        return; // no increment: there is no segment to draw
    // Stored in the shared parameters, where genericLoop takes its cycle length from and
    // ReDrawCurve reads it for the capacitance areas.
    p.NumSaPerSegment = n;
    const std::int32_t cycle = mIn.results.peaks.gPeakCycle;
    std::int32_t first = 0, last = 0;
    if (!cycleRange(cycle, n, p.plptwork, first, last))
        return; // no cycle chosen, or not acquired yet: the pen stays at width 1
    // Cycles count from 1, so cycle 1 takes colour 0, cycle 8 colour 7 and cycle 9 colour 0 again.
    const Colour c = mSlots.gSlotColor[static_cast<std::size_t>((cycle - 1) % 8)];
    mBatch.setSurface(mSurfaces.P1);
    mSurfaces.P1.setDrawWidth(3);
    float px = 0, py = 0;
    // Starting from the first sample itself gives the first line zero length, so the cycle is not
    // joined to the one before it.
    at(mIn.work.gWorkX, first, px);
    at(mIn.work.gWorkY, first, py);
    const FloatArray* ax = mIn.work.gWorkX;
    const FloatArray* ay = mIn.work.gWorkY;
    const std::int64_t size = (ax && ay) ? static_cast<std::int64_t>(std::min(ax->size(), ay->size())) : 0;
    const std::int64_t hi = std::min<std::int64_t>(last, size - 1);
    for (std::int64_t i = first; i <= hi; ++i) {
        const float x = (*ax)[static_cast<std::size_t>(i)], y = (*ay)[static_cast<std::size_t>(i)];
        if (!std::isfinite(x) || !std::isfinite(y))
            continue;
        mBatch.line(px, py, x, y, c, 3);
        px = x;
        py = y;
    }
    mBatch.flush();
    mSurfaces.P1.setDrawWidth(1);
}

// Each layer covers the ones before it, so the order of the steps decides what stays visible. The
// resets and DrawAxes must come before any curve, because the curves are drawn in the scale the
// axes leave behind.
void PlotEngine::ReDrawCurve()
{
    MeasureResults& r = mIn.results;
    mState.mf_CrossDrawn = false;
    if (mHost.setTafelFrameVisible) {
        // Any other status or technique leaves the frame as it is.
        if (r.tool.status() == 0)
            mHost.setTafelFrameVisible(false);
        else if ((r.tool.status() == 1 || r.tool.status() == 2) && mIn.para->plnumtechnic == 101)
            mHost.setTafelFrameVisible(true);
    }
    trace(QStringLiteral("RefreshMenu"));
    if (mHost.refreshMenu)
        mHost.refreshMenu();
    const TechnicPara& p = *mIn.para;
    // With no technique chosen there is nothing to plot: the panel shows only the name, and the
    // picture and cursors stay as they are.
    if (p.plnumtechnic == 0) {
        trace(QStringLiteral("ParameterPanel"));
        if (mHost.setParameterPanel)
            mHost.setParameterPanel(mState.technicName());
        return;
    }
    const int sx = p.plNumXdirection, sy = p.plNumydirection;
    int button = 0;
    if (sx == -1 && sy == 1)
        button = 15;
    else if (sx == -1 && sy == -1)
        button = 16;
    else if (sx == 1 && sy == -1)
        button = 17;
    else if (sx == 1 && sy == 1)
        button = 18;
    // Direction values other than 1 and -1 leave the button unchanged.
    if (button != 0) {
        trace(QStringLiteral("Direction %1").arg(button));
        if (mHost.setDirectionButton)
            mHost.setDirectionButton(button);
    }

    // Headline, centred at the top of the container.
    trace(QStringLiteral("Headline"));
    PlotSurface& Pic = mSurfaces.Pic;
    Pic.cls();
    const QString headLine = mIn.gHeadLine ? *mIn.gHeadLine : QString();
    // Half the free width on each side: with left edge 0, width 1000 and a text of 200, printing
    // starts at 400.
    Pic.setCurrentX(Pic.scaleLeft() + Pic.scaleWidth() / 2 - Pic.textWidth(headLine) / 2);
    Pic.setCurrentY(100);
    Pic.setForeColor(mGraph.headLineColor);
    Pic.print(headLine);

    // Read by PlotCurve for technique 161 during a run, which then starts from its first shown
    // cycle again.
    mState.mf_CycleViewReset = true;
    mState.mPtPlotted = 0;
    mState.mPtPlotted2 = 0;
    // Shapes still queued were meant for the old scale and must not appear on the new axes.
    mBatch.discard();

    trace(QStringLiteral("DrawAxes"));
    DrawAxes();

    auto plotMain = [this] {
        trace(QStringLiteral("PlotCurve"));
        PlotCurve();
    };
    // The slot is staged before it is drawn, so changes to its colour or shape have to be made
    // before this call.
    auto overlay = [this](CurveSlotIndex k) {
        trace(QStringLiteral("Overlay %1").arg(k));
        mSlots.StageSlot(k);
        DrawOverlayCurve(k);
    };

    if (mState.gf_FitShown) {
        plotMain(); // the main curve, whatever the tick of its legend box
        mSlots.gSlotColor[kSlotFit] = PaletteColor(9);
        mSlots.gSlotShape[kSlotFit] = 12;
        overlay(kSlotFit);
    }
    if (mState.menu_BackAdd) {
        // Drawn ahead of the main curve, so that the main curve lies on top of the overlays.
        for (CurveSlotIndex k = 1; k <= 8; ++k)
            if (mState.CkFb[static_cast<std::size_t>(k)] != 0)
                overlay(k);
    } else {
        mState.CkFb[0] = 1; // the panel is hidden: the main curve is always shown
    }

    // With a fit shown the main curve has already been drawn above, beneath the fit.
    if (!mState.gf_FitShown && mState.CkFb[0] != 0) {
        mState.mPtPlotted = 0;
        if (!mIn.ringMode()) {
            auto cycle = [this] {
                trace(QStringLiteral("CurrentCycle"));
                根据圈号绘制当前圈();
            };
            auto corrected = [this] {
                trace(QStringLiteral("CorrectedCurve"));
                绘制校正后曲线();
            };
            switch (mState.m绘测图曲线模式) {
            case 0:
            case 5:
                plotMain();
                break;
            case 1:
                cycle();
                break;
            case 2:
                plotMain();
                // After the whole curve, so that the thick line of the chosen cycle covers the
                // thin one.
                cycle();
                break;
            case 6:
                corrected();
                break;
            case 7:
                plotMain();
                corrected();
                break;
            default:
                break; // no main curve
            }
        }
    }

    PlotSurface& P1 = mSurfaces.P1;
    P1.setDrawWidth(1);
    const MemoState& memo = mIn.memos;
    if (memo.gf_Memo1) {
        trace(QStringLiteral("Memo1"));
        P1.setCurrentY(memo.gMemo1Y);
        P1.setFontSize(memo.gMemo1FontSize);
        // Holds the line index within 0 to 31 whatever count is stored. X is set again for each
        // line, Y only before the first.
        const std::int32_t n = std::clamp<std::int32_t>(memo.gMemo1Count, 0, 32);
        for (std::int32_t i = 0; i < n; ++i) {
            P1.setCurrentX(memo.gMemo1X);
            P1.setForeColor(memo.gMemo1Color);
            P1.print(memo.gMemo1Lines[static_cast<std::size_t>(i)]);
        }
    }
    if (memo.gf_Memo2) {
        trace(QStringLiteral("Memo2"));
        P1.setCurrentY(memo.gMemo2Y);
        P1.setFontSize(memo.gMemo2FontSize);
        for (std::size_t i = 0; i <= 8; ++i) {
            P1.setCurrentX(memo.gMemo2X);
            P1.setForeColor(mSlots.gSlotColor[i]);
            P1.print(memo.gMemo2Lines[i]);
        }
    }

    trace(QStringLiteral("ParameterPanel"));
    // Kept after it is shown, because the result text is appended below and the whole panel is
    // sent again.
    QString panel = mState.technicName() + kCrLf + mState.paraText();
    if (mHost.setParameterPanel)
        mHost.setParameterPanel(panel);

    const FloatArray* X = mIn.work.gWorkX;
    const FloatArray* Y = mIn.work.gWorkY;
    if (mState.m绘电容面模式 > 0 && r.Check_显示面积 == 1) {
        trace(QStringLiteral("CapacitanceAreas"));
        drawMarks(capacitanceAreaMarks(r, mState.m绘电容面模式, p.NumSaPerSegment, X, Y,
                                       mIn.xIsTime()));
    }

    if (r.menu_PeakDisp) {
        trace(QStringLiteral("ResultText"));
        mState.mResultText = resultText(r, p, X);
        panel += mState.mResultText;
        if (mHost.setParameterPanel)
            mHost.setParameterPanel(panel);
        trace(QStringLiteral("PeakMarks"));
        drawMarks(peakMarks(r, X, Y, mDisplay.gAxesSwapped));
        const int j = r.tool.entry();
        // The entry is checked against 0 to 31 before it indexes gPeakOn, so this order of tests
        // has to stay.
        if (j >= 0 && j < 32 && r.peaks.gPeakOn[static_cast<std::size_t>(j)] > 0 && r.tool.status() >= 1) {
            trace(QStringLiteral("MeasuredEntry"));
            drawMarks(measuredEntryMarks(r, X, Y, mView, mDisplay.gAxesSwapped));
        }
    }

    if (tinResultsValid(r) && p.plnumtechnic == 86) {
        trace(QStringLiteral("TinMarks"));
        drawMarks(tinMarks(r, p.plnumtechnic, X, mView));
    }

    if (r.gf_ShowBaseline) {
        // Drawn as stored, the line the corrected curve subtracts.
        trace(QStringLiteral("Baseline"));
        P1.setDrawStyle(PenStyle::Dot);
        mBatch.setSurface(P1);
        mBatch.line(r.gBaseX1, r.gBaseY1, r.gBaseX2, r.gBaseY2, PaletteColor(9), 1);
        // The line is only queued, so it must be flushed while the dotted style is still set; the
        // solid pen is restored afterwards for later drawing.
        mBatch.flush();
        P1.setDrawStyle(PenStyle::Solid);
    }
}

} // namespace kvn
