#pragma once
// The forward-backward pass over one section of the repeat-accumulate code (ra_decoder_gen.h),
// as interchangeable kernels: portable, SSE2, AVX2. All compute the same floats bit for bit for
// finite inputs: they share one walk (ra_section_walk.h) and differ only in how they hold the 16
// values of a word.

#include "fec_kernels.h"

#include <cstdint>

struct RaSectionJob
{
    const float *channel;  // the section's first code word; 16 values a word
    const uint16_t *order; // the data index of each step (ra_lfsr_order())
    float *data;           // the k data words' values, updated in place
    float *forward;        // k words of scratch for the forward messages
    int dataLength;        // k
    int groupSize;         // data words per code word: 1 or 3
    float keep;            // factor on the old data values: 0.5 when damping, else 1
};

using RaSectionFunction = void (*)(const RaSectionJob &job);
using RaSectionKernel = FecKernel<RaSectionFunction>;

// Every kernel built in, the portable one first; count in *count.
const RaSectionKernel *ra_section_kernels(int *count);

// The kernel ra_decode_section() uses, chosen once.
const RaSectionKernel &ra_best_section_kernel();

// Kernels. The portable one steps the LFSR itself (ra_lfsr_next/prev) and so needs the section's
// ra_lfsr_init() just before; the vectorised ones read job.order.
void ra_section_generic(const RaSectionJob &job);
void ra_section_sse2(const RaSectionJob &job);
void ra_section_avx2(const RaSectionJob &job);
