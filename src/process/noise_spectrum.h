#pragma once

// The spectra of the electrochemical noise record (technique 212): for the voltage in
// gWorkY and the current in gWorkY2 the two-sided Fourier spectrum, the rms amplitude
// spectrum and the power spectral density, by an in-place radix-2 transform of the largest
// power of two of samples the record holds.

#include <cstdint>
#include <span>
#include <vector>

namespace kvn::process {

// FFT0: the in-place complex transform of the n points (re, im), n a power of two. ni = 1:
// positive exponent, scaled by 1/n (the spectra's); ni = -1: negative exponent, unscaled.
// The twiddle factor advances by one complex product per butterfly, in double precision.
// Vectors shorter than n, or an n that is not a power of two, are left as they are.
void FFT0(std::vector<double>& re, std::vector<double>& im, std::int64_t n, int ni);

// The transform length for a record of `samples`: the largest power of two not above it
// from 16 samples on, 8 below 16 (the missing values are 0), at most 2^20.
std::int32_t spectrumLength(std::int64_t samples);

inline constexpr float kRmsFactor = 0.70710678f;

// The arrays of one computation, indexed as the plot and the text export read them:
// frequencies and two-sided spectra 0 .. N (bin N stays 0), rms and densities 0 .. N/2.
// The E arrays are of the current (gWorkY2), the I arrays of the voltage (gWorkY).
struct NoiseSpectrumArrays {
    std::int32_t gSpectrumCount = 0; // N
    std::vector<float> gNoiseFreq, gNoiseFreqRms, gNoiseFreqPsd;
    std::vector<float> gNoiseAmpE, gNoiseAmpI;
    std::vector<float> gNoiseRmsE, gNoiseRmsI;
    std::vector<float> gNoisePsdE, gNoisePsdI;
};

// `计算电流电压频谱`: the spectra of the first N of `samples` values of both signals at the
// sample period `period` (s). No window, the mean kept; values the arrays do not hold
// count as 0.
NoiseSpectrumArrays 计算电流电压频谱(std::span<const float> gWorkY, std::span<const float> gWorkY2,
                                  std::int64_t samples, float period);

} // namespace kvn::process
