#pragma once
// Configuration of the repeat-accumulate code for one block size. Data are 16-bit words; the
// codeword is section 0 (k words, group size 1) followed by sections 1..3 (c words each, group
// size 3), n = k + 3c words in all.
//
// The configuration is global state (the decoder is not reentrant): ra_config() sets it for the
// whole program and everything else in this folder reads it.

#include <cstdint>

constexpr int RA_BITCOUNT = 16; // bits per word
constexpr int RA_MAX_DATA_LENGTH = 2048;
constexpr int RA_MAX_CODE_LENGTH = 4099;
constexpr int RA_SECTIONS = 4;

extern int ra_data_length;                // k, in words
extern int ra_check_length;               // c = (k + 2) / 3, in words
extern int ra_code_length;                // n = k + 3c, in words
extern int ra_lfsr_highbit;               // h: the permutation LFSRs have h + 1 bits
extern unsigned ra_lfsr_mask[RA_SECTIONS]; // feedback mask of each section's LFSR

// Group size of a section: how many data words each of its code words accumulates.
constexpr int ra_group_size(int section)
{
    return section == 0 ? 1 : 3;
}

// Sets k = data_length and everything that follows from it, and tabulates the permutations
// (ra_lfsr.h). Aborts with an assertion message unless
// 4 <= data_length <= RA_MAX_DATA_LENGTH.
void ra_config(uint16_t data_length);
