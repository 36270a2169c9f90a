#include "process/smooth.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kvn::process {

void SmoothCurve(std::span<float> y, std::int16_t n)
{
    const std::ptrdiff_t h = n / 2;
    const auto N = static_cast<std::ptrdiff_t>(y.size());
    if (h <= 0 || N == 0)
        return;
    std::vector<float> out(y.begin(), y.end());
    // Each window is summed afresh in index order: a running sum would round differently
    // and the results would no longer match those of the measurements that smooth too.
    for (std::ptrdiff_t i = 0; i < std::min(h, N); ++i) {
        float sum = 0;
        for (std::ptrdiff_t j = 0; j <= i; ++j)
            sum += y[static_cast<std::size_t>(j)];
        out[static_cast<std::size_t>(i)] = sum / static_cast<float>(i + 1);
    }
    const auto width = static_cast<float>(2 * h + 1);
    for (std::ptrdiff_t i = h; i < N - h; ++i) {
        float sum = 0;
        for (std::ptrdiff_t j = i - h; j <= i + h; ++j)
            sum += y[static_cast<std::size_t>(j)];
        out[static_cast<std::size_t>(i)] = sum / width;
    }
    for (std::ptrdiff_t i = N - 1; i >= std::max<std::ptrdiff_t>(N - h, 0); --i) {
        float sum = 0;
        for (std::ptrdiff_t j = N - 1; j >= i; --j)
            sum += y[static_cast<std::size_t>(j)];
        out[static_cast<std::size_t>(i)] = sum / static_cast<float>(N - i);
    }
    std::copy(out.begin(), out.end(), y.begin());
}

void DiffCurve(std::span<float> y, float step, std::int32_t n)
{
    const auto N = static_cast<std::ptrdiff_t>(y.size());
    if (N == 0)
        return;
    std::vector<float> out(y.size());
    out[0] = y[0] / step;
    for (std::ptrdiff_t i = 1; i < N; ++i)
        out[static_cast<std::size_t>(i)] = (y[static_cast<std::size_t>(i)] - y[static_cast<std::size_t>(i - 1)]) / step;
    if (n > 0 && n < N) {
        const auto m = static_cast<std::size_t>(n);
        std::fill(out.begin(), out.begin() + n, out[m]);
        // After the leading fill, as the leading one may reach into the trailing source.
        const float last = out[static_cast<std::size_t>(N - n - 1)];
        std::fill(out.end() - n, out.end(), last);
    }
    std::copy(out.begin(), out.end(), y.begin());
}

} // namespace kvn::process
