#include "plot/pixel_block.h"
#include "plot/plot_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace kvn;

namespace {

std::vector<VectorLevel> levelsHere()
{
    std::vector<VectorLevel> levels;
    for (VectorLevel l : {VectorLevel::Scalar, VectorLevel::Sse2, VectorLevel::Avx2, VectorLevel::Avx512})
        if (l <= bestVectorLevel())
            levels.push_back(l);
    return levels;
}

// Coordinates that test the rounding, the clamping and the finiteness: half-pixel ties,
// signed zeros, values at and beyond the clamp, the float extremes, denormals, NaN and
// infinities, mixed with ordinary ones.
std::vector<float> hardValues()
{
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> v = {0.f,   -0.f,  0.5f,  -0.5f,  1.5f,   -1.5f,  2.5f,  -2.5f,
                            255.f, 256.f, 257.f, -256.f, 1e30f,  -1e30f, inf,   -inf,
                            std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(), 1e-30f, -1e-30f};
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> near(-300.f, 300.f);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(v.size()) - 1);
    const std::size_t fixed = v.size();
    for (int i = 0; i < 2000; ++i)
        v.push_back(i % 3 == 0 ? v[static_cast<std::size_t>(pick(rng)) % fixed] : near(rng));
    return v;
}

} // namespace

TEST(PixelBlock, EveryVectorFormGivesThePixelsOfClampPixel)
{
    struct Map { double a, b; };
    const double inf = std::numeric_limits<double>::infinity();
    const Map maps[] = {
        {1, 0},                // whole coordinates and half-pixel ties as they are
        {-3.75, 1080.25},      // a flipped axis
        {1048576, 0.5},        // 256 lands on the clamp limit 2^28
        {1e300, 0},            // positions that overflow to infinity
        {1e300, -inf},         // and to NaN for finite coordinates
        {2e-5, -7.3},
    };
    const std::vector<float> v = hardValues();
    for (const Map& m : maps) {
        for (VectorLevel level : levelsHere()) {
            SCOPED_TRACE("a " + std::to_string(m.a) + " level " + std::to_string(static_cast<int>(level)));
            // Every remainder of the vector widths, and a long block.
            for (std::size_t n : {0u, 1u, 3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 33u, 2000u}) {
                std::vector<std::int32_t> out(n + 1, 12345);
                const float* in = v.data(); // the hard values first
                const bool all = blockPixels(in, n, m.a, m.b, out.data(), level);
                bool expectAll = true;
                for (std::size_t k = 0; k < n; ++k) {
                    const bool finite = std::isfinite(in[k]);
                    expectAll = expectAll && finite;
                    const std::int32_t want =
                        finite ? static_cast<std::int32_t>(PlotSurface::clampPixel(in[k] * m.a + m.b))
                               : kNotFinite;
                    ASSERT_EQ(out[k], want) << "value " << in[k] << " n " << n;
                }
                EXPECT_EQ(out[n], 12345); // nothing written past the block
                EXPECT_EQ(all, expectAll) << "n " << n;
            }
        }
    }
}
