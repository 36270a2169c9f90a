// The frames of a detector in another process are outside bytes both ways: the program
// reads the answers and events, the simulator reads the calls. Any stream, cut anywhere,
// must give frames within their bounds, and served as calls must leave the detector sound.
#include "platform/usb/detector_wire.h"
#include "platform/usb/simulated_usb_detector.h"
#include "sim/detector_service.h"

#include <cstdlib>

using namespace kvn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t step = 1 + data[0] % 64;
    const std::span<const std::uint8_t> stream(data + 1, size - 1);

    platform::DetectorFrameReader reader;
    std::size_t framed = 0;
    for (std::size_t at = 0; at < stream.size(); at += step) {
        reader.feed(stream.subspan(at, std::min(step, stream.size() - at)));
        while (auto f = reader.next()) {
            if (f->payload.size() > platform::kDetectorPayloadMax)
                std::abort();
            framed += platform::kDetectorFrameHead + f->payload.size();
        }
    }
    if (framed + reader.dropped() > stream.size())
        std::abort();

    auto [host, device] = makeLoopbackPair();
    host->open();
    device->open();
    platform::SimulatedUsbDetector detector;
    sim::DetectorService service(*device, detector);
    for (std::size_t at = 0; at < stream.size(); at += step) {
        host->write(stream.subspan(at, std::min(step, stream.size() - at)));
        service.pollInput();
        platform::DetectorFrameReader answers;
        answers.feed(host->read());
        while (auto a = answers.next())
            if (!(a->kind & platform::kDetectorAnswer) || a->payload.empty() || a->payload[0] > 1)
                std::abort();
    }
    return 0;
}
