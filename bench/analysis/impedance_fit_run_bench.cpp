// A whole automatic fit of model 13, R(QR)(QR), to a 60-point ideal spectrum: the program's
// 21 passes of coordinate searches with an empty refresh, against GSL's trust-region
// Levenberg-Marquardt fit of the same circuit from the same estimate. BM_FitSideBySide runs
// both in alternating rounds and reports the median times, their ratio and the final errors
// of both (the kind-2 FitError over all points), beside the estimate's.

#include "analysis/impedance_fit/fit_driver.h"
#include "analysis/impedance_fit/gsl_reference.h"
#include "analysis/impedance_fit/spectrum_fixture.h"

#include "core/user_messages.h"
#include "experiment/curve_slots.h"
#include "experiment/work_curves.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <vector>

using namespace kvn;
using namespace kvn::analysis::impedance_fit;

namespace {

// With 4-byte floats and this many points the whole fit works on a small spectrum, so the times
// below come from the search itself and not from moving data.
constexpr int kPoints = 60;
// The letters of R(QR)(QR) count to five, and the loops over elements run from 1 to this number,
// leaving slot 0 unused.
constexpr int kElements = 5;

// 60 frequencies from 100 kHz down to 10 mHz.
std::vector<double> frequencies()
{
    std::vector<double> f;
    // Dividing by kPoints - 1 puts both ends on the grid: i = 0 gives 1e5 Hz and i = 59 gives 1e5
    // * 10^-7 = 0.01 Hz, each point about 0.76 times the one before.
    for (int i = 0; i < kPoints; ++i)
        f.push_back(1e5 * std::pow(10.0, -7.0 * i / (kPoints - 1)));
    return f;
}

test::Generator generator()
{
    test::Generator g;
    g.text = QStringLiteral("R(QR)(QR)");
    // Entries follow the order of the letters in the text, after an unused slot 0. The resistors
    // have n = 0 and carry a conductance in y, so 0.02, 0.01 and 0.005 stand for 50, 100 and 200
    // ohms.
    g.n = {0, 0, 0.95f, 0, 0.9f, 0};
    g.y = {0, 0.02f, 8.67e-7f, 0.01f, 2.74e-4f, 0.005f};
    return g;
}

// One spectrum and one fit state, shared by both methods. estimate() sets the start, programFit()
// moves the fit's own values, while referenceFit() only reads them and returns its result, which
// errorOf() then writes back. Either way the start is lost, so a new fit needs estimate() again.
struct Fit {
    Fit()
    {
        UserMessages::setCurrent(&messages);
        count = test::writeSpectrum(work, generator(), f);
        for (std::int32_t i = 0; i < count; ++i) {
            const auto u = static_cast<std::size_t>(i);
            // Turns a stored point into its two rectangular parts, with 1 / gWorkY as the modulus
            // and gWorkY2 as the angle in radians: 0.02 at angle 0 becomes {50, 0}.
            measured.push_back({std::cos(work.gWorkY2[u]) / work.gWorkY[u], std::sin(work.gWorkY2[u]) / work.gWorkY[u]});
        }
    }
    // The body runs before the members are destroyed, so the current-messages pointer is cleared
    // while messages still exists.
    ~Fit() { UserMessages::setCurrent(nullptr); }

    // "初始化": the model's elements counted and estimated, multipliers 1.
    void estimate()
    {
        fit.ResetFactors();
        fit.FitModel(13, 0);
        circuit.countElements();
        // A refused estimate throws, so that no time or error is reported for a fit without a
        // proper start.
        if (!fit.FitModel(13, 1))
            throw std::runtime_error("the estimate refused the spectrum");
    }
    double error()
    {
        // The values are applied and the curve rebuilt before the error is taken, so the figure
        // belongs to the present elements. The last index is inclusive, hence count - 1.
        fit.ApplyElementValues();
        fit.制作拟合曲线();
        return fit.FitError(0, count - 1, 2);
    }
    // The error of given element values, through the program's own curve.
    double errorOf(const test::Circuit& c)
    {
        // Overwrites the base values of the fit; resetting the factors afterwards makes the given
        // values count unscaled.
        for (std::size_t k = 1; k <= kElements; ++k) {
            fit.mNBase[k] = c.n[k];
            fit.mYBase[k] = c.y[k];
        }
        fit.ResetFactors();
        return error();
    }
    void programFit()
    {
        // Raised before every run, so a run does not depend on what the previous one left in the
        // flag.
        fit.mFitRun = true;
        fit.FitModel(13, 2, [](std::int32_t) {});
    }
    test::ReferenceResult referenceFit()
    {
        // Only the base values are copied, not the multipliers, so the start matches the program's
        // only directly after estimate().
        test::Circuit start{circuit.gCircuitText(), {}, {}};
        for (std::size_t k = 1; k <= kElements; ++k) {
            start.n[k] = fit.mNBase[k];
            start.y[k] = fit.mYBase[k];
        }
        return test::referenceFit(start, kElements, f, measured);
    }

    ScriptedMessages messages;
    std::vector<double> f = frequencies();
    WorkCurves work;
    std::int32_t count = 0;
    CurveSlots curves;
    ImpedanceModel circuit;
    ImpedanceFit fit{circuit, work, count, curves};
    std::vector<Impedance> measured;
};

template <typename F>
double seconds(F run)
{
    const auto t0 = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Sorts its own copy. Five values give index 2, the true middle; an even count gives the upper of
// the two middle ones, and an empty vector is not allowed.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_ProgramFit(benchmark::State& state)
{
    Fit fit;
    for (auto _ : state) {
        // The estimate lies inside the timed loop here, unlike in BM_FitSideBySide, so this time
        // covers both steps.
        fit.estimate();
        fit.programFit();
    }
    state.counters["final_error"] = fit.error();
}

void BM_ReferenceFit(benchmark::State& state)
{
    Fit fit;
    test::ReferenceResult r;
    for (auto _ : state) {
        fit.estimate();
        r = fit.referenceFit();
        benchmark::DoNotOptimize(r);
    }
    state.counters["final_error"] = fit.errorOf(r.circuit);
    state.counters["iterations"] = static_cast<double>(r.iterations);
}

void BM_FitSideBySide(benchmark::State& state)
{
    Fit fit;
    std::vector<double> programS, referenceS;
    double estimateError = 0, programError = 0, referenceError = 0;
    for (auto _ : state) {
        for (int round = 0; round < 5; ++round) {
            fit.estimate();
            estimateError = fit.error();
            programS.push_back(seconds([&] { fit.programFit(); }));
            programError = fit.error();
            // Puts back the start that programFit() has moved, so both methods set out from the
            // same values.
            fit.estimate();
            test::ReferenceResult r;
            referenceS.push_back(seconds([&] { r = fit.referenceFit(); }));
            referenceError = fit.errorOf(r.circuit);
        }
    }
    const double p = median(programS), g = median(referenceS);
    state.counters["program_s"] = p;
    state.counters["gsl_s"] = g;
    // Above 1 the program's fit is the slower one: 0.2 s against 0.1 s gives 2.
    state.counters["program_over_gsl"] = p / g;
    state.counters["estimate_error"] = estimateError;
    state.counters["program_error"] = programError;
    state.counters["gsl_error"] = referenceError;
}

} // namespace

BENCHMARK(BM_ProgramFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceFit)->Unit(benchmark::kMillisecond);
// The five rounds inside are the repetition, so the library is held to a single pass.
BENCHMARK(BM_FitSideBySide)->Unit(benchmark::kMillisecond)->Iterations(1);
