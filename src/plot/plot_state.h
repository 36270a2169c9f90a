#pragma once

// The shared data model of the graph: the plot surfaces, the plot state of the main
// window, and what the plot reads of other subsystems (the curve slots among them).

#include "core/hook.h"
#include "technique/shown_cycles.h"
#include "core/ring_state.h"
#include "core/run_state.h"
#include "experiment/curve_slots.h"
#include "plot/colors.h"
#include "plot/plot_results.h"
#include "plot/plot_surface.h"
#include "technique/technic_para.h"

#include <QtCore/QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace kvn {

// Reads element i of an array; false (value untouched) when i is outside it.
inline bool at(const FloatArray* a, std::int64_t i, float& v)
{
    if (!a || i < 0 || i >= static_cast<std::int64_t>(a->size()))
        return false;
    v = (*a)[static_cast<std::size_t>(i)];
    return true;
}

// The picture boxes of the graph.
struct PlotSurfaces {
    PlotSurface Pic;     // container: headline
    PlotSurface P1;      // the plot
    PlotSurface P1V;     // Y tick labels
    PlotSurface P1H;     // X tick labels
    PlotSurface P1YName; // rotated Y title
    PlotSurface P2;      // second plot of technique 251
    PlotSurface P2V;
    PlotSurface P2YName;
    PlotSurfaces();
};

// The plot state of the main window shared by the drawing routines.
struct PlotState {
    std::int32_t mPtPlotted = 0;
    std::int32_t mPtPlotted2 = 0;
    bool mf_Plotting = false;
    bool mf_PlotRestart = false;
    bool mf_CycleViewReset = false;
    bool mf_CrossDrawn = false;
    std::int32_t m绘测图曲线模式 = 0; // MainCurveDrawMode
    std::int32_t m绘电容面模式 = 0;   // CapacitanceAreaMode
    bool gf_FitShown = false;
    std::int32_t mLeadInPoints = 0;
    std::int32_t mFitFirstCycle = 0;
    // Demonstration (scan playback).
    bool mf_DemoPlaying = false;
    bool mf_DemoPaused = false;
    std::int16_t mDemoPauseEvery = 0;
    // Left behind by every repaint.
    float mAxisXMin = 0, mAxisXMax = 0, mAxisYMin = 0, mAxisYMax = 0;
    QString mXUnitText, mYUnitText;
    std::int32_t mCurrentTraceFactor = 1;
    std::int32_t m电流坐标指数 = 0; // decade exponent of the grey current trace
    float mShownTimeOffset = 0;
    QString mP1YNameText; // last rotated title; "****" forces a redraw
    // The parameter panel's technique name and parameter lines, reached; empty outside a
    // program.
    const QString* mTechnicName = nullptr;
    const QString* mParaText = nullptr;
    QString technicName() const { return mTechnicName ? *mTechnicName : QString(); }
    QString paraText() const { return mParaText ? *mParaText : QString(); }
    // The legend boxes CkFb(0..8): a slot is ticked when its value is not 0.
    std::array<std::int16_t, 9> CkFb{1, 0, 0, 0, 0, 0, 0, 0, 0};
    bool menu_BackAdd = false; // overlay panel shown
    QString mResultText;       // result text of the measurements, built by every repaint
};

// The display boxes of the main window (value 1 = ticked) and the multi-colour menu mark.
struct DisplayOptions {
    std::int16_t Check_显示彩色 = 1;
    std::int16_t Check_显示连线 = 1;
    std::int16_t Check_显示样点 = 0;
    bool menu_MultiColor = false;
    std::int32_t gLineWidth = 1;
    bool gAxesSwapped = false;
};

// The options the plot reads of the graph settings form FG.
struct GraphSettings {
    int gridType = 1; // Option_Grid0 none, Option_Grid1 dotted, Option_Grid2 solid
    std::int16_t Check_Graduation = 1;
    std::int16_t Check_X1000 = 0;
    std::int16_t Check_Y1000 = 0;
    std::int16_t Check_XTitle = 0;
    QString Text_XTitle = QStringLiteral("Potential / V");
    std::int16_t Check_Ytitle = 0;
    QString Text_YTitle = QStringLiteral("Current / A");
    Colour titleColor = 0;                  // back colour of Pic_XTitleColor
    Colour headLineColor = PaletteColor(12); // back colour of Pic_HeadLineColor
    std::int16_t Check_叠加电流曲线 = 0;
};

