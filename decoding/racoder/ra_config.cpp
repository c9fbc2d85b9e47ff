/*
 * Derives every code dimension from the data length k, picks the permutation LFSRs' size and
 * masks, and stores the results in globals that the rest of the coder reads. ra_config must
 * therefore run before decoding.
 */
#include "ra_config.h"

#include "ra_assert.h"
#include "ra_lfsr.h"

int ra_data_length = 0;
int ra_check_length = 0;
int ra_code_length = 0;
int ra_lfsr_highbit = 0;
unsigned ra_lfsr_mask[RA_SECTIONS] = {};

namespace {

constexpr int MIN_HIGHBIT = 4;
constexpr int MAX_HIGHBIT = 12;

// Feedback masks of maximal-length (h + 1)-bit Galois LFSRs, four per h.
constexpr unsigned ra_lfsr_masks[MAX_HIGHBIT - MIN_HIGHBIT + 1][RA_SECTIONS] = {
    {18, 23, 27, 30},         {33, 45, 48, 57},         {65, 83, 105, 123},
    {142, 175, 195, 231},     {264, 315, 360, 476},     {516, 739, 873, 938},
    {1045, 1215, 1363, 1579}, {2110, 2361, 2805, 3440}, {4115, 4253, 4477, 4721},
};

int floorLog2(int x)
{
    int log = 0;
    while (x >>= 1)
        log++;
    return log;
}

} // namespace

void ra_config(uint16_t data_length)
{
    RA_ASSERT(4 <= data_length && data_length <= RA_MAX_DATA_LENGTH);
    ra_data_length = data_length;
    // For example, k = 4 gives c = 2 and n = 10; k = 2048 gives c = 683 and n = 4097, within
    // RA_MAX_CODE_LENGTH.
    ra_check_length = (data_length + 2) / 3;
    ra_code_length = ra_data_length + 3 * ra_check_length;
    RA_ASSERT(ra_code_length <= RA_MAX_CODE_LENGTH);
    // k below 32 gives h = 4; otherwise h = floor(log2 k), for example 6 for k = 64 and 11 for k =
    // 2048.
    ra_lfsr_highbit = data_length < 32 ? MIN_HIGHBIT : floorLog2(data_length);
    RA_ASSERT(4 <= ra_lfsr_highbit && ra_lfsr_highbit <= 12);
    for (int s = 0; s < RA_SECTIONS; s++)
        ra_lfsr_mask[s] = ra_lfsr_masks[ra_lfsr_highbit - MIN_HIGHBIT][s];
    ra_lfsr_tabulate();
}
