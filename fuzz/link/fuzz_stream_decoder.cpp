// Streamed records are outside bytes: any stream, in any frame mode and cut into ticks
// anywhere, must decode within the reading arrays and keep the counters in bounds.
#include "stream_input.h"

#include <cstdlib>
#include <memory>

using namespace kvn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < fuzz::kStreamHead)
        return 0;
    const std::int32_t mode = fuzz::streamModeOf(data[0]);
    const std::size_t step = 1 + data[1] % 64;
    static auto readings = std::make_unique<ReadingState>();
    *readings = ReadingState{};
    auto& r = *readings;
    r.mf_FastAdc = data[2] & 1;
    r.mf_ChannelToggle = data[2] & 2;
    r.mf_Resync = data[2] & 4;
    r.mf_LastRecordGood = data[2] & 8;
    r.mFastCount = data[3] >> 4;     // 0 included: a zero divisor must not crash
    StreamInputs in;
    in.NumPreSample = data[3] & 0x0F;
    r.mRangeScale.fill(1.0f);

    auto [host, device] = makeLoopbackPair();
    host->open();
    device->open();
    const std::span<const std::uint8_t> stream(data + fuzz::kStreamHead, size - fuzz::kStreamHead);
    for (std::size_t at = 0; at < stream.size(); at += step) {
        device->write(stream.subspan(at, std::min(step, stream.size() - at)));
        const auto res = takeStreamRecords(*host, host->bytesWaiting(), mode, r, in, 7);
        if (res && (res->count < 0 || res->count > kReadingSlots))
            std::abort();
        if (r.mRecordErrors > 10000 || r.mEndMarks > 2 || r.mRangeTag < 0 || r.mRangeTag > 15)
            std::abort();
    }
    return 0;
}
