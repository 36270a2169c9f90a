#pragma once

#include <memory>

namespace kvn {
class Link;
class PersonalView;
class ScanDemo;
namespace run {
class Experiment;
} // namespace run
} // namespace kvn

namespace kvn::app {

class FileWiring;
class MainWindow;
class PlotWiring;

// The view commands of the menus "图形浏览" and "扫描演示" on the main window: the stored
// personal view, the scan demonstration with its keys and Timer4, and the display form of
// the technique in hand.
class ViewWiring {
public:
    ViewWiring(MainWindow& f1, run::Experiment& experiment, PlotWiring& plot, FileWiring& files, Link& link);
    ~ViewWiring();
    ViewWiring(const ViewWiring&) = delete;
    ViewWiring& operator=(const ViewWiring&) = delete;

    PersonalView& personalView();
    ScanDemo& demo();

private:
    struct Members;
    std::unique_ptr<Members> d;
};

} // namespace kvn::app
