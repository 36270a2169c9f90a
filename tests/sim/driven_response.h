#pragma once
// A cell model's small-signal response found the plain way, apart from the cell's own
// linearisation: a copy driven by a small sine from the cell's state, another held at the
// bias beside it, the fundamental of the difference of their currents taken over whole
// periods by Fourier.
#include "sim/cell.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace kvn::sim::test {

// The cell held at e for `seconds` in steps of dt, as a run's quiet time holds it.
inline void holdAt(Cell& cell, double e, double seconds, double dt)
{
    for (double t = 0; t < seconds; t += dt)
        cell.stepPotentiostatic(e, dt);
}

// Ω at omega about the bias e.
inline std::complex<double> drivenImpedance(const Cell& cell, double omega, double e, int stepsPerPeriod = 400)
{
    const double amplitude = 0.5e-3;
    auto driven = cell.clone();
    auto still = cell.clone();
    const double dt = 2 * std::numbers::pi / omega / stepsPerPeriod;
    const int settle = 6 * stepsPerPeriod, taken = 6 * stepsPerPeriod;
    std::complex<double> current = 0;
    for (int k = 1; k <= settle + taken; ++k) {
        const double t = k * dt;
        // The steps' mean currents: a double layer charged within a step carries its charge.
        const double id = driven->stepPotentiostatic(e + amplitude * std::cos(omega * t), dt);
        const double is = still->stepPotentiostatic(e, dt);
        const double di = driven->meanOfLastStep(id) - still->meanOfLastStep(is);
        if (k > settle)
            current += di * std::exp(std::complex<double>(0, -omega * t));
    }
    current *= 2.0 / taken;
    return amplitude / current;
}

} // namespace kvn::sim::test
