#pragma once

#include "platform/usb/simulated_usb_detector.h"
#include "sim/instrument.h"

#include <cstdint>

namespace kvn::sim {

// The detector's reading for a cell current: a dark level plus light in proportion to the
// current's size (electrochemiluminescence), held inside the 16-bit sample.
std::uint16_t lightOfCurrent(double amperes);

// The detector sees the light of the instrument's cell from now on.
void lightDetectorByCell(platform::SimulatedUsbDetector& detector, const Instrument& instrument);

} // namespace kvn::sim
