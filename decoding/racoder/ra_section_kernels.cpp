/*
 * Lists the built-in section kernels, the portable one first, and picks one for decoding.
 */
#include "ra_section_kernels.h"

namespace {

const RaSectionKernel KERNELS[] = {
    {"generic", fec_always_available, ra_section_generic},
#if defined(__x86_64__)
    {"sse2", fec_always_available, ra_section_sse2},
    {"avx2", fec_cpu_has_avx2, ra_section_avx2},
#endif
};

} // namespace

const RaSectionKernel *ra_section_kernels(int *count)
{
    *count = sizeof(KERNELS) / sizeof(KERNELS[0]);
    return KERNELS;
}

const RaSectionKernel &ra_best_section_kernel()
{
    // Chosen on the first call only; later calls return the same reference.
    static const RaSectionKernel &best = fec_best_kernel(KERNELS);
    return best;
}
