#pragma once
// Viterbi decoder for the rate 1/2, constraint length 7 CCSDS convolutional code (generators 0x4F
// and 0x6D with the second symbol inverted), 64 states, one decision bit per state and step.
//
// Symbols are soft bytes: 0 means certainly 0, 255 certainly 1. Each data bit costs one step of two
// symbols; a frame carries dataBits bits plus 6 zero tail bits, starts in state 0 and ends in it.
// Path metrics are exact (no scaling), ties go to the predecessor without the high bit, so every
// kernel of viterbi27_kernels.h yields the same decisions.

#include <cstdint>

constexpr int VITERBI27_TAIL_BITS = 6;

struct Viterbi27
{
    int dataBits;        // decoded bits per frame (a multiple of 8)
    int steps;           // dataBits + VITERBI27_TAIL_BITS
    uint64_t *decisions; // steps words; bit s of word t: state s at step t came from s/2 + 32
};

// A fresh decoder for frames of dataBits bits, 16-byte aligned in one block from the C allocator.
// Returns nullptr when memory runs out.
Viterbi27 *viterbi27_create(int dataBits);

// Runs the add-compare-select over symbols[2 * steps] with the fastest kernel this CPU supports.
void viterbi27_update(Viterbi27 *viterbi, const uint8_t *symbols);

// Traces back from state 0 after the last step and writes the dataBits decoded bits, most
// significant bit of each byte first, to data[dataBits / 8].
void viterbi27_traceback(const Viterbi27 *viterbi, uint8_t *data);

void viterbi27_free(Viterbi27 *viterbi);
