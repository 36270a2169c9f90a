#pragma once

#include "core/hook.h"
#include "technique/parameter_panel.h"

#include <functional>
#include <memory>

namespace kvn {
class Link;
class ParameterPanel;
struct PanelInputs;
class TechnicChooserWindow;
namespace boards {
class Identity;
} // namespace boards
namespace run {
class Experiment;
} // namespace run
namespace dialogs {
class OcpInstrument;
class ParamDialogRegistry;
} // namespace dialogs
} // namespace kvn

namespace kvn::app {

class MainWindow;

// The technique side of the main window: the chooser FT behind "设定电化学方法...", the
// parameter dialogs behind "设定电化学参数...", the notice that guards the curve on the
// screen, and the parameter panel Text_List that both rebuild.
class TechniqueWiring {
public:
    TechniqueWiring(MainWindow& f1, run::Experiment& experiment);
    ~TechniqueWiring();

    ParameterPanel& panel();
    dialogs::ParamDialogRegistry& dialogs();
    // Created at first use and then only hidden, so its state stays while the program runs.
    TechnicChooserWindow& chooser();

    // Technique 251 shows the time axis and the second plot; the plot side takes it from here.
    Hook<void(bool gf_XIsTime)> setXIsTime{"TechniqueWiring::setXIsTime"};
    // The values the panel shows that the graph keeps (the cycle window of the battery views).
    Hook<void(PanelInputs&)> completePanelInputs{"TechniqueWiring::completePanelInputs"};
    // 精密计算电容串阻周期点数 of the cycle operations: the cycle's statistics kept in the
    // main window; empty: none.
    Hook<CycleCapacitance(std::int32_t cycle)> evaluateCycle{"TechniqueWiring::evaluateCycle"};
    // Back to "no technique chosen": the tick label pictures are emptied.
    Hook<void()> clearAxisPictures{"TechniqueWiring::clearAxisPictures"};
    // ... and the plot with its headline.
    Hook<void()> clearGraph{"TechniqueWiring::clearGraph"};
    // Technique 251 copies its time or potential column into X before the view is fitted.
    Hook<void()> SelectTimeAxis{"TechniqueWiring::SelectTimeAxis"};
    // The view of 251 opens the luminescence detector; empty without one.
    Hook<void()> OpenUsbDevice{"TechniqueWiring::OpenUsbDevice"};
    // What the open-circuit monitor of the corrosion dialogs reads; none: no monitor.
    dialogs::OcpInstrument* ocpInstrument = nullptr;
    // 启动旋转圆盘 of the analog output window, for the hydrodynamic dialog's rotation test.
    Hook<void(float rate, float amplitude, float frequency)> startRotatingDisk{"TechniqueWiring::startRotatingDisk"};

private:
    struct Members;
    std::unique_ptr<Members> d;
};

} // namespace kvn::app
