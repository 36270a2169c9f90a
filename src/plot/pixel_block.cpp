/*
 * Converts blocks of floats to clamped 32-bit pixel positions, using scalar, SSE2, AVX2 or AVX-512
 * code. The dispatcher enters at the requested level; each vector form handles whole blocks and
 * passes the tail down until the scalar loop finishes it. All forms must agree on rounding,
 * clamping and the kNotFinite marker, because one call can mix them within a single output array.
 * The finite flags of all stages are combined into the result.
 */
#include "plot/pixel_block.h"

#include "plot/plot_surface.h"

#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace kvn {

namespace {

// This is 2^28. A clamped position plus the limit lies in 0..2^29, which fits a 32-bit integer,
// and no clamped position can equal kNotFinite.
constexpr double kLimit = 268435456.0; // PlotSurface::clampPixel's

// The vector forms keep clampPixel's double arithmetic: max and min clamp (a NaN position
// gives the lower limit, then 0 as clampPixel has it), and truncating the shifted, never
// negative value is the floor. Each leaves the rest of its block to the next narrower one.

bool blockPixelsScalar(const float* v, std::size_t n, double a, double b, std::int32_t* out)
{
    // Stays true for n = 0, so an empty tail does not spoil the result of a vector form.
    bool all = true;
    for (std::size_t k = 0; k < n; ++k) {
        const bool finite = std::isfinite(v[k]);
        // The test comes before the cast because converting a NaN or an out-of-range value to an
        // integer is undefined.
        out[k] = finite ? static_cast<std::int32_t>(PlotSurface::clampPixel(v[k] * a + b))
                        : kNotFinite;
        all = all && finite;
    }
    return all;
}

#if defined(__x86_64__) || defined(__i386__)
bool blockPixelsSse2(const float* v, std::size_t n, double a, double b, std::int32_t* out)
{
    __m128i all = _mm_set1_epi32(-1);
    const __m128d va = _mm_set1_pd(a), vb = _mm_set1_pd(b), half = _mm_set1_pd(0.5);
    const __m128d lo = _mm_set1_pd(-kLimit), hi = _mm_set1_pd(kLimit);
    const __m128i shift = _mm_set1_epi32(static_cast<std::int32_t>(kLimit));
    const __m128i skipped = _mm_set1_epi32(kNotFinite);
    auto pixels = [&](__m128d u) {
        // Adding 0.5 before the floor rounds to the nearest pixel. For a position of -3.7 the sum
        // is -3.2; shifted by 2^28 it truncates to 268435452, and taking the shift off gives -4.
        // Truncating -3.2 directly would give -3.
        const __m128d p = _mm_add_pd(_mm_add_pd(_mm_mul_pd(u, va), vb), half);
        __m128d q = _mm_min_pd(_mm_max_pd(p, lo), hi);
        // A finite sample can still have a NaN position, for example 0 times an infinite a.
        // Clearing the lane makes its pixel 0 after the shift is removed, and the sample still
        // counts as finite.
        q = _mm_andnot_pd(_mm_cmpunord_pd(p, p), q);
        return _mm_cvttpd_epi32(_mm_add_pd(q, hi));
    };
    std::size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const __m128 f = _mm_loadu_ps(v + k);
        // Each conversion to double takes only the two low floats, so movehl brings the upper pair
        // down for the second half. The unpack then restores the input order.
        const __m128i px = _mm_sub_epi32(
            _mm_unpacklo_epi64(pixels(_mm_cvtps_pd(f)), pixels(_mm_cvtps_pd(_mm_movehl_ps(f, f)))),
            shift);
        // f - f is 0 for a finite value and NaN for an infinity or a NaN, which fails the
        // comparison. Each lane becomes all ones or all zeros, ready to serve as a select mask.
        const __m128i finite = _mm_castps_si128(_mm_cmpeq_ps(_mm_sub_ps(f, f), _mm_setzero_ps()));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                         _mm_or_si128(_mm_and_si128(finite, px), _mm_andnot_si128(finite, skipped)));
        all = _mm_and_si128(all, finite);
    }
    // Called in its own statement on purpose of order: inside the && below, a non-finite value in
    // the blocks would skip the call and leave the tail of out unwritten.
    const bool rest = blockPixelsScalar(v + k, n - k, a, b, out + k);
    return _mm_movemask_epi8(all) == 0xFFFF && rest;
}

// The target attribute enables AVX2 for this function alone, so the rest of the file can be built
// for a plainer processor.
__attribute__((target("avx2"))) inline __m128i pixelsAvx2(__m256d u, __m256d a, __m256d b)
{
    const __m256d lo = _mm256_set1_pd(-kLimit), hi = _mm256_set1_pd(kLimit);
    const __m256d p = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(u, a), b), _mm256_set1_pd(0.5));
    __m256d q = _mm256_min_pd(_mm256_max_pd(p, lo), hi);
    q = _mm256_andnot_pd(_mm256_cmp_pd(p, p, _CMP_UNORD_Q), q);
    return _mm256_cvttpd_epi32(_mm256_add_pd(q, hi));
}

