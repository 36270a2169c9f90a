// The circuit evaluation of the impedance fit, which every trial of a fit runs once per
// measured point: model 13 over a 60-point spectrum by its combine steps, by reducing its
// text at every point, and written out directly in std::complex, in the same run.

#include "analysis/impedance_fit/circuit.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <vector>

using namespace kvn::analysis::impedance_fit;

namespace {

constexpr int kPoints = 60;

// 60 frequencies from 100 kHz down to 10 mHz.
std::vector<double> spectrum()
{
    std::vector<double> f;
    for (int i = 0; i < kPoints; ++i)
        f.push_back(1e5 * std::pow(10.0, -7.0 * i / (kPoints - 1)));
    return f;
}

ImpedanceModel model13()
{
    ImpedanceModel m;
    m.setCircuitText(QStringLiteral("R(QR)(QR)"));
    m.countElements();
    const float n[] = {0, 0, 0.95f, 0, 0.9f, 0}, y[] = {0, 0.02f, 8.67e-7f, 0.01f, 2.74e-4f, 0.005f};
    for (int k = 1; k <= 5; ++k) {
        m.gCircuitN[static_cast<std::size_t>(k)] = n[k];
        m.gCircuitY[static_cast<std::size_t>(k)] = y[k];
    }
    return m;
}

template <typename Eval>
void run(benchmark::State& state, Eval eval)
{
    const std::vector<double> f = spectrum();
    for (auto _ : state) {
        for (double v : f) {
            const Impedance z = eval(v);
            benchmark::DoNotOptimize(z);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kPoints);
}

void BM_EvalCircuitPlan(benchmark::State& state)
{
    const ImpedanceModel m = model13();
    run(state, [&](double f) { return m.EvalCircuit(f); });
}

void BM_EvalCircuitTextReduction(benchmark::State& state)
{
    const ImpedanceModel m = model13();
    run(state, [&](double f) { return m.EvalCircuitByText(f); });
}

// R1 + (Q2 || R3) + (Q4 || R5), the same element values.
void BM_EvalCircuitDirectComplex(benchmark::State& state)
{
    const ImpedanceModel m = model13();
    const auto& n = m.gCircuitN;
    const auto& y = m.gCircuitY;
    run(state, [&](double f) {
        const double w = kTwoPi * f;
        auto cpe = [w](double n, double y) { return 1.0 / (y * std::polar(std::pow(w, n), n * kPi / 2)); };
        auto parallel = [](std::complex<double> a, std::complex<double> b) { return a * b / (a + b); };
        const std::complex<double> z = 1.0 / static_cast<double>(y[1]) +
                                       parallel(cpe(n[2], y[2]), 1.0 / static_cast<double>(y[3])) +
                                       parallel(cpe(n[4], y[4]), 1.0 / static_cast<double>(y[5]));
        return Impedance{z.real(), -z.imag()};
    });
}

} // namespace

BENCHMARK(BM_EvalCircuitPlan);
BENCHMARK(BM_EvalCircuitTextReduction);
BENCHMARK(BM_EvalCircuitDirectComplex);
