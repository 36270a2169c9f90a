// The replies of the high-voltage supply: any bytes waiting at a tick.
#include "accessories/hv_supply.h"
#include "accessories/hv_supply_sim.h"
#include "core/virtual_clock.h"

#include <cstddef>
#include <cstdint>

namespace {

// One supply for the whole run: its picture is large to make and to free, and a run
// starts over from an empty trace, which every input here does.
struct Rig {
    kvn::VirtualClock clock;
    kvn::accessories::SimulatedHvSupply sim;
    std::int16_t port = 1;
    std::unique_ptr<kvn::accessories::HvSupply> supply;
    Rig()
    {
        kvn::Clock::setCurrent(&clock);
        sim.answering = false;
        sim.open();
        supply = std::make_unique<kvn::accessories::HvSupply>(sim, port);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Rig rig;
    auto& sim = rig.sim;
    auto& supply = *rig.supply;
    sim.clearInput();
    sim.received.clear();
    supply.count = 0;
    supply.RedrawHvPlot(); // the empty trace, the pen at its start
    // The first byte chooses where the store begins, so its end is reached too.
    if (size > 0 && (data[0] & 1))
        supply.count = kvn::accessories::HvSupply::kReadingCapacity - 3;
    std::size_t i = size > 0 ? 1 : 0;
    while (i < size) {
        const std::size_t n = std::min<std::size_t>(size - i, 1 + data[i] % 40);
        sim.push(QByteArray(reinterpret_cast<const char*>(data + i), static_cast<qsizetype>(n)));
        supply.ReadHvCurrent();
        i += n;
    }
    if (supply.count < 1000) {
        supply.RedrawHvPlot();
        (void)supply.exportText();
    }
    return 0;
}
