/*
 * Lists the built-in kernels from narrowest to widest and picks the last one this CPU can run. The
 * choice is made only once, on first use.
 */
#include "viterbi27_kernels.h"

namespace {

const Viterbi27Kernel KERNELS[] = {
    {"generic", fec_always_available, viterbi27_acs_generic},
#if defined(__x86_64__)
    {"sse2", fec_always_available, viterbi27_acs_sse2},
    {"avx2", fec_cpu_has_avx2, viterbi27_acs_avx2},
#endif
};

} // namespace

const Viterbi27Kernel *viterbi27_kernels(int *count)
{
    *count = sizeof(KERNELS) / sizeof(KERNELS[0]);
    return KERNELS;
}

const Viterbi27Kernel &viterbi27_best_kernel()
{
    // A function-local static is initialised once, even with several threads, so the CPU check
    // runs only once.
    static const Viterbi27Kernel &best = fec_best_kernel(KERNELS);
    return best;
}
