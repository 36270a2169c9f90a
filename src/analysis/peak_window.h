#pragma once

// The peak measurement window "显示 测峰 测电容" (frm_测量峰数据): the peaks of the main curve
// measured automatically or with the mouse into the result table, or the capacitance of a
// cyclic voltammogram, on one measured cycle of the cyclic sweeps. Logic only: it holds the
// state of the window's controls, and the thin window shows it and passes the user's acts on.

#include "core/hook.h"
#include "analysis/capacitance.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace kvn {
struct MeasureResults;
struct TechnicPara;
struct WorkCurves;
} // namespace kvn

namespace kvn::analysis {

inline const QString kPeakWindowForm = QStringLiteral("frm_测量峰数据");

// The three method names of Combo_选峰型, by gPeakMethod.
inline constexpr std::array<const char16_t*, 3> kPeakMethodNames{u"半峰法", u"高斯法", u"三切线法"};

// What the window reads and writes of the experiment and the main window.
struct PeakWindowState {
    TechnicPara& para;
    WorkCurves& work;
    MeasureResults& results; // the table, the measurement line, the areas, "渲染测量面"
    std::int16_t& mPj;
    std::int16_t& mStatus;
    std::int16_t& mDealling;
    bool& mNeedSave;
    std::int32_t& mNum最大圈号;
    std::int32_t& m绘测图曲线模式;
    std::int32_t& m绘电容面模式;
    bool& mf_X坐标为时间;
    const float& gElectrodeSystem;
    const float& gActiveMass;
};

// The main window's side; an unset entry does nothing.
struct PeakWindowHost {
    Hook<void()> ClearPeak{"PeakWindowHost::ClearPeak"};
    Hook<void()> Let_mXm{"PeakWindowHost::Let_mXm"};
    Hook<void()> ReDrawCurve{"PeakWindowHost::ReDrawCurve"};
    Hook<void()> menu_ZoomFull_Click{"PeakWindowHost::menu_ZoomFull_Click"};
    Hook<void()> RefreshMenu{"PeakWindowHost::RefreshMenu"};
    Hook<void()> checkPeakDisp{"PeakWindowHost::checkPeakDisp"};       // "显示测量结果" gets its mark
    Hook<void()> releaseMeasure{"PeakWindowHost::releaseMeasure"};      // "测量图形数据" unmarked, button 35 released
    Hook<void()> showCapacitorDialog{"PeakWindowHost::showCapacitorDialog"}; // frm_修改电容属性, modal
};

inline constexpr int kPeakEntries = 8;

class PeakWindow {
public:
    PeakWindow(PeakWindowState state, PeakWindowHost host);

    // ---- The controls (what the window shows) ----
    int Option_显示时间 = 0;   // X axis: 0 potential, 1 time
    int Option_测峰或电容 = 0; // 0 peaks, 1 capacitance (Frame_测量峰数据 or Frame_测量电容数据)
    std::array<bool, kPeakEntries + 1> entryEnabled{}; // Option_选峰单选(1 .. 8)
    int selectedEntry = 0;                              // 0: none selected
    QString Combo_选峰型 = QStringLiteral("半峰法");
    int Option_解算电容 = 0;
    QString Text_计算结果 = QStringLiteral("Text1");
    QString Text_测峰圈号 = QStringLiteral("2");
    bool Check_只显当前圈 = false;
    bool deleteUnshownEnabled = false; // Cmd_删除未显圈
    QString Label_总圈数 = QStringLiteral("总圈数 = 0");
    bool areaShaded() const;           // Check_显示面积

    // The window shows the controls again.
    std::function<void()> onChanged;

    // ---- What the user and the window do ----
    void load(); // every opening, before the window is visible
    void setVisible(bool on) { mVisible = on; }
    void timeAxisClicked(int k);
    void areaShadedClicked(bool ticked);
    void modeClicked(int k);
    void capacitanceMethodClicked(int k);
    void capacitorPropertiesClicked();
    void methodClicked(const QString& text); // Combo_选峰型 chosen or typed
    void entryClicked(int k);
    void autoMeasureClicked(); // "自动测量峰"
    void manualAddClicked();   // "手动添加峰"
    void deleteEntryClicked(); // "删除选中峰"
    void previousCycleClicked();
    void nextCycleClicked();
    void cycleTextChanged(const QString& text) { Text_测峰圈号 = text; }
    void refreshCycleClicked(); // "刷新测量圈"
    void onlyCycleClicked(bool ticked);
    void Cmd_删除未显圈_Click();
    // Every way out of the window ("返回", its close box, a file opened, a sweep started).
    void ClosePeakWindow();

    static const QString kNoCapacitance, kDeleteAsk, kDeleteTitle;

private:
    void InitPeakWindow();
    void RecountPeaks();
    void RefreshMeasuredCycle();
    void selectEntry(int k); // selected from code: its Click runs
    void MeasureCapacitance();
    std::int32_t cycleCountOfCurve() const;
    void changed();
    PeakWindowState s;
    PeakWindowHost h;
    bool mVisible = false;
};

} // namespace kvn::analysis
