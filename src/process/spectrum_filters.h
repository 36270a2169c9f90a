#pragma once

// The two filters of single techniques: the impedance spectrum's smoothing, weighted by how
// fast the spectrum moves in the complex plane, and the fast cycling curve's moving average
// over one 20 ms mains period.

#include <cstdint>
#include <span>
#include <vector>

namespace kvn::process {

// The tables of the impedance filter, one entry per point.
struct ImpedanceFilterTables {
    std::vector<double> zRe, zIm; // Z' and Z'' from |Y| and the phase
    std::vector<double> jump;     // J: the distances to the neighbours, 0 at the two ends of each side
    std::vector<double> weight;   // W in 0.2 .. 1: the share of a point's own value
};

// The tables for the admittance modulus and phase of a spectrum.
ImpedanceFilterTables impedanceFilterTables(std::span<const float> modulus, std::span<const float> phase);

// The smoothing S of one series: the ends kept, the second and the last but one the mean of
// three, the others a weighted mean of the point and its four neighbours (plain: the mean of
// five). Fewer than three values stay as they are.
std::vector<float> smoothSpectrumSeries(std::span<const float> t, std::span<const double> weight, bool plain);

// The whole filter: the phase, then the modulus, with the same weights.
void impedanceFilter(std::span<float> modulus, std::span<float> phase, bool plain);

// The samples of one 20 ms mains period at the sample period; 0 when the period is 20 ms or
// more (the filter does nothing).
std::int32_t mainsWindow(float period);

// The voltage averaged over one mains period, with the charge and discharge markers kept out
// of the mean and put back afterwards.
void mainsFilter(std::span<float> y, float period);

} // namespace kvn::process
