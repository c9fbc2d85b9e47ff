// AVX2 section kernel: a word's 16 values in two registers. Only code marked with the avx2
// target uses AVX2; the dispatcher calls it only where the CPU has it.

#include <immintrin.h>

// Defined before ra_section_walk.h is included so that the walk and every Word method in this
// source are compiled with AVX2 allowed, while the rest of the program is not.
#define RA_KERNEL_TARGET __attribute__((target("avx2")))
#include "ra_section_walk.h"

namespace {

struct Avx2Word
{
    // v[0] holds values 0..7 of the word and v[1] holds values 8..15, in the memory order that
    // load and store keep.
    __m256 v[2];

    RA_KERNEL_TARGET static Avx2Word fill(float x)
    {
        const __m256 value = _mm256_set1_ps(x);
        return {{value, value}};
    }
    RA_KERNEL_TARGET static Avx2Word load(const float *p)
    {
        return {{_mm256_loadu_ps(p), _mm256_loadu_ps(p + 8)}};
    }
    RA_KERNEL_TARGET static void store(float *p, const Avx2Word &w)
    {
        _mm256_storeu_ps(p, w.v[0]);
        _mm256_storeu_ps(p + 8, w.v[1]);
    }
    RA_KERNEL_TARGET static Avx2Word add(const Avx2Word &a, const Avx2Word &b)
    {
        return {{_mm256_add_ps(a.v[0], b.v[0]), _mm256_add_ps(a.v[1], b.v[1])}};
    }
    RA_KERNEL_TARGET static __m256 boxplus(__m256 a, __m256 b)
    {
        // -0.0f has only the sign bit set. andnot clears that bit to give |x|, and the xor of a
        // and b keeps the sign of their product.
        const __m256 sign = _mm256_set1_ps(-0.0f);
        // min_ps yields its first operand only when it is smaller, which is the (|a| < |b| ? |a| :
        // |b|) rule the scalar kernel uses, so the results agree bit for bit.
        const __m256 magnitude =
            _mm256_min_ps(_mm256_andnot_ps(sign, a), _mm256_andnot_ps(sign, b));
        return _mm256_or_ps(magnitude, _mm256_and_ps(sign, _mm256_xor_ps(a, b)));
    }
    RA_KERNEL_TARGET static Avx2Word boxplus(const Avx2Word &a, const Avx2Word &b)
    {
        return {{boxplus(a.v[0], b.v[0]), boxplus(a.v[1], b.v[1])}};
    }
    RA_KERNEL_TARGET static Avx2Word keepAdd(const Avx2Word &x, float keep, const Avx2Word &e)
    {
        const __m256 factor = _mm256_set1_ps(keep);
        return {{_mm256_add_ps(_mm256_mul_ps(x.v[0], factor), e.v[0]),
                 _mm256_add_ps(_mm256_mul_ps(x.v[1], factor), e.v[1])}};
    }
    // Each half rotated within itself, then the lane that wraps swapped between the halves.
    RA_KERNEL_TARGET static Avx2Word rotate(const Avx2Word &a, __m256i lanes, int wrapLane)
    {
        const __m256 low = _mm256_permutevar8x32_ps(a.v[0], lanes);
        const __m256 high = _mm256_permutevar8x32_ps(a.v[1], lanes);
        // For rotateDown, low is (a1 .. a7, a0) and high is (a9 .. a15, a8). Exchanging lane 7
        // (mask 0x80) gives (a1 .. a8) and (a9 .. a15, a0). rotateUp exchanges lane 0 (mask 0x01)
        // instead.
        return wrapLane == 7 ? Avx2Word{{_mm256_blend_ps(low, high, 0x80),
                                         _mm256_blend_ps(high, low, 0x80)}}
                             : Avx2Word{{_mm256_blend_ps(low, high, 0x01),
                                         _mm256_blend_ps(high, low, 0x01)}};
    }
    RA_KERNEL_TARGET static Avx2Word rotateDown(const Avx2Word &a)
    {
        return rotate(a, _mm256_setr_epi32(1, 2, 3, 4, 5, 6, 7, 0), 7);
    }
    RA_KERNEL_TARGET static Avx2Word rotateUp(const Avx2Word &a)
    {
        return rotate(a, _mm256_setr_epi32(7, 0, 1, 2, 3, 4, 5, 6), 0);
    }
};

} // namespace

RA_KERNEL_TARGET void ra_section_avx2(const RaSectionJob &job)
{
    // Reads the table that ra_lfsr_tabulate filled, through job.order, and never steps the shared
    // LFSR.
    raSectionWalk<Avx2Word>(job, TableOrder{job.order});
}
