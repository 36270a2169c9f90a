#pragma once

// The result view of fast charge/discharge cycling (161), "显示 测量 统计": which cycles are
// shown and evaluated, how they are drawn (eight display modes), and the block of statistics
// of the evaluated cycle. Logic only; the window is thin.

#include "core/hook.h"
#include "process/cycles.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace kvn::analysis {

// What the statistics text reads besides the statistics.
struct CycleTextInputs {
    std::int32_t first = 0;    // mPt起始循环
    std::int32_t count = 0;    // m显示循环数
    float cycleOffset = 0;     // gCycleOffset
    float electrodeSystem = 3; // gElectrodeSystem: 3 three-electrode cell
    float activeMass = 1;      // gActiveMass, g
    float area = 1;            // piMultiArer, cm²
};

// The three blocks of Text_显示结果, every line ending in "\r\n". A line whose divisor is 0
// shows its label and "无".
QString cycleStatisticsText(const process::CycleStats& s, const CycleTextInputs& in);

// The sampling percentage shown at load: 200000 samples drawn, as a share of the curve.
QString samplingPercentText(std::int32_t samples);
// The share of samples the folded display draws, from the box: above 50 it is all of them.
std::int32_t foldPercent(const QString& text);
// The decade the current overlay is raised by to fit a quarter of the voltage range.
std::int32_t currentOverlayExponent(float chargeCurrent, float voltageRange);
// The Change of Text_起始循环: the count that keeps the window within the cycles, or the
// count as it stands when it already does.
double countForStart(double start, double count, std::int32_t segments);

inline constexpr int kCycleDisplayModes = 8;
const char16_t* cycleDisplayModeCaption(int mode);

// The window's controls by name.
class CyclingViewUi {
public:
    virtual ~CyclingViewUi() = default;
    virtual QString text(const QString& box) const = 0;
    virtual void setText(const QString& box, const QString& text) = 0;
    virtual void setEnabled(const QString& name, bool on) = 0;
    virtual void setVisible(const QString& name, bool on) = 0;
    virtual void selectMode(int mode) = 0; // Option_显示模式(mode), its Click running
    virtual bool checked(const QString& box) const = 0;
    virtual void processEvents() = 0;
};

// What the view changes of the main window, the plot and the graph settings.
struct CyclingViewHost {
    Hook<void()> menu_ZoomScale_Click{"CyclingViewHost::menu_ZoomScale_Click"};
    Hook<void()> menu_ZoomFull_Click{"CyclingViewHost::menu_ZoomFull_Click"};
    Hook<void(bool xIsTime)> 制作电容量等效串阻周期曲线{"CyclingViewHost::制作电容量等效串阻周期曲线"};
    Hook<void(bool on)> setCurrentOverlay{"CyclingViewHost::setCurrentOverlay"};     // FG Check_叠加电流曲线
    Hook<void(bool visible)> setMainFrame{"CyclingViewHost::setMainFrame"};     // F1 Frame_恒流循环充放电
    Hook<void()> clearMainCurrentBox{"CyclingViewHost::clearMainCurrentBox"};          // F1 Check_显示电流
    Hook<void()> releaseMeasure{"CyclingViewHost::releaseMeasure"};               // menu_MeasureData mark and button 35
    Hook<bool()> showCapacitorDialog{"CyclingViewHost::showCapacitorDialog"};          // frm_修改电容属性 modal; false: none
};

// The view's state in the main window and the plot.
struct CyclingViewState {
    process::CycleControls& cycles;
    std::int32_t& gCycleDispMode;
    bool& gf_CycleByCycle;
    bool& mf_叠显161;
    std::int32_t& m电流坐标指数;
};

class CyclingView {
public:
    CyclingView(CyclingViewState state, CyclingViewUi& ui, CyclingViewHost host);

    void load();                 // the window shows
    void unload();               // every way it closes
    void apply();                // "应用"
    void firstCycles();          // "最初3圈循环"
    void lastCycles();           // "最后2圈循环"
    void step(int by);           // "+" and "-"
    void startChanged();         // Change of Text_起始循环
    void modeClicked(int mode);  // Option_显示模式(mode)
    void refreshFolded();        // "刷新"
    void cycleByCycleClicked();  // "逐圈叠加"
    void currentClicked();       // "显示电流"
    void capacitorProperties();  // "改体系电容属性"

    static const QString kStart, kCount, kResult, kRatio;

private:
    void setWindow(process::CycleWindow w);
    void RefreshCycleWindow();
    void RefreshFoldedView();
    void ShowCycleStatistics();

    CyclingViewState mState;
    CyclingViewUi& mUi;
    CyclingViewHost mHost;
};

} // namespace kvn::analysis
