#pragma once

// The view control of the main window: fitting the view window to the curves and the zoom
// commands of the menu "图形浏览" and the tool bar. Logic only; the main window calls these
// from its menu and tool-bar handlers and wires the host.

#include "core/hook.h"
#include "plot/plot_state.h"
#include "experiment/view_window.h"

#include <cstdint>
#include <functional>

namespace kvn {

// What the fit reads beyond the plot's inputs.
struct ViewInputs {
    bool menu_OverLap = false;   // "折叠显示(电池循环充放电)" marked
};

// The main window's side of the view commands.
struct ViewHost {
    Hook<void()> ReDrawCurve{"ViewHost::ReDrawCurve"}; // repaint in the present window
    Hook<void()> MakeTxtPara{"ViewHost::MakeTxtPara"}; // rebuild the parameter text
};

class ViewControl {
public:
    // Every reference is held; the plot inputs give the parameter set (through `plot.para`),
    // the work curve, the switches and f_Running. gStepValue and gBatLimit are read from the
    // technique tables.
    ViewControl(ViewWindow& view, PlotState& state, CurveSlots& curveSlots,
                DisplayOptions& display, PlotInputs& plot, ViewInputs& in, ViewHost& host);

    // Sets the data extents and the shown window from the ticked curves (or, during a run,
    // from the run's extents and the parameters). Nothing ticked: nothing changes.
    void FitViewToCurves();

    // "全图形显示 自适应显示": fit to the curves, then repaint.
    void menu_ZoomFull_Click();
    // "全量程显示": X fitted to the curves, Y the technique's full range, then repaint.
    void menu_ZoomScale_Click();
    // "增高图形", "降低图形", "放大图形", "缩小图形": spans about the unchanged centres.
    void menu_Tall_Click();
    void menu_Flat_Click();
    void menu_ZoomIn_Click();
    void menu_ZoomOut_Click();

private:
    struct Fit;
    void fitLive();
    void fitImpedance();
    void fitImpedanceVsParameter(); // 132, 133
    void fitCapacitance();          // 171
    void fitCapacitanceVsFrequency(); // 172
    void fitAtRest();
    void storeY(float lo, float hi);
    void storeX(float lo, float hi);
    void repaint();
    void makeTxtPara();

    ViewWindow& mView;
    PlotState& mState;
    CurveSlots& mSlots;
    DisplayOptions& mDisplay;
    PlotInputs& mPlot;
    ViewInputs& mIn;
    ViewHost& mHost;
};

} // namespace kvn
