#pragma once
// The one forward-backward walk shared by every section kernel. Only kernel sources include this
// header; each first defines RA_KERNEL_TARGET (a target attribute or nothing) and its Word type,
// which holds the 16 values of one word and provides:
//   fill(v), load(p), store(p, w), add(a, b), boxplus(a, b), keepAdd(x, keep, e) = x * keep + e,
//   rotateDown(w) (w[j] <- w[j + 1], w[15] <- w[0]) and rotateUp(w) (its inverse).
// boxplus is the min-sum rule: sign(a * b) * min(|a|, |b|), a zero with its sign bit set counting
// as negative, the minimum taken as (|a| < |b| ? |a| : |b|).
// Everything here has internal linkage, so each kernel source gets its own copy.

#include "ra_section_kernels.h"

#include <cfloat>

namespace {

// Data indices from the tabulated order.
struct TableOrder
{
    const uint16_t *table;
    int t = -1;
    int next() { return table[++t]; }
    int previous() { return table[--t]; }
};

template <typename Word, typename Order>
RA_KERNEL_TARGET void raSectionWalk(const RaSectionJob &job, Order order)
{
    constexpr int W = 16;
    const int k = job.dataLength, g = job.groupSize;
    const float *channel = job.channel;
    Word s = Word::fill(FLT_MAX); // the accumulator starts known to be 0
    int d = 0;

    int inGroup = 0;
    for (int t = 0; t < k; t++) {
        d = order.next();
        Word::store(job.forward + W * t, s);
        s = Word::boxplus(s, Word::load(job.data + W * d));
        if (++inGroup == g) {
            s = Word::add(s, Word::load(channel));
            channel += W;
            inGroup = 0;
        }
        s = Word::rotateDown(s);
    }
    // A last, partial group: its word was sent before the final rotation.
    if (inGroup != 0) {
        const Word last = Word::load(channel);
        s = Word::add(s, Word::rotateDown(Word::add(last, last)));
    }

    int phase = k % g; // of the step counter, which runs from k down to 1
    for (int t = k - 1; t >= 0; t--) {
        s = Word::rotateUp(s);
        if (phase == 0) {
            channel -= W;
            s = Word::add(s, Word::load(channel));
            phase = g;
        }
        phase--;
        float *value = job.data + W * d;
        const Word old = Word::load(value);
        const Word message = Word::boxplus(Word::load(job.forward + W * t), s);
        s = Word::boxplus(s, old);
        Word::store(value, Word::keepAdd(old, job.keep, message));
        if (t > 0)
            d = order.previous();
    }
}

} // namespace
