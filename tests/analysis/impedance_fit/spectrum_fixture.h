#pragma once

// Ideal impedance spectra as a run of 131 leaves them in the work arrays (frequency, 1/|Z|,
// phase), made from a circuit evaluated in std::complex.

#include "complex_circuit.h"

#include "experiment/work_curves.h"

#include <QString>

#include <cmath>
#include <complex>
#include <vector>

namespace kvn::analysis::impedance_fit::test {

struct Generator {
    QString text;
    std::array<float, kMaxElements + 1> n{}, y{};
};

// Five points per decade from `from` down to `to` Hz.
inline std::vector<double> fallingFrequencies(double from = 1e5, double to = 0.1, int perDecade = 5)
{
    std::vector<double> f;
    const int steps = static_cast<int>(std::lround(std::log10(from / to) * perDecade));
    for (int i = 0; i <= steps; ++i)
        f.push_back(from * std::pow(10.0, -static_cast<double>(i) / perDecade));
    return f;
}

// The spectrum of `g` at `f` into `work`; its point count.
inline std::int32_t writeSpectrum(WorkCurves& work, const Generator& g, const std::vector<double>& f)
{
    ReDimCurveArrays(work, static_cast<std::int32_t>(f.size()));
    for (std::size_t i = 0; i < f.size(); ++i) {
        const std::complex<double> z = complexImpedance(g.text, g.n, g.y, f[i]);
        work.gWorkX[i] = static_cast<float>(f[i]);
        work.gWorkY[i] = static_cast<float>(1 / std::abs(z));
        // The measured phase of 131: the principal value, positive when capacitive.
        work.gWorkY2[i] = static_cast<float>(std::atan(-z.imag() / z.real()));
    }
    return static_cast<std::int32_t>(f.size());
}

// A spectrum given by its points (Re, -Im) directly.
inline std::int32_t writePoints(WorkCurves& work, const std::vector<std::pair<double, double>>& z, double f0 = 1e4)
{
    ReDimCurveArrays(work, static_cast<std::int32_t>(z.size()));
    for (std::size_t i = 0; i < z.size(); ++i) {
        work.gWorkX[i] = static_cast<float>(f0 / std::pow(10.0, static_cast<double>(i) / 5));
        work.gWorkY[i] = static_cast<float>(1 / std::hypot(z[i].first, z[i].second));
        work.gWorkY2[i] = static_cast<float>(std::atan(z[i].second / z[i].first));
    }
    return static_cast<std::int32_t>(z.size());
}

} // namespace kvn::analysis::impedance_fit::test
