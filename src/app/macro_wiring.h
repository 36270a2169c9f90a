#pragma once

#include <memory>

namespace kvn {
class Clock;
} // namespace kvn

namespace kvn::app {

class ExperimentWiring;
class FileWiring;
class MainWindow;
class TechniqueWiring;

// The macro methods in the program: the macro window behind "宏方法..." with the step table
// it edits (which belongs to the program and outlives the window), its runner over the main
// window's start and save and the hidden parameter dialogs, and the open-circuit countdown
// window that the one-second monitor drives.
class MacroWiring {
public:
    MacroWiring(MainWindow& f1, ExperimentWiring& experiment, FileWiring& files, TechniqueWiring& technique,
                Clock& clock);
    ~MacroWiring();
    MacroWiring(const MacroWiring&) = delete;
    MacroWiring& operator=(const MacroWiring&) = delete;

private:
    struct Members;
    std::unique_ptr<Members> d;
};

} // namespace kvn::app
