// The portable kernel: the add-compare-select written out with 32-bit metrics.

#include "viterbi27_branch.h"
#include "viterbi27_kernels.h"

// Keeps all 64 metrics as plain 32-bit sums with no renormalisation, and computes each butterfly's
// two new states from old states i and i + 32.
void viterbi27_acs_generic(const uint8_t *symbols, int steps, uint64_t *decisions)
{
    uint32_t metric[2 * VITERBI27_BUTTERFLIES], next[2 * VITERBI27_BUTTERFLIES];
    for (uint32_t &m : metric)
        m = VITERBI27_START_METRIC;
    metric[0] = 0;

    for (int t = 0; t < steps; t++) {
        const unsigned s0 = symbols[2 * t], s1 = symbols[2 * t + 1];
        uint64_t word = 0;
        for (int i = 0; i < VITERBI27_BUTTERFLIES; i++) {
            // Branch metric: the distance of the received pair from the expected pair. For
            // example, expected (0, 255) and received (0, 255) give 0, and the complement branch
            // gets 510 - 0 = 510.
            const uint32_t m = (VITERBI27_EXPECTED0[i] ^ s0) + (VITERBI27_EXPECTED1[i] ^ s1);
            const uint32_t low = metric[i], high = metric[i + VITERBI27_BUTTERFLIES];
            const uint32_t even0 = low + m, even1 = high + (VITERBI27_MAX_BRANCH - m);
            const uint32_t odd0 = low + (VITERBI27_MAX_BRANCH - m), odd1 = high + m;
            // On a tie the candidate from old state i wins, matching the strict-greater decision
            // bit.
            next[2 * i] = even0 > even1 ? even1 : even0;
            next[2 * i + 1] = odd0 > odd1 ? odd1 : odd0;
            word |= uint64_t{even0 > even1} << (2 * i) | uint64_t{odd0 > odd1} << (2 * i + 1);
        }
        decisions[t] = word;
        for (int s = 0; s < 2 * VITERBI27_BUTTERFLIES; s++)
            metric[s] = next[s];
    }
}
