#include "sim/detector_light.h"

#include <algorithm>
#include <cmath>

namespace kvn::sim {

namespace {
constexpr double kDark = 1000.0;       // counts without light
constexpr double kCountsPerAmpere = 2e8; // 100 µA gives 20000 counts above the dark level
} // namespace

std::uint16_t lightOfCurrent(double amperes)
{
    const double counts = kDark + kCountsPerAmpere * std::fabs(amperes);
    return static_cast<std::uint16_t>(std::clamp(counts, 0.0, 65535.0));
}

void lightDetectorByCell(platform::SimulatedUsbDetector& detector, const Instrument& instrument)
{
    detector.sample = [&instrument](std::int64_t) { return lightOfCurrent(instrument.lastCurrent()); };
}

} // namespace kvn::sim
