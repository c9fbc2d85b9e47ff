#pragma once
// Choosing among interchangeable implementations ("kernels") of one FEC inner loop: a portable one
// first, then vectorised ones for x86-64, each usable only where the CPU has its instructions.
// All kernels of a list compute the same bits; the tests hold each against the first.

template <typename Function>
struct FecKernel
{
    const char *name;
    bool (*available)(); // whether this CPU runs it
    Function run;
};

inline bool fec_always_available()
{
    return true;
}

#if defined(__x86_64__)
inline bool fec_cpu_has_avx2()
{
    return __builtin_cpu_supports("avx2");
}
#endif

// The last available kernel of the list (the widest vectors this CPU has).
template <typename Kernel, int N>
const Kernel &fec_best_kernel(const Kernel (&kernels)[N])
{
    int best = 0;
    for (int i = 0; i < N; i++) {
        if (kernels[i].available())
            best = i;
    }
    return kernels[best];
}
