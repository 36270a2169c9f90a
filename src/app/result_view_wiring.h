#pragma once

#include <memory>

namespace kvn {
namespace run {
class Experiment;
} // namespace run
} // namespace kvn

namespace kvn::app {

class FileWiring;
class MainWindow;
class OverlayWiring;
class PlotWiring;

// The technique result views that "选择显示模式(...)" opens: made on first use and kept;
// the save fixes the stored main curve of their techniques through them, and a file read
// closes every one but the square-wave view.
class ResultViewWiring {
public:
    ResultViewWiring(MainWindow& f1, run::Experiment& experiment, PlotWiring& plot, FileWiring& files,
                     OverlayWiring& overlays);
    ~ResultViewWiring();
    ResultViewWiring(const ResultViewWiring&) = delete;
    ResultViewWiring& operator=(const ResultViewWiring&) = delete;

private:
    struct Members;
    std::unique_ptr<Members> d;
};

} // namespace kvn::app
