// The block change of an endless cyclic voltammogram: a ring of five cycles of 200 000
// samples (NumSaPerSegment 100 000), wrapped, the write index just past the ring's end.
// The live plot redraws the frame and the 800 000 samples of the four older cycles into a
// 1920 x 1080 plot, then the first new samples. Measured with the screen-space reduction
// of the curve batch (as the program draws) and with every segment drawn, in alternating
// rounds of processor time; the goal is a block change under 20 ms.

#include "bench_plot.h"

#include <QtGui/QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

using namespace kvn;

namespace {

constexpr int kPerSegment = 100000;
constexpr int kBlock = 2 * kPerSegment;
constexpr int kBlocks = 5;
constexpr int kRing = kBlocks * kBlock;
using bench::kHeight;
using bench::kWidth;
constexpr int kNewSamples = 100;

struct RingGraph : bench::PlotBench {
    RunState run;
    RingState ring;
    FloatArray x, y, y2;

    RingGraph() : PlotBench([] { bench::ensureApp<QGuiApplication>("ring_bench"); })
    {
        bench::appendVoltammogram(kRing, kPerSegment, x, y, y2);
        para.plnumtechnic = 13;
        para.NumSaPerSegment = kPerSegment;
        para.plnumsegment = 16777200; // the run does not end here
        inputs.work.gWorkX = &x;
        inputs.work.gWorkY = &y;
        inputs.work.gWorkY2 = &y2;
        inputs.f_Running = true;
        run.mRingMode = true;
        inputs.run = &run;
        inputs.ring = &ring;
        headLine = QStringLiteral("循环伏安法");
        view.mDispXCenter = 0;
        view.mDispXScale = 2;
        view.mDispYCenter = 0;
        view.mDispYScale = 2.6e-5f;
        ring.mRingSegCount = kBlocks;
        for (int b = 0; b <= kBlocks; ++b)
            ring.mRingSegStart[static_cast<std::size_t>(b)] = b * kBlock;
        ring.mRingLength = kRing;
        makeEngine();
        engine->DrawAxes();
    }

    // The last block written up to its end, then a batch past the end of the ring.
    double blockChangeMs(bool reduced)
    {
        engine->setReduced(reduced);
        ring.mRingWrapped = true;
        ring.mRingLastBlock = kBlocks - 1;
        ring.mRingLastWrite = kRing - 10;
        state.mPtPlotted = kRing - 11;
        para.plptwork = kNewSamples;
        timespec t0{}, t1{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
        engine->PlotRingSegments();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
        return (t1.tv_sec - t0.tv_sec) * 1e3 + (t1.tv_nsec - t0.tv_nsec) / 1e6;
    }
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_RingBlockChange(benchmark::State& state)
{
    RingGraph g;
    std::vector<double> reduced, every;
    for (auto _ : state) {
        for (int round = 0; round < 9; ++round) {
            reduced.push_back(g.blockChangeMs(true));
            every.push_back(g.blockChangeMs(false));
        }
    }
    const double r = median(reduced), e = median(every);
    state.counters["block_change_ms"] = r;
    state.counters["every_segment_ms"] = e;
    state.counters["every_segment_over_reduced"] = e / r;
    state.counters["goal_20ms_met"] = r < 20 ? 1 : 0;
}
BENCHMARK(BM_RingBlockChange)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
