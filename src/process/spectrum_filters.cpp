/*
 * Smooths two kinds of curve. For impedance spectra, impedanceFilterTables turns modulus and phase
 * into points of the complex plane and derives a weight per point from the local spacing, and
 * smoothSpectrumSeries applies those weights to each series in turn. For sampled voltages,
 * mainsFilter takes a trailing mean whose length comes from mainsWindow.
 */
#include "process/spectrum_filters.h"

#include "process/conversions.h"

#include "core/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kvn::process {

namespace {

constexpr float kMainsPeriod = 0.02f; // s

double distance(const ImpedanceFilterTables& t, std::size_t a, std::size_t b)
{
    return std::hypot(t.zRe[a] - t.zRe[b], t.zIm[a] - t.zIm[b]);
}

} // namespace

ImpedanceFilterTables impedanceFilterTables(std::span<const float> modulus, std::span<const float> phase)
{
    const std::size_t n = std::min(modulus.size(), phase.size());
    ImpedanceFilterTables t;
    t.zRe.assign(n, 0.0);
    t.zIm.assign(n, 0.0);
    t.jump.assign(n, 0.0);
    // With 0.2 a point counts as much as each of its four neighbours, so points that get no weight
    // of their own below are averaged evenly.
    t.weight.assign(n, 0.2);
    for (std::size_t i = 0; i < n; ++i) {
        const double y = modulus[i];
        // A point of no admittance lies infinitely far out; it never raises the others' weights.
        const double inv = y != 0 ? 1.0 / y : std::numeric_limits<double>::infinity();
        t.zRe[i] = std::cos(phase[i]) * inv;
        t.zIm[i] = std::sin(phase[i]) * inv;
    }
    if (n < 5)
        return t;
    double jmax = 0;
    for (std::size_t i = 2; i + 2 < n; ++i) {
        // The two distances span two and four intervals, so halving and quartering them gives a
        // spacing per interval: points 1 apart on a straight line give (2 / 2 + 4 / 4) / 2 = 1.
        const double d1 = distance(t, i - 1, i + 1);
        const double d2 = distance(t, i - 2, i + 2);
        t.jump[i] = (d1 / 2 + d2 / 4) / 2;
        if (t.jump[i] > jmax)
            jmax = t.jump[i];
    }
    for (std::size_t i = 2; i + 2 < n; ++i) {
        // Half the largest jump gives 3 and a weight of 0.6; from 5/6 of it upwards the weight is
        // 1, and up to 1/6 it is 0.2.
        double w = jmax > 0 ? t.jump[i] * 6 / jmax : std::numeric_limits<double>::quiet_NaN();
        if (w > 5)
            w = 5;
        // Written as a negation so that NaN, from a spectrum that does not move or from infinite
        // distances, also ends at the lowest weight.
        if (!(w >= 1))
            w = 1;
        t.weight[i] = w / 5;
    }
    return t;
}

std::vector<float> smoothSpectrumSeries(std::span<const float> t, std::span<const double> weight, bool plain)
{
    const std::size_t n = t.size();
    std::vector<float> u(t.begin(), t.end());
    if (n < 3)
        return u;
    u[1] = (t[0] + t[1] + t[2]) / 3;
    u[n - 2] = (t[n - 3] + t[n - 2] + t[n - 1]) / 3;
    for (std::size_t i = 2; i + 2 < n; ++i) {
        if (plain) {
            u[i] = (t[i - 2] + t[i - 1] + t[i] + t[i + 1] + t[i + 2]) / 5;
        } else {
            const double w = i < weight.size() ? weight[i] : 0.2;
            u[i] = static_cast<float>(w * t[i] + (1 - w) * (t[i - 2] + t[i - 1] + t[i + 1] + t[i + 2]) / 4);
        }
    }
    return u;
}

void impedanceFilter(std::span<float> modulus, std::span<float> phase, bool plain)
{
    const std::size_t n = std::min(modulus.size(), phase.size());
    modulus = modulus.first(n);
    phase = phase.first(n);
    // Taken before either series is written, because the modulus pass must use weights from the
    // unfiltered phase.
    const ImpedanceFilterTables t = impedanceFilterTables(modulus, phase);
    const std::vector<float> p = smoothSpectrumSeries(phase, t.weight, plain);
    std::copy(p.begin(), p.end(), phase.begin());
    const std::vector<float> m = smoothSpectrumSeries(modulus, t.weight, plain);
    std::copy(m.begin(), m.end(), modulus.begin());
}

std::int32_t mainsWindow(float period)
{
    // The negated comparisons also turn away a NaN period. A period of 0.005 s gives a window of 4
    // samples.
    if (!(kMainsPeriod > period) || !(period > 0))
        return 0;
    return roundToInt32(kMainsPeriod / period);
}

void mainsFilter(std::span<float> y, float period)
{
    const std::int32_t w = mainsWindow(period);
    if (w < 1 || y.empty())
        return;
    std::vector<float> c(y.begin(), y.end());
    for (float& v : c)
        v -= markerOf(v);
    std::vector<float> a = c;
    for (std::size_t j = 1; j < c.size(); ++j) {
        float sum = 0;
        for (std::int32_t k = 0; k < w; ++k) {
            // Before the start the first sample stands in: with w = 4, sample 1 becomes (c[1] + 3
            // * c[0]) / 4.
            const auto back = static_cast<std::ptrdiff_t>(j) - k;
            sum += c[back >= 0 ? static_cast<std::size_t>(back) : 0];
        }
        a[j] = sum / static_cast<float>(w);
    }
    // y still holds the unfiltered values here, so the marker of each sample can be read from it
    // again.
    for (std::size_t j = 0; j < y.size(); ++j)
        y[j] = a[j] + markerOf(y[j]);
}

} // namespace kvn::process
