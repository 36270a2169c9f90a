#pragma once

#include <memory>

namespace kvn {
namespace analysis {
class MeasureDispatcher;
} // namespace analysis
namespace run {
class Experiment;
} // namespace run
} // namespace kvn

namespace kvn::app {

class FileWiring;
class MainWindow;
class PlotWiring;

// The measurement items of the main window: "测量图形数据" with tool-bar button 35,
// "测量镀锡量" and "显示测量结果", handed to the measurement logic, and the peak window.
class MeasureWiring {
public:
    MeasureWiring(MainWindow& f1, run::Experiment& experiment, PlotWiring& plot, FileWiring& files);
    ~MeasureWiring();
    MeasureWiring(const MeasureWiring&) = delete;
    MeasureWiring& operator=(const MeasureWiring&) = delete;

    analysis::MeasureDispatcher& dispatcher();

private:
    struct Members;
    std::unique_ptr<Members> d;
};

} // namespace kvn::app
