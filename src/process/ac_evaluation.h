#pragma once

// The evaluations of the AC voltammetry slices (111-115): every point holds gSlice current
// samples over one period of the excitation, kept in gSliceData. The phase-selective
// (lock-in) component or the modulus of the technique's harmonic, and the DC level or the
// magnitude of the n-th harmonic, each point from its slices against reference tables.

#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kvn::process {

inline constexpr std::int32_t kReferenceEntries = 1001; // the reference tables, 0 .. 1000
inline const float gLockInScale = static_cast<float>(2.001 / 1.4142135623730951);

// The harmonic a technique's phase selection works on: 1 for 111-113, 2 for 114, 0
// otherwise (115 after its message "FT方法不可选相。").
std::int32_t phaseHarmonic(std::int32_t technique);

// The slices of a curve: point i's are gSliceData[i x gSlice + k], k < gSlice.
struct Slices {
    std::span<const float> gSliceData;
    std::int32_t& gSlice; // 0 becomes 1 after its message
    std::int64_t points;  // plptwork
};

// MakePhaseSelectedCurve: the lock-in component at `phaseDegrees` (selected) or the modulus
// of the technique's harmonic, one value per point, 结果曲线. Empty (with a message) when
// the slices do not fit their tables or their array; the caller's curve then stays.
std::optional<std::vector<float>> MakePhaseSelectedCurve(Slices s, std::int32_t technique, bool selected,
                                                         float phaseDegrees);

// MakeHarmonicCurve: the mean of the slices for n = 0, else the magnitude of harmonic |n|
// (above gSlice / 2 it folds back). Empty as above.
std::optional<std::vector<float>> MakeHarmonicCurve(Slices s, std::int32_t n);

// The caption of an eight-phase overlay: "相位 =" then the phase, a blank before it unless
// it is negative, then "°" ("相位 = 90°", "相位 =-45°").
QString phaseCaption(float degrees);

// The harmonic overlays: the ticked harmonics 1..24 in ascending order, at most eight (one a
// slot); the ticks after the eighth drawn are cleared. ticked[n - 1] is harmonic n.
std::vector<std::int32_t> harmonicOverlays(std::vector<bool>& ticked);

} // namespace kvn::process
