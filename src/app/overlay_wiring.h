#pragma once

#include <memory>

namespace kvn {
class OverlayPanel;
} // namespace kvn

namespace kvn::app {

class FileWiring;
class MainWindow;
class PlotWiring;
class SettingsWindows;

// The overlay panel PicBackAdd on the main window: its load buttons, legend boxes and the
// button "返回", the menu entry "图形设置及曲线叠加" with the tool-bar button "叠加曲线".
class OverlayWiring {
public:
    OverlayWiring(MainWindow& f1, PlotWiring& plot, FileWiring& files, SettingsWindows& settings);
    ~OverlayWiring();
    OverlayWiring(const OverlayWiring&) = delete;
    OverlayWiring& operator=(const OverlayWiring&) = delete;

    OverlayPanel& panel();

private:
    struct Parts;
    std::unique_ptr<Parts> d;
};

} // namespace kvn::app
