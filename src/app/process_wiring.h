#pragma once

#include <memory>

namespace kvn {
namespace process {
class SidePanels;
} // namespace process
namespace run {
class Experiment;
} // namespace run
} // namespace kvn

namespace kvn::app {

class FileWiring;
class MainWindow;
class OverlayWiring;
class PlotWiring;
class SettingsWindows;
class TechniqueWiring;

// The curve processing on the main window: the side panels Frame_Smooth, Frame_Derivative
// and Frame_Integral with their menu items "平滑", "微分", "积分" and tool-bar buttons, the
// window's CloseProcessPanels, ClearPeak and the charge line of the parameter panel; the
// items that act at once (conversions, blank subtraction, averaging, the restore of the
// curve before processing, the impedance and mains filters).
class ProcessWiring {
public:
    ProcessWiring(MainWindow& f1, run::Experiment& experiment, PlotWiring& plot, FileWiring& files,
                  TechniqueWiring& technique, OverlayWiring& overlays, SettingsWindows& settings);
    ~ProcessWiring();
    ProcessWiring(const ProcessWiring&) = delete;
    ProcessWiring& operator=(const ProcessWiring&) = delete;

    process::SidePanels& panels();

private:
    struct Members;
    std::unique_ptr<Members> d;
};

} // namespace kvn::app
