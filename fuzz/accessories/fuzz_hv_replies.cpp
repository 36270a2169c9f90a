// The replies of the high-voltage supply: any bytes waiting at a tick.
#include "app/accessories/hv_supply.h"
#include "app/accessories/hv_supply_sim.h"
#include "core/virtual_clock.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kvn::VirtualClock clock;
    kvn::Clock::setCurrent(&clock);
    {
        kvn::app::SimulatedHvSupply sim;
        sim.answering = false;
        sim.open();
        std::int16_t port = 1;
        kvn::app::HvSupply supply(sim, port);
        // The first byte chooses where the store begins, so its end is reached too.
        if (size > 0 && (data[0] & 1))
            supply.count = kvn::app::HvSupply::kReadingCapacity - 3;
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
    }
    kvn::Clock::setCurrent(nullptr);
    return 0;
}
