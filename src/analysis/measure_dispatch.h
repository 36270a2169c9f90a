#pragma once

// The measurement command ("测量图形数据", tool-bar button 35) and the two items beside it
// ("测量镀锡量", "显示测量结果"): which measurement a technique gets, the immediate ones
// computed here, the others handed to the windows that carry them, and the on/off mode of
// the peak and Tafel measurements.

#include "core/hook.h"
#include <QString>

#include <cstdint>
#include <functional>
#include <span>

namespace kvn {
struct TechnicPara;
struct WorkCurves;
} // namespace kvn

namespace kvn::analysis {

enum class MeasureKind {
    Nothing,
    CyclingView,      // the charge/discharge cycling view
    DeviceResistance, // the mean of the curve
    TinCoating,       // the tin coating menu item
    PittingPotential,
    ImpedanceFit,
    StepPolarisation,
    PeakOrTafel, // the measuring mode, switched on and off
};

// Technique codes from .. to (inclusive), looked at in the table's order; a code in no row
// is measured in the peak (or, for 101, Tafel) mode.
struct MeasureRow {
    std::int32_t from, to;
    MeasureKind kind;
};
std::span<const MeasureRow> measureTable();
MeasureKind measureKindFor(std::int32_t technicCode);

// What the measurements read and write of the experiment and the main window.
struct MeasureState {
    TechnicPara& para;
    WorkCurves& work;
    std::int16_t& mStatus; // mouse tool of the graph
    std::int16_t& mDealling;
    bool& mNeedSave;
};

// The main window's side of the measurements; an unset entry does nothing.
struct MeasureHost {
    Hook<bool()> measuring{"MeasureHost::measuring"};              // the mark of menu_MeasureData
    Hook<void(bool)> setMeasuring{"MeasureHost::setMeasuring"};       // that mark
    Hook<void(bool)> setButton35{"MeasureHost::setButton35"};        // pressed or released
    Hook<void(bool)> setTafelFrameVisible{"MeasureHost::setTafelFrameVisible"};
    Hook<bool()> peakDisp{"MeasureHost::peakDisp"};               // the mark of menu_PeakDisp
    Hook<void(bool)> setPeakDisp{"MeasureHost::setPeakDisp"};
    Hook<void()> CloseProcessPanels{"MeasureHost::CloseProcessPanels"};
    Hook<void()> RefreshMenu{"MeasureHost::RefreshMenu"};
    Hook<void()> ReDrawCurve{"MeasureHost::ReDrawCurve"};
    Hook<void()> MakeTxtPara{"MeasureHost::MakeTxtPara"};
    Hook<void()> menu_ZoomFull_Click{"MeasureHost::menu_ZoomFull_Click"};
    Hook<void()> ClearPeak{"MeasureHost::ClearPeak"};
    // The windows of the other measurements.
    Hook<void()> AutoTafel{"MeasureHost::AutoTafel"};
    Hook<void()> OpenImpedanceFit{"MeasureHost::OpenImpedanceFit"};
    Hook<void()> showCyclingView{"MeasureHost::showCyclingView"};
    Hook<void()> showPeakWindow{"MeasureHost::showPeakWindow"};
    Hook<void()> showTinView{"MeasureHost::showTinView"};            // modal, placed by the window
    Hook<QString()> derivativeTrimText{"MeasureHost::derivativeTrimText"}; // Text_DerivativeDelSampleNum
};

class MeasureDispatcher {
public:
    MeasureDispatcher(MeasureState state, MeasureHost host);

    void menu_MeasureData_Click();
    void menu_测量镀锡量_Click();
    void menu_PeakDisp_Click();
    // The tin coating measurement of the curve, its results on the panel.
    void 自动测量镀锡量();
    static inline const QString kNoTinSamplesText = QStringLiteral("曲线没有样点，无法测量镀锡量。");

    MeasureHost host;

private:
    void toggleMeasuring();

    MeasureState s;
};

} // namespace kvn::analysis
