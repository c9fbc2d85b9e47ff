// SSE2 section kernel (the x86-64 baseline): a word's 16 values in four registers. Loops over
// registers are unrolled so that a word never touches memory between operations.

#include <emmintrin.h>

#define RA_KERNEL_TARGET
#include "ra_section_walk.h"

namespace {

struct SseWord
{
    // v[r] holds values 4r .. 4r + 3 of the word.
    __m128 v[4];

    // The sign bit alone. andnot with it gives absolute values, and and with it after xor gives
    // the sign of the product.
    static __m128 signMask() { return _mm_set1_ps(-0.0f); }

    static SseWord fill(float x)
    {
        const __m128 value = _mm_set1_ps(x);
        return {{value, value, value, value}};
    }
    static SseWord load(const float *p)
    {
        return {{_mm_loadu_ps(p), _mm_loadu_ps(p + 4), _mm_loadu_ps(p + 8), _mm_loadu_ps(p + 12)}};
    }
    static void store(float *p, const SseWord &w)
    {
        #pragma GCC unroll 8
        for (int r = 0; r < 4; r++)
            _mm_storeu_ps(p + 4 * r, w.v[r]);
    }
    static SseWord add(const SseWord &a, const SseWord &b)
    {
        SseWord w;
        #pragma GCC unroll 8
        for (int r = 0; r < 4; r++)
            w.v[r] = _mm_add_ps(a.v[r], b.v[r]);
        return w;
    }
    static SseWord boxplus(const SseWord &a, const SseWord &b)
    {
        const __m128 sign = signMask();
        SseWord w;
        #pragma GCC unroll 8
        for (int r = 0; r < 4; r++) {
            // _mm_min_ps yields its first operand only when it is smaller, matching the scalar x <
            // y ? x : y, so all the kernels agree bit for bit.
            const __m128 magnitude =
                _mm_min_ps(_mm_andnot_ps(sign, a.v[r]), _mm_andnot_ps(sign, b.v[r]));
            w.v[r] = _mm_or_ps(magnitude, _mm_and_ps(sign, _mm_xor_ps(a.v[r], b.v[r])));
        }
        return w;
    }
    static SseWord keepAdd(const SseWord &x, float keep, const SseWord &e)
    {
        const __m128 factor = _mm_set1_ps(keep);
        SseWord w;
        #pragma GCC unroll 8
        for (int r = 0; r < 4; r++)
            w.v[r] = _mm_add_ps(_mm_mul_ps(x.v[r], factor), e.v[r]);
        return w;
    }
    // (a1, a2, a3, b0) from a and the next register b.
    static __m128 shiftInNext(__m128 a, __m128 b)
    {
        // lastAndNext is (a3, a3, b0, b0). The second shuffle takes lanes 1 and 2 of a and lanes 0
        // and 2 of lastAndNext, giving (a1, a2, a3, b0).
        const __m128 lastAndNext = _mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 3, 3));
        return _mm_shuffle_ps(a, lastAndNext, _MM_SHUFFLE(2, 0, 2, 1));
    }
    // (p3, a0, a1, a2) from a and the previous register p.
    static __m128 shiftInPrevious(__m128 a, __m128 p)
    {
        // lastAndFirst is (p3, p3, a0, a0). Taking its lanes 0 and 2 and lanes 1 and 2 of a gives
        // (p3, a0, a1, a2).
        const __m128 lastAndFirst = _mm_shuffle_ps(p, a, _MM_SHUFFLE(0, 0, 3, 3));
        return _mm_shuffle_ps(lastAndFirst, a, _MM_SHUFFLE(2, 1, 2, 0));
    }
    static SseWord rotateDown(const SseWord &a)
    {
        // Each register takes its fourth value from the next register, and the last register takes
        // it from v[0], so value 0 wraps round to position 15.
        return {{shiftInNext(a.v[0], a.v[1]), shiftInNext(a.v[1], a.v[2]),
                 shiftInNext(a.v[2], a.v[3]), shiftInNext(a.v[3], a.v[0])}};
    }
    static SseWord rotateUp(const SseWord &a)
    {
        // The mirror image: v[0] takes the last value of v[3], so value 15 wraps round to position
        // 0.
        return {{shiftInPrevious(a.v[0], a.v[3]), shiftInPrevious(a.v[1], a.v[0]),
                 shiftInPrevious(a.v[2], a.v[1]), shiftInPrevious(a.v[3], a.v[2])}};
    }
};

} // namespace

void ra_section_sse2(const RaSectionJob &job)
{
    // Like the AVX2 kernel, it reads the tabulated order and never steps the shared LFSR.
    raSectionWalk<SseWord>(job, TableOrder{job.order});
}
