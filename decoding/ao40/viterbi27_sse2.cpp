// SSE2 kernel (the x86-64 baseline): 64 states as 16-bit metrics in eight registers.

#include <emmintrin.h>

#define VITERBI27_KERNEL_TARGET
#include "viterbi27_walk.h"

namespace {

// With 8 lanes the shared walk uses 64 / 8 = 8 metric registers, half of them (4) per butterfly
// side.
struct Sse2Ops
{
    static constexpr int LANES = 8;
    using Vec = __m128i;

    static Vec set1(unsigned x) { return _mm_set1_epi16(static_cast<short>(x)); }
    static Vec withFirstLaneZero(Vec v) { return _mm_insert_epi16(v, 0, 0); }
    // Loads 8 table bytes and zero-extends each to a 16-bit lane, so every lane holds 0 or 255.
    static Vec expected(const uint8_t *table)
    {
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(table)),
                                 _mm_setzero_si128());
    }
    static Vec add(Vec a, Vec b) { return _mm_add_epi16(a, b); }
    static Vec sub(Vec a, Vec b) { return _mm_sub_epi16(a, b); }
    static Vec min(Vec a, Vec b) { return _mm_min_epi16(a, b); }
    static Vec greater(Vec a, Vec b) { return _mm_cmpgt_epi16(a, b); }
    static Vec bitXor(Vec a, Vec b) { return _mm_xor_si128(a, b); }
    // SSE2 unpacking spans the whole register, so states 2i, 2i + 1 come out in order with no lane
    // swap.
    static void interleave(Vec even, Vec odd, Vec &first, Vec &second)
    {
        first = _mm_unpacklo_epi16(even, odd);
        second = _mm_unpackhi_epi16(even, odd);
    }
    // Each comparison lane is 0 or -1. Saturating packs turn them into bytes 0x00 or 0xFF, and
    // movemask takes one bit per byte, giving 16 decision bits in state order.
    static uint64_t takenBits(Vec evenTaken, Vec oddTaken)
    {
        const Vec taken = _mm_packs_epi16(_mm_unpacklo_epi16(evenTaken, oddTaken),
                                          _mm_unpackhi_epi16(evenTaken, oddTaken));
        return static_cast<uint16_t>(_mm_movemask_epi8(taken));
    }
    // Three folds take the minimum against a copy with 64-bit halves swapped, then 32-bit pairs
    // swapped, then 16-bit neighbours swapped. Afterwards every lane holds the least value.
    static Vec foldMinimum(Vec v)
    {
        v = _mm_min_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
        v = _mm_min_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
        return _mm_min_epi16(v, _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1));
    }
    // First reduces the eight registers to one lane-wise minimum, then folds across its lanes.
    static Vec minimum(const Vec metric[8])
    {
        Vec v = metric[0];
#pragma GCC unroll 8
        for (int r = 1; r < 8; r++)
            v = _mm_min_epi16(v, metric[r]);
        return foldMinimum(v);
    }
};

} // namespace

void viterbi27_acs_sse2(const uint8_t *symbols, int steps, uint64_t *decisions)
{
    viterbi27Walk<Sse2Ops>(symbols, steps, decisions);
}
