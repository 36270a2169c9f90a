// The noise spectra of a 2^20-sample record of technique 212 (two transforms and the six
// spectra), against FFTW transforming the same two records, in alternating rounds of
// processor time. Goal: under 0.5 s; the ratio says what our plain radix-2 transform costs
// against a tuned one.

#include "process/noise_spectrum.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <vector>

namespace {

constexpr int kSamples = 1 << 20;

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_NoiseSpectra(benchmark::State& state)
{
    std::mt19937 rng(1);
    std::normal_distribution<float> noise(0.f, 1e-6f);
    std::vector<float> y(kSamples), y2(kSamples);
    for (int k = 0; k < kSamples; ++k) {
        y[static_cast<std::size_t>(k)] = -0.45f + noise(rng);
        y2[static_cast<std::size_t>(k)] = noise(rng);
    }
    std::vector<fftw_complex> io(kSamples);
    fftw_plan plan = fftw_plan_dft_1d(kSamples, io.data(), io.data(), FFTW_BACKWARD, FFTW_ESTIMATE);
    std::vector<double> ours, fftw;
    for (auto _ : state) {
        for (int round = 0; round < 5; ++round) {
            double t0 = cpuMs();
            const kvn::process::NoiseSpectrumArrays s = kvn::process::计算电流电压频谱(y, y2, kSamples, 0.01f);
            benchmark::DoNotOptimize(s.gNoisePsdE.data());
            ours.push_back(cpuMs() - t0);
            t0 = cpuMs();
            for (const std::vector<float>* signal : {&y, &y2}) {
                for (int k = 0; k < kSamples; ++k) {
                    io[static_cast<std::size_t>(k)][0] = (*signal)[static_cast<std::size_t>(k)];
                    io[static_cast<std::size_t>(k)][1] = 0;
                }
                fftw_execute(plan);
                benchmark::DoNotOptimize(io.data());
            }
            fftw.push_back(cpuMs() - t0);
        }
    }
    fftw_destroy_plan(plan);
    const double o = median(ours), f = median(fftw);
    state.counters["spectra_ms"] = o;
    state.counters["fftw_two_transforms_ms"] = f;
    state.counters["spectra_over_fftw"] = o / f;
    state.counters["goal_500ms_met"] = o < 500 ? 1 : 0;
}
BENCHMARK(BM_NoiseSpectra)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
