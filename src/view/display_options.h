#pragma once

// The display options of the main window: the boxes of the overlay panel, the marks of the
// menu "图形浏览", the display-mode option buttons of the technique frames and the
// double-click on the plot's margin. Each handler stores the choice, mirrors it into the
// graph settings where those hold the same setting, and asks for one of three redraws.
// Logic only: the controls and the graph settings are reached through the host.

#include "core/hook.h"
#include "datafile/display_state.h"
#include "plot/plot_state.h"
#include "technique/technic_para.h"
#include "experiment/view_window.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace kvn {

// ReDrawCurve (same view), menu_ZoomFull_Click (refit) or menu_ZoomScale_Click (full
// instrument range); None asks for nothing.
enum class Redraw { None, Repaint, Fit, FullRange };

namespace display {
inline const QString kLines = QStringLiteral("Check_显示连线");
inline const QString kPoints = QStringLiteral("Check_显示样点");
inline const QString kColour = QStringLiteral("Check_显示彩色");
inline const QString kWidth = QStringLiteral("Check_显示细中粗");
inline const QString kGrid = QStringLiteral("Check_显示坐标网格");
inline const QString kTicks = QStringLiteral("Check_显示坐标刻度");
inline const QString kScaleLog = QStringLiteral("menu_ScaleLog");
inline const QString kMultiColor = QStringLiteral("menu_MultiColor");
inline const QString kOverLap = QStringLiteral("menu_OverLap");
inline const QString kSwapAxes = QStringLiteral("menu_坐标系转置");
inline const QString kPeakDisp = QStringLiteral("menu_PeakDisp");
} // namespace display

// The option groups that choose NumDispMode, with the redraw each asks for.
struct DisplayModeGroup {
    const char16_t* group;
    bool fitOnlyWhenFollowing; // refit while mf_AutoFit is set, else the full range
};
const std::vector<DisplayModeGroup>& displayModeGroups();

// What the handlers reach of the main window and the graph settings. Every member may be
// empty (an empty query answers "no").
struct DisplayOptionsHost {
    // The panel's five boxes as the data files keep them: the value stored and mirrored
    // (grid and tick labels live in the graph settings), the box shown.
    Hook<std::int32_t(DisplayBox)> displayBox{"DisplayOptionsHost::displayBox"};
    Hook<void(DisplayBox, std::int32_t)> setDisplayBox{"DisplayOptionsHost::setDisplayBox"};
    // The graph settings' width option: ticks width box k and sets the line width.
    Hook<void(int)> selectLineWidth{"DisplayOptionsHost::selectLineWidth"};
    // A box of the main window set from a handler, without running its click again.
    Hook<void(const QString& box, int index, bool)> setBox{"DisplayOptionsHost::setBox"};
    Hook<bool(const QString& item)> marked{"DisplayOptionsHost::marked"};
    Hook<void(const QString& item, bool)> setMarked{"DisplayOptionsHost::setMarked"};
    // The graph settings' thousand-step boxes and current overlay.
    Hook<bool()> x1000{"DisplayOptionsHost::x1000"};
    Hook<void(bool)> setX1000{"DisplayOptionsHost::setX1000"};
    Hook<void(bool)> setY1000{"DisplayOptionsHost::setY1000"};
    Hook<void(bool)> setCurrentOverlay{"DisplayOptionsHost::setCurrentOverlay"}; // Check_叠加电流曲线
    // The technique-131 parameter dialog's Option_DispMode(k).
    Hook<void(int)> selectDialogDisplayMode{"DisplayOptionsHost::selectDialogDisplayMode"};
    Hook<void()> RefreshMenu{"DisplayOptionsHost::RefreshMenu"};
    Hook<void(Redraw)> redraw{"DisplayOptionsHost::redraw"};
};

// The work curves the time axis of technique 251 switches between.
struct TimeAxisCurves {
    FloatArray* gWorkX = nullptr;
    const FloatArray* gWorkTime = nullptr;
    const FloatArray* gWorkPotential = nullptr;
};

class DisplayOptionsPanel {
public:
    DisplayOptionsPanel(DisplayOptions& display, PlotState& state, PlotSwitches& sw, ViewWindow& view,
                        TechnicPara& para, DisplayOptionsHost host = {});

    // Clicks of the panel's boxes with the tick they now show.
    void Check_显示彩色_Click(bool ticked);
    void Check_显示连线_Click(bool ticked);
    void Check_显示样点_Click(bool ticked);
    void Check_显示细中粗_Click(int k);
    void Check_显示坐标网格_Click(bool ticked);
    void Check_显示坐标刻度_Click(bool ticked);
    // Clicks of the menu entries (each keeps its own mark).
    void menu_ScaleLog_Click();
    void menu_MultiColor_Click();
    void menu_OverLap_Click();
    void menu_坐标系转置_Click();
    // Double-click on the margin around the plot.
    void Pic_DblClick();
    // The 251 time axis box and what it switches; batCurrent1 is the first battery
    // stage's current for the current overlay's exponent.
    void Check_X_时间轴_Click(bool ticked);
    void SelectTimeAxis();
    void Check_显示电流_Click(bool ticked, float batCurrent1);
    // A display-mode option button of one of displayModeGroups(); any other group does
    // nothing.
    void displayMode_Click(const QString& group, int k);
    void Check_DispMeasure_Click(bool ticked);

    TimeAxisCurves timeAxis;
    DisplayOptionsHost host;

private:
    void linesOrPoints(DisplayBox clicked, DisplayBox other, const QString& box, bool ticked);
    void redraw(Redraw kind);
    bool marked(const QString& item) const;
    void toggle(const QString& item);

    DisplayOptions& mDisplay;
    PlotState& mState;
    PlotSwitches& mSw;
    ViewWindow& mView;
    TechnicPara& mPara;
};

// The decade exponent of the current overlay: the smallest n >= 1 for which 10^n times the
// current exceeds a quarter of the potential range, less one (single precision). A current
// of zero or below, which never does, gives 0.
std::int32_t currentAxisExponent(float current, float potentialRange);

// Techniques whose axes can be exchanged (11-13, 101, 106).
bool axesSwappable(std::int32_t technic);

} // namespace kvn
