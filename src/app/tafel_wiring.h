#pragma once

#include <memory>

namespace kvn {
namespace analysis {
class TafelAnalysis;
} // namespace analysis
namespace run {
class Experiment;
} // namespace run
} // namespace kvn

namespace kvn::app {

class MainWindow;
class MeasureWiring;
class MouseWiring;
class PlotWiring;

// The Tafel frame "塔菲尔数据测量" of the main window and the Tafel window dragged on the
// plot, handed to the Tafel analysis.
class TafelWiring {
public:
    TafelWiring(MainWindow& f1, run::Experiment& experiment, PlotWiring& plot, MouseWiring& mouse,
                MeasureWiring& measure);
    ~TafelWiring();
    TafelWiring(const TafelWiring&) = delete;
    TafelWiring& operator=(const TafelWiring&) = delete;

    analysis::TafelAnalysis& analysis();

private:
    struct Members;
    std::unique_ptr<Members> d;
};

} // namespace kvn::app
