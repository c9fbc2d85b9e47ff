// SSE2 kernel (the x86-64 baseline): 64 states as 16-bit metrics in eight registers. Loops over
// registers are unrolled so that the register arrays never touch memory.
//
// Metrics are renormalised by subtracting their minimum, which keeps every comparison and so every
// decision unchanged. Bound: the spread between states never exceeds 6 x 510 (every state is
// reached from the best one in 6 steps), and RENORMALISE_EVERY steps add at most 32 x 510, so
// every candidate stays below 3060 + 33 x 510 = 19890 < 32767.

#include "viterbi27_branch.h"
#include "viterbi27_kernels.h"

#include <emmintrin.h>

namespace {

constexpr int RENORMALISE_EVERY = 32;

__m128i loadExpected(const uint8_t *table)
{
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(table)),
                             _mm_setzero_si128());
}

void subtractMinimum(__m128i metric[8])
{
    __m128i v = metric[0];
    #pragma GCC unroll 8
    for (int r = 1; r < 8; r++)
        v = _mm_min_epi16(v, metric[r]);
    v = _mm_min_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_min_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    v = _mm_min_epi16(v, _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1));
    #pragma GCC unroll 8
    for (int r = 0; r < 8; r++)
        metric[r] = _mm_sub_epi16(metric[r], v);
}

} // namespace

void viterbi27_acs_sse2(const uint8_t *symbols, int steps, uint64_t *decisions)
{
    __m128i expected0[4], expected1[4];
    #pragma GCC unroll 8
    for (int q = 0; q < 4; q++) {
        expected0[q] = loadExpected(VITERBI27_EXPECTED0.data() + 8 * q);
        expected1[q] = loadExpected(VITERBI27_EXPECTED1.data() + 8 * q);
    }
    const __m128i maxBranch = _mm_set1_epi16(VITERBI27_MAX_BRANCH);
    const short start = VITERBI27_START_METRIC;

    __m128i metric[8]; // metric[r] holds states 8r .. 8r + 7
    #pragma GCC unroll 8
    for (__m128i &m : metric)
        m = _mm_set1_epi16(start);
    metric[0] = _mm_setr_epi16(0, start, start, start, start, start, start, start);

    for (int t = 0; t < steps; t++) {
        const __m128i s0 = _mm_set1_epi16(symbols[2 * t]);
        const __m128i s1 = _mm_set1_epi16(symbols[2 * t + 1]);
        __m128i next[8];
        uint64_t word = 0;
        #pragma GCC unroll 8
        for (int q = 0; q < 4; q++) {
            const __m128i m = _mm_add_epi16(_mm_xor_si128(expected0[q], s0),
                                            _mm_xor_si128(expected1[q], s1));
            const __m128i mc = _mm_sub_epi16(maxBranch, m);
            const __m128i low = metric[q], high = metric[q + 4];
            const __m128i even0 = _mm_add_epi16(low, m), even1 = _mm_add_epi16(high, mc);
            const __m128i odd0 = _mm_add_epi16(low, mc), odd1 = _mm_add_epi16(high, m);
            const __m128i even = _mm_min_epi16(even0, even1), odd = _mm_min_epi16(odd0, odd1);
            const __m128i evenTaken = _mm_cmpgt_epi16(even0, even1);
            const __m128i oddTaken = _mm_cmpgt_epi16(odd0, odd1);
            next[2 * q] = _mm_unpacklo_epi16(even, odd);
            next[2 * q + 1] = _mm_unpackhi_epi16(even, odd);
            const __m128i taken = _mm_packs_epi16(_mm_unpacklo_epi16(evenTaken, oddTaken),
                                                  _mm_unpackhi_epi16(evenTaken, oddTaken));
            word |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(taken))} << (16 * q);
        }
        decisions[t] = word;
        #pragma GCC unroll 8
        for (int r = 0; r < 8; r++)
            metric[r] = next[r];
        if ((t + 1) % RENORMALISE_EVERY == 0)
            subtractMinimum(metric);
    }
}
