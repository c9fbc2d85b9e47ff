// The portable section kernel: plain floats, and the LFSR stepped as the code defines it.

#include "ra_lfsr.h"

#define RA_KERNEL_TARGET
#include "ra_section_walk.h"

#include <cmath>

namespace {

struct ScalarWord
{
    float v[16];

    static ScalarWord fill(float x)
    {
        ScalarWord w;
        for (float &value : w.v)
            value = x;
        return w;
    }
    static ScalarWord load(const float *p)
    {
        ScalarWord w;
        for (int j = 0; j < 16; j++)
            w.v[j] = p[j];
        return w;
    }
    static void store(float *p, const ScalarWord &w)
    {
        for (int j = 0; j < 16; j++)
            p[j] = w.v[j];
    }
    static ScalarWord add(const ScalarWord &a, const ScalarWord &b)
    {
        ScalarWord w;
        for (int j = 0; j < 16; j++)
            w.v[j] = a.v[j] + b.v[j];
        return w;
    }
    static ScalarWord boxplus(const ScalarWord &a, const ScalarWord &b)
    {
        ScalarWord w;
        for (int j = 0; j < 16; j++) {
            const float x = std::fabs(a.v[j]), y = std::fabs(b.v[j]);
            // The same (x < y ? x : y) choice that min_ps makes, so the vector kernels match this
            // one bit for bit.
            const float magnitude = x < y ? x : y;
            // Comparing sign bits treats a zero with its sign bit set as negative, as the bitwise
            // vector kernels do. A zero magnitude therefore still carries the sign of the
            // disagreement.
            w.v[j] = std::signbit(a.v[j]) != std::signbit(b.v[j]) ? -magnitude : magnitude;
        }
        return w;
    }
    static ScalarWord keepAdd(const ScalarWord &x, float keep, const ScalarWord &e)
    {
        ScalarWord w;
        for (int j = 0; j < 16; j++)
            w.v[j] = x.v[j] * keep + e.v[j];
        return w;
    }
    static ScalarWord rotateDown(const ScalarWord &a)
    {
        ScalarWord w;
        for (int j = 0; j < 16; j++)
            w.v[j] = a.v[(j + 1) % 16];
        return w;
    }
    static ScalarWord rotateUp(const ScalarWord &a)
    {
        ScalarWord w;
        // Writing a[j] into w[j + 1] inverts rotateDown, and a[15] lands in w[0].
        for (int j = 0; j < 16; j++)
            w.v[(j + 1) % 16] = a.v[j];
        return w;
    }
};

// Steps the shared LFSR live instead of reading a table, so ra_lfsr_init for the section must run
// just before the kernel. previous() retraces the states that next() visited.
struct LfsrOrder
{
    int next() { return ra_lfsr_next(); }
    int previous() { return ra_lfsr_prev(); }
};

} // namespace

void ra_section_generic(const RaSectionJob &job)
{
    raSectionWalk<ScalarWord>(job, LfsrOrder{});
}
