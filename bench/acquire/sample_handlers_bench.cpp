// Receive-timer decoding plus the sweep handler. The link delivers at most about 1440
// records a second; taking them should be at least a thousand times faster than that.
#include "acquire/handler_registry.h"
#include "acquire/sample_frame.h"
#include "acquire/sweep_handlers.h"
#include "link/frame.h"
#include "link/stream_decoder.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace kvn;

constexpr std::size_t kRecords = 1'000'000;
constexpr std::size_t kRecordsPerTick = kInputBufferSize / 4; // a full input buffer

Bytes mode14Stream()
{
    Bytes out;
    out.reserve(kRecords * 4);
    for (std::size_t i = 0; i < kRecords; ++i) {
        const std::uint32_t sum = 0x80000 + (i * 7919) % 0x7FFFF;
        const std::uint8_t r[3] = {static_cast<std::uint8_t>(sum >> 16), static_cast<std::uint8_t>(sum >> 8),
                                   static_cast<std::uint8_t>(sum)};
        out.insert(out.end(), r, r + 3);
        out.push_back(checkByte(r));
    }
    return out;
}

// A sweep of a million readings in groups of 4 with a running average of 9, the raw
// trace and the panels wired to cheap sinks, tick by tick as the receive timer takes them.
void DecodeAndTakeSamples17(benchmark::State& state)
{
    const Bytes stream = mode14Stream();
    auto readings = std::make_unique<ReadingState>();
    StreamInputs in;
    in.NumPreSample = 16;
    RunState run;
    TechnicPara para;
    WorkCurves work;
    AcquireState acq;
    ViewWindow view;
    AcquireHost host;
    double traced = 0;
    host.tracePoint = [&traced](double, double y, int) { traced += y; };
    host.setPanel3 = [](const QString& t) { benchmark::DoNotOptimize(t.size()); };
    SampleContext ctx{*readings, run, para, work, acq, view, host};
    const std::int32_t group = 4, window = 9;
    const std::int32_t capacity = std::int32_t(kRecords / group) - window;
    ReDimCurveArrays(work, capacity);

    for (auto _ : state) {
        para.plnumtechnic = 13;
        para.NumOverSample = group;
        para.NumSaInCurve = capacity;
        para.plptwork = 0;
        startGrouping(acq, 0, window);
        run.mScale1 = 1e-9f;
        run.mTMode = kFrameMode14;
        run.mRTScanStatus = ScanAcquiring;
        for (std::size_t at = 0; at < kRecords && run.mRTScanStatus == ScanAcquiring;
             at += kRecordsPerTick) {
            const std::size_t n = std::min(kRecordsPerTick, kRecords - at);
            auto res = decodeRecords(kFrameMode14, std::span(stream).subspan(at * 4, n * 4),
                                     *readings, in, 12);
            takeSamples(ctx, SampleHandler::TakeSamples17, res.count);
        }
        benchmark::DoNotOptimize(work.gWorkY.data());
    }
    benchmark::DoNotOptimize(traced);
    state.counters["records/s"] =
        benchmark::Counter(double(kRecords) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel("goal: >= 1.44M records/s (1000 x the link)");
}
BENCHMARK(DecodeAndTakeSamples17)->Unit(benchmark::kMillisecond);

} // namespace
