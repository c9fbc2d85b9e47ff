// AVX2 kernel: 64 states as 16-bit metrics in four registers (loops over registers unrolled, as
// in the SSE2 kernel). Only the functions marked with the
// avx2 target use AVX2; the dispatcher calls them only where the CPU has it. The renormalisation
// and its bound are those of viterbi27_sse2.cpp.

#include "viterbi27_branch.h"
#include "viterbi27_kernels.h"

#include <immintrin.h>

#define TARGET_AVX2 __attribute__((target("avx2")))

namespace {

constexpr int RENORMALISE_EVERY = 32;

TARGET_AVX2 __m256i loadExpected(const uint8_t *table)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(table)));
}

TARGET_AVX2 void subtractMinimum(__m256i metric[4])
{
    const __m256i v4 = _mm256_min_epi16(_mm256_min_epi16(metric[0], metric[1]),
                                        _mm256_min_epi16(metric[2], metric[3]));
    __m128i v = _mm_min_epi16(_mm256_castsi256_si128(v4), _mm256_extracti128_si256(v4, 1));
    v = _mm_min_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_min_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    v = _mm_min_epi16(v, _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1));
    const __m256i minimum = _mm256_broadcastw_epi16(v);
    #pragma GCC unroll 8
    for (int r = 0; r < 4; r++)
        metric[r] = _mm256_sub_epi16(metric[r], minimum);
}

} // namespace

TARGET_AVX2 void viterbi27_acs_avx2(const uint8_t *symbols, int steps, uint64_t *decisions)
{
    __m256i expected0[2], expected1[2];
    #pragma GCC unroll 8
    for (int q = 0; q < 2; q++) {
        expected0[q] = loadExpected(VITERBI27_EXPECTED0.data() + 16 * q);
        expected1[q] = loadExpected(VITERBI27_EXPECTED1.data() + 16 * q);
    }
    const __m256i maxBranch = _mm256_set1_epi16(VITERBI27_MAX_BRANCH);
    const short start = VITERBI27_START_METRIC;

    __m256i metric[4]; // metric[r] holds states 16r .. 16r + 15
    #pragma GCC unroll 8
    for (__m256i &m : metric)
        m = _mm256_set1_epi16(start);
    metric[0] = _mm256_insert_epi16(metric[0], 0, 0);

    for (int t = 0; t < steps; t++) {
        const __m256i s0 = _mm256_set1_epi16(symbols[2 * t]);
        const __m256i s1 = _mm256_set1_epi16(symbols[2 * t + 1]);
        __m256i next[4];
        uint64_t word = 0;
        #pragma GCC unroll 8
        for (int q = 0; q < 2; q++) {
            const __m256i m = _mm256_add_epi16(_mm256_xor_si256(expected0[q], s0),
                                               _mm256_xor_si256(expected1[q], s1));
            const __m256i mc = _mm256_sub_epi16(maxBranch, m);
            const __m256i low = metric[q], high = metric[q + 2];
            const __m256i even0 = _mm256_add_epi16(low, m), even1 = _mm256_add_epi16(high, mc);
            const __m256i odd0 = _mm256_add_epi16(low, mc), odd1 = _mm256_add_epi16(high, m);
            const __m256i even = _mm256_min_epi16(even0, even1);
            const __m256i odd = _mm256_min_epi16(odd0, odd1);
            // Interleaving works per 128-bit lane: states 32q + 0..7 and 16..23 land in `first`,
            // 8..15 and 24..31 in `second`.
            const __m256i first = _mm256_unpacklo_epi16(even, odd);
            const __m256i second = _mm256_unpackhi_epi16(even, odd);
            next[2 * q] = _mm256_permute2x128_si256(first, second, 0x20);
            next[2 * q + 1] = _mm256_permute2x128_si256(first, second, 0x31);
            // Packing the same two halves per lane puts the decisions back in state order.
            const __m256i evenTaken = _mm256_cmpgt_epi16(even0, even1);
            const __m256i oddTaken = _mm256_cmpgt_epi16(odd0, odd1);
            const __m256i taken = _mm256_packs_epi16(_mm256_unpacklo_epi16(evenTaken, oddTaken),
                                                     _mm256_unpackhi_epi16(evenTaken, oddTaken));
            word |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(taken))} << (32 * q);
        }
        decisions[t] = word;
        #pragma GCC unroll 8
        for (int r = 0; r < 4; r++)
            metric[r] = next[r];
        if ((t + 1) % RENORMALISE_EVERY == 0)
            subtractMinimum(metric);
    }
}
