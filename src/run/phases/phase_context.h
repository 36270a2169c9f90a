#pragma once

#include "core/hook.h"
#include "acquire/acquire_state.h"
#include "core/run_state.h"
#include "experiment/work_curves.h"
#include "link/boards/boards.h"
#include "link/link.h"
#include "link/setup/setup.h"
#include "run/run_host.h"
#include "run/run_start.h"
#include "technique/technic_para.h"
#include "experiment/view_window.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace kvn::run {

// The options the phases read from windows that keep them (the technique dialog, the iR
// compensation window, the graph settings, the converter test window) and from the
// runtime configuration. The windows write them; tests set them.
struct PhaseOptions {
    bool autoRange = false;      // the technique dialog's "自动量程" box
    bool endlessCycle = false;   // the cyclic voltammetry dialog's 无限循环 box
    bool test850 = false;        // FZeroFull's "测试850" box
    bool irCompensate = false;   // FIR "开启补偿"
    bool irOnce = false;         // FIR "只补偿一次" selected
    bool allowRangeDown = false; // FG "允许向下调整量程"
    bool runAdaptive = false;    // gRunDisplayMode is "运行时自适应显示图形"
    // Hz; 0 or -1: no input filter. Held here, not read from a window: the sweep dialogs,
    // the manual filter window and the chooser set it, the pulse and chronoamperometry
    // runs clear it, and the panel and the next sweep read what they left.
    float gFilterFreq = 0;
    bool coulometryQuiet = false; // the coulometry dialog's Check_Quiet: residual current from the quiet time
    bool autoDeBias = false;      // the noise dialog's Check_自动去偏: the servo nulls the current offset
    bool fastMonitor = false;     // the cycling dialog's Check_快速监测: the limits compare single words
    bool holdPointer = false;        // F1 "固指针": the impedance point is held and measured again
    bool continuousWave = false;     // F1 "持续波": the excitation plays on between blocks
    bool highFrequencyFilter = false; // FG "抗高频干扰": the impedance spectrum is smoothed as it grows
};

// What the phases need of the main window and the other windows beyond RunUi. Every
// member may be left empty; an empty one does nothing (an empty question answers no).
struct PhaseHost {
    // Reads the options from the windows that keep them, at the start of every run.
    Hook<void(PhaseOptions&)> readOptions{"PhaseHost::readOptions"};
    Hook<void()> DrawAxes{"PhaseHost::DrawAxes"};
    Hook<void()> menu_Stop{"PhaseHost::menu_Stop"};
    Hook<void()> StartAutoBackup{"PhaseHost::StartAutoBackup"};
    Hook<void()> unloadSweepResultForms{"PhaseHost::unloadSweepResultForms"}; // frm_显示011电位扫描, frm_测量峰数据
    Hook<void()> unloadAcResultForms{"PhaseHost::unloadAcResultForms"};    // frm_显示114选相, frm_显示115谐波
    Hook<void()> unloadCurrentScanView{"PhaseHost::unloadCurrentScanView"};  // Frm_显示181电流扫描
    Hook<void(std::int32_t)> setDataVersion{"PhaseHost::setDataVersion"}; // gDataVersion of the experiment
    Hook<void(std::int32_t)> setSliceCount{"PhaseHost::setSliceCount"};  // mSliceCount: the slices a save writes
    // 启动旋转圆盘 of frm_输出模拟电压: centre mV, amplitude mV, frequency Hz.
    Hook<void(float, float, float)> startRotatingDisk{"PhaseHost::startRotatingDisk"};
    Hook<void()> readPotentialCalibration{"PhaseHost::readPotentialCalibration"}; // frm标定电位电流 (106)
    Hook<void(bool)> setAxesSwapped{"PhaseHost::setAxesSwapped"};      // gAxesSwapped
    Hook<void()> clearIrCompensation{"PhaseHost::clearIrCompensation"};     // unticks FIR "开启补偿"
    // Technique 15: the anodic-limit label, its text box showing the value, its button.
    Hook<void(float)> showAnodicLimit{"PhaseHost::showAnodicLimit"};
    Hook<void()> timeXAxis{"PhaseHost::timeXAxis"}; // X axis "X-时间" ticked, gWorkX := gWorkTime
    // With the current expander: its relay mirrors mJMA .. mJMF cleared (open circuit).
    Hook<void()> clearExpanderRelays{"PhaseHost::clearExpanderRelays"};
    // Technique 161: the cycle window's Text_循环数量 and Text_起始循环.
    Hook<void(std::int32_t count, std::int32_t first)> showCycleTexts{"PhaseHost::showCycleTexts"};
    // The main window taking input (off while the impedance references are read).
    Hook<void(bool)> enableMainWindow{"PhaseHost::enableMainWindow"};

    // Luminescence detector on USB.
    // Drain and parameters; false: refused (the run flag cleared, the user told).
    Hook<bool()> LumiRunSetup{"PhaseHost::LumiRunSetup"};
    // The start frame and the wait for the shutter; false: it did not open (logged, the
    // run flag cleared).
    Hook<bool()> LumiAcquisitionStart{"PhaseHost::LumiAcquisitionStart"};
};

// Everything a phase reads and writes, reached explicitly.
struct PhaseContext {
    RunState& run;
    TechnicPara& para;
    Link& link;
    boards::Boards& boards;
    setup::Setup& setup;
    RunStartState& start;
    EepromCalibration& calibration;
    AcquireState& acq;
    ViewWindow& view;
    WorkCurves& work;
    RunUi& ui;
    PhaseOptions& options;
    PhaseHost& host;

    // The view a run starts in: its full-scale window, shown as it is, and the axes drawn.
    void showFullView(float xCentre, float xSpan, float ySpan, float yCentre = 0)
    {
        acq.mFullXCenter = xCentre;
        acq.mFullXScale = xSpan;
        view.mDataYMid = yCentre;
        view.mDataYRange = ySpan;
        view.mDispXCenter = xCentre;
        view.mDispXScale = xSpan;
        view.mDispYCenter = yCentre;
        view.mDispYScale = ySpan;
        if (host.DrawAxes)
            host.DrawAxes();
    }
};

} // namespace kvn::run
