// AVX2 kernel: 64 states as 16-bit metrics in four registers. Only code marked with the avx2
// target uses AVX2; the dispatcher calls it only where the CPU has it.

#include <immintrin.h>

#define VITERBI27_KERNEL_TARGET __attribute__((target("avx2")))
#include "viterbi27_walk.h"

namespace {

struct Avx2Ops
{
    static constexpr int LANES = 16;
    using Vec = __m256i;

    VITERBI27_KERNEL_TARGET static Vec set1(unsigned x)
    {
        return _mm256_set1_epi16(static_cast<short>(x));
    }
    VITERBI27_KERNEL_TARGET static Vec withFirstLaneZero(Vec v)
    {
        return _mm256_insert_epi16(v, 0, 0);
    }
    VITERBI27_KERNEL_TARGET static Vec expected(const uint8_t *table)
    {
        return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(table)));
    }
    VITERBI27_KERNEL_TARGET static Vec add(Vec a, Vec b) { return _mm256_add_epi16(a, b); }
    VITERBI27_KERNEL_TARGET static Vec sub(Vec a, Vec b) { return _mm256_sub_epi16(a, b); }
    VITERBI27_KERNEL_TARGET static Vec min(Vec a, Vec b) { return _mm256_min_epi16(a, b); }
    VITERBI27_KERNEL_TARGET static Vec greater(Vec a, Vec b) { return _mm256_cmpgt_epi16(a, b); }
    VITERBI27_KERNEL_TARGET static Vec bitXor(Vec a, Vec b) { return _mm256_xor_si256(a, b); }
    // Unpacking works per 128-bit lane: states 0..7 and 16..23 land in one register, 8..15 and
    // 24..31 in the other; swapping the middle lanes puts them in order.
    VITERBI27_KERNEL_TARGET static void interleave(Vec even, Vec odd, Vec &first, Vec &second)
    {
        const Vec low = _mm256_unpacklo_epi16(even, odd), high = _mm256_unpackhi_epi16(even, odd);
        first = _mm256_permute2x128_si256(low, high, 0x20);
        second = _mm256_permute2x128_si256(low, high, 0x31);
    }
    // Packing the same two per-lane halves puts the decisions in state order without a swap.
    VITERBI27_KERNEL_TARGET static uint64_t takenBits(Vec evenTaken, Vec oddTaken)
    {
        const Vec taken = _mm256_packs_epi16(_mm256_unpacklo_epi16(evenTaken, oddTaken),
                                             _mm256_unpackhi_epi16(evenTaken, oddTaken));
        return static_cast<uint32_t>(_mm256_movemask_epi8(taken));
    }
    VITERBI27_KERNEL_TARGET static Vec minimum(const Vec metric[4])
    {
        const Vec v4 = _mm256_min_epi16(_mm256_min_epi16(metric[0], metric[1]),
                                        _mm256_min_epi16(metric[2], metric[3]));
        __m128i v = _mm_min_epi16(_mm256_castsi256_si128(v4), _mm256_extracti128_si256(v4, 1));
        v = _mm_min_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
        v = _mm_min_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
        v = _mm_min_epi16(v, _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1));
        return _mm256_broadcastw_epi16(v);
    }
};

} // namespace

VITERBI27_KERNEL_TARGET void viterbi27_acs_avx2(const uint8_t *symbols, int steps,
                                                uint64_t *decisions)
{
    viterbi27Walk<Avx2Ops>(symbols, steps, decisions);
}
