#include "viterbi27_kernels.h"

namespace {

bool always() { return true; }

#if defined(__x86_64__)
bool hasAvx2() { return __builtin_cpu_supports("avx2"); }
#endif

const Viterbi27Kernel KERNELS[] = {
    {"generic", always, viterbi27_acs_generic},
#if defined(__x86_64__)
    {"sse2", always, viterbi27_acs_sse2},
    {"avx2", hasAvx2, viterbi27_acs_avx2},
#endif
};

constexpr int KERNEL_COUNT = sizeof(KERNELS) / sizeof(KERNELS[0]);

const Viterbi27Kernel &chooseBest()
{
    int best = 0;
    for (int i = 0; i < KERNEL_COUNT; i++) {
        if (KERNELS[i].available())
            best = i;
    }
    return KERNELS[best];
}

} // namespace

const Viterbi27Kernel *viterbi27_kernels(int *count)
{
    *count = KERNEL_COUNT;
    return KERNELS;
}

const Viterbi27Kernel &viterbi27_best_kernel()
{
    static const Viterbi27Kernel &best = chooseBest();
    return best;
}