// The switches and view options of other subsystems that the plot reads (the technique
// parameter set itself is read from TechnicPara).
struct PlotSwitches {
    std::int32_t gCycleDispMode = 0; // cycling view of 143, 153, 161
    bool mf_TimeAxis251 = false;     // Check_X_时间轴 of technique 251
    bool gf_XIsTime = false;         // 251: the second plot is shown
    bool menu_ScaleLog = false;      // 101, 106: decade Y axis
    // Option_显示电流(1) of the 181 view, which the view sets: the run and a reopened file
    // have the current on X.
    bool option181Current = true;
    bool option212Log = false;       // Option_对数坐标系(1) of the noise view
    bool gf_CycleByCycle = false;    // 161: "逐圈叠加", events run after every cycle start
    bool mf_叠显161 = false;          // 161: folded display (X = -1 separates the cycles)
    bool menu_OverLap = false;       // 141-159: "折叠显示(电池循环充放电)"
};

// The work arrays of the main curve (slot 0), owned by the acquisition; the sample count
// is TechnicPara::plptwork.
struct WorkCurve {
    const FloatArray* gWorkX = nullptr;
    const FloatArray* gWorkY = nullptr;
    const FloatArray* gWorkY2 = nullptr;
    // mLumiCount: the light samples stored in gWorkY2 during a 251 run, the detector link's
    // write index, which its packet reader advances; null without a detector.
    const std::int32_t* mLumiCount = nullptr;
    const std::vector<std::int32_t>* gCycleStart = nullptr;
};

// Everything the plot reads of the other subsystems.
struct PlotInputs {
    const TechnicPara* para = &gTechnicPara;
    PlotSwitches sw;
    WorkCurve work;
    bool f_Running = false;
    bool minimized = false; // the main window is minimised
    // The run's switches (mRingMode: the endless-cycle ring owns the main curve) and the
    // ring itself, which the ring plot reads and advances; null outside a program.
    const RunState* run = nullptr;
    // The cycles of 143, 153 and 161 shown, as the acquisition and the cycle views keep them;
    // null: none chosen.
    const ShownCycles* shown = nullptr;
    const ShownCycles& shownCycles() const
    {
        static const ShownCycles none{0, 0, 0};
        return shown ? *shown : none;
    }
    RingState* ring = nullptr;
    bool ringMode() const { return run && run->mRingMode; }
    const QString* gHeadLine = nullptr; // the shell's headline; none outside a program
    // The shell's switches, reached: sweeps in current density (gf_CurrentDensity) and time
    // on X for 11-13 and 251 (mf_X坐标为时间). Off outside a program.
    const bool* gf_CurrentDensity = nullptr;
    const bool* mf_X坐标为时间 = nullptr;
    bool currentDensity() const { return gf_CurrentDensity && *gf_CurrentDensity; }
    bool xIsTime() const { return mf_X坐标为时间 && *mf_X坐标为时间; }
    // Filled by curve processing and analysis; read by the repaint and the mappings.
    MeasureResults results;
    MemoState memos;
    PlotCycleCurves cycles;
    PlotNoiseSpectra noise;
};

// The main window's side of the plot: texts it shows and the pump of pending events.
struct PlotHost {
    Hook<void()> processPendingEvents{"PlotHost::processPendingEvents"};                 // default: the clock's pump
    Hook<void(const QString&)> setStatusPanel3{"PlotHost::setStatusPanel3"};         // SB1 panel 3
    Hook<void(const QString&)> displayLogLine{"PlotHost::displayLogLine"};          // DisplayLogLine
    Hook<void(const QString&, const QString&)> setReadout{"PlotHost::setReadout"}; // text_XMeasure, Text_YMeasure
    Hook<void(const QString&)> setParameterPanel{"PlotHost::setParameterPanel"};       // Text_List
    Hook<void()> refreshMenu{"PlotHost::refreshMenu"};                           // RefreshMenu
    Hook<void(int)> setDirectionButton{"PlotHost::setDirectionButton"}; // tool-bar button 15..18 pressed, the others released
    Hook<void()> displayOptionsChanged{"PlotHost::displayOptionsChanged"}; // mirror the boxes without running handlers
    Hook<void(int)> waitTicks{"PlotHost::waitTicks"};          // WaitTicks (demonstration)
    Hook<void(int)> pause{"PlotHost::pause"};              // Pause (demonstration)
    bool menuZeroFullVisible = false;
    Hook<void(bool)> setTafelFrameVisible{"PlotHost::setTafelFrameVisible"}; // Frame_TafelMeasure
    // The end of an endless-cycle run: the ring put in time order (UnrollRingBuffer) and the
    // data marked complete (mRTScanStatus 2); and the progress box PicCourse, filled from
    // (0, 0) to (x, y) in QBColor qbColor.
    Hook<void()> unrollRingBuffer{"PlotHost::unrollRingBuffer"};
    Hook<void()> ringDataComplete{"PlotHost::ringDataComplete"};
    Hook<void(double x, double y, int qbColor)> progressFill{"PlotHost::progressFill"};
};

} // namespace kvn
