#pragma once

#include "core/transport.h"
#include "platform/usb/detector_wire.h"
#include "platform/usb/simulated_usb_detector.h"

#include <mutex>

namespace kvn::sim {

// Serves a simulated detector to a program in another process: the calls that come over
// the link run on the detector and go back answered; its plug events and interrupts go
// out unasked.
class DetectorService {
public:
    DetectorService(Transport& port, platform::SimulatedUsbDetector& detector);
    ~DetectorService();
    DetectorService(const DetectorService&) = delete;
    DetectorService& operator=(const DetectorService&) = delete;

    // Answers the calls waiting on the link.
    void pollInput();

private:
    void answer(const platform::DetectorFrame& call);
    void send(std::uint8_t kind, std::span<const std::uint8_t> payload);

    Transport& mPort;
    platform::SimulatedUsbDetector& mDetector;
    platform::DetectorFrameReader mReader;
    std::mutex mSend; // plug events may come from another thread than the answers
};

} // namespace kvn::sim
