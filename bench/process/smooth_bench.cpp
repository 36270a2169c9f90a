#include "process/calculus.h"
#include "process/smooth.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <span>
#include <vector>

using namespace kvn::process;

namespace {

// The longest curve a run fills: 1 280 000 samples.
constexpr std::size_t kSamples = 1280000;

std::vector<float> longCurve()
{
    std::vector<float> y(kSamples);
    for (std::size_t i = 0; i < kSamples; ++i)
        y[i] = 1e-4f * std::sin(static_cast<float>(i) * 1e-3f) + 1e-6f * static_cast<float>(i % 13);
    return y;
}

// The yardstick: a moving average that carries one running sum (not bit-exact, since it
// rounds differently), the fastest a smoothing of this window can be.
void runningSumSmooth(std::span<float> y, int n)
{
    const std::ptrdiff_t h = n / 2, N = static_cast<std::ptrdiff_t>(y.size());
    if (h <= 0 || N <= 2 * h)
        return;
    std::vector<float> out(y.begin(), y.end());
    float sum = 0;
    for (std::ptrdiff_t j = 0; j <= 2 * h; ++j)
        sum += y[static_cast<std::size_t>(j)];
    const auto width = static_cast<float>(2 * h + 1);
    for (std::ptrdiff_t i = h; i < N - h; ++i) {
        out[static_cast<std::size_t>(i)] = sum / width;
        if (i + h + 1 < N)
            sum += y[static_cast<std::size_t>(i + h + 1)] - y[static_cast<std::size_t>(i - h)];
    }
    std::copy(out.begin(), out.end(), y.begin());
}

double secondsOf(void (*work)(std::vector<float>&), const std::vector<float>& input)
{
    std::vector<float> y = input;
    const auto t0 = std::chrono::steady_clock::now();
    work(y);
    benchmark::DoNotOptimize(y.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void reference(std::vector<float>& y) { runningSumSmooth(y, 21); }

// Each report carries its ratio to the running-sum smoothing measured in the same run.
void timed(benchmark::State& st, void (*work)(std::vector<float>&))
{
    const std::vector<float> input = longCurve();
    double spent = 0, yardstick = 0;
    for (auto _ : st) {
        st.PauseTiming();
        std::vector<float> y = input;
        st.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        work(y);
        benchmark::DoNotOptimize(y.data());
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        st.PauseTiming();
        yardstick += secondsOf(reference, input);
        st.ResumeTiming();
    }
    st.counters["ratio_to_running_sum"] = yardstick > 0 ? spent / yardstick : 0;
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * kSamples));
}

// Goal: under 100 ms.
void BM_SmoothCurve21(benchmark::State& st)
{
    timed(st, [](std::vector<float>& y) { SmoothCurve(y, 21); });
}

// The third-order derivative of the panel: four smoothings and three differences. Goal:
// under 300 ms.
void BM_ThirdOrderDerivative(benchmark::State& st)
{
    timed(st, [](std::vector<float>& y) { DifferentiateCurve(y, 0.001f, 3, 10); });
}

} // namespace

BENCHMARK(BM_SmoothCurve21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThirdOrderDerivative)->Unit(benchmark::kMillisecond);