__attribute__((target("avx2"))) bool blockPixelsAvx2(const float* v, std::size_t n, double a,
                                                     double b, std::int32_t* out)
{
    __m256i all = _mm256_set1_epi32(-1);
    const __m256d va = _mm256_set1_pd(a), vb = _mm256_set1_pd(b);
    const __m256i shift = _mm256_set1_epi32(static_cast<std::int32_t>(kLimit));
    const __m256i skipped = _mm256_set1_epi32(kNotFinite);
    std::size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m256 f = _mm256_loadu_ps(v + k);
        const __m128i p0 = pixelsAvx2(_mm256_cvtps_pd(_mm256_castps256_ps128(f)), va, vb);
        const __m128i p1 = pixelsAvx2(_mm256_cvtps_pd(_mm256_extractf128_ps(f, 1)), va, vb);
        // p1 goes into the upper half, which keeps out in the order of v.
        const __m256i px = _mm256_sub_epi32(_mm256_set_m128i(p1, p0), shift);
        const __m256i finite = _mm256_castps_si256(
            _mm256_cmp_ps(_mm256_sub_ps(f, f), _mm256_setzero_ps(), _CMP_EQ_OQ));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k),
                            _mm256_blendv_epi8(skipped, px, finite));
        all = _mm256_and_si256(all, finite);
    }
    const bool rest = blockPixelsSse2(v + k, n - k, a, b, out + k);
    // The byte mask has 32 bits, so all lanes finite reads as -1.
    return _mm256_movemask_epi8(all) == -1 && rest;
}

// GCC's AVX-512 header starts some intrinsics from an undefined vector on purpose and then
// warns, where they are inlined, that it may be used uninitialized; no lane of it is read.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
__attribute__((target("avx512f"))) inline __m256i pixelsAvx512(__m512d u, __m512d a, __m512d b)
{
    const __m512d lo = _mm512_set1_pd(-kLimit), hi = _mm512_set1_pd(kLimit);
    const __m512d p = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(u, a), b), _mm512_set1_pd(0.5));
    const __m512d q = _mm512_min_pd(_mm512_max_pd(p, lo), hi);
    // A NaN position gives 0 (lanes that compare ordered keep q).
    const __m512d r = _mm512_maskz_mov_pd(_mm512_cmp_pd_mask(p, p, _CMP_ORD_Q), q);
    return _mm512_cvttpd_epi32(_mm512_add_pd(r, hi));
}

// With n = 31, this form takes 16 values, AVX2 takes 8, SSE2 takes 4 and the scalar loop the last
// 3.
__attribute__((target("avx512f"))) bool blockPixelsAvx512(const float* v, std::size_t n, double a,
                                                         double b, std::int32_t* out)
{
    const __m512d va = _mm512_set1_pd(a), vb = _mm512_set1_pd(b);
    const __m512i shift = _mm512_set1_epi32(static_cast<std::int32_t>(kLimit));
    const __m512i skipped = _mm512_set1_epi32(kNotFinite);
    __mmask16 all = 0xFFFF;
    std::size_t k = 0;
    for (; k + 16 <= n; k += 16) {
        const __m512 f = _mm512_loadu_ps(v + k);
        const __m256i p0 =
            pixelsAvx512(_mm512_cvtps_pd(_mm512_castps512_ps256(f)), va, vb);
        // The upper eight floats are extracted as four doubles because the direct float extract
        // needs AVX-512DQ, while only AVX-512F is enabled here. The casts change no bits.
        const __m256i p1 = pixelsAvx512(
            _mm512_cvtps_pd(_mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(f), 1))), va,
            vb);
        // The cast leaves the upper half undefined, and the insert overwrites it with p1 before it
        // is used.
        const __m512i px =
            _mm512_sub_epi32(_mm512_inserti64x4(_mm512_castsi256_si512(p0), p1, 1), shift);
        const __mmask16 finite =
            _mm512_cmp_ps_mask(_mm512_sub_ps(f, f), _mm512_setzero_ps(), _CMP_EQ_OQ);
        // A set bit in finite selects px, a clear bit selects skipped.
        _mm512_storeu_si512(out + k, _mm512_mask_blend_epi32(finite, skipped, px));
        all &= finite;
    }
    const bool rest = blockPixelsAvx2(v + k, n - k, a, b, out + k);
    return all == 0xFFFF && rest;
}
#pragma GCC diagnostic pop
#endif

} // namespace

VectorLevel bestVectorLevel()
{
#if defined(__x86_64__) || defined(__i386__)
    // The processor is queried once, on the first call, and later calls reuse the answer.
    static const VectorLevel level = __builtin_cpu_supports("avx512f") ? VectorLevel::Avx512
                                     : __builtin_cpu_supports("avx2")  ? VectorLevel::Avx2
                                                                       : VectorLevel::Sse2;
    return level;
#else
    return VectorLevel::Scalar;
#endif
}

bool blockPixels(const float* v, std::size_t n, double a, double b, std::int32_t* out,
                 VectorLevel level)
{
    // The level is not checked against the processor here. Where the vector cases are compiled
    // out, every level falls to the scalar loop.
    switch (level) {
#if defined(__x86_64__) || defined(__i386__)
    case VectorLevel::Avx512:
        return blockPixelsAvx512(v, n, a, b, out);
    case VectorLevel::Avx2:
        return blockPixelsAvx2(v, n, a, b, out);
    case VectorLevel::Sse2:
        return blockPixelsSse2(v, n, a, b, out);
#endif
    default:
        return blockPixelsScalar(v, n, a, b, out);
    }
}

} // namespace kvn
