#pragma once
// The add-compare-select kernels of viterbi27.h: the portable one and the vectorised ones for
// x86-64. All compute the same decisions bit for bit.

#include "fec_kernels.h"

#include <cstdint>

// Runs `steps` steps over symbols[2 * steps] from the start metrics (0 for state 0, 63 for the
// others) and writes one decision word per step (bit s set when new state s came from old state
// s / 2 + 32, i.e. when the candidate from s / 2 was strictly greater).
using Viterbi27AcsFunction = void (*)(const uint8_t *symbols, int steps, uint64_t *decisions);
using Viterbi27Kernel = FecKernel<Viterbi27AcsFunction>;

// Every kernel built in, the portable one first; count in *count.
const Viterbi27Kernel *viterbi27_kernels(int *count);

// The kernel viterbi27_update() uses, chosen once.
const Viterbi27Kernel &viterbi27_best_kernel();

// Kernels (viterbi27_generic.cpp, viterbi27_sse2.cpp, viterbi27_avx2.cpp).
void viterbi27_acs_generic(const uint8_t *symbols, int steps, uint64_t *decisions);
void viterbi27_acs_sse2(const uint8_t *symbols, int steps, uint64_t *decisions);
void viterbi27_acs_avx2(const uint8_t *symbols, int steps, uint64_t *decisions);
