#pragma once

// The two numeric primitives every curve operation builds on: the moving average and the
// first difference. Both act in place on the samples handed to them (the main curve's
// samples 0 .. plptwork - 1), in single precision and in a fixed order of summation, so a
// result is the same to the bit wherever it is computed (the derivative panel, the tin
// coating measurement, the peak measurement).

#include <cstdint>
#include <span>

namespace kvn::process {

// Moving average over 2 * (n / 2) + 1 samples whose window shrinks to one side at the ends:
// sample i < h is the mean of y[0 .. i], a trailing sample the mean of y[i .. N - 1]
// (summed from the end), every other sample the mean of y[i - h .. i + h]. Every mean reads
// the values from before the call. n of 0 or 1 (or below) changes nothing; an even n acts as
// n + 1. On a curve shorter than the window the trailing means, computed last, win.
void SmoothCurve(std::span<float> y, std::int16_t n);

// First difference divided by step: y[0] / step, then (y[i] - y[i - 1]) / step; then the
// first n results take the value of result n and the last n that of result N - n - 1.
// A fill needs n < N: with n >= N (or n < 0) nothing is filled. step is not checked: a zero
// step gives infinities, and the callers refuse it before.
void DiffCurve(std::span<float> y, float step, std::int32_t n);

} // namespace kvn::process
