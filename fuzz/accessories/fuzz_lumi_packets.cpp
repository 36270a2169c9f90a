// The detector's packets: reads of any length and content while a run acquires.
#include "lumi_reads.h"
#include "core/transport.h"
#include "core/virtual_clock.h"
#include "core/user_messages.h"
#include "link/boards/boards.h"
#include "link/link.h"
#include "link/lumi/lumi_link.h"
#include "platform/usb/simulated_usb_detector.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Builds a fresh link and detector for each input, so nothing carries over between inputs, while
// the state of lumi does carry from one read to the next within an input. Inputs shorter than the
// head are dropped because both head bytes are read unconditionally.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kvn::fuzz::kLumiHead)
        return 0;
    kvn::VirtualClock clock;
    kvn::ScriptedMessages messages;
    kvn::Clock::setCurrent(&clock);
    kvn::UserMessages::setCurrent(&messages);
    {
        // This scope destroys the link objects while the clock and messages are still installed.
        auto [host, device] = kvn::makeLoopbackPair();
        host->open();
        kvn::RunState run;
        kvn::Link link(*host, run);
        kvn::boards::Boards boards(link);
        kvn::platform::SimulatedUsbDetector detector;
        std::vector<float> curve(1 + data[1] % 64);
        kvn::lumi::LumiLink lumi(detector, boards,
                                 kvn::lumi::LumiHost{nullptr, nullptr, nullptr,
                                                     [&] { return std::span<float>(curve); }, nullptr});
        lumi.OpenUsbDevice();
        lumi.NumOverSample = data[0] - 8; // negative counts too
        // The second head byte sets both size and start: 13 gives a curve of 14 values and index
        // -5.
        lumi.state.mLumiIndex = -static_cast<std::int32_t>(data[1] % 8);
        kvn::fuzz::forEachLumiRead(std::span(data, size), [&](std::span<const std::uint8_t> read) {
            detector.queueRead(kvn::platform::SimulatedUsbDetector::Bytes(read.begin(), read.end()));
            lumi.ReadLumiPacket();
        });
    }
    // Both objects are locals, so the global pointers are cleared before they go out of scope.
    kvn::UserMessages::setCurrent(nullptr);
    kvn::Clock::setCurrent(nullptr);
    return 0;
}
