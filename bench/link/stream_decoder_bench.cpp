// Decoding speed of the streamed records. The link delivers at most about 1440 records a
// second; the decoder should be at least a thousand times faster than that.
#include "link/frame.h"
#include "link/stream_decoder.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace kvn;

constexpr std::size_t kRecords = 1'000'000;
// The most one tick holds: a full input buffer of 4-byte records.
constexpr std::size_t kRecordsPerTick = kInputBufferSize / 4;

Bytes mode14Stream()
{
    Bytes out;
    out.reserve(kRecords * 4);
    for (std::size_t i = 0; i < kRecords; ++i) {
        const std::uint32_t sum = 0x80000 + (i * 7919) % 0x7FFFF;
        const std::uint8_t r[3] = {static_cast<std::uint8_t>(((i / 100) % 16) << 4 | (sum >> 16)),
                                   static_cast<std::uint8_t>(sum >> 8),
                                   static_cast<std::uint8_t>(sum)};
        out.insert(out.end(), r, r + 3);
        out.push_back(checkByte(r));
    }
    return out;
}

// The decoder alone, tick by tick into the reading arrays.
void DecodeMode14(benchmark::State& state)
{
    const Bytes stream = mode14Stream();
    auto readings = std::make_unique<ReadingState>();
    StreamInputs in;
    in.NumPreSample = 16;
    in.gSoftGain8381 = 1.0001f;
    for (auto _ : state) {
        for (std::size_t at = 0; at < kRecords; at += kRecordsPerTick) {
            const std::size_t n = std::min(kRecordsPerTick, kRecords - at);
            const auto res = decodeRecords(kFrameMode14, std::span(stream).subspan(at * 4, n * 4),
                                           *readings, in, 12);
            benchmark::DoNotOptimize(res.count);
        }
        benchmark::DoNotOptimize(readings->mReading1[0]);
    }
    state.counters["records/s"] =
        benchmark::Counter(double(kRecords) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel("goal: >= 1.44M records/s (1000 x the link)");
}
BENCHMARK(DecodeMode14)->Unit(benchmark::kMillisecond);

// The whole cut of a tick: read the waiting records from a transport, then decode.
void TakeMode14FromTransport(benchmark::State& state)
{
    const Bytes stream = mode14Stream();
    auto readings = std::make_unique<ReadingState>();
    StreamInputs in;
    in.NumPreSample = 16;
    auto [host, device] = makeLoopbackPair();
    host->open();
    device->open();
    for (auto _ : state) {
        for (std::size_t at = 0; at < kRecords; at += kRecordsPerTick) {
            const std::size_t n = std::min(kRecordsPerTick, kRecords - at);
            device->write(std::span(stream).subspan(at * 4, n * 4));
            const auto res =
                takeStreamRecords(*host, host->bytesWaiting(), kFrameMode14, *readings, in, 12);
            benchmark::DoNotOptimize(res);
        }
    }
    state.counters["records/s"] =
        benchmark::Counter(double(kRecords) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(TakeMode14FromTransport)->Unit(benchmark::kMillisecond);

} // namespace
