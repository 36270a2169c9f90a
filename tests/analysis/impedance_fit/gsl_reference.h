#pragma once

// The reference fit of a circuit to a measured spectrum, apart from the program's searches: GSL's
// trust-region Levenberg-Marquardt over the real and -imaginary differences of every point, with
// the element values log-scaled and the constant-phase exponents free, started from the same values
// as the program's fit.

#include "analysis/impedance_fit/circuit.h"

#include <QString>

#include <gsl/gsl_multifit_nlinear.h>
#include <gsl/gsl_vector.h>

#include <array>
#include <cmath>
#include <complex>
#include <vector>

namespace kvn::analysis::impedance_fit::test {

struct Circuit {
    QString text;
    std::array<double, kMaxElements + 1> n{}, y{}; // 1..10
};

// The circuit in double precision: elements in series at an even depth, in parallel at an odd one;
// n == 0 a resistor of conductance y, any other n a constant-phase element.
inline std::complex<double> referenceImpedance(const Circuit& c, double omega)
{
    int pos = 0, element = 0;
    auto level = [&](auto& self, int depth) -> std::complex<double> {
        std::complex<double> total = 0;
        bool first = true;
        while (pos < c.text.size() && c.text[pos] != u')') {
            std::complex<double> z;
            if (c.text[pos] == u'(') {
                ++pos;
                z = self(self, depth + 1);
                ++pos;
            } else {
                ++pos;
                const auto k = static_cast<std::size_t>(++element);
                z = c.n[k] == 0 ? std::complex<double>(1 / c.y[k], 0)
                                : 1.0 / (c.y[k] * std::polar(std::pow(omega, c.n[k]), c.n[k] * kPi / 2));
            }
            total = first ? z : depth % 2 == 1 ? total * z / (total + z) : total + z;
            first = false;
        }
        return total;
    };
    return level(level, 0);
}

struct ReferenceData {
    Circuit circuit;
    std::vector<double> omega;
    std::vector<Impedance> measured;
    std::vector<std::pair<std::size_t, bool>> parameters; // element, true for its exponent
};

inline void referenceUnpack(ReferenceData& d, const gsl_vector* x)
{
    for (std::size_t p = 0; p < d.parameters.size(); ++p) {
        const auto [k, exponent] = d.parameters[p];
        if (exponent)
            d.circuit.n[k] = gsl_vector_get(x, p);
        else
            d.circuit.y[k] = std::exp(gsl_vector_get(x, p));
    }
}

inline int referenceResiduals(const gsl_vector* x, void* data, gsl_vector* f)
{
    auto& d = *static_cast<ReferenceData*>(data);
    referenceUnpack(d, x);
    for (std::size_t i = 0; i < d.omega.size(); ++i) {
        const std::complex<double> z = referenceImpedance(d.circuit, d.omega[i]);
        gsl_vector_set(f, 2 * i, z.real() - d.measured[i].re);
        gsl_vector_set(f, 2 * i + 1, -z.imag() - d.measured[i].im);
    }
    return GSL_SUCCESS;
}

struct ReferenceResult {
    Circuit circuit;
    int status = 0;
    std::size_t iterations = 0;
};

// Fits `start` (elements 1..count of its text) to the measured points at the frequencies `f` (Hz);
// the exponents of resistors (0) and capacitors (1) stay as they start.
inline ReferenceResult referenceFit(const Circuit& start, int count, const std::vector<double>& f,
                                    const std::vector<Impedance>& measured)
{
    ReferenceData d{start, {}, measured, {}};
    for (double v : f)
        d.omega.push_back(kTwoPi * v);
    std::vector<double> x0;
    for (int k = 1; k <= count; ++k) {
        const auto i = static_cast<std::size_t>(k);
        d.parameters.push_back({i, false});
        x0.push_back(std::log(start.y[i]));
        if (start.n[i] != 0 && start.n[i] != 1) {
            d.parameters.push_back({i, true});
            x0.push_back(start.n[i]);
        }
    }
    gsl_multifit_nlinear_fdf fdf{};
    fdf.f = referenceResiduals;
    fdf.n = 2 * f.size();
    fdf.p = x0.size();
    fdf.params = &d;
    gsl_multifit_nlinear_parameters params = gsl_multifit_nlinear_default_parameters();
    params.trs = gsl_multifit_nlinear_trs_lm;
    gsl_multifit_nlinear_workspace* w = gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &params, fdf.n, fdf.p);
    gsl_vector_view x = gsl_vector_view_array(x0.data(), x0.size());
    gsl_multifit_nlinear_init(&x.vector, &fdf, w);
    int info = 0;
    ReferenceResult r;
    r.status = gsl_multifit_nlinear_driver(500, 1e-12, 1e-12, 0, nullptr, nullptr, &info, w);
    r.iterations = gsl_multifit_nlinear_niter(w);
    referenceUnpack(d, gsl_multifit_nlinear_position(w));
    r.circuit = d.circuit;
    gsl_multifit_nlinear_free(w);
    return r;
}

} // namespace kvn::analysis::impedance_fit::test
