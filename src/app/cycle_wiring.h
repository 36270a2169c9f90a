#pragma once

#include <memory>

namespace kvn {
namespace process {
class CycleControls;
} // namespace process
namespace run {
class Experiment;
} // namespace run
} // namespace kvn

namespace kvn::app {

class FileWiring;
class MainWindow;
class PlotWiring;
class SettingsWindows;
class TechniqueWiring;

// The cycles of the charge/discharge curves on the main window: the table the plot, the view
// fit and the parameter panel read, the window controls of Frame_恒流循环充放电, the three
// cuts of the menu, the rebuilds after a file is read and after a stopped run, and the
// statistics the parameter panel and the text export ask for; and the cycling view of 161
// "显示 测量 统计" (frm_显示161恒流循环), which a file read closes.
class CycleWiring {
public:
    CycleWiring(MainWindow& f1, run::Experiment& experiment, PlotWiring& plot, FileWiring& files,
                TechniqueWiring& technique, SettingsWindows& settings);
    ~CycleWiring();
    CycleWiring(const CycleWiring&) = delete;
    CycleWiring& operator=(const CycleWiring&) = delete;

    process::CycleControls& controls();
    // The per-cycle curves made anew: the plot and the view fit take their count.
    void 制作电容量等效串阻周期曲线(bool xIsTime);

private:
    struct Members;
    std::unique_ptr<Members> d;
};

} // namespace kvn::app
