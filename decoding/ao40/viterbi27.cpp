/*
 * Allocates a Viterbi27 header and its per-step decision words in one aligned block. The chosen
 * kernel fills those words from a frame's symbols, and the traceback then walks them backwards
 * from state 0 to recover the data bits. Calls must run in the order create, update, traceback for
 * each frame, and free once at the end.
 */
#include "viterbi27.h"

#include "viterbi27_kernels.h"

#include <cstdlib>
#include <new>

namespace {

constexpr size_t ALIGNMENT = 16;

} // namespace

Viterbi27 *viterbi27_create(int dataBits)
{
    const int steps = dataBits + VITERBI27_TAIL_BITS;
    const size_t bytes = sizeof(Viterbi27) + sizeof(uint64_t) * static_cast<size_t>(steps);
    // aligned_alloc needs a size that is a multiple of the alignment, so the byte count is rounded
    // up to the next multiple of 16.
    void *block = std::aligned_alloc(ALIGNMENT, (bytes + ALIGNMENT - 1) / ALIGNMENT * ALIGNMENT);
    if (!block)
        return nullptr;
    Viterbi27 *viterbi = new (block) Viterbi27;
    viterbi->dataBits = dataBits;
    viterbi->steps = steps;
    // The decision words sit directly after the header in the same block, so the single std::free
    // in viterbi27_free releases both.
    viterbi->decisions = reinterpret_cast<uint64_t *>(viterbi + 1);
    return viterbi;
}

void viterbi27_update(Viterbi27 *viterbi, const uint8_t *symbols)
{
    viterbi27_best_kernel().run(symbols, viterbi->steps, viterbi->decisions);
}

void viterbi27_traceback(const Viterbi27 *viterbi, uint8_t *data)
{
    for (int i = 0; i < viterbi->dataBits / 8; i++)
        data[i] = 0;
    unsigned state = 0;
    for (int t = viterbi->steps - 1; t >= 0; t--) {
        // The data bit of step t is the low bit of the state entered at that step; the six tail
        // steps are walked only to reach the right state.
        if (t < viterbi->dataBits)
            data[t / 8] = static_cast<uint8_t>(data[t / 8] | (state & 1) << (7 - t % 8));
        const unsigned fromHighHalf = (viterbi->decisions[t] >> state) & 1;
        state = state >> 1 | fromHighHalf << 5;
    }
}

void viterbi27_free(Viterbi27 *viterbi)
{
    std::free(viterbi);
}
