#pragma once

#include <memory>

namespace kvn {
class Link;
namespace boards {
class Boards;
} // namespace boards
namespace run {
class Experiment;
} // namespace run
} // namespace kvn

namespace kvn::app {

class MainWindow;
class SettingsWindows;

// The test panel Frame_Main of the main window: the W and L board test buttons, the anodic
// current-density limit of a technique-15 run, the graph panel button and Cmd_测J, which
// opens the relay and register test screen DJ调试 (registered here too).
class TestPanelWiring {
public:
    TestPanelWiring(MainWindow& f1, Link& link, boards::Boards& boards, run::Experiment& experiment,
                    SettingsWindows& settings);
    ~TestPanelWiring();
    TestPanelWiring(const TestPanelWiring&) = delete;
    TestPanelWiring& operator=(const TestPanelWiring&) = delete;

private:
    struct Members;
    std::unique_ptr<Members> d;
};

} // namespace kvn::app
