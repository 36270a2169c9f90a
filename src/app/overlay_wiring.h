#pragma once

#include <memory>

namespace kvn {
class DisplayOptionsPanel;
class OverlayPanel;
namespace run {
class Experiment;
} // namespace run
} // namespace kvn

namespace kvn::app {

class FileWiring;
class MainWindow;
class PlotWiring;
class SettingsWindows;

// The overlay panel PicBackAdd on the main window: its load buttons, legend boxes and the
// button "返回", the menu entry "图形设置及曲线叠加" with the tool-bar button "叠加曲线";
// the display options of the panel, of the menu "图形浏览", of the technique frames and
// the double-click on the plot's margin.
class OverlayWiring {
public:
    OverlayWiring(MainWindow& f1, run::Experiment& experiment, PlotWiring& plot, FileWiring& files,
                  SettingsWindows& settings);
    ~OverlayWiring();
    OverlayWiring(const OverlayWiring&) = delete;
    OverlayWiring& operator=(const OverlayWiring&) = delete;

    // Takes over the graph settings' mirror of the width boxes (after the settings windows
    // have put theirs).
    void wireGraphSettings();

    OverlayPanel& panel();
    DisplayOptionsPanel& display();
    // Technique 251: X of the main curve follows the box "X-时间", then the full range.
    void SelectTimeAxis();

private:
    struct Members;
    std::unique_ptr<Members> d;
};

} // namespace kvn::app
