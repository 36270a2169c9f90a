#pragma once

// The AC voltammetry handler (data mode 177): every reading is one sample of the AC
// response; gSlice samples make an excitation period, gWavesPerPoint periods a point of
// the potential staircase. Each point's periods are averaged sample by sample and
// correlated with the references of one harmonic; the amplitude goes to gWorkY.

#include "acquire/sample_context.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kvn {

// The references of harmonic h over a period of n samples: A(i) = -cos(a), B(i) = -sin(a),
// a = 2 pi h i / n.
void MakeDftTables(std::int32_t n, std::int32_t h, std::vector<float>& a, std::vector<float>& b);

// The sums of the period against the two references: Re = sum wave x A, Im = sum wave x B.
struct LockInSums {
    double re = 0, im = 0;
};
LockInSums lockInSums(std::span<const float> wave, std::span<const float> a, std::span<const float> b);

// The stored amplitude of a point: scale x |Re + j Im| / samples / periods.
float lockInAmplitude(const LockInSums& s, float scale, std::int32_t samples, std::int32_t periods);

// Data mode 177.
void TakeSamples177(SampleContext& c, std::int16_t& count);

} // namespace kvn
