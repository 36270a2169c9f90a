#pragma once

#include <QStringList>

#include <memory>

namespace kvn {
class Clock;
class Link;
class Transport;
namespace boards {
class Boards;
class Identity;
} // namespace boards
namespace platform {
class UsbDetectorLink;
} // namespace platform
namespace dialogs {
class OcpInstrument;
} // namespace dialogs
} // namespace kvn

namespace kvn::app {

class DataFileLoader;
class DetectorWiring;
class ExperimentWiring;
class FileWiring;
class MainWindow;
class MeasureWiring;
class OverlayWiring;
class PlotWiring;
class ProcessWiring;
class CycleWiring;
class SettingsWindows;
class TafelWiring;
class TechniqueWiring;
class ViewWiring;
struct ShellGlobals;

// The program's objects on one instrument port and one clock: the main window with every
// window, device and subsystem it uses, wired to one another as the program runs them. The
// program makes one over the serial port; tests make one over the simulated instrument.
class ProgramWiring {
public:
    // With a luminescence detector on `detector`, when there is one.
    ProgramWiring(ShellGlobals& globals, DataFileLoader& loader, Transport& port, Clock& clock,
                  platform::UsbDetectorLink* detector = nullptr);
    ~ProgramWiring();
    ProgramWiring(const ProgramWiring&) = delete;
    ProgramWiring& operator=(const ProgramWiring&) = delete;

    // The window's start-up: initialise, show, load (port, identity, configuration).
    void start(bool anotherRunning, const QStringList& arguments);

    MainWindow& f1();
    Link& link();
    boards::Identity& identity();
    boards::Boards& boards();
    // The instrument as the open-circuit monitor of a dialog reads it.
    dialogs::OcpInstrument& ocpInstrument();
    ExperimentWiring& experiment();
    PlotWiring& plot();
    TechniqueWiring& technique();
    SettingsWindows& settings();
    FileWiring& files();
    OverlayWiring& overlays();
    ProcessWiring& process();
    CycleWiring& cycles();
    MeasureWiring& measure();
    TafelWiring& tafel();
    DetectorWiring* detector(); // none without a detector
    ViewWiring& view();

private:
    struct Members;
    std::unique_ptr<Members> d;
};

} // namespace kvn::app
