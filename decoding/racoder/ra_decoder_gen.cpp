#include "ra_decoder_gen.h"

#include "ra_assert.h"
#include "ra_config.h"
#include "ra_lfsr.h"
#include "ra_section_kernels.h"

namespace {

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
