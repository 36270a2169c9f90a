#pragma once

#include <cstddef>
#include <cstdint>

namespace kvn {

// The pixels of many coordinates at once, for the hot loop of a long curve: for each v,
// PlotSurface::clampPixel(v * a + b), computed with the same double arithmetic in the
// widest vector form the processor has.

constexpr std::int32_t kNotFinite = INT32_MIN; // never a clamped pixel position

enum class VectorLevel { Scalar, Sse2, Avx2, Avx512 };
// The widest form this processor runs.
VectorLevel bestVectorLevel();

// out[k] = the pixel of v[k], or kNotFinite where v[k] is not finite; true when every v[k]
// was finite. A level the processor does not run must not be asked for.
bool blockPixels(const float* v, std::size_t n, double a, double b, std::int32_t* out,
                 VectorLevel level = bestVectorLevel());

} // namespace kvn
