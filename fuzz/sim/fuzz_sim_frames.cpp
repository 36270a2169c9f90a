// What the host sends is outside bytes to the simulated boards: any byte stream, cut
// anywhere, must give the same frames, and no frame may upset the board model.
#include "link/command_descs.h"
#include "sim/instrument.h"
#include "sim/wire.h"

#include <cstdlib>
#include <vector>

using namespace kvn;
using namespace kvn::sim;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t step = 1 + data[0] % 23;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);

    FrameReader whole;
    whole.feed(bytes);
    FrameReader cut;
    for (std::size_t at = 0; at < bytes.size(); at += step)
        cut.feed(bytes.subspan(at, std::min(step, bytes.size() - at)));
    const auto a = whole.take();
    const auto b = cut.take();
    if (a.size() != b.size())
        std::abort();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].type != b[i].type || a[i].number != b[i].number || a[i].data != b[i].data)
            std::abort();

    // The same frames again with their table numbers forced, so every command is reached.
    InstrumentConfig cfg;
    cfg.extenderFitted = true;
    Instrument ins(cfg);
    static const std::vector<std::uint16_t> numbers = [] {
        std::vector<std::uint16_t> n;
        for (const auto& b : Instrument::behaviours())
            n.push_back(static_cast<std::uint16_t>(commandNumber(b.name).value()));
        return n;
    }();
    Bytes out;
    for (auto f : a) {
        ins.handle(f);
        if (f.type == kFrameCommand && !f.data.empty()) {
            f.number = numbers[f.data[0] % numbers.size()];
            if (auto reply = ins.handle(f); reply && reply->size() < 8 + 10)
                std::abort();
        }
        ins.produce(0.01, out, 256);
        ins.idle(0.01);
    }
    return 0;
}
