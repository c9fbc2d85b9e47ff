#pragma once
// The add-compare-select loop shared by the vectorised Viterbi kernels. Only kernel sources
// include this header; each first defines VITERBI27_KERNEL_TARGET (a target attribute or nothing)
// and an Ops type for its registers of 16-bit lanes:
//   LANES, Vec, set1(x), withFirstLaneZero(v), expected(table) (LANES table bytes widened),
//   add, sub, min, greater (signed 16-bit), bitXor,
//   interleave(even, odd, first, second): new states 2i, 2i + 1 in order over two registers,
//   takenBits(evenTaken, oddTaken): the decision bits of those 2 x LANES states in order,
//   minimum(metric): a register holding the least metric in every lane.
// Loops over registers are unrolled so that the register arrays never touch memory.
//
// Metrics are renormalised by subtracting their minimum, which keeps every comparison and so every
// decision unchanged. Bound: the spread between states never exceeds 6 x 510 (every state is
// reached from the best one in 6 steps), and RENORMALISE_EVERY steps add at most 32 x 510, so
// every candidate stays below 3060 + 33 x 510 = 19890 < 32767.
// Everything here has internal linkage, so each kernel source gets its own copy.

#include "viterbi27_branch.h"
#include "viterbi27_kernels.h"

namespace {

constexpr int RENORMALISE_EVERY = 32;

template <typename Ops>
VITERBI27_KERNEL_TARGET void viterbi27Walk(const uint8_t *symbols, int steps,
                                           uint64_t *decisions)
{
    using Vec = typename Ops::Vec;
    constexpr int REGISTERS = 2 * VITERBI27_BUTTERFLIES / Ops::LANES;
    constexpr int HALF = REGISTERS / 2;

    Vec expected0[HALF], expected1[HALF];
#pragma GCC unroll 8
    for (int q = 0; q < HALF; q++) {
        expected0[q] = Ops::expected(VITERBI27_EXPECTED0.data() + Ops::LANES * q);
        expected1[q] = Ops::expected(VITERBI27_EXPECTED1.data() + Ops::LANES * q);
    }
    const Vec maxBranch = Ops::set1(VITERBI27_MAX_BRANCH);

    Vec metric[REGISTERS]; // metric[r] holds states LANES r .. LANES (r + 1) - 1
#pragma GCC unroll 8
    for (int r = 0; r < REGISTERS; r++)
        metric[r] = Ops::set1(VITERBI27_START_METRIC);
    metric[0] = Ops::withFirstLaneZero(metric[0]);

    for (int t = 0; t < steps; t++) {
        const Vec s0 = Ops::set1(symbols[2 * t]), s1 = Ops::set1(symbols[2 * t + 1]);
        Vec next[REGISTERS];
        uint64_t word = 0;
#pragma GCC unroll 8
        for (int q = 0; q < HALF; q++) {
            const Vec m = Ops::add(Ops::bitXor(expected0[q], s0), Ops::bitXor(expected1[q], s1));
            const Vec mc = Ops::sub(maxBranch, m);
            const Vec low = metric[q], high = metric[q + HALF];
            const Vec even0 = Ops::add(low, m), even1 = Ops::add(high, mc);
            const Vec odd0 = Ops::add(low, mc), odd1 = Ops::add(high, m);
            Ops::interleave(Ops::min(even0, even1), Ops::min(odd0, odd1), next[2 * q],
                            next[2 * q + 1]);
            word |= Ops::takenBits(Ops::greater(even0, even1), Ops::greater(odd0, odd1))
                    << (2 * Ops::LANES * q);
        }
        decisions[t] = word;
#pragma GCC unroll 8
        for (int r = 0; r < REGISTERS; r++)
            metric[r] = next[r];
        if ((t + 1) % RENORMALISE_EVERY == 0) {
            const Vec least = Ops::minimum(metric);
#pragma GCC unroll 8
            for (int r = 0; r < REGISTERS; r++)
                metric[r] = Ops::sub(metric[r], least);
        }
    }
}

} // namespace
