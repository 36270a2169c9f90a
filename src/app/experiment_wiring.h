#pragma once

#include <functional>
#include <memory>

namespace kvn {
class Clock;
struct MemoState;
class Link;
namespace run {
class Experiment;
} // namespace run
namespace boards {
class Boards;
class Identity;
} // namespace boards
namespace setup {
class Setup;
} // namespace setup
} // namespace kvn

namespace kvn::app {

class MainWindow;
class ProgressBox;
class SettingsWindows;

// The experiment of the main window: the run start, the sequencer, the phases and the
// sample handlers over the window's link, with Run and Stop on the menus. The graph that
// shows the run is PlotWiring's.
class ExperimentWiring {
public:
    ExperimentWiring(MainWindow& f1, Link& link, boards::Boards& boards, boards::Identity& identity,
                     setup::Setup& setup, Clock& clock);
    ~ExperimentWiring();

    // The runs read the iR compensation, the graph settings and the configuration from
    // these windows' stores from now on.
    void useSettings(SettingsWindows& settings);

    // The analog control output's 启动旋转圆盘 (centre, amplitude, frequency): started by
    // the hydrodynamic runs, back to 0 V at their end.
    void useAnalogOutput(std::function<void(float, float, float)> rotatingDisk);

    // The run start asks this whether the luminescence detector is on line.
    void useDetector(std::function<bool()> online);

    // A new run drops the memos of the graph it replaces.
    void useMemos(MemoState& memos);

    // Once the window has claimed its instance slot: gives the first window its backup.
    void afterFormLoad();

    run::Experiment& experiment();
    ProgressBox& progress(); // PicCourse

    // What the restore of the automatic backup does after reading, from the File menu:
    // the main window's AfterFileOpen, and points shown without lines.
    void useFileMenu(std::function<void()> afterFileOpen, std::function<void()> showPointsOnly);

    // What the one-second monitor calls each second of a macro step's open-circuit wait.
    void useMacroCountdown(std::function<void()> countdownTick);

private:
    struct Members;
    std::unique_ptr<Members> d;
};

} // namespace kvn::app
