#include "process/noise_spectrum.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numeric>
#include <random>
#include <vector>

using namespace kvn::process;

namespace {

using Cld = std::complex<long double>;

// The transform by its definition: sum of x(k) exp(sign 2 pi i jk/n), scaled by `scale`.
std::vector<Cld> directDft(const std::vector<double>& re, const std::vector<double>& im, int sign, long double scale)
{
    // The cost grows with n squared, so this reference serves only the short lengths; the million
    // points are compared with FFTW.
    const std::size_t n = re.size();
    const long double pi = 3.14159265358979323846264338327950288L;
    std::vector<Cld> out(n);
    for (std::size_t j = 0; j < n; ++j) {
        Cld s = 0;
        for (std::size_t k = 0; k < n; ++k) {
            // The exponential repeats every n steps, so j * k is reduced modulo n first: for n =
            // 8, 7 x 7 = 49 becomes 1. The angle stays within one turn, where cos and sin lose no
            // accuracy to a large argument.
            const long double a = sign * 2 * pi * static_cast<long double>((j * k) % n) / static_cast<long double>(n);
            s += Cld(re[k], im[k]) * Cld(std::cos(a), std::sin(a));
        }
        out[j] = s * scale;
    }
    return out;
}

// The fixed seed gives the same values on each run. Real and imaginary parts take different seeds,
// so that a mix-up of the two shows.
std::vector<double> randomValues(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> v(n);
    for (double& x : v)
        x = u(rng);
    return v;
}

TEST(NoiseSpectrum, TheLengthIsTheLargestPowerOfTwoOfTheRecordWithinItsBounds)
{
    // The bounds are 8 and 2^20. Between them the length is rounded down, so 1025 samples use 1024
    // and leave one out.
    const struct {
        std::int64_t samples;
        std::int32_t n;
    } cases[] = {{0, 8},       {5, 8},       {15, 8},          {16, 16},          {1000, 512},
                 {1024, 1024}, {1025, 1024}, {1100000, 1 << 20}, {1 << 21, 1 << 20}};
    for (const auto& c : cases)
        EXPECT_EQ(spectrumLength(c.samples), c.n) << c.samples;
}

TEST(NoiseSpectrum, FFT0IsTheDefinedTransformInBothDirections)
{
    for (const std::size_t n : {8u, 64u, 1024u}) {
        for (const int ni : {1, -1}) {
            SCOPED_TRACE(testing::Message() << n << " " << ni);
            std::vector<double> re = randomValues(n, 1), im = randomValues(n, 2);
            // ni = 1: positive exponent, 1/n; ni = -1: negative exponent, unscaled.
            const std::vector<Cld> want =
                directDft(re, im, ni, ni == 1 ? 1.0L / static_cast<long double>(n) : 1.0L);
            FFT0(re, im, static_cast<std::int64_t>(n), ni);
            // Without the factor 1/n the sums grow with n, and the allowed error grows with them.
            const double tol = 1e-12 * (ni == 1 ? 1.0 : static_cast<double>(n));
            for (std::size_t j = 0; j < n; ++j) {
                ASSERT_NEAR(re[j], static_cast<double>(want[j].real()), tol) << j;
                ASSERT_NEAR(im[j], static_cast<double>(want[j].imag()), tol) << j;
            }
        }
    }
    // Not a power of two, or vectors too short: nothing is touched.
    std::vector<double> re = randomValues(12, 3), im(12, 0.0);
    // 12 is no power of two. In the second call 16 is one, but the vectors hold only 12 values.
    // Both calls must return before they write anything.
    const std::vector<double> before = re;
    FFT0(re, im, 12, 1);
    EXPECT_EQ(re, before);
    FFT0(re, im, 16, 1);
    EXPECT_EQ(re, before);
}

TEST(NoiseSpectrum, FFT0AgreesWithFftwOnAMillionPoints)
{
    constexpr int n = 1 << 20;
    std::vector<double> re = randomValues(n, 4), im = randomValues(n, 5);
    std::vector<fftw_complex> io(n);
    for (int k = 0; k < n; ++k) {
        io[static_cast<std::size_t>(k)][0] = re[static_cast<std::size_t>(k)];
        io[static_cast<std::size_t>(k)][1] = im[static_cast<std::size_t>(k)];
    }
    // FFTW's backward transform is the positive exponent, unscaled.
    fftw_plan plan = fftw_plan_dft_1d(n, io.data(), io.data(), FFTW_BACKWARD, FFTW_ESTIMATE);
    // The plan works in place, on data filled in before it was made. That is possible only because
    // FFTW_ESTIMATE leaves the arrays alone while planning; FFTW_MEASURE would overwrite them.
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    FFT0(re, im, n, 1);
    double worst = 0;
    for (int j = 0; j < n; ++j) {
        const auto k = static_cast<std::size_t>(j);
        // FFT0 has divided by n for the positive exponent, so FFTW's unscaled values are divided
        // here too.
        worst = std::max({worst, std::fabs(re[k] - io[k][0] / n), std::fabs(im[k] - io[k][1] / n)});
    }
    EXPECT_LT(worst, 1e-12);
}

struct Spectra {
    std::vector<float> y, y2;
    NoiseSpectrumArrays s;
    void compute(float period = 0.01f) { s = 计算电流电压频谱(y, y2, static_cast<std::int64_t>(y.size()), period); }
    // The width of a bin, read from the frequency of bin 1; it is there only after compute().
    float df() const { return s.gNoiseFreq[1]; }
};

TEST(NoiseSpectrum, TheArraysOfARecordHaveTheirLengthsAndFrequencies)
{
    Spectra f;
    f.y.assign(1000, 1.0f);
    f.y2.assign(1000, 0.0f);
    f.compute(0.01f);
    const auto& s = f.s;
    // 1000 samples give N = 512. The frequency and amplitude arrays have N + 1 places, the RMS and
    // density arrays N / 2 + 1.
    ASSERT_EQ(s.gSpectrumCount, 512);
    for (const auto* a : {&s.gNoiseFreq, &s.gNoiseFreqRms, &s.gNoiseFreqPsd, &s.gNoiseAmpE, &s.gNoiseAmpI})
        EXPECT_EQ(a->size(), 513u);
    for (const auto* a : {&s.gNoiseRmsE, &s.gNoiseRmsI, &s.gNoisePsdE, &s.gNoisePsdI})
        EXPECT_EQ(a->size(), 257u);
    // A bin is the reciprocal of the time used, 512 x 0.01 s = 5.12 s, not of the 10 s recorded.
    const float df = static_cast<float>(1.0 / (0.01 * 512));
    EXPECT_FLOAT_EQ(s.gNoiseFreq[1], df);
    EXPECT_FLOAT_EQ(s.gNoiseFreq[511], df * 511);
    EXPECT_EQ(s.gNoiseFreq[512], 0.0f); // bin N stays 0
    EXPECT_EQ(s.gNoiseFreqRms, s.gNoiseFreq);
    EXPECT_EQ(s.gNoiseFreqPsd, s.gNoiseFreq);
}

TEST(NoiseSpectrum, AConstantIsAllInTheDcBin)
{
    Spectra f;
    f.y.assign(64, -2.5f);
    f.y2.assign(64, 0.0f);
    f.compute();
    EXPECT_NEAR(f.s.gNoiseAmpI[0], 2.5, 1e-6);
    // The constant counts once, without the doubling of the other bins: 6.25 / 1.5625 Hz = 4.
    EXPECT_NEAR(f.s.gNoisePsdI[0], 2.5 * 2.5 / f.df(), 1e-3);
    for (int j = 1; j < 64; ++j)
        ASSERT_NEAR(f.s.gNoiseAmpI[static_cast<std::size_t>(j)], 0, 1e-7) << j;
    for (int j = 1; j <= 32; ++j)
        ASSERT_NEAR(f.s.gNoisePsdI[static_cast<std::size_t>(j)], 0, 1e-10) << j;
    EXPECT_EQ(f.s.gNoiseAmpE[0], 0.0f);
}

TEST(NoiseSpectrum, ASineShowsAtItsBinInTheChannelItIsIn)
{
    // Peak amplitude a at bin j0 of 1024, only in the current (gWorkY2): the E arrays.
    constexpr int n = 1024, j0 = 37;
    constexpr double a = 3e-6;
    Spectra f;
    f.y.assign(n, 0.0f);
    for (int k = 0; k < n; ++k)
        f.y2.push_back(static_cast<float>(a * std::sin(2 * M_PI * j0 * k / n)));
    f.compute(0.002f);
    const auto& s = f.s;
    // A real sine splits evenly between bin 37 and its mirror 1024 - 37 = 987. The one-sided
    // arrays join the two again: an RMS of a / √2 and a power of a² / 2, divided by the bin width
    // for the density.
    EXPECT_NEAR(s.gNoiseAmpE[j0], a / 2, 1e-6 * a);
    EXPECT_NEAR(s.gNoiseAmpE[n - j0], a / 2, 1e-6 * a);
    EXPECT_NEAR(s.gNoiseRmsE[j0], 0.70710678 * a, 1e-6 * a);
    EXPECT_NEAR(s.gNoisePsdE[j0], 0.5 * a * a / f.df(), 1e-5 * 0.5 * a * a / f.df());
    // The record holds exactly 37 periods, so nothing leaks into the next bin.
    EXPECT_NEAR(s.gNoiseAmpE[j0 + 1], 0, 1e-6 * a);
    for (int j = 0; j < n; ++j)
        ASSERT_EQ(s.gNoiseAmpI[static_cast<std::size_t>(j)], 0.0f) << j;
}

TEST(NoiseSpectrum, TheDensitiesAddUpToTheMeanSquare)
{
    // Parseval for the one-sided density: the sum over the bins of PSD x df is the mean
    // square of the record but half the power of the Nyquist bin, which has no pair.
    Spectra f;
    std::mt19937 rng(7);
    // The mean of 0.1 puts power into bin 0 as well, so a wrongly weighted DC bin would upset the
    // sum. 4096 is a power of two, so the whole record is used.
    std::normal_distribution<float> noise(0.1f, 1.0f);
    for (int k = 0; k < 4096; ++k) {
        f.y.push_back(noise(rng));
        f.y2.push_back(0);
    }
    f.compute(0.001f);
    const auto& s = f.s;
    double sum = 0;
    for (std::size_t j = 0; j <= 2048; ++j)
        sum += static_cast<double>(s.gNoisePsdI[j]) * f.df();
    const double meanSquare =
        std::inner_product(f.y.begin(), f.y.end(), f.y.begin(), 0.0) / static_cast<double>(f.y.size());
    const double nyquist = s.gNoiseAmpI[2048];
    EXPECT_NEAR(sum, meanSquare - 0.5 * nyquist * nyquist, 1e-5 * meanSquare);
}

TEST(NoiseSpectrum, AShortRecordIsPaddedWithZerosToEight)
{
    Spectra f;
    f.y = {1, -2, 3, 0.5f, 4};
    f.y2 = {0, 0, 0, 0, 0};
    f.compute();
    ASSERT_EQ(f.s.gSpectrumCount, 8);
    // The sum is divided by the padded length 8, not by the five samples: bin 0 is 6.5 / 8 =
    // 0.8125.
    std::vector<double> re = {1, -2, 3, 0.5, 4, 0, 0, 0}, im(8, 0.0);
    const std::vector<Cld> want = directDft(re, im, 1, 1.0L / 8);
    for (std::size_t j = 0; j < 8; ++j)
        EXPECT_NEAR(f.s.gNoiseAmpI[j], static_cast<double>(std::abs(want[j])), 1e-6) << j;
    // Arrays shorter than the count given read as zeros too.
    const NoiseSpectrumArrays s = 计算电流电压频谱(f.y, {}, 5, 0.01f);
    // The empty second channel reads as zeros, so these spectra equal those of the explicit zeros
    // above.
    EXPECT_EQ(s.gNoiseAmpI, f.s.gNoiseAmpI);
    EXPECT_EQ(s.gNoiseAmpE, std::vector<float>(9, 0.0f));
}

} // namespace
