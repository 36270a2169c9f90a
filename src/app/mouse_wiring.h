#pragma once

#include <memory>

namespace kvn {
class MouseTools;
struct MouseHost;
namespace run {
class Experiment;
} // namespace run
} // namespace kvn

namespace kvn::app {

class MainWindow;
class PlotWiring;

// The mouse on the main plot P1: its picture's press, move and release, in graph units,
// handed to the mouse tools and the tracking readout.
class MouseWiring {
public:
    MouseWiring(MainWindow& f1, PlotWiring& plot, run::Experiment& experiment);
    ~MouseWiring();
    MouseWiring(const MouseWiring&) = delete;
    MouseWiring& operator=(const MouseWiring&) = delete;

    // The tools' ends and the hooks that the measurements fill in.
    MouseTools& tools();
    MouseHost& host();

private:
    struct Members;
    std::unique_ptr<Members> d;
};

} // namespace kvn::app
