#pragma once
// The permutations of the repeat-accumulate code. Section s walks a Galois LFSR with mask
// ra_lfsr_mask[s] from state s + o + 1 (o = k >> (s + 1)), skipping states above k; each
// accepted state a gives the data index (a - 1 - o) mod k. k steps visit every index once.
//
// Needs ra_config() first. Global state: one walk at a time.

#include <cstdint>

// Starts the walk of section s (0..3). Aborts with an assertion message when no configuration
// exists.
void ra_lfsr_init(int section);

// Steps forward and returns the data index (0..k - 1).
int ra_lfsr_next();

// Steps backward and returns the data index of the previous accepted state; retraces next().
int ra_lfsr_prev();

// The k indices ra_lfsr_next() returns after the latest ra_lfsr_init(), as a table.
const uint16_t *ra_lfsr_order();

// Fills the tables of ra_lfsr_order() for the current configuration (called by ra_config()).
void ra_lfsr_tabulate();
