/*
 * Turns the two sampled noise signals into frequency axes, amplitude, rms and density arrays. The
 * transform length is chosen first, since the bin width and every array size follow from it. Each
 * signal then runs separately through signalSpectra, which pads it with zeros, transforms it in
 * place and derives the rms values from the magnitudes and the densities from the rms values.
 */
#include "process/noise_spectrum.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kvn::process {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr int kMinPower = 4, kMaxPower = 20;

bool powerOfTwo(std::int64_t n) { return n >= 1 && (n & (n - 1)) == 0; }

// The spectra of one signal: magnitudes of the scaled transform, their rms pairs and the
// densities.
void signalSpectra(std::span<const float> y, std::int64_t samples, std::int32_t n, float df,
                   std::vector<float>& amp, std::vector<float>& rms, std::vector<float>& psd)
{
    const auto size = static_cast<std::size_t>(n);
    std::vector<double> re(size + 1, 0.0), im(size + 1, 0.0);
    // The shortest of the three limits wins, so neither a short array nor a long record is read or
    // written past its end; a negative count copies nothing and leaves zeros.
    const std::int64_t have = std::min<std::int64_t>({samples, static_cast<std::int64_t>(y.size()), n});
    for (std::int64_t j = 0; j < have; ++j)
        re[static_cast<std::size_t>(j)] = y[static_cast<std::size_t>(j)];
    FFT0(re, im, n, 1);

    amp.assign(size + 1, 0.0f);
    for (std::size_t j = 0; j < size; ++j)
        amp[j] = static_cast<float>(std::sqrt(re[j] * re[j] + im[j] * im[j]));
    const std::size_t half = size / 2;
    rms.assign(half + 1, 0.0f);
    psd.assign(half + 1, 0.0f);
    rms[0] = amp[0];
    // A real sine of amplitude A gives A/2 in bin j and A/2 in its mirror bin N - j. Their sum
    // times 0.7071 is its rms: A = 2 gives (1 + 1) * 0.7071 = 1.414. Bin 0 and bin N/2 have no
    // separate mirror and are handled outside the loop.
    for (std::size_t j = 1; j < half; ++j)
        rms[j] = (amp[size - j] + amp[j]) * kRmsFactor;
    rms[half] = amp[half] * kRmsFactor;
    // Dividing the squared rms by the bin width gives power per unit of frequency.
    for (std::size_t j = 0; j <= half; ++j)
        psd[j] = rms[j] * rms[j] / df;
}

} // namespace

void FFT0(std::vector<double>& re, std::vector<double>& im, std::int64_t n, int ni)
{
    if (!powerOfTwo(n) || static_cast<std::int64_t>(re.size()) < n || static_cast<std::int64_t>(im.size()) < n)
        return;
    // Positions count from 1 in the steps below; position p is index p - 1.
    auto at = [](std::int64_t p) { return static_cast<std::size_t>(p - 1); };
    int m = 0;
    for (std::int64_t k = n; k > 1; k /= 2)
        ++m;

    // Bit-reversed reordering: for n = 8, j runs 1, 5, 3, 7, 2, 6, 4. Swapping only when i < j
    // exchanges each pair once. The loop must end at n - 1, because with j = n the inner loop
    // would bring k to 0 and never finish.
    std::int64_t j = 1;
    for (std::int64_t i = 1; i <= n - 1; ++i) {
        if (i < j) {
            std::swap(re[at(i)], re[at(j)]);
            std::swap(im[at(i)], im[at(j)]);
        }
        std::int64_t k = n / 2;
        while (k < j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }

    // The twiddle u of butterfly j of a stage advances from 1 by one complex product with w
    // per j; the factors of a stage are made first so that the butterflies can then run
    // group by group through memory (the same products, in a cache's order).
    std::vector<double> ur, ui;
    for (int l = 1; l <= m; ++l) {
        const std::int64_t le = std::int64_t{1} << l, le1 = le / 2;
        const double wr = std::cos(kPi / static_cast<double>(le1));
        const double wi = ni * std::sin(kPi / static_cast<double>(le1));
        ur.resize(static_cast<std::size_t>(le1));
        ui.resize(static_cast<std::size_t>(le1));
        double r = 1.0, i = 0.0;
        for (std::size_t jj = 0; jj < static_cast<std::size_t>(le1); ++jj) {
            ur[jj] = r;
            ui[jj] = i;
            // The new real part waits in next because the imaginary update still needs the old r.
            const double next = r * wr - i * wi;
            i = r * wi + i * wr;
            r = next;
        }
        for (std::int64_t base = 0; base < n; base += le) {
            double* ra = re.data() + base;
            double* ia = im.data() + base;
            double* rb = ra + le1;
            double* ib = ia + le1;
            for (std::int64_t jj = 0; jj < le1; ++jj) {
                const double u = ur[static_cast<std::size_t>(jj)], v = ui[static_cast<std::size_t>(jj)];
                // The product is kept in tr and ti since both halves of the butterfly use it, and
                // b is overwritten before a is updated.
                const double tr = u * rb[jj] - v * ib[jj];
                const double ti = u * ib[jj] + v * rb[jj];
                rb[jj] = ra[jj] - tr;
                ib[jj] = ia[jj] - ti;
                ra[jj] += tr;
                ia[jj] += ti;
            }
        }
    }

    if (ni != -1)
        for (std::int64_t p = 0; p < n; ++p) {
            re[static_cast<std::size_t>(p)] /= static_cast<double>(n);
            im[static_cast<std::size_t>(p)] /= static_cast<double>(n);
        }
}

std::int32_t spectrumLength(std::int64_t samples)
{
    // 1000 samples stop at 1024 > 1000 and give 512; exactly 1024 samples stop at 2048 and give
    // 1024.
    for (int i = kMinPower; i <= kMaxPower; ++i)
        if ((std::int64_t{1} << i) > samples)
            return std::int32_t{1} << (i - 1);
    return std::int32_t{1} << kMaxPower;
}

NoiseSpectrumArrays 计算电流电压频谱(std::span<const float> gWorkY, std::span<const float> gWorkY2,
                                  std::int64_t samples, float period)
{
    NoiseSpectrumArrays s;
    const std::int32_t n = spectrumLength(samples);
    s.gSpectrumCount = n;
    const auto size = static_cast<std::size_t>(n);
    // A period of 0.001 s with N = 1024 gives bins about 0.977 Hz apart.
    const float df = static_cast<float>(1.0 / (static_cast<double>(period) * n));
    s.gNoiseFreq.assign(size + 1, 0.0f);
    for (std::size_t j = 0; j < size; ++j)
        s.gNoiseFreq[j] = df * static_cast<float>(j);
    s.gNoiseFreqRms = s.gNoiseFreq;
    s.gNoiseFreqPsd = s.gNoiseFreq;
    signalSpectra(gWorkY, samples, n, df, s.gNoiseAmpI, s.gNoiseRmsI, s.gNoisePsdI);
    signalSpectra(gWorkY2, samples, n, df, s.gNoiseAmpE, s.gNoiseRmsE, s.gNoisePsdE);
    return s;
}

} // namespace kvn::process
