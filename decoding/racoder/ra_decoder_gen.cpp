/*
 * Decodes the repeat-accumulate code by iterative message passing over static buffers sized for
 * the largest code, and counts the code bits the result leaves unsatisfied. ra_decode copies the
 * channel values and clears the data values. In each iteration it walks the four sections in
 * codeword order, restarting the section's LFSR permutation and running the section kernel. The
 * signs of the data values then give the output bits. ra_unsatisfied_code_bits walks the sections
 * the same way with its own min-sum forward-backward pass. Both depend on ra_config having run,
 * and share the static buffers.
 */
#include "ra_decoder_gen.h"

#include "ra_assert.h"
#include "ra_config.h"
#include "ra_lfsr.h"
#include "ra_section_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// The first iteration runs undamped (it > 0 is false); later ones scale by this factor.
constexpr float DAMPED = 0.5f;

// Channel values C (the codeword), data values D and forward messages T, 16 a word.
alignas(64) float ra_codeword_gen[RA_MAX_CODE_LENGTH * RA_BITCOUNT];
alignas(64) float dataValues[RA_MAX_DATA_LENGTH * RA_BITCOUNT];
alignas(64) float forwardMessages[RA_MAX_DATA_LENGTH * RA_BITCOUNT];

} // namespace

void ra_decode_section(const float *channel, int group_size, bool damp)
{
    const RaSectionJob job{channel,        ra_lfsr_order(), dataValues,
                           forwardMessages, ra_data_length, group_size,
                           damp ? DAMPED : 1.0f};
    ra_best_section_kernel().run(job);
}

void ra_decode(const float *llr, uint16_t *out, int iterations)
{
    const int k = ra_data_length;
    for (int i = 0; i < ra_code_length * RA_BITCOUNT; i++)
        ra_codeword_gen[i] = llr[i];
    for (int i = 0; i < k * RA_BITCOUNT; i++)
        dataValues[i] = 0.0f;

    for (int it = 0; it < iterations; it++) {
        const float *codeword = ra_codeword_gen;
        for (int s = 0; s < RA_SECTIONS; s++) {
            ra_lfsr_init(s);
            ra_decode_section(codeword, ra_group_size(s), it > 0);
            // Section 0 spans k words and each check section c words; after all four the pointer
            // must reach n words, as the assertion checks.
            codeword += (s == 0 ? k : ra_check_length) * RA_BITCOUNT;
        }
        RA_ASSERT(ra_codeword_gen + ra_code_length * RA_BITCOUNT == codeword);
    }

    for (int i = 0; i < k; i++) {
        unsigned word = 0;
        for (int j = 0; j < RA_BITCOUNT; j++)
            word |= (dataValues[RA_BITCOUNT * i + j] < 0.0f ? 1u : 0u) << j;
        out[i] = static_cast<uint16_t>(word);
    }
}

namespace {

// Min-sum combination x [+] y of two log-likelihood ratios.
inline float boxPlus(float x, float y)
{
    const float magnitude = std::min(std::fabs(x), std::fabs(y));
    // The result has the product of the signs and the smaller magnitude; for example, boxPlus(-2,
    // 3) = -2.
    return std::signbit(x) != std::signbit(y) ? -magnitude : magnitude;
}

struct Lanes
{
    float v[RA_BITCOUNT];
};

// The accumulator rotates right by one bit after each step: lane j takes lane j + 1.
Lanes rotated(const Lanes &x)
{
    Lanes r;
    for (int j = 0; j < RA_BITCOUNT; j++)
        r.v[j] = x.v[(j + 1) % RA_BITCOUNT];
    return r;
}

Lanes unrotated(const Lanes &r)
{
    Lanes x;
    for (int j = 0; j < RA_BITCOUNT; j++)
        x.v[(j + 1) % RA_BITCOUNT] = r.v[j];
    return x;
}

uint16_t rotatedWord(uint16_t word)
{
    // Matches the lane rotation: 0x0001 becomes 0x8000.
    return static_cast<uint16_t>(word >> 1 | (word & 1) << 15);
}

// Code bits of one section whose posterior disagrees with the re-encoded word.
int unsatisfiedInSection(const float *channel, int group, const uint16_t *out)
{
    const int k = ra_data_length;
    const uint16_t *order = ra_lfsr_order();
    // When k is not a multiple of the group, the last step still emits a word. For example, k = 16
    // with group 3 gives 5 full words plus 1, which is c = 6.
    const bool trailing = k % group != 0;
    const int words = k / group + (trailing ? 1 : 0);
    std::vector<Lanes> forward(static_cast<size_t>(words));
    std::vector<uint16_t> encoded(static_cast<size_t>(words));
    auto channelOf = [channel](int word, int j) { return channel[RA_BITCOUNT * word + j]; };

    // Forward: what the data before each step (and the code words before it) say of the
    // accumulator after the step's XOR.
    Lanes state;
    // Starting at the float maximum means the accumulator is surely 0, so the first boxPlus gives
    // the first data value.
    std::fill(std::begin(state.v), std::end(state.v), std::numeric_limits<float>::max());
    uint16_t accumulator = 0;
    int word = 0;
    for (int t = 0; t < k; t++) {
        const float *data = dataValues + RA_BITCOUNT * order[t];
        for (int j = 0; j < RA_BITCOUNT; j++)
            state.v[j] = boxPlus(state.v[j], data[j]);
        accumulator ^= out[order[t]];
        if ((t + 1) % group == 0 || (trailing && t == k - 1)) {
            forward[static_cast<size_t>(word)] = state;
            encoded[static_cast<size_t>(word)] = accumulator;
            for (int j = 0; j < RA_BITCOUNT; j++)
                state.v[j] += channelOf(word, j);
            word += 1;
        }
        state = rotated(state);
        accumulator = rotatedWord(accumulator);
    }

    // Backward: what the steps after each one say of its accumulator; each emitted word's bits
    // are decided by forward + channel + backward.
    Lanes after;
    // Zero means the backward pass knows nothing yet beyond the last step.
    std::fill(std::begin(after.v), std::end(after.v), 0.0f);
    int unsatisfied = 0;
    for (int t = k - 1; t >= 0; t--) {
        if ((t + 1) % group == 0 || (trailing && t == k - 1)) {
            word -= 1;
            const Lanes &before = forward[static_cast<size_t>(word)];
            const uint16_t expected = encoded[static_cast<size_t>(word)];
            for (int j = 0; j < RA_BITCOUNT; j++) {
                const float posterior = before.v[j] + channelOf(word, j) + after.v[j];
                const bool one = posterior < 0.0f;
                // Each bit whose posterior hard decision differs from the re-encoded accumulator
                // bit adds one.
                unsatisfied += one != ((expected >> j & 1) != 0);
                after.v[j] += channelOf(word, j);
            }
        }
        const float *data = dataValues + RA_BITCOUNT * order[t];
        for (int j = 0; j < RA_BITCOUNT; j++)
            after.v[j] = boxPlus(after.v[j], data[j]);
        after = unrotated(after);
    }
    return unsatisfied;
}

} // namespace

int ra_unsatisfied_code_bits(const float *llr, const uint16_t *out)
{
    int unsatisfied = 0;
    const float *channel = llr;
    for (int s = 0; s < RA_SECTIONS; s++) {
        ra_lfsr_init(s);
        unsatisfied += unsatisfiedInSection(channel, ra_group_size(s), out);
        channel += (s == 0 ? ra_data_length : ra_check_length) * RA_BITCOUNT;
    }
    return unsatisfied;
}
