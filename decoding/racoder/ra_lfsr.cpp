/*
 * Runs each section's permutation as a Galois LFSR walk, forward and backward, and caches the
 * forward walks as tables. The walk state is shared by the whole file, so ra_lfsr_init must come
 * before next and prev, and ra_lfsr_tabulate leaves the last section's walk started.
 */
#include "ra_lfsr.h"

#include "ra_assert.h"
#include "ra_config.h"

namespace {

unsigned state;
unsigned mask;
int offset;
uint16_t order[RA_SECTIONS][RA_MAX_DATA_LENGTH];
const uint16_t *currentOrder = order[0];

int dataIndex()
{
    // Adding k keeps the left operand non-negative before the %. For example, with k = 10, section
    // 0 (offset 5) and state 3, the result is (3 - 1 - 5 + 10) % 10 = 7.
    return (static_cast<int>(state) - 1 - offset + ra_data_length) % ra_data_length;
}

} // namespace

void ra_lfsr_init(int section)
{
    RA_ASSERT(ra_data_length > 0);
    mask = ra_lfsr_mask[section];
    offset = ra_data_length >> (section + 1);
    state = static_cast<unsigned>(section + offset + 1);
    currentOrder = order[section];
}

int ra_lfsr_next()
{
    const unsigned k = static_cast<unsigned>(ra_data_length);
    do
        state = (state >> 1) ^ ((state & 1) ? mask : 0);
    while (state > k);
    return dataIndex();
}

int ra_lfsr_prev()
{
    const unsigned k = static_cast<unsigned>(ra_data_length);
    const unsigned highBit = 1u << ra_lfsr_highbit;
    // (state << 1) ^ (2 * mask + 1) equals ((state ^ mask) << 1) | 1, which undoes a forward step
    // that shifted out a 1 and folded in mask.
    do
        state = (state << 1) ^ ((state & highBit) ? 2 * mask + 1 : 0);
    while (state > k);
    return dataIndex();
}

const uint16_t *ra_lfsr_order()
{
    return currentOrder;
}

void ra_lfsr_tabulate()
{
    static int tabulatedLength = 0; // the tables depend on k alone
    if (tabulatedLength == ra_data_length)
        return;
    tabulatedLength = ra_data_length;
    for (int s = 0; s < RA_SECTIONS; s++) {
        ra_lfsr_init(s);
        for (int t = 0; t < ra_data_length; t++)
            order[s][t] = static_cast<uint16_t>(ra_lfsr_next());
    }
}
