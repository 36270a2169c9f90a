#pragma once

#include <memory>

namespace kvn {
namespace lumi {
class LumiLink;
} // namespace lumi
namespace platform {
class UsbDetectorLink;
} // namespace platform
namespace run {
class Experiment;
} // namespace run
} // namespace kvn

namespace kvn::app {

class ExperimentWiring;
class MainWindow;
class TechniqueWiring;

// The luminescence detector of technique 251 in the program: its link over the USB device,
// opened by the technique's view, followed as it is plugged and unplugged, asked by the run
// start whether it is on line, driven by the sweep's phases and the receive timer, and
// closed when the main window unloads.
class DetectorWiring {
public:
    DetectorWiring(MainWindow& f1, ExperimentWiring& experiment, TechniqueWiring& technique,
                   platform::UsbDetectorLink& usb);
    ~DetectorWiring();
    DetectorWiring(const DetectorWiring&) = delete;
    DetectorWiring& operator=(const DetectorWiring&) = delete;

    lumi::LumiLink& link();

private:
    struct Members;
    std::unique_ptr<Members> d;
};

} // namespace kvn::app
